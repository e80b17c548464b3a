// The six CAD files as a user gets them: STEP read back with OpenCASCADE, STL and DXF read
// back here, every surface point against the exact surfaces of cad_support.hpp; refusals that
// leave nothing behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Surface.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <UnitsMethods.hxx>

#include "../unit/cad_support.hpp"
#include "ringfocus/cad/model.hpp"
#include "ringfocus/cad/write_cad.hpp"
#include "ringfocus/geometry/profile.hpp"

namespace ringfocus::cad {
namespace {

using testing::ExactSurface;

// A fresh folder for one test, removed afterwards.
class Folder {
  public:
    explicit Folder(const std::string &name)
        // One folder per process: ctest runs each case as a process of its own, side by side.
        : path_(std::filesystem::temp_directory_path() /
                ("ringfocus-cad-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~Folder() { std::filesystem::remove_all(path_); }
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
    [[nodiscard]] const std::filesystem::path &path() const { return path_; }
    [[nodiscard]] std::vector<std::string> names() const {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(path_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads a STEP file with OpenCASCADE, converting its lengths to millimetres: the coordinates
// then show the unit the file declares.
TopoDS_Shape read_step_in_millimetres(const std::filesystem::path &file) {
    STEPControl_Reader reader;
    Interface_Static::SetCVal("xstep.cascade.unit", "MM");
    UnitsMethods::SetCasCadeLengthUnit(1.0);
    EXPECT_EQ(reader.ReadFile(file.c_str()), IFSelect_RetDone);
    reader.SetSystemLengthUnit(1.0);
    EXPECT_GE(reader.TransferRoots(), 1);
    return reader.OneShape();
}

struct FaceSamples {
    double worst_front = 0; // largest distance from the reflecting surface
    double worst_back = 0;  // largest |distance - thickness|
    double least_radius = 1e300, most_radius = 0;
};

// Samples a face on a grid of its parameters, lengths divided by `scale`.
FaceSamples sample_face(const TopoDS_Face &face, const ExactSurface &exact, double thickness,
                        double scale) {
    FaceSamples s;
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    BRepTools::UVBounds(face, u0, u1, v0, v1);
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    constexpr int grid = 60;
    for (int i = 0; i <= grid; ++i) {
        for (int j = 0; j <= grid; ++j) {
            const gp_Pnt p = surface->Value(u0 + (u1 - u0) * i / grid, v0 + (v1 - v0) * j / grid);
            const double radius = std::hypot(p.X(), p.Y()) / scale;
            const double distance = exact.distance(radius, p.Z() / scale);
            s.worst_front = std::max(s.worst_front, distance);
            s.worst_back = std::max(s.worst_back, std::fabs(distance - thickness));
            s.least_radius = std::min(s.least_radius, radius);
            s.most_radius = std::max(s.most_radius, radius);
        }
    }
    return s;
}

constexpr double millimetres_per_inch = 25.4;

// The example: F 12, D 36, Ds 4, f/D 0.4 in inches, 0.1 thick, default tolerance.
TEST(CadFiles, DishWritesSixFilesThatReadBackWithinTolerance) {
    const Design g = testing::cad_design(testing::dish);
    const Folder folder("dish");
    CadOptions options;
    options.prefix = folder.path() / "dish";
    options.unit = LengthUnit::Inch;
    options.thickness = 0.1;
    const CadReport report = write_cad(g, options);
    // The default: 0.01 mm, in inches here.
    const double tolerance = 0.01 / millimetres_per_inch;
    EXPECT_DOUBLE_EQ(report.tolerance, tolerance);
    EXPECT_EQ(folder.names(),
              (std::vector<std::string>{"dish-main.dxf", "dish-main.step", "dish-main.stl",
                                        "dish-sub.dxf", "dish-sub.step", "dish-sub.stl"}));
    ASSERT_EQ(report.files.size(), 6U);
    const SubreflectorProfile profile = tabulate_profile(g);
    const double float_rounding = 8 * std::ldexp(1.0, -23) * g.D;

    for (const CadFile &file : report.files) {
        const bool sub = file.part == Part::Subreflector;
        const ExactSurface exact(g, sub);
        SCOPED_TRACE(file.path.filename().string());
        EXPECT_EQ(file.bytes, std::filesystem::file_size(file.path));
        if (file.format == CadFormat::Stl) {
            // Size, triangle count as reported, every vertex on the front or the back.
            const std::string bytes = read_file(file.path);
            ASSERT_EQ(bytes.size(), 84 + 50 * static_cast<std::size_t>(file.triangles));
            std::uint32_t count = 0;
            std::memcpy(&count, bytes.data() + 80, 4);
            EXPECT_EQ(count, file.triangles);
            // Every vertex on the front or the back; on triangles of the front or the back
            // the centroid and the edge midpoints too. (Single-precision coordinates round
            // by at most 2^-24 of 18.1, about 1e-6.)
            double worst = 0;
            int front_triangles = 0, back_triangles = 0;
            for (std::size_t t = 0; t < count; t += 31) {
                std::array<float, 9> v{};
                std::memcpy(v.data(), bytes.data() + 84 + 50 * t + 12, sizeof v);
                auto at = [&](double w0, double w1, double w2) {
                    return exact.distance3(w0 * v[0] + w1 * v[3] + w2 * v[6],
                                           w0 * v[1] + w1 * v[4] + w2 * v[7],
                                           w0 * v[2] + w1 * v[5] + w2 * v[8]);
                };
                const std::array<double, 3> corner{at(1, 0, 0), at(0, 1, 0), at(0, 0, 1)};
                for (const double d : corner)
                    worst = std::max(worst, std::min(d, std::fabs(d - 0.1)));
                const bool front = std::max({corner[0], corner[1], corner[2]}) < tolerance;
                const bool back = std::max({std::fabs(corner[0] - 0.1), std::fabs(corner[1] - 0.1),
                                            std::fabs(corner[2] - 0.1)}) < tolerance;
                if (!front && !back) continue; // a rim
                (front ? front_triangles : back_triangles) += 1;
                for (const double d : {at(1 / 3.0, 1 / 3.0, 1 / 3.0), at(0.5, 0.5, 0),
                                       at(0, 0.5, 0.5), at(0.5, 0, 0.5)}) {
                    worst = std::max(worst, front ? d : std::fabs(d - 0.1));
                }
            }
            EXPECT_GT(front_triangles, 100);
            EXPECT_GT(back_triangles, 100);
            EXPECT_LT(worst, tolerance);
        }
        if (file.format == CadFormat::Step) {
            const std::string text = read_file(file.path);
            EXPECT_NE(text.find("CONVERSION_BASED_UNIT('INCH'"), std::string::npos);
            const TopoDS_Shape shape = read_step_in_millimetres(file.path);
            ASSERT_FALSE(shape.IsNull());
            EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
            int solids = 0;
            for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next()) ++solids;
            EXPECT_EQ(solids, 1);
            // One face is the reflecting surface over the reflector's radii, one the back at
            // the thickness behind it (within the tolerance too), the rest the rims, between.
            int reflecting = 0, backs = 0, rims = 0;
            for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
                const FaceSamples s =
                    sample_face(TopoDS::Face(it.Current()), exact, 0.1, millimetres_per_inch);
                if (s.worst_front < 0.05) {
                    ++reflecting;
                    EXPECT_LT(s.worst_front, tolerance);
                    EXPECT_NEAR(s.least_radius, sub ? 0.0 : g.Ds / 2.0, 1e-9 * g.D);
                    EXPECT_NEAR(s.most_radius, sub ? g.Ds / 2.0 : g.D / 2.0, 1e-9 * g.D);
                } else if (s.worst_back < 0.05) {
                    ++backs;
                    EXPECT_LT(s.worst_back, tolerance);
                } else {
                    ++rims;
                    EXPECT_LT(s.worst_front, 0.1 + tolerance);
                }
            }
            EXPECT_EQ(reflecting, 1);
            EXPECT_EQ(backs, 1);
            EXPECT_EQ(rims, sub ? 1 : 2); // the subreflector's back meets its front on the axis
            // The volume of a shell: about the thickness times the reflecting area; checked
            // against the revolved section (Pappus) of the exact curves, densely sampled.
            GProp_GProps properties;
            // Adaptive integration to a relative error of 1e-9.
            BRepGProp::VolumeProperties(shape, properties, 1e-9, Standard_True);
            const double volume = properties.Mass() / std::pow(millimetres_per_inch, 3);
            const ShellSection fine = shell_section(sub ? GeneratingCurve::subreflector(g)
                                                        : GeneratingCurve::main_reflector(g),
                                                    0.1, 1e-3 * tolerance);
            double pappus = 0;
            const auto loop = fine.outline();
            for (std::size_t i = 0; i < loop.size(); ++i) {
                const MeridianPoint p = loop[i], q = loop[(i + 1) % loop.size()];
                pappus += (p.radius + q.radius) * (p.radius * q.height - q.radius * p.height);
            }
            pappus *= std::numbers::pi / 3;
            EXPECT_NEAR(volume, pappus, 1e-6 * pappus);
        }
        if (file.format == CadFormat::Dxf) {
            const std::string text = read_file(file.path);
            EXPECT_NE(text.find("$INSUNITS\r\n 70\r\n1\r\n"), std::string::npos);
        }
    }
    // The rims at the heights of the dimension report.
    const GeneratingCurve main = GeneratingCurve::main_reflector(g);
    const GeneratingCurve sub = GeneratingCurve::subreflector(g);
    EXPECT_NEAR(main.point(main.end()).height, g.depth, float_rounding);
    EXPECT_NEAR(sub.point(sub.begin()).height, profile.highest, float_rounding);
}

TEST(CadFiles, SurfacesAloneInMillimetresAreOneFaceEach) {
    const Design g = testing::cad_design({"Millimetres", 300.0F, 1000.0F, 120.0F, 0.5F});
    const Folder folder("surface");
    CadOptions options;
    options.prefix = folder.path() / "antenna";
    options.unit = LengthUnit::Millimetre;
    options.formats = parse_formats("step");
    const CadReport report = write_cad(g, options);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"antenna-main.step", "antenna-sub.step"}));
    for (const CadFile &file : report.files) {
        const ExactSurface exact(g, file.part == Part::Subreflector);
        const std::string text = read_file(file.path);
        EXPECT_NE(text.find("SI_UNIT(.MILLI.,.METRE.)"), std::string::npos);
        // The product is the part, whatever else the process wrote before.
        const std::string product = file.part == Part::Subreflector
                                        ? "PRODUCT('ringfocus subreflector'"
                                        : "PRODUCT('ringfocus main reflector'";
        EXPECT_NE(text.find(product), std::string::npos) << file.path;
        const TopoDS_Shape shape = read_step_in_millimetres(file.path);
        EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
        int faces = 0;
        for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
            ++faces;
            const FaceSamples s = sample_face(TopoDS::Face(it.Current()), exact, 0.0, 1.0);
            EXPECT_LT(s.worst_front, report.tolerance) << file.path;
        }
        EXPECT_EQ(faces, 1);
    }
}

// The work a tolerance implies is known before any sampling: the meridian's chords sag by
// k h^2 / 8, so the count estimated from the curvature is met by the adaptive sampling, which
// halves an interval until its chord is within the tolerance (between one and two times).
TEST(CadFiles, TheWorkEstimatedBeforeSamplingIsTheWorkDone) {
    const Design g = testing::cad_design(testing::dish);
    for (const GeneratingCurve &curve :
         {GeneratingCurve::main_reflector(g), GeneratingCurve::subreflector(g)}) {
        for (const double tolerance : {1e-3, 1e-5, 1e-7}) {
            for (const double thickness : {0.0, 0.1}) {
                const ShellSection section =
                    shell_section(curve, thickness, meridian_share * tolerance);
                const double done = static_cast<double>(section.front.size() + section.back.size());
                const double estimate =
                    estimated_points(curve, thickness, meridian_share * tolerance);
                EXPECT_GT(done, 0.9 * estimate) << tolerance << " " << thickness;
                EXPECT_LT(done, 2.1 * estimate) << tolerance << " " << thickness;
            }
        }
    }
}

// A STEP file carries the exact arcs: a tolerance far below any mesh's reach still writes
// both solids (their backs sampled no finer than the STEP floor).
TEST(CadFiles, StepAloneTakesAnyTolerance) {
    const Design g = testing::cad_design(testing::dish);
    const Folder folder("step-alone");
    CadOptions options;
    options.prefix = folder.path() / "dish";
    options.unit = LengthUnit::Inch;
    options.formats = parse_formats("step");
    options.thickness = 0.1;
    options.tolerance = 1e-20;
    const CadReport report = write_cad(g, options);
    ASSERT_EQ(report.files.size(), 2U);
    for (const CadFile &file : report.files) {
        const TopoDS_Shape shape = read_step_in_millimetres(file.path);
        EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid()) << file.path;
    }
}

struct WriteRefusal {
    std::string name;
    std::string prefix; // relative to the test's folder
    double thickness;
    double tolerance;
};
void PrintTo(const WriteRefusal &c, std::ostream *out) {
    *out << c.name;
}

class CadWriteRefusals : public ::testing::TestWithParam<WriteRefusal> {};

TEST_P(CadWriteRefusals, LeaveTheFolderAsItWas) {
    const WriteRefusal &c = GetParam();
    const Design g = testing::cad_design(testing::dish);
    const Folder folder("refusal");
    std::filesystem::create_directory(folder.path() / "taken-sub.stl"); // a folder in the way
    std::ofstream(folder.path() / "dish-sub.step") << "an older file";
    const auto before = folder.names();
    CadOptions options;
    options.prefix = folder.path() / c.prefix;
    if (c.thickness != 1) options.thickness = c.thickness;
    if (c.tolerance != 1) options.tolerance = c.tolerance;
    EXPECT_THROW((void)write_cad(g, options), CadRefusal);
    EXPECT_EQ(folder.names(), before);
    EXPECT_EQ(read_file(folder.path() / "dish-sub.step"), "an older file");
}

INSTANTIATE_TEST_SUITE_P(Requests, CadWriteRefusals,
                         ::testing::Values(WriteRefusal{"ZeroThickness", "dish", 0.0, 1},
                                           WriteRefusal{"NegativeThickness", "dish", -0.1, 1},
                                           WriteRefusal{"ZeroTolerance", "dish", 1, 0.0},
                                           WriteRefusal{"NegativeTolerance", "dish", 1, -1e-5},
                                           // Thinner than the tolerance: no solid.
                                           WriteRefusal{"ThinShell", "dish", 1e-8, 1},
                                           // Mesh and profile beyond every bound: refused on
                                           // an estimate, before any sampling.
                                           WriteRefusal{"FineTolerance", "dish", 1, 1e-20},
                                           WriteRefusal{"MissingFolder", "no/such/dish", 1, 1},
                                           WriteRefusal{"PrefixIsAFolder", "dish/", 1, 1},
                                           WriteRefusal{"TargetIsAFolder", "taken", 1, 1}),
                         [](const auto &info) { return info.param.name; });

} // namespace
} // namespace ringfocus::cad
