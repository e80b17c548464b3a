// Aperture distribution by geometric optics: the mapping from aperture radius to feed
// angle is traced backwards from rays at the paraboloid's focus, fitted with a cubic
// spline, and the amplitude factor follows from power conservation between the feed's
// solid angle and the aperture's annulus.
#include "ringfocus/analysis/aperture.hpp"

#include <cmath>

#include "ringfocus/numeric/sort.hpp"

namespace ringfocus {

// Build: 201 rays at the paraboloid's focus, ray angle psi from pi - psi_o (the main
// reflector's outer edge) to pi - psi_i (its inner edge) in 200 equal steps. Each ray
// meets the subreflector (the conic about the focus, in polar form) and the main
// reflector; the first gives the feed angle, the second the aperture radius. The radii
// fall along the rays, so the rows are sorted into ascending radius before the fit.
// DDCRAD, mode 1.
void ApertureMapping::build(const Design &g) {
    const float p = ((g.e * g.e - 1.0F) * g.c2 / (g.e * g.e)) / 2.0F;
    const float delta = (g.psi_o - g.psi_i) / 200.0F;
    const float focus_offset = g.Ds / 2.0F + g.d; // the focus's distance from the axis
    const float focus_height = g.c2 * std::cos(g.tau);
    for (std::size_t k = 0; k < aperture_rows; ++k) {
        const float psi = (static_cast<float>(k) * delta + pi) - g.psi_o;
        const float r = p * g.e / (1.0F - g.e * std::cos(psi - g.tau));
        const float zeta = focus_height + r * std::cos(psi);
        const float xi = focus_offset - r * std::sin(psi);
        map_.y[k] = std::fabs(std::atan(xi / zeta));
        const float two_f = 2.0F * g.F;
        const float focal_distance = two_f / (1.0F - std::cos(psi));
        map_.x[k] = std::sin(psi) * focal_distance - g.d - g.Ds / 2.0F;
    }
    std::array<float, aperture_rows> scratch{}; // travels through the sort, read by nobody
    sort_with_companions(map_.x, map_.y, scratch);
    map_.fit();
}

// Lookup: the feed angle theta(rho) from the spline and the amplitude factor
// sqrt(|dtheta/drho| sin(theta) / rho), zero where sin(theta) is not positive.
// DDCRAD, mode 2.
void ApertureMapping::lookup(float rho, float &theta, float &a) const {
    const SplinePoint<float> at = map_.eval(rho);
    theta = at.s;
    a = 0.0F;
    const float sine = std::sin(theta);
    if (sine > 0.0F) {
        const float slope = std::fabs(at.sp);
        a = std::sqrt(slope * sine / rho);
    }
}

float aperture_radius(std::size_t i, float D, float Ds) {
    return static_cast<float>(i) * (D - Ds) / 400.0F + Ds / 2.0F;
}

void fill_aperture_table(const ApertureMapping &mapping, float D, float Ds, ApertureTable &table) {
    float peak = -5000.0F;
    for (std::size_t i = 0; i < aperture_rows; ++i) {
        table.rho[i] = aperture_radius(i, D, Ds);
        mapping.lookup(table.rho[i], table.theta[i], table.a[i]);
        if (table.a[i] > peak) peak = table.a[i];
    }
    // Deliberate deviation: a peak of zero (no amplitude anywhere) leaves the zeros as they
    // are instead of dividing them by zero.
    if (peak == 0.0F) return;
    for (float &a : table.a) a = a / peak;
}

} // namespace ringfocus
