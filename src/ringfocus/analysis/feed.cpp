// Feed evaluation: cosine-power exponent, spillover in closed form, aperture amplitude
// and amplitude taper by two quadratures.
#include "ringfocus/analysis/feed.hpp"

#include <array>
#include <cmath>
#include <limits>

#include "ringfocus/numeric/quadrature.hpp"

namespace ringfocus {

// Solves cos^q(x) = 10^(-|level|/20) for q at a quarter of the beamwidth, the pattern's
// variable being half the feed angle.
// PATEXP
float cosine_power_exponent(float beamwidth, float level, std::int32_t m) {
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

std::array<float, aperture_rows> aperture_amplitude(const ApertureTable &table, float q) {
    std::array<float, aperture_rows> E{};
    float peak = 0.0F;
    for (std::size_t i = 0; i < aperture_rows; ++i) {
        E[i] = std::pow(std::cos(table.theta[i] / 2.0F), q) * table.a[i];
        if (E[i] > peak) peak = E[i];
    }
    // Deliberate deviation: no positive peak (an all-zero amplitude) leaves the column as
    // computed instead of dividing it by zero.
    if (peak == 0.0F) return E;
    for (float &e : E) e = e / peak;
    return E;
}

// Efficiency 2 (integral |A| r dr)^2 / (rmax^2 integral A^2 r dr) with both integrals by
// parabolic_integral from r[0] to r[n-1], in dB.
// TAPERL
float taper_loss(std::span<const float> r, std::span<const float> amp) {
    const std::size_t n = r.size();
    if (n > taper_loss_capacity || amp.size() != n) return std::numeric_limits<float>::quiet_NaN();
    float rmax = 0.0F;
    for (const float ri : r) {
        if (ri > rmax) rmax = ri;
    }

    std::array<float, taper_loss_capacity> work{};
    const std::span<float> w(work.data(), n);
    for (std::size_t i = 0; i < n; ++i) w[i] = std::fabs(amp[i]) * r[i];
    float s1 = parabolic_integral(r, w);
    s1 = s1 * s1 * 2.0F;

    for (std::size_t i = 0; i < n; ++i) w[i] = amp[i] * amp[i] * r[i];
    float s2 = parabolic_integral(r, w);
    s2 = rmax * rmax * s2;

    return 10.0F * std::log10(std::fabs(s1 / s2));
}

FeedEvaluation evaluate_feed(const SolvedDesign &solved, float beamwidth, float level) {
    FeedEvaluation feed;
    feed.beamwidth = beamwidth;
    feed.level = level;
    feed.q = cosine_power_exponent(beamwidth, level, 1);
    feed.spillover = spillover_loss(solved.design.theta0, feed.q);
    feed.amplitude = aperture_amplitude(solved.aperture, feed.q);
    feed.taper = taper_loss(solved.aperture.rho, feed.amplitude);
    return feed;
}

} // namespace ringfocus
