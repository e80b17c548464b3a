// Radiation patterns by the Hankel transform of the aperture amplitude: for a
// rotationally symmetric aperture the far field at U = sin(theta) D / wavelength is the
// integral of J0(pi U r) E(r) r dr over the normalised radius r, here by Simpson's rule
// on the aperture table's 201 equally spaced radii.
#include "ringfocus/analysis/pattern.hpp"

#include <cmath>

#include "ringfocus/numeric/bessel.hpp"
#include "ringfocus/numeric/quadrature.hpp"

namespace ringfocus {

PatternRadii pattern_radii(const ApertureTable &table) {
    PatternRadii radii;
    const float outer = table.rho[aperture_rows - 1];
    for (std::size_t j = 0; j < aperture_rows; ++j) radii.r[j] = table.rho[j] / outer;
    radii.h = (table.rho[1] - table.rho[0]) / outer;
    return radii;
}

float pattern_integral(const PatternRadii &radii, std::span<const float, aperture_rows> E,
                       float scale) {
    std::array<float, aperture_rows> w{};
    for (std::size_t j = 0; j < aperture_rows; ++j) {
        const float argument = scale * radii.r[j];
        w[j] = bessel_j0(argument) * E[j] * radii.r[j];
    }
    return simpson_integral(w, radii.h);
}

float on_axis_integral(const PatternRadii &radii, std::span<const float, aperture_rows> E) {
    std::array<float, aperture_rows> w{};
    for (std::size_t j = 0; j < aperture_rows; ++j) w[j] = radii.r[j] * E[j];
    return simpson_integral(w, radii.h);
}

// (pi/lambda)^2 D^2 is 4 pi times the full circle's area over lambda^2. The unlit centre
// inside Ds is not taken off here: the amplitude taper already counts it against the full
// circle (a uniform annulus has a taper of 10 log10(1 - (Ds/D)^2)).
float directivity(float D, float lambda, float spillover, float taper) {
    const double k = static_cast<double>(pi) / static_cast<double>(lambda);
    const double area = static_cast<double>(D) * static_cast<double>(D);
    const double ideal = 10.0 * std::log10(k * k * area);
    return static_cast<float>(ideal + static_cast<double>(spillover) + static_cast<double>(taper));
}

} // namespace ringfocus
