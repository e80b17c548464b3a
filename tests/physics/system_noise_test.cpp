// Antenna noise temperature and G/T proven against closed forms and an independent
// integration of the same PO pattern.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "physics_support.hpp"
#include "ringfocus/common/error.hpp"
#include "ringfocus/physics/po.hpp"
#include "ringfocus/system/noise.hpp"

namespace ringfocus::system {
namespace {

using precise::degree;
using precise::pi;

// The design of the PO tests with its subreflector 3 wavelengths across (D 30 wavelengths):
// solved once for the cases below.
const physics::PoResult &small_design() {
    static const physics::PoResult result = [] {
        physics::PoSettings s = physics::testing::settings_for(3.0);
        return physics::physical_optics(physics::testing::independent_design(),
                                        physics::testing::independent_feed(), s);
    }();
    return result;
}

SphereSamples samples_of(const physics::PoSolution &s) {
    double diameter = 0;
    for (const physics::SurfaceNode &n : s.main.nodes) diameter = std::max(diameter, 2.0 * n.rho);
    return sample_sphere([&](double t) { return physics::total_far_field(s, t); }, noise_regions(s),
                         2.0 * pi / s.k / diameter, 2);
}

// A uniform surround at T0 gives T0 at every elevation, whatever the pattern.
TEST(SystemNoise, UniformSurroundGivesItsTemperature) {
    const SphereSamples samples = samples_of(*small_design().currents);
    SkyModel uniform{0.05, 290.0, 290.0, 290.0};
    for (const double e : {0.0, 5.0, 30.0, 62.5, 90.0}) {
        const NoiseRow row = antenna_temperature(samples, uniform, e);
        EXPECT_NEAR(row.antenna_temperature_k, 290.0, 1e-6) << e;
    }
}

// Over the feed's power, as the analysis reports it: a uniform surround at 290 K gives 290 K
// times the power balance (radiated over feed power) within 0.5 K at every elevation, on a
// subreflector 3 wavelengths across, where PO's balance departs from 1 by a few per cent.
TEST(SystemNoise, UniformSurroundOverTheFeedsPowerGivesItTimesThePowerBalance) {
    const physics::PoResult &r = small_design();
    NoiseRequest request;
    request.elevations_deg = {0.0, 30.0, 90.0};
    request.model = SkyModel{0.05, 290.0, 290.0, 290.0};
    const NoiseTable table = noise_table(r, request, 2);
    ASSERT_EQ(table.rows.size(), 3U);
    for (const NoiseRow &row : table.rows) {
        EXPECT_NEAR(row.antenna_temperature_k, 290.0 * r.radiated_over_feed_power, 0.5)
            << row.elevation_deg;
        EXPECT_NEAR(row.sky_k + row.ground_main_k + row.ground_sub_k + row.main_beam_k,
                    row.antenna_temperature_k, 1e-9);
    }
}

// An isotropic pattern sees half the sphere below the horizon at every elevation: with a
// transparent atmosphere the sky is the background Tc, and the antenna (Tg + Tc) / 2.
TEST(SystemNoise, IsotropicPatternSeesHalfGroundHalfSky) {
    const NoiseRegions regions{10.0 * degree, 100.0 * degree};
    const SphereSamples samples = sample_sphere(
        [](double) {
            return physics::FarField{1.0, 1.0};
        },
        regions, 2.0 * degree, 1);
    const SkyModel clear{0.0, 275.0, 3.0, 290.0};
    for (const double e : {0.0, 10.0, 45.0, 80.0, 90.0}) {
        const NoiseRow row = antenna_temperature(samples, clear, e);
        EXPECT_NEAR(row.antenna_temperature_k, (290.0 + 3.0) / 2.0, 1e-9) << e;
    }
}

// A pattern whose only spillover lies behind the main reflector's rim: at zenith that
// spillover sees ground only, Tg times its share of the power.
TEST(SystemNoise, RearSpilloverAtZenithIsGroundTimesItsShare) {
    // |T|^2 = |P|^2 = cos^8 theta in front, c from 100 degrees back: their powers are
    // 2 pi / 9 and 2 pi c (1 + cos 100 deg).
    constexpr double n = 8.0, c = 0.01;
    const double rear = 100.0 * degree;
    const NoiseRegions regions{5.0 * degree, rear};
    const SphereSamples samples = sample_sphere(
        [&](double theta) {
            const double power = theta < pi / 2 ? std::pow(std::cos(theta), n)
                                 : theta > rear ? c
                                                : 0.0;
            return physics::FarField{std::sqrt(power), std::sqrt(power)};
        },
        regions, 1.0 * degree, 1);
    const double front = 1.0 / (n + 1.0);
    const double back = c * (1.0 + std::cos(rear));
    const double share = back / (front + back);
    const SkyModel sky{default_zenith_opacity(12.0), 275.0, cosmic_background_k, 290.0};
    const NoiseRow row = antenna_temperature(samples, sky, 90.0);
    EXPECT_NEAR(row.ground_main_k, 290.0 * share, 1e-9);
    EXPECT_NEAR(row.ground_sub_k, 0.0, 1e-12);
    // The front sees sky only: at most the horizon's brightness.
    EXPECT_GT(row.sky_k + row.main_beam_k, 0.0);
    EXPECT_LT(row.sky_k + row.main_beam_k, 275.0 * (1.0 - share));
}

// The same PO pattern integrated by a different rule: midpoints over theta and phi, the
// elevation of each direction computed and the brightness looked up, the regions as the
// library draws them. Agreement within 0.02 K, component by component (about 0.004 K
// measured: the midpoints' error at the horizon's step).
TEST(SystemNoise, IndependentIntegrationAgrees) {
    RINGFOCUS_HEAVY_CASE();
    const physics::PoSolution &s = *small_design().currents;
    const SphereSamples samples = samples_of(s);
    const NoiseRegions regions = samples.regions;
    const SkyModel sky{default_zenith_opacity(20.0), 275.0, cosmic_background_k, 290.0};
    constexpr int n_theta = 6000, n_phi = 720;
    for (const double elevation : {10.0, 45.0, 90.0}) {
        const double e = elevation * degree;
        double total = 0, beam = 0, sky_k = 0, ground_sub = 0, ground_main = 0;
        for (int i = 0; i < n_theta; ++i) {
            const double theta = pi * (i + 0.5) / n_theta;
            const physics::FarField f = physics::total_far_field(s, theta);
            for (int j = 0; j < n_phi; ++j) {
                const double phi = 2.0 * pi * (j + 0.5) / n_phi;
                const double power = (std::norm(f.theta_part) * std::cos(phi) * std::cos(phi) +
                                      std::norm(f.phi_part) * std::sin(phi) * std::sin(phi)) *
                                     std::sin(theta);
                const double x = std::sin(theta) * std::cos(phi);
                const double z = std::cos(theta);
                // The axis turned up by e about the y axis: the world's vertical component.
                const double up = z * std::sin(e) + x * std::cos(e);
                const double t = brightness(sky, std::asin(up));
                total += power;
                if (theta <= regions.main_beam)
                    beam += power * t;
                else if (up > 0)
                    sky_k += power * t;
                else
                    (theta <= regions.rear ? ground_sub : ground_main) += power * t;
            }
        }
        const NoiseRow row = antenna_temperature(samples, sky, elevation);
        constexpr double tolerance_k = 0.02;
        EXPECT_NEAR(row.main_beam_k, beam / total, tolerance_k) << elevation;
        EXPECT_NEAR(row.sky_k, sky_k / total, tolerance_k) << elevation;
        EXPECT_NEAR(row.ground_sub_k, ground_sub / total, tolerance_k) << elevation;
        EXPECT_NEAR(row.ground_main_k, ground_main / total, tolerance_k) << elevation;
        EXPECT_NEAR(row.antenna_temperature_k,
                    row.main_beam_k + row.sky_k + row.ground_sub_k + row.ground_main_k, 1e-9);
    }
}

// G/T does not depend on where the system is referred: at the antenna's terminals
// (gain G, Ta + (L - 1) 290 + L Trx) or at the receiver's input behind the loss (gain G / L,
// Ta / L + 290 (1 - 1/L) + Trx).
TEST(SystemNoise, GOverTIsTheSameReferredToTheReceiver) {
    const physics::PoResult &r = small_design();
    NoiseRequest request;
    request.elevations_deg = {10.0, 90.0};
    request.model.zenith_opacity = default_zenith_opacity(12.0);
    request.receiver = {45.0, 0.4};
    const auto rows = noise_table(r, request, 2).rows;
    ASSERT_EQ(rows.size(), 2U);
    const double L = std::pow(10.0, 0.04);
    for (const NoiseRow &row : rows) {
        const double at_receiver = row.antenna_temperature_k / L + 290.0 * (1.0 - 1.0 / L) + 45.0;
        EXPECT_NEAR(row.g_over_t_db, r.gain_dbi - 0.4 - 10.0 * std::log10(at_receiver), 1e-9);
        EXPECT_NEAR(row.system_temperature_k, L * at_receiver, 1e-9);
    }
    // The horizon is warmer than the zenith.
    EXPECT_GT(rows[0].antenna_temperature_k, rows[1].antenna_temperature_k);
}

TEST(SystemNoise, RequestsOutsideTheModelAreRefused) {
    const physics::PoResult &r = small_design();
    struct Case {
        const char *field;
        NoiseRequest request;
    };
    NoiseRequest base;
    base.elevations_deg = {45.0};
    Case cases[] = {{"elevation", base},
                    {"elevation", base},
                    {"ground_temperature", base},
                    {"zenith_opacity", base},
                    {"receiver_temperature", base},
                    {"loss_db", base}};
    cases[0].request.elevations_deg = {91.0};
    cases[1].request.elevations_deg = {std::nan("")};
    cases[2].request.model.ground_k = -1.0;
    cases[3].request.model.zenith_opacity = INFINITY;
    cases[4].request.receiver.temperature_k = -5.0;
    cases[5].request.receiver.loss_db = -0.1;
    for (const Case &c : cases) {
        try {
            (void)noise_table(r, c.request, 1);
            ADD_FAILURE() << c.field << " accepted";
        } catch (const InputError &e) {
            EXPECT_EQ(e.field(), c.field);
        }
    }
    EXPECT_THROW((void)default_zenith_opacity(0.5), InputError);
}

} // namespace
} // namespace ringfocus::system
