// The shaped dual-reflector synthesis against geometrical optics computed here, apart from
// it: a classical ring-focus antenna built from its two conics in double precision (whose
// own aperture distribution, given as a target, must give back the conics), and a ray
// tracer that reflects feed rays off the synthesised meridians as tabulated (paths, exit
// directions and the aperture power they carry).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "ringfocus/analysis/feed.hpp"
#include "ringfocus/common/error.hpp"
#include "ringfocus/geometry/design.hpp"
#include "ringfocus/shaping/synthesis.hpp"

namespace ringfocus::shaping {
namespace {

constexpr double pi = std::numbers::pi;

// The feed's power inside theta, up to a constant: the closed form of the integral of
// cos^2q(t/2) sin t from 0 to theta.
double feed_power_inside(double q, double theta) {
    return 1 - std::pow(std::cos(theta / 2), 2 * q + 2);
}

// The classical ring-focus antenna of focal length F and axis offset d, in the frame of the
// synthesis (z = 0 at the main reflector's inner edge): the main reflector is the paraboloid
// whose focus ring has radius xf = d + Ds/2 on the subreflector's side of the axis; the
// subreflector the conic |P - feed| - |P - focus| = K through the points where the lines from
// the focus to the main reflector's edges cross it, with the feed on the axis placed so that
// the axial ray and the rim ray have the same K.
struct ClassicalAntenna {
    double F, D, Ds, xf, focus_z, feed_z, K, theta0;

    ClassicalAntenna(double f, double d_main, double d_sub, double d)
        : F(f), D(d_main), Ds(d_sub), xf(d + d_sub / 2) {
        focus_z = F - (Ds / 2 + xf) * (Ds / 2 + xf) / (4 * F);
        const double outer_z = main_height(D / 2);
        const double tip_z = focus_z + xf / (xf + D / 2) * (outer_z - focus_z);
        const double rim_z = focus_z + (xf - Ds / 2) / (xf + Ds / 2) * (0 - focus_z);
        const double a = std::hypot(xf, tip_z - focus_z);
        const double b = std::hypot(xf - Ds / 2, rim_z - focus_z);
        const double c = tip_z - a + b;
        feed_z = (c * c - Ds * Ds / 4 - rim_z * rim_z) / (2 * (c - rim_z));
        K = tip_z - feed_z - a;
        theta0 = std::atan2(Ds / 2, rim_z - feed_z);
    }
    [[nodiscard]] double main_height(double rho) const {
        return ((rho + xf) * (rho + xf) - (Ds / 2 + xf) * (Ds / 2 + xf)) / (4 * F);
    }
    // Distance from the feed to the subreflector along the feed ray at angle theta.
    [[nodiscard]] double sub_distance(double theta) const {
        const double wx = xf;
        const double wz = focus_z - feed_z;
        return (wx * wx + wz * wz - K * K) /
               (2 * (wx * std::sin(theta) + wz * std::cos(theta) - K));
    }
    // Radius on the main reflector of the feed ray at angle theta.
    [[nodiscard]] double main_radius(double theta) const {
        const double r = sub_distance(theta);
        const double px = r * std::sin(theta) - xf;
        const double pz = feed_z + r * std::cos(theta) - focus_z;
        const double length = std::hypot(px, pz);
        return -(xf + 2 * F * (px / length) / (1 - pz / length));
    }
};

// The classical antenna of the tool's design F 10, D 30, Ds 3 with a 128.02 degree feed
// angle, its axis offset from the tool's solver.
ClassicalAntenna classical_antenna() {
    float fd = -128.02F;
    float theta0 = 0;
    convert_fd(fd, theta0);
    RootSearch how = RootSearch::Converged;
    const float d = solve_axis_offset(10.0F, 30.0F, 3.0F, theta0, how);
    return ClassicalAntenna(10.0, 30.0, 3.0, d);
}

// The classical antenna's own aperture amplitude as a table: power per area
// cos^2q(theta/2) sin(theta) / (rho |d rho / d theta|), from the ray trace above with a
// central difference (relative error about 1e-10).
std::vector<TargetRow> classical_target(const ClassicalAntenna &a, double q, int rows) {
    std::vector<TargetRow> table;
    const double step = 1e-6;
    for (int i = 0; i <= rows; ++i) {
        const double theta = std::clamp(a.theta0 * i / rows, step, a.theta0 - step);
        const double rho = a.main_radius(theta);
        const double slope =
            (a.main_radius(theta + step) - a.main_radius(theta - step)) / (2 * step);
        const double power =
            std::pow(std::cos(theta / 2), 2 * q) * std::sin(theta) / (std::fabs(rho * slope));
        table.push_back({a.main_radius(a.theta0 * i / rows), 10 * std::log10(power)});
    }
    std::reverse(table.begin(), table.end());
    return table;
}

TEST(ShapingConsistency, ClassicalTargetGivesBackTheClassicalConics) {
    const ClassicalAntenna a = classical_antenna();
    const ShapingRequest request0{a.D, a.Ds, 2 * a.theta0 * 180 / pi, 128.02F, 12.0F, a.feed_z, {}};
    const double q = cosine_power_exponent(request0.beamwidth, request0.level, 1);
    ShapingRequest request = request0;
    request.target.kind = ApertureTarget::Kind::Table;
    request.target.rows = classical_target(a, q, 4000);
    const ShapedDesign shaped = synthesise(request);
    // Within 1e-8 D: the target table sets the error, near the outer edge where the classical
    // amplitude falls to zero (as the square root of the feed angle) and its dB values to -inf.
    double sub_error = 0, main_error = 0;
    for (const ShapedRay &ray : shaped.rays) {
        const double r = a.sub_distance(ray.feed_angle);
        sub_error = std::max(sub_error,
                             std::hypot(ray.sub_radius - r * std::sin(ray.feed_angle),
                                        ray.sub_height - a.feed_z - r * std::cos(ray.feed_angle)));
        main_error =
            std::max(main_error, std::fabs(ray.main_height - a.main_height(ray.main_radius)));
    }
    EXPECT_LT(sub_error, 1e-8 * a.D);
    EXPECT_LT(main_error, 1e-8 * a.D);
}

// A feed ray traced through the tabulated meridians by this test's own root finding and
// reflection: where it lands on the main reflector, its path from the feed to the plane
// z = 0, and its angle from the axis after the main reflector.
struct TracedRay {
    double main_radius, path, exit_angle;
};

// Root of f on [lo, hi] where f changes sign, by bisection to the last bit.
template <class F> double bisect(double lo, double hi, F &&f) {
    const bool rising = f(hi) > 0;
    for (int i = 0; i < 200; ++i) {
        const double middle = (lo + hi) / 2;
        if (middle == lo || middle == hi) break;
        ((f(middle) > 0) == rising ? hi : lo) = middle;
    }
    return (lo + hi) / 2;
}

// Mirror image of the direction (x, z) about the line with unit normal (nx, nz).
void reflect(double &x, double &z, double nx, double nz) {
    const double dot = x * nx + z * nz;
    x -= 2 * dot * nx;
    z -= 2 * dot * nz;
}

TracedRay trace(const ShapedDesign &design, double theta) {
    const double h = design.request.feed_height;
    const ShapedMeridian &sub = design.sub;
    const ShapedMeridian &main = design.main;
    // Subreflector: the radius where the feed ray z = h + rho / tan(theta) meets it.
    const double sx = bisect(sub.inner_radius(), sub.outer_radius(), [&](double rho) {
        return sub.height(rho) - (h + rho * std::cos(theta) / std::sin(theta));
    });
    const double sz = sub.height(sx);
    double vx = std::sin(theta), vz = std::cos(theta);
    double length = std::hypot(1.0, sub.slope(sx));
    reflect(vx, vz, -sub.slope(sx) / length, 1 / length);
    // Main reflector, in the opposite half-plane: x = -rho.
    const double rho = bisect(main.inner_radius(), main.outer_radius(), [&](double r) {
        return main.height(r) - (sz + vz * (-r - sx) / vx);
    });
    const double mz = main.height(rho);
    const double path = std::hypot(sx, sz - h) + std::hypot(-rho - sx, mz - sz) - mz;
    length = std::hypot(1.0, main.slope(rho));
    reflect(vx, vz, main.slope(rho) / length, 1 / length);
    return {rho, path, std::atan2(vx, vz)};
}

// The feed of the tests: 12 dB down at the rim of the 128.02 degree subtended angle.
constexpr double test_angle = 128.02;

ShapingRequest twin_request(ApertureTarget target) {
    return {30.0,
            3.0,
            test_angle,
            128.02F,
            12.0F,
            classical_feed_height(10.0, 30.0, 3.0, test_angle),
            std::move(target)};
}

ApertureTarget taper(double edge_db, TaperForm form) {
    ApertureTarget target;
    target.kind = ApertureTarget::Kind::Taper;
    target.edge_db = edge_db;
    target.form = form;
    return target;
}

std::string target_name(const ::testing::TestParamInfo<ApertureTarget> &info) {
    const std::array<const char *, 3> names{"Uniform", "Parabolic10dB", "Gaussian20dB"};
    return names.at(info.index);
}

class ShapingRayTrace : public ::testing::TestWithParam<ApertureTarget> {};

TEST_P(ShapingRayTrace, EqualPathsParallelExitAndTheTargetsPower) {
    const ShapedDesign design = synthesise(twin_request(GetParam()));
    const double D = design.request.diameter;
    const double Ds = design.request.sub_diameter;
    const double theta0 = design.half_angle;
    const double test_q = design.feed_q;
    // The feed's q against its definition: 12 dB down at 64.01 degrees.
    ASSERT_NEAR(20 * std::log10(std::pow(std::cos(theta0 / 2), test_q)), -12, 1e-5);
    // Angles that are not nodes of the tables.
    constexpr int rays = 97;
    double worst_path = 0, worst_exit = 0, worst_db = 0;
    const double feed_total = feed_power_inside(test_q, theta0);
    const AperturePower target(GetParam(), D, Ds);
    const double tube = 1e-4;
    for (int i = 1; i < rays; ++i) {
        const double theta = theta0 * (i + 0.3183) / (rays + 1);
        const TracedRay ray = trace(design, theta);
        worst_path = std::max(worst_path, std::fabs(ray.path - design.path_length));
        worst_exit = std::max(worst_exit, std::fabs(ray.exit_angle));
        // Power of the ray tube [theta - tube, theta + tube] over its aperture annulus, both
        // as fractions of the whole, against the target's power per area there.
        const double r1 = trace(design, theta - tube).main_radius;
        const double r2 = trace(design, theta + tube).main_radius;
        const double feed_share =
            (feed_power_inside(test_q, theta + tube) - feed_power_inside(test_q, theta - tube)) /
            feed_total;
        const double traced = feed_share / ((r1 * r1 - r2 * r2) / 2);
        const double a = target.amplitude(ray.main_radius);
        const double wanted = a * a / target.total();
        worst_db = std::max(worst_db, std::fabs(10 * std::log10(traced / wanted)));
    }
    // Paths within 1e-9 D, exits within 1e-8 rad (the limits; interpolating the
    // tables costs about 1e-12), and the power within 0.01 dB (the tube's width costs
    // about 1e-6 dB).
    EXPECT_LT(worst_path, 1e-9 * D);
    EXPECT_LT(worst_exit, 1e-8);
    EXPECT_LT(worst_db, 0.01);
    EXPECT_LT(design.path_error, 1e-12 * D);
}

INSTANTIATE_TEST_SUITE_P(Targets, ShapingRayTrace,
                         ::testing::Values(ApertureTarget{},
                                           taper(-10, TaperForm::ParabolicOnPedestal),
                                           taper(-20, TaperForm::Gaussian)),
                         target_name);

struct RefusedCase {
    const char *name;
    ShapingRequest request;
    const char *field;
};

ApertureTarget short_table() {
    ApertureTarget target;
    target.kind = ApertureTarget::Kind::Table;
    target.rows = {{1.5, 0}, {14, -3}};
    return target;
}

ShapingRequest with(ShapingRequest request, double ShapingRequest::*member, double value) {
    request.*member = value;
    return request;
}

ShapingRequest no_beamwidth() {
    ShapingRequest request = twin_request({});
    request.beamwidth = 0;
    return request;
}

class ShapingRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(ShapingRefused, NamingTheInput) {
    try {
        (void)synthesise(GetParam().request);
        FAIL() << "not refused";
    } catch (const InputError &error) {
        EXPECT_EQ(error.field(), GetParam().field) << error.what();
    }
}

const ShapingRequest twin = twin_request({});

INSTANTIATE_TEST_SUITE_P(
    Requests, ShapingRefused,
    ::testing::Values(
        RefusedCase{"NoDiameter", with(twin, &ShapingRequest::diameter, 0), "diameter"},
        RefusedCase{"SubAsLargeAsMain", with(twin, &ShapingRequest::sub_diameter, 30),
                    "sub_diameter"},
        RefusedCase{"NoBeamwidth", no_beamwidth(), "beamwidth"},
        RefusedCase{"RimBehindTheFeed", with(twin, &ShapingRequest::feed_angle, 180), "feed_angle"},
        RefusedCase{"EdgeAboveCentre", twin_request(taper(3, TaperForm::Gaussian)), "target"},
        RefusedCase{"TableShortOfTheEdge", twin_request(short_table()), "target"},
        // The feed level with the main reflector's inner edge: the rays would have to climb
        // from the subreflector to the main reflector.
        RefusedCase{"FeedTooLow", with(twin, &ShapingRequest::feed_height, 0), "target"},
        // A hole of two thirds of the aperture, the feed where the classical twin has it.
        RefusedCase{
            "HoleTooLarge",
            {30, 20, test_angle, 128.02F, 12.0F, classical_feed_height(10, 30, 20, test_angle), {}},
            "target"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace ringfocus::shaping
