/*
 * Turns a design and options into the numbers the CAD files need: the tolerance, the thinnest
 * shell, the chord tolerance of a STEP back curve and a sampled ReflectorModel. The estimates
 * integrate curvature along the generating curve with a midpoint rule. This lets a request's point
 * and triangle counts be checked against fixed bounds before shell_section samples anything.
 * reflector_model splits the tolerance between meridian chords and rings in the same shares the
 * estimates use.
 */
#include "ringfocus/cad/model.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace ringfocus::cad {
namespace {

// Steps of the curvature integral (midpoint rule): an estimate, good to some per cent.
constexpr int estimate_steps = 256;

std::string count_text(double count) {
    // Counts below 1e15 print as whole numbers, where llround cannot overflow; larger or
    // non-finite counts fall back to length_text.
    return std::isfinite(count) && count < 1e15 ? std::to_string(std::llround(count))
                                                : length_text(count);
}

// Integral of sqrt(|k|) ds along the front (offset by `thickness`) of the reflecting curve.
double curvature_root_length(const GeneratingCurve &curve, double thickness) {
    // The step is signed: if end precedes begin, the fabs below still gives a positive length.
    const double step = (curve.end() - curve.begin()) / estimate_steps;
    double sum = 0;
    for (int i = 0; i < estimate_steps; ++i) {
        // Midpoint of interval i; ds is |curve'(t)| |dt|.
        const double t = curve.begin() + (i + 0.5) * step;
        const MeridianPoint d = curve.derivative(t);
        const double k = curve.back_curvature(t);
        // Offset along the normal: ds' = |1 - thickness k| ds, k' = k / (1 - thickness k).
        sum += std::sqrt(std::fabs(k) * std::fabs(1 - thickness * k)) *
               std::hypot(d.radius, d.height) * std::fabs(step);
    }
    return sum;
}

double largest_radius(const GeneratingCurve &curve, double thickness) {
    // The radius at the curve's end parameter, widened by the thickness, stands for the mesh's
    // largest radius.
    return std::fabs(curve.point(curve.end()).radius) + thickness;
}

} // namespace

double resolved_tolerance(const Design &design, const CadOptions &options) {
    // Diameters are floats: isnormal rejects zero, subnormals, infinities and NaN, and the second
    // test rejects negatives.
    for (const float length : {design.D, design.Ds}) {
        if (!(std::isnormal(length) && length > 0)) {
            throw CadRefusal(CadSubject::Design,
                             "the reflectors' diameters must be positive numbers above " +
                                 length_text(std::numeric_limits<float>::min()));
        }
    }
    // An explicit tolerance is taken unchanged in the options' unit; the default is in millimetres
    // and is divided by millimetres per unit.
    return options.tolerance ? *options.tolerance
                             : default_tolerance_mm / millimetres_per(options.unit);
}

double thinnest_shell(const Design &design, double tolerance) {
    // Example: D = 1000 and tolerance 1e-4 give max(1e-4, 1e-3) = 1e-3.
    return std::max(tolerance, thinnest_shell_parts * static_cast<double>(design.D));
}

double step_back_tolerance(const Design &design, double tolerance) {
    // Example: D = 1000 gives a floor of 1e-4, so a tolerance of 1e-6 becomes 1e-4.
    return std::max(tolerance, step_back_parts * static_cast<double>(design.D));
}

double estimated_points(const GeneratingCurve &curve, double thickness, double chord_tolerance) {
    // At least the sampling's eight first intervals, and one point to start from.
    auto one_curve = [&](double offset) {
        // Example: a curvature-root length of 10 and chord tolerance 0.0125 give 10 / sqrt(0.1) ≈
        // 31.6 intervals, so about 32.6 points; a curve too flat for 8 intervals still counts 9.
        return 1 +
               std::max(8.0, curvature_root_length(curve, offset) / std::sqrt(8 * chord_tolerance));
    };
    // The back is estimated as the front offset by the thickness.
    return one_curve(0.0) + (thickness > 0 ? one_curve(thickness) : 0.0);
}

double estimated_triangles(const GeneratingCurve &curve, double thickness, double tolerance) {
    const double points = estimated_points(curve, thickness, meridian_share * tolerance);
    // A chord of half-angle a on radius R sags R a^2 / 2: pi / a segments.
    const double sag = circumferential_share * tolerance;
    // The small-angle form of circumferential_segments' acos, left unrounded: R = 100 and sag 0.01
    // give pi / sqrt(2e-4) ≈ 222.1.
    const double segments =
        std::max(8.0, std::numbers::pi / std::sqrt(2 * sag / largest_radius(curve, thickness)));
    // Two triangles per point and segment, as between two rings in revolve.
    return 2 * points * segments;
}

ReflectorModel reflector_model(const GeneratingCurve &curve, double thickness, double tolerance) {
    ReflectorModel model{curve, {}, 0, 0};
    // The section is built from the stored copy of the curve. The segment count reads the
    // section's radii, and the triangle count needs both, so these steps keep this order.
    model.section = shell_section(model.curve, thickness, meridian_share * tolerance);
    model.segments = circumferential_segments(model.section, circumferential_share * tolerance);
    model.triangles = triangle_count(model.section, model.segments);
    return model;
}

void check_mesh_size(double triangles, double tolerance, bool large_mesh) {
    const std::int64_t bound = large_mesh ? most_triangles : mesh_triangles;
    // Written as !(<=) so that a NaN estimate is refused too.
    if (!(triangles <= static_cast<double>(bound))) {
        throw CadRefusal(
            CadSubject::Tolerance,
            "tolerance " + length_text(tolerance) + " needs some " + count_text(triangles) +
                " triangles in a mesh, more than " + std::to_string(bound) +
                (large_mesh ? ""
                            : " (a larger mesh, up to " + std::to_string(most_triangles) +
                                  " triangles, when asked for)"));
    }
}

void check_profile_size(double points, double tolerance) {
    // Also refuses a NaN estimate.
    if (!(points <= static_cast<double>(most_profile_points))) {
        throw CadRefusal(CadSubject::Tolerance, "tolerance " + length_text(tolerance) +
                                                    " needs some " + count_text(points) +
                                                    " points in a profile, more than " +
                                                    std::to_string(most_profile_points));
    }
}

} // namespace ringfocus::cad
