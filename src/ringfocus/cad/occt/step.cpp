/*
 * Builds OpenCASCADE geometry for one reflector and writes it as STEP. The front is the generating
 * curve's arc as an exact rational Bezier curve. For a shell, the sampled back points are
 * interpolated into a B-spline with the curve's end tangents. Four edges (front, rim, back and
 * closing edge) then form a planar wire that is revolved a full turn about z. Every shape passes
 * OpenCASCADE's analyser, OpenCASCADE exceptions are rethrown as std::runtime_error, and
 * write_step sets units and schema before translating the shape.
 */
#include "ringfocus/cad/occt/step.hpp"

#include <numbers>
#include <stdexcept>
#include <string>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BezierCurve.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <Precision.hxx>
#include <STEPControl_Writer.hxx>
#include <Standard_Failure.hxx>
#include <StepBasic_Product.hxx>
#include <StepData_StepModel.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>
#include <UnitsMethods.hxx>
#include <gp_Ax1.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

namespace ringfocus::cad {
namespace {

// The meridian half-plane is the xz plane: x the radius, z the height.
gp_Pnt meridian(MeridianPoint p) {
    return {p.radius, 0.0, p.height};
}

Handle(Geom_BezierCurve) front_curve(const GeneratingCurve &curve) {
    const RationalQuadratic arc = curve.arc();
    // These OpenCASCADE arrays are 1-based, hence i + 1.
    TColgp_Array1OfPnt poles(1, 3);
    TColStd_Array1OfReal weights(1, 3);
    for (int i = 0; i < 3; ++i) {
        poles.SetValue(i + 1, meridian(arc.poles[static_cast<std::size_t>(i)]));
        // End weights of 1 and the arc's middle weight reproduce the exact conic.
        weights.SetValue(i + 1, i == 1 ? arc.middle_weight : 1.0);
    }
    return new Geom_BezierCurve(poles, weights);
}

Handle(Geom_BSplineCurve) back_curve(const GeneratingCurve &curve, const ShellSection &section) {
    const auto count = static_cast<int>(section.back.size());
    Handle(TColgp_HArray1OfPnt) points = new TColgp_HArray1OfPnt(1, count);
    for (int i = 0; i < count; ++i) {
        points->SetValue(i + 1, meridian(section.back[static_cast<std::size_t>(i)]));
    }
    // The interpolation is non-periodic; points closer than Precision::Confusion count as
    // coinciding.
    GeomAPI_Interpolate interpolate(points, Standard_False, Precision::Confusion());
    // The offset curve runs parallel to the curve: its tangents are the curve's.
    auto tangent = [&](double t) {
        const MeridianPoint d = curve.derivative(t);
        return gp_Vec(d.radius, 0.0, d.height);
    };
    // End tangents come from the curve at the parameters of the first and last back points;
    // Standard_True asks the interpolator to rescale them.
    interpolate.Load(tangent(section.back_parameters.front()),
                     tangent(section.back_parameters.back()), Standard_True);
    interpolate.Perform();
    // A failed interpolation is refused before Curve() is read.
    if (!interpolate.IsDone()) throw std::runtime_error("the back curve cannot be interpolated");
    return interpolate.Curve();
}

void require_valid(const TopoDS_Shape &shape, const char *what) {
    // A null shape is tested first, so the analyser never runs on it.
    if (shape.IsNull() || !BRepCheck_Analyzer(shape).IsValid()) {
        throw std::runtime_error(std::string("OpenCASCADE finds the ") + what + " invalid");
    }
}

TopoDS_Shape build(const GeneratingCurve &curve, const ShellSection &section) {
    const gp_Ax1 axis(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
    const double full_turn = 2 * std::numbers::pi;
    const TopoDS_Edge front = BRepBuilderAPI_MakeEdge(front_curve(curve));
    // With no thickness, the arc edge alone revolves into a face.
    if (section.thickness == 0) {
        BRepPrimAPI_MakeRevol revolve(front, axis, full_turn);
        const TopoDS_Shape face = revolve.Shape();
        require_valid(face, "reflecting surface");
        return face;
    }
    const MeridianPoint front_begin = section.front.front();
    const MeridianPoint front_end = section.front.back();
    const MeridianPoint back_begin = section.back.front();
    const MeridianPoint back_end = section.back.back();
    BRepBuilderAPI_MakeWire wire;
    wire.Add(front);
    // Edges go round the loop: the front arc, the rim from the front's end to the back's end, the
    // back curve, then the closing edge to the front's start.
    wire.Add(BRepBuilderAPI_MakeEdge(meridian(front_end), meridian(back_end)).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(back_curve(curve, section)).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(meridian(back_begin), meridian(front_begin)).Edge());
    // Fails when the edges do not meet end to end.
    if (!wire.IsDone()) throw std::runtime_error("the meridian section does not close");
    // Standard_True restricts the face to a plane, so a wire that is not planar is refused.
    BRepBuilderAPI_MakeFace face(wire.Wire(), Standard_True);
    if (!face.IsDone()) throw std::runtime_error("the meridian section is not a plane face");
    BRepPrimAPI_MakeRevol revolve(face.Face(), axis, full_turn);
    const TopoDS_Shape solid = revolve.Shape();
    int solids = 0;
    // Counts the solids in the result; any count other than one is refused before the analyser
    // runs.
    for (TopExp_Explorer it(solid, TopAbs_SOLID); it.More(); it.Next()) ++solids;
    if (solids != 1) throw std::runtime_error("the revolved section is not one solid");
    require_valid(solid, "solid");
    return solid;
}

} // namespace

const char *step_unit_name(LengthUnit unit) {
    switch (unit) {
    case LengthUnit::Inch:
        return "INCH";
    case LengthUnit::Foot:
        return "FT";
    case LengthUnit::Millimetre:
        return "MM";
    case LengthUnit::Metre:
        return "M";
    }
    // Reached only for a value outside the enumerators.
    return "MM";
}

TopoDS_Shape reflector_shape(const GeneratingCurve &curve, const ShellSection &section) {
    try {
        return build(curve, section);
    } catch (const Standard_Failure &failure) {
        // Converted so that callers need to catch only std::runtime_error.
        throw std::runtime_error(std::string("OpenCASCADE: ") + failure.GetMessageString());
    }
}

void write_step(const std::filesystem::path &file, const TopoDS_Shape &shape, LengthUnit unit,
                const std::string &product) {
    try {
        // The translator reports its statistics to OpenCASCADE's default messenger, which
        // prints on standard output: this program's output is its own.
        Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
        STEPControl_Writer writer; // initialises the translator's parameters
        // The model's lengths are in the design's unit, and so are the file's: no scaling.
        Interface_Static::SetCVal("xstep.cascade.unit", step_unit_name(unit));
        // The session's length unit is given as millimetres per unit, matching the unit name set
        // on the line above.
        UnitsMethods::SetCasCadeLengthUnit(millimetres_per(unit));
        // The translator's model keeps the units it was made with: set them on it too.
        const Handle(StepData_StepModel) model = writer.Model();
        model->SetLocalLengthUnit(millimetres_per(unit));
        model->SetWriteLengthUnit(millimetres_per(unit));
        Interface_Static::SetCVal("write.step.unit", step_unit_name(unit));
        Interface_Static::SetCVal("write.step.schema", "AP214IS");
        // AsIs translates the shape by its own type, so a face stays a face and a solid stays a
        // solid.
        if (writer.Transfer(shape, STEPControl_AsIs) != IFSelect_RetDone) {
            throw std::runtime_error("the shape cannot be translated to STEP");
        }
        // The translator numbers the products it names: name ours after the part.
        const Handle(TCollection_HAsciiString) name = new TCollection_HAsciiString(product.c_str());
        // Entities are numbered from 1; every product entity gets the part's name as both its id
        // and its name.
        for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
            const Handle(StepBasic_Product) entity =
                Handle(StepBasic_Product)::DownCast(model->Value(i));
            if (entity.IsNull()) continue;
            entity->SetId(name);
            entity->SetName(name);
        }
        // Writes to the path given; write_cad passes its temporary path here.
        if (writer.Write(file.c_str()) != IFSelect_RetDone) {
            throw std::runtime_error("cannot write " + file.string());
        }
    } catch (const Standard_Failure &failure) {
        throw std::runtime_error(std::string("OpenCASCADE: ") + failure.GetMessageString());
    }
}

} // namespace ringfocus::cad
