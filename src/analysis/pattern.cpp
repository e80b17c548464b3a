// Radiation patterns by the Hankel transform of the aperture amplitude: for a
// rotationally symmetric aperture the far field at U = sin(theta) D / wavelength is the
// integral of J0(pi U r) E(r) r dr over the normalised radius r, here by Simpson's rule
// on the aperture table's 201 equally spaced radii.
#include "analysis/pattern.hpp"

#include <cmath>
#include <cstdint>
#include <vector>

#include "dialogue/units.hpp"
#include "numeric/bessel.hpp"
#include "numeric/quadrature.hpp"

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
        w[j] = BESSJ0(argument) * E[j] * radii.r[j];
    }
    return SIMP(w, radii.h);
}

float on_axis_integral(const PatternRadii &radii, std::span<const float, aperture_rows> E) {
    std::array<float, aperture_rows> w{};
    for (std::size_t j = 0; j < aperture_rows; ++j) w[j] = radii.r[j] * E[j];
    return SIMP(w, radii.h);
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

// One U-space table. The reference maximum is the largest magnitude met in every table
// since the last feed evaluation, this one included, so all values are computed before
// the first row is printed; they are kept in a vector of the table's length.
void u_space_table(Dialogue &dialogue, const Design &, Analysis &analysis) {
    const std::int32_t n =
        dialogue.series(" Enter U (sin(theta)*dia/wavel)  start,stop,step ", analysis.u_start,
                        analysis.u_stop, analysis.u_step, RowRule::Table);
    const PatternRadii radii = pattern_radii(analysis.aperture);
    const auto abscissa = [&](std::int32_t i) {
        return static_cast<float>(i) * analysis.u_step + analysis.u_start;
    };

    std::vector<float> values(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        const float u = std::fabs(abscissa(i));
        const float value = pattern_integral(radii, analysis.aperture.E, pi * u);
        values[static_cast<std::size_t>(i)] = value;
        if (std::fabs(value) > analysis.reference_max) analysis.reference_max = std::fabs(value);
    }

    dialogue.console_then_listing("' Sin(Theta)*dia/wavel  Amplitude dB'");
    for (std::int32_t i = 0; i < n; ++i) {
        const float ratio = std::fabs(values[static_cast<std::size_t>(i)] / analysis.reference_max);
        float db = -240.0F;
        if (ratio > 1.0e-12F) db = 20.0F * std::log10(ratio);
        dialogue.listing_then_console("F16.4,F16.3", {abscissa(i), db});
    }
}

// One angle pattern: wavelength and directivity, then the pattern normalised to its
// on-axis value, or with the directivity added.
void angle_pattern(Dialogue &dialogue, const Design &design, Analysis &analysis,
                   std::int32_t &unit) {
    dialogue.prompt(" Enter frequency (GHz) ");
    dialogue.read({analysis.frequency});
    dialogue.unit_menu(unit);
    analysis.wavelength = wavelength(analysis.frequency, unit);
    analysis.directivity =
        directivity(design.D, analysis.wavelength, analysis.spillover, analysis.taper);
    dialogue.console_then_listing(
        "' Main diameter:       ',F9.3,A3"
        "/' Frequency (GHz):     ',F9.4"
        "/' Directivity:         ',F9.2,' dB without diffraction loss'",
        {design.D, unit_label(unit), analysis.frequency, analysis.directivity});

    const std::int32_t n =
        dialogue.series(" Enter angle  start,stop,step ", analysis.angle_start, analysis.angle_stop,
                        analysis.angle_step, RowRule::Table);
    const bool normalized = dialogue.ask(" Normalized pattern? ");
    const PatternRadii radii = pattern_radii(analysis.aperture);
    const float on_axis = on_axis_integral(radii, analysis.aperture.E);
    const float reciprocal = 1.0F / on_axis;

    if (!normalized) {
        dialogue.console_then_listing("/' Without Diffraction Loss from Finite Subreflector'");
    }
    dialogue.console_then_listing("/' Pattern Angle  Amplitude dB'");
    // Each row is printed as soon as it is computed; nothing is kept.
    for (std::int32_t i = 0; i < n; ++i) {
        const float angle = static_cast<float>(i) * analysis.angle_step + analysis.angle_start;
        const float s = std::sin(std::fabs(degree * angle));
        const float v = ((design.D * pi) * s) / analysis.wavelength;
        float gain =
            20.0F *
            std::log10(std::fabs(pattern_integral(radii, analysis.aperture.E, v) * reciprocal));
        if (!normalized) gain = analysis.directivity + gain;
        dialogue.console_then_listing("F12.4,F13.2", {angle, gain});
    }
}

} // namespace ringfocus
