// One reflector ready for its files: the generating curve, the meridian section sampled for
// the tolerance, and the mesh density around the axis.
#pragma once

#include <cstdint>

#include "ringfocus/cad/meridian.hpp"
#include "ringfocus/cad/mesh.hpp"
#include "ringfocus/cad/options.hpp"
#include "ringfocus/geometry/design.hpp"

namespace ringfocus::cad {

// Beyond this many triangles an STL file is refused (about a gigabyte).
inline constexpr std::int64_t most_triangles = 20'000'000;

struct ReflectorModel {
    GeneratingCurve curve;
    ShellSection section;
    std::int64_t segments = 0;  // around the axis
    std::int64_t triangles = 0; // of its mesh
};

// The tolerance asked for, or default_relative_tolerance * D; throws CadRefusal when the
// design's diameter is not a positive number.
[[nodiscard]] double resolved_tolerance(const Design &design, const CadOptions &options);

// thickness 0: the surface alone. Throws CadRefusal as shell_section does.
[[nodiscard]] ReflectorModel reflector_model(const Design &design, Part part, double thickness,
                                             double tolerance);

// Throws CadRefusal when the model's mesh would need more than most_triangles.
void check_mesh_size(const ReflectorModel &model, double tolerance);

} // namespace ringfocus::cad
