// Feed evaluation: cosine-power exponent, spillover in closed form, aperture amplitude
// and amplitude taper by two quadratures.
#include "analysis/feed.hpp"

#include <array>
#include <cmath>
#include <limits>

#include "numeric/quadrature.hpp"

namespace ringfocus {

// Solves cos^q(x) = 10^(-|level|/20) for q at a quarter of the beamwidth, the pattern's
// variable being half the feed angle.
float PATEXP(float beamwidth, float level, std::int32_t m) {
    const float x = degree * beamwidth * 0.25F;
    const float c = std::cos(static_cast<float>(m) * x);
    if (c < 0.0F) return 0.0F;
    return -std::fabs(level) / (20.0F * std::log10(c));
}

// 1 - cos^(2q+2)(theta0/2) is the fraction of the power pattern cos^(2q)(theta/2) that
// falls inside the cone of half-angle theta0.
float spillover_loss(float theta0, float q) {
    const float t = 2.0F * (q + 1.0F);
    return 10.0F * std::log10(1.0F - std::pow(std::cos(theta0 / 2.0F), t));
}

void aperture_amplitude(ApertureTable &table, float q) {
    float peak = 0.0F;
    for (std::size_t i = 0; i < aperture_rows; ++i) {
        table.E[i] = std::pow(std::cos(table.theta[i] / 2.0F), q) * table.a[i];
        if (table.E[i] > peak) peak = table.E[i];
    }
    // Deliberate deviation: no positive peak (an all-zero amplitude) leaves the column as
    // computed instead of dividing it by zero.
    if (peak == 0.0F) return;
    for (float &e : table.E) e = e / peak;
}

// Efficiency 2 (integral |A| r dr)^2 / (rmax^2 integral A^2 r dr) with both integrals by
// STINT from r[0] to r[n-1], in dB.
float TAPERL(std::span<const float> r, std::span<const float> amp) {
    const std::size_t n = r.size();
    if (n > taperl_capacity || amp.size() != n) return std::numeric_limits<float>::quiet_NaN();
    float rmax = 0.0F;
    for (const float ri : r) {
        if (ri > rmax) rmax = ri;
    }

    std::array<float, taperl_capacity> work{};
    const std::span<float> w(work.data(), n);
    for (std::size_t i = 0; i < n; ++i) w[i] = std::fabs(amp[i]) * r[i];
    float s1 = STINT(r, w);
    s1 = s1 * s1 * 2.0F;

    for (std::size_t i = 0; i < n; ++i) w[i] = amp[i] * amp[i] * r[i];
    float s2 = STINT(r, w);
    s2 = rmax * rmax * s2;

    return 10.0F * std::log10(std::fabs(s1 / s2));
}

void evaluate_feed(Analysis &analysis, float theta0, float beamwidth, float level) {
    analysis.q = PATEXP(beamwidth, level, 1);
    analysis.spillover = spillover_loss(theta0, analysis.q);
    aperture_amplitude(analysis.aperture, analysis.q);
    analysis.taper = TAPERL(analysis.aperture.rho, analysis.aperture.E);
}

// One feed evaluation: the beamwidth prompt with the subreflector's subtended angle, the
// feed line in the listing file, and the two losses.
void feed_evaluation(Dialogue &dialogue, const Design &design, Analysis &analysis) {
    const float subtended = 2.0F * design.theta0 / degree;
    dialogue.console("' Subreflector subtended angle: ',F8.3/' Enter beamwidth, level (dB) '$",
                     {subtended});
    dialogue.read({analysis.beamwidth, analysis.level});
    // Deliberate deviation: a beamwidth of 0 would make the exponent a division by zero;
    // it is refused and asked again.
    while (analysis.beamwidth == 0.0F) {
        dialogue.console("' The beamwidth must not be zero.'");
        dialogue.prompt(" Enter beamwidth, level (dB) ");
        dialogue.read({analysis.beamwidth, analysis.level});
    }

    evaluate_feed(analysis, design.theta0, analysis.beamwidth, analysis.level);
    dialogue.listing("' Feed Beamwidth: ',F8.2,' Level (dB): ',F8.2",
                     {analysis.beamwidth, analysis.level});
    dialogue.listing_then_console("' Spillover Loss dB = ',F8.3/' Amplitude Taper   = ',F8.3",
                                  {analysis.spillover, analysis.taper});
}

} // namespace ringfocus
