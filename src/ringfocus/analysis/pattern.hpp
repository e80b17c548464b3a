// Radiation of the rotationally symmetric aperture: the pattern integral over the
// aperture table's annulus, and the directivity of the full circle with the feed's losses.
#pragma once

#include <array>
#include <span>

#include "ringfocus/analysis/aperture.hpp"

namespace ringfocus {

// The aperture table's radii divided by the outer radius, and their spacing.
struct PatternRadii {
    std::array<float, aperture_rows> r{};
    float h = 0;
};
PatternRadii pattern_radii(const ApertureTable &table);

// Far-field amplitude, up to a constant factor, at the scale value s (pi U, U being
// sin(theta) D / wavelength): the integral of J0(s r) E(r) r over the normalised radii.
float pattern_integral(const PatternRadii &radii, std::span<const float, aperture_rows> E,
                       float scale);

// The same integral on the axis (J0 = 1).
float on_axis_integral(const PatternRadii &radii, std::span<const float, aperture_rows> E);

// Directivity in dB: the ideal directivity of the full circle of diameter D at the
// wavelength lambda (one length unit) plus the two losses; the taper counts the unlit
// centre. Formed in double
// precision and rounded once.
float directivity(float D, float lambda, float spillover, float taper);

} // namespace ringfocus
