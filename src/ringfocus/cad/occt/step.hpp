// The reflectors as OpenCASCADE shapes and STEP files.
//
// The reflecting surface is the surface of revolution of the generating curve's exact
// rational quadratic arc about the z axis. A shell (thickness > 0) is the revolution of its
// closed meridian section: the exact arc, a straight rim along the normal, the back curve (a
// C2 cubic B-spline through the section's back points, with the exact end tangents) and the
// closing edge (along the normal at the main reflector's inner edge, along the axis at the
// subreflector's point). Every shape is checked by OpenCASCADE's analyser.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "ringfocus/cad/meridian.hpp"
#include "ringfocus/cad/options.hpp"

class TopoDS_Shape;

namespace ringfocus::cad {

// A face without thickness, one solid with; throws std::runtime_error if OpenCASCADE cannot
// build it or finds it invalid.
[[nodiscard]] TopoDS_Shape reflector_shape(const GeneratingCurve &curve,
                                           const ShellSection &section);

// STEP (AP214) file of the shape, lengths declared in the unit given, its product named
// `product` (in place of the translator's default, a name numbered by how many shapes the
// process has translated). Writes the file named; throws std::runtime_error if it cannot.
void write_step(const std::filesystem::path &file, const TopoDS_Shape &shape, LengthUnit unit,
                const std::string &product);

// The unit name OpenCASCADE's STEP translator knows ("INCH", "FT", "MM", "M").
[[nodiscard]] const char *step_unit_name(LengthUnit unit);

} // namespace ringfocus::cad
