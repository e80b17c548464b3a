// The shaped design's trade-off against closed forms: the far field of a uniform disc and of
// an annulus lit by a parabola on a pedestal (Hankel transforms done by hand here, Bessel
// functions from the standard library), and the geometric-optics efficiency from the feed's
// power and the hole's area.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "ringfocus/common/error.hpp"
#include "ringfocus/shaping/synthesis.hpp"
#include "ringfocus/shaping/tradeoff.hpp"

namespace ringfocus::shaping {
namespace {

double j(int order, double x) {
    return std::cyl_bessel_j(static_cast<double>(order), x);
}

// First sidelobe of a pattern given in closed form: the first maximum of |E| after its first
// minimum, found on a grid of 1e-4 in u (level good to about 1e-7 dB, u to 1e-4).
Sidelobe scanned(const std::function<double(double)> &pattern) {
    const double step = 1e-4;
    const double axis = std::fabs(pattern(1e-12));
    bool past_minimum = false;
    double before = axis, here = std::fabs(pattern(step));
    for (double u = step; u < 40; u += step) {
        const double after = std::fabs(pattern(u + step));
        if (!past_minimum && here <= before && here < after) past_minimum = true;
        if (past_minimum && here >= before && here > after)
            return {20 * std::log10(here / axis), u};
        before = here, here = after;
    }
    return {0, 0};
}

// Annulus c < t < 1 lit by C + (1 - C)(1 - t^2): the integrals of t J0(ut) and t^3 J0(ut)
// from 0 to x are x J1(ux)/u and x^3 J1(ux)/u - 2 x^2 J2(ux)/u^2.
double pedestal_annulus(double u, double c, double C) {
    const auto first = [u](double x) { return x * j(1, u * x) / u; };
    const auto third = [u](double x) {
        return x * x * x * j(1, u * x) / u - 2 * x * x * j(2, u * x) / (u * u);
    };
    return (first(1) - first(c)) - (1 - C) * (third(1) - third(c));
}

TEST(ShapingTradeoff, UniformDiscHasThePublishedFirstSidelobe) {
    const Sidelobe found = first_sidelobe({0, 1, {0, 1}, {1, 1}});
    // The maximum of |2 J1(u)/u| after its first null is at the first zero of J2: refined
    // here by Newton's method from the published 5.1356 (J2' = J1 - 2 J2 / u).
    double u = 5.1356;
    for (int i = 0; i < 20; ++i) u -= j(2, u) / (j(1, u) - 2 * j(2, u) / u);
    EXPECT_NEAR(found.u, u, 1e-6);
    EXPECT_NEAR(found.level_db, 20 * std::log10(std::fabs(2 * j(1, u) / u)), 1e-6);
    // The published figures: -17.57 dB at u = 5.1356.
    EXPECT_NEAR(found.level_db, -17.57, 0.005);
    EXPECT_NEAR(found.u, 5.1356, 1e-4);
}

TEST(ShapingTradeoff, LitAnnulusMatchesItsClosedForm) {
    // A hole of 0.3 and a -12 dB pedestal, given as nodes the amplitude interpolates exactly
    // (linear in t^2 is not linear in t: many nodes, so the interpolation costs < 1e-6).
    const double c = 0.3, C = std::pow(10.0, -12.0 / 20);
    ApertureAmplitude a{c, 1, {}, {}};
    for (int i = 0; i <= 4000; ++i) {
        const double t = c + (1 - c) * i / 4000.0;
        a.radius.push_back(t);
        a.amplitude.push_back(C + (1 - C) * (1 - t * t));
    }
    const Sidelobe found = first_sidelobe(a);
    const Sidelobe closed = scanned([&](double u) { return pedestal_annulus(u, c, C); });
    EXPECT_NEAR(found.level_db, closed.level_db, 1e-4);
    EXPECT_NEAR(found.u, closed.u, 2e-4);
}

ShapingRequest request() {
    ShapingRequest r;
    r.diameter = 30;
    r.sub_diameter = 3;
    r.feed_angle = 128.02;
    r.beamwidth = 128.02F;
    r.level = 12.0F;
    r.feed_height = classical_feed_height(10.0, 30.0, 3.0, 128.02);
    return r;
}

TEST(ShapingTradeoff, ShapedAperturesRadiateAsTheirTargets) {
    const std::array<double, 3> levels{0, -10, -20};
    const std::vector<TradeoffRow> rows =
        edge_taper_tradeoff(request(), TaperForm::ParabolicOnPedestal, levels);
    ASSERT_EQ(rows.size(), levels.size());
    const double c = 3.0 / 30;
    // Feed's power on the subreflector: 1 - cos^(2q+2)(theta0/2), q from its 12 dB at the rim.
    const double half = 64.01 * std::numbers::pi / 180;
    const double q = -12.0 / (20 * std::log10(std::cos(half / 2)));
    const double spill = 1 - std::pow(std::cos(half / 2), 2 * q + 2);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double C = std::pow(10.0, levels[i] / 20);
        const Sidelobe closed = scanned([&](double u) { return pedestal_annulus(u, c, C); });
        // The achieved aperture follows the target within 1e-5 dB; its pattern within 0.01 dB.
        EXPECT_NEAR(rows[i].sidelobe_db, closed.level_db, 0.01) << levels[i];
        EXPECT_NEAR(rows[i].sidelobe_u, closed.u, 1e-3) << levels[i];
        EXPECT_NEAR(rows[i].spillover_db, 10 * std::log10(spill), 1e-4);
        EXPECT_NEAR(rows[i].efficiency, std::pow(10.0, rows[i].efficiency_db / 10), 1e-12);
    }
    // Uniform: the taper is the hole's share of the circle alone.
    EXPECT_NEAR(rows[0].efficiency, spill * (1 - c * c), 1e-4);
    // The trade: a deeper edge taper buys lower sidelobes with efficiency.
    EXPECT_GT(rows[0].efficiency, rows[1].efficiency);
    EXPECT_GT(rows[1].efficiency, rows[2].efficiency);
    EXPECT_GT(rows[0].sidelobe_db, rows[1].sidelobe_db);
    EXPECT_GT(rows[1].sidelobe_db, rows[2].sidelobe_db);
}

TEST(ShapingTradeoff, EdgeLevelsRefusedNamingTheSweep) {
    const std::array<std::array<double, 3>, 4> bad{
        {{0, -10, 1}, {3, -10, -1}, {0, -10, 0}, {0, -1000, -0.5}}};
    for (const auto &[start, stop, step] : bad) {
        try {
            (void)edge_levels(start, stop, step);
            ADD_FAILURE() << start << ":" << stop << ":" << step << " not refused";
        } catch (const InputError &error) {
            EXPECT_EQ(error.field(), "tradeoff") << error.what();
        }
    }
}

} // namespace
} // namespace ringfocus::shaping
