// One reflector ready for its files: the generating curve, the meridian section sampled for
// the tolerance, and the mesh density around the axis; and the work a request implies,
// estimated from the curves alone, so that a request too large is refused before anything
// is sampled.
#pragma once

#include <cstdint>

#include "ringfocus/cad/meridian.hpp"
#include "ringfocus/cad/mesh.hpp"
#include "ringfocus/cad/options.hpp"
#include "ringfocus/geometry/design.hpp"

namespace ringfocus::cad {

struct ReflectorModel {
    GeneratingCurve curve;
    ShellSection section;
    std::int64_t segments = 0;  // around the axis
    std::int64_t triangles = 0; // of its mesh
};

// The tolerance asked for, or default_tolerance_mm in the options' unit; throws CadRefusal
// when the design's diameters are not positive numbers a single-precision design holds.
[[nodiscard]] double resolved_tolerance(const Design &design, const CadOptions &options);

// The thinnest shell the files take: a shell must be thicker than the tolerance (its back
// would otherwise lie within the tolerance of its front), and than thinnest_shell_parts of
// the main diameter, below which the solid modeller merges the back with the front.
inline constexpr double thinnest_shell_parts = 1e-6;
[[nodiscard]] double thinnest_shell(const Design &design, double tolerance);

// The chord tolerance of a STEP solid's back curve: the tolerance, but no finer than
// step_back_parts of the main diameter (the cubic spline through the points is far closer to
// the curve than its chords anyway). So a STEP file needs no work that grows without end as
// the tolerance shrinks.
inline constexpr double step_back_parts = 1e-7;
[[nodiscard]] double step_back_tolerance(const Design &design, double tolerance);

// Points the meridian of `curve` needs for chords within `chord_tolerance` (front and, with a
// thickness, back), estimated from the curvature: a chord of length h on a curve of
// curvature k sags k h^2 / 8, so the count is the integral of sqrt(k / (8 tolerance)) along
// the curve. The sampling itself takes between one and two times as many.
[[nodiscard]] double estimated_points(const GeneratingCurve &curve, double thickness,
                                      double chord_tolerance);

// Triangles of the mesh, estimated as above (two per meridian point and segment).
[[nodiscard]] double estimated_triangles(const GeneratingCurve &curve, double thickness,
                                         double tolerance);

// thickness 0: the surface alone. Throws CadRefusal as shell_section does.
[[nodiscard]] ReflectorModel reflector_model(const GeneratingCurve &curve, double thickness,
                                             double tolerance);

// Throws CadRefusal when a mesh of `triangles` exceeds the bound (mesh_triangles, or
// most_triangles for a large mesh asked for).
void check_mesh_size(double triangles, double tolerance, bool large_mesh);
// Throws CadRefusal when a profile of `points` exceeds most_profile_points.
void check_profile_size(double points, double tolerance);

} // namespace ringfocus::cad
