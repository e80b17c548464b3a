#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue/steps.hpp"
#include "io/memory_files.hpp"
#include "ringfocus/analysis/solve.hpp"
#include "ringfocus/geometry/design.hpp"
#include "ringfocus/geometry/design_internal.hpp"
#include "ringfocus/geometry/profile.hpp"

namespace ringfocus {
namespace {

struct Solved {
    Design design;
    RootSearch how = RootSearch::Converged;
};

Solved solve(float F, float D, float Ds, float fd_answer) {
    const SolvedDesign solved = solve_design(DesignInput{F, D, Ds, fd_answer});
    return {solved.design, solved.search};
}

using Point = std::array<double, 2>;
double dist(const Point &a, const Point &b) {
    return std::hypot(a[0] - b[0], a[1] - b[1]);
}

// The frame of the design in double: origin at the paraboloid's focus, x toward the
// antenna axis, z along it; the main reflector z = x^2/(4F) - F.
struct Frame {
    explicit Frame(const Design &g)
        : F(g.F), d(g.d), Ds(g.Ds), axis(static_cast<double>(g.d) + g.Ds / 2.0),
          vertex_z(z_main(static_cast<double>(g.Ds) + g.d)), feed{axis, vertex_z + g.vf} {}
    [[nodiscard]] double z_main(double x) const { return x * x / (4 * F) - F; }
    // A point of the subreflector profile: radius from the axis (on the focus side),
    // height from the main-reflector vertex.
    [[nodiscard]] Point profile_point(double radius, double height) const {
        return {axis - radius, vertex_z + height};
    }
    double F, d, Ds, axis, vertex_z;
    Point feed;
    Point focus{0, 0};
};

TEST(FdConversion, TakesAnFdOrMinusTheFullSubtendedAngle) {
    float fd = -60.0F;
    float theta0 = 0;
    convert_fd(fd, theta0);
    EXPECT_NEAR(theta0 / degree, 30.0F, 1e-4F);
    EXPECT_NEAR(fd, 0.25 / std::tan(15.0 * M_PI / 180.0), 1e-6);
    fd = 0.25F;
    convert_fd(fd, theta0);
    EXPECT_FLOAT_EQ(theta0, pi / 2.0F);
    EXPECT_EQ(fd, 0.25F);
    // The angle formed anew from the effective f/D agrees up to rounding.
    const Design g = design_equations(10, 20, 5, 0.25F / std::tan(theta0 / 2.0F), 1.0F);
    EXPECT_NEAR(g.theta0, theta0, 1e-6F);
}

TEST(DesignEquations, SolvedDesignHasEqualEdgePathsAndConsistentDimensions) {
    struct Case {
        float F, D, Ds, fd;
    } cases[] = {{10, 20, 3, 0.4F}, {10, 30, 3, 0.4F}, {24, 60, 6, -100}, {12, 30, 2.5F, 0.25F}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.F << " " << c.D << " " << c.Ds << " " << c.fd);
        const Solved s = solve(c.F, c.D, c.Ds, c.fd);
        ASSERT_EQ(s.how, RootSearch::Converged);
        const Design &g = s.design;
        const Frame f(g);
        const double xi = static_cast<double>(g.Ds) + g.d;
        const double xo = (static_cast<double>(g.D) + g.Ds + 2.0 * g.d) / 2.0;
        const Point p1{xi, f.z_main(xi)}, p2{xo, f.z_main(xo)};
        const Point p3{g.d, p1[1] * g.d / xi}, p4{f.axis, p2[1] * f.axis / xo};
        // The feed sees the rim under the half subtended angle.
        EXPECT_NEAR(std::atan2(f.axis - p3[0], p3[1] - f.feed[1]), g.theta0, 2e-5);
        const double rim_path = dist(f.feed, p3) + dist(p3, p1) + (0.0 - p1[1]);
        const double axial_path = dist(f.feed, p4) + dist(p4, p2) + (0.0 - p2[1]);
        EXPECT_NEAR(rim_path, axial_path, 2e-4 * rim_path);
        // The feed-to-subreflector distance reaches the axial point.
        EXPECT_NEAR(f.feed[1] + g.fs, p4[1], 2e-4 * g.F);
        // Depth from the edge heights of the parabola; the conic's foci 2c apart.
        EXPECT_NEAR(g.depth, (xo * xo - xi * xi) / (4 * g.F), 2e-5 * g.F);
        EXPECT_NEAR(g.c2, dist(f.feed, f.focus), 2e-5 * g.F);
        EXPECT_NEAR(g.a2, dist(p3, f.feed) - dist(p3, f.focus), 2e-5 * g.F);
        EXPECT_FLOAT_EQ(g.e, g.c2 / g.a2);
        // The conic's axis points from the feed to the focus.
        EXPECT_NEAR(g.tau, std::atan(f.axis / f.feed[1]), 2e-5);
    }
    // For the cases above the feed lies below the aperture plane: the tilt is negative.
    EXPECT_LT(solve(10, 20, 3, 0.4F).design.tau, 0.0F);
}

TEST(SubreflectorProfile, PointsLieOnTheConicFromTheAxisToTheRim) {
    const Design g = solve(10, 20, 3, 0.4F).design;
    const SubreflectorProfile p = tabulate_profile(g);
    const Frame f(g);
    // Point 1 on the axis and point 201 at the rim: true only at the solved offset.
    EXPECT_NEAR(p.spline.x[0], 0.0F, 1e-5F);
    EXPECT_NEAR(p.spline.x[200], g.Ds / 2.0F, 1e-5F);
    float lowest = std::numeric_limits<float>::max();
    float highest = 0;
    for (std::size_t i = 0; i < profile_points; ++i) {
        const Point q = f.profile_point(p.spline.x[i], p.spline.y[i]);
        // A branch of the conic with foci at the feed and the paraboloid's focus.
        EXPECT_NEAR(dist(q, f.feed) - dist(q, f.focus), g.a2, 1e-4 * g.F) << i;
        if (i > 0) {
            EXPECT_GT(p.spline.x[i], p.spline.x[i - 1]) << i;
        }
        lowest = std::min(lowest, p.spline.y[i]);
        highest = std::max(highest, p.spline.y[i]);
        // The twin is the same curve.
        EXPECT_NEAR(p.twin.x[i], p.spline.x[i], 1e-5) << i;
        EXPECT_NEAR(p.twin.y[i], p.spline.y[i], 1e-5) << i;
    }
    EXPECT_EQ(p.lowest, lowest);
    EXPECT_EQ(p.highest, highest);
    // Its axial point lies fs beyond the feed.
    EXPECT_NEAR(p.spline.eval(0.0F).s, g.vf + g.fs, 1e-4F);
}

// Curvature of the profile curve height(radius) from the conic's polar form, by
// central differences in double.
double conic_curvature(const Design &g, double radius) {
    const double e = g.e, c2 = g.c2, tau = g.tau, vf = g.vf;
    const double p = (e * e - 1) * c2 / (e * e) / 2;
    const double axis = static_cast<double>(g.Ds) / 2 + g.d;
    auto rho = [&](double psi) {
        return axis - e * p / (1 - e * std::cos(psi - tau)) * std::sin(psi);
    };
    auto h = [&](double psi) {
        return c2 * std::cos(tau) + e * p / (1 - e * std::cos(psi - tau)) * std::cos(psi) + vf;
    };
    // The ray angle at which the curve reaches this radius (radius grows with psi).
    double lo = M_PI - g.psi_o, hi = M_PI - g.psi_i + 0.16 * (g.psi_o - g.psi_i);
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        (rho(mid) < radius ? lo : hi) = mid;
    }
    const double psi = (lo + hi) / 2, s = 1e-4;
    const double r1 = (rho(psi + s) - rho(psi - s)) / (2 * s);
    const double h1 = (h(psi + s) - h(psi - s)) / (2 * s);
    const double r2 = (rho(psi + s) - 2 * rho(psi) + rho(psi - s)) / (s * s);
    const double h2 = (h(psi + s) - 2 * h(psi) + h(psi - s)) / (s * s);
    return (r1 * h2 - h1 * r2) / std::pow(r1 * r1 + h1 * h1, 1.5);
}

// The listing file of one machining table over the given start, stop, step answer.
std::string machining_listing(const SubreflectorProfile &profile, const std::string &series_answer,
                              std::int32_t *rows = nullptr) {
    std::istringstream answers(series_answer + "\n");
    std::ostringstream console;
    MemoryFileSystem files;
    Dialogue dialogue(answers, console, false, files);
    dialogue.open_listing("run.lst");
    DiameterSeries series;
    SolvedDesign solved;
    solved.profile = profile;
    machining_step(dialogue, solved, series);
    if (rows != nullptr) *rows = series.count;
    return files.files.at("run.lst");
}

TEST(MachiningTable, RadiusOfCurvatureFollowsTheConic) {
    for (const float D : {20.0F, 30.0F}) {
        const Design g = solve(10, D, 3, 0.4F).design;
        const SubreflectorProfile p = tabulate_profile(g);
        std::int32_t count = 0;
        std::istringstream rows(machining_listing(p, "0 3 0.25", &count));
        EXPECT_EQ(count, 13);
        std::string line;
        int checked = 0;
        while (std::getline(rows, line)) {
            float diameter = 0, depth = 0, radius = 0;
            if (std::sscanf(line.c_str(), "%f %f %f", &diameter, &depth, &radius) != 3) continue;
            const double expected = 1.0 / conic_curvature(g, diameter / 2.0);
            if (diameter > g.Ds / 10) {
                EXPECT_NEAR(radius, expected, 1e-3 * std::fabs(expected)) << D << " " << diameter;
                ++checked;
            }
            // The depth column is the single-precision profile above its lowest point.
            EXPECT_NEAR(depth, p.spline.eval(diameter / 2).s - p.lowest, 6e-4F);
        }
        EXPECT_EQ(checked, 11); // 0.5 to 3.0
    }
}

TEST(MachiningTable, FlatCurvatureReadsPlusOrMinusTenThousand) {
    // A straight profile (curvature exactly 0) and one bending down very gently.
    SubreflectorProfile flat;
    for (std::size_t i = 0; i < profile_points; ++i) {
        flat.spline.x[i] = flat.twin.x[i] = static_cast<float>(i);
        flat.spline.y[i] = flat.twin.y[i] = 1.0F;
    }
    SubreflectorProfile gentle = flat;
    for (std::size_t i = 0; i < profile_points; ++i)
        gentle.twin.y[i] = -0.00002 * static_cast<double>(i * i); // curvature about -4e-5
    flat.spline.fit();
    flat.twin.fit();
    gentle.spline.fit();
    gentle.twin.fit();
    for (const auto &[profile, expected] :
         {std::pair{&flat, "   10000.000"}, std::pair{&gentle, "  -10000.000"}}) {
        const std::string listing = machining_listing(*profile, "100 100 1");
        EXPECT_NE(listing.find(expected), std::string::npos) << listing;
    }
}

TEST(FalsePositionRoot, FallsBackOrStopsExactlyAsDesigned) {
    RaySet set{};
    RootSearch how = RootSearch::Converged;
    // The same sign at both ends: no bracket, 1.5 times the upper end.
    auto positive = [](const RaySet &s) { return s[0] * s[0] + 1.0F; };
    EXPECT_EQ(false_position_root(positive, 0.0F, 2.0F, set, 0, 1e-5F, &how), 3.0F);
    EXPECT_EQ(how, RootSearch::NotBracketed);
    // A root exactly at the lower end is found on the first iteration.
    auto linear = [](const RaySet &s) { return s[2] - 1.0F; };
    EXPECT_EQ(false_position_root(linear, 1.0F, 4.0F, set, 2, 1e-5F, &how), 1.0F);
    EXPECT_EQ(how, RootSearch::Converged);
    // Undefined values fail every comparison: 30 iterations, then 0.66 times the lower end.
    auto undefined = [](const RaySet &) { return std::numeric_limits<float>::quiet_NaN(); };
    EXPECT_EQ(false_position_root(undefined, 2.0F, 4.0F, set, 0, 1e-5F, &how), 0.66F * 2.0F);
    EXPECT_EQ(how, RootSearch::NotConverged);
    // A smooth root is found to the tolerance; the set keeps the last trial.
    auto cubic = [](const RaySet &s) { return s[1] * s[1] * s[1] - 2.0F; };
    const float root = false_position_root(cubic, 0.0F, 2.0F, set, 1, 1e-5F, &how);
    EXPECT_EQ(how, RootSearch::Converged);
    EXPECT_NEAR(root, std::cbrt(2.0F), 1e-4F);
    EXPECT_EQ(set[1], root);
}

TEST(RootSearch, SolvesThePathDifferenceOrTakesThreeSubreflectorDiameters) {
    RaySet set{0, 20, 3, 10, 0};
    float fd = 0.4F;
    convert_fd(fd, set[4]);
    RootSearch how = RootSearch::Converged;
    const float d = solve_axis_offset(set, how);
    EXPECT_EQ(how, RootSearch::Converged);
    set[0] = d;
    EXPECT_LT(std::fabs(ray_path_difference(set)), 1e-4F);
    // No sign change over the whole scan.
    EXPECT_EQ(solve(23.7F, 110.6F, 5.79F, 0.44F).how, RootSearch::NotBracketed);
    EXPECT_FLOAT_EQ(solve(23.7F, 110.6F, 5.79F, 0.44F).design.d, 3.0F * 5.79F);
}

TEST(DesignEquations, EdgeAngleBeyondNinetyDegreesGoesNegative) {
    // X = D + Ds + 2d > 4F: the outer edge lies beyond 90 degrees from the vertex
    // direction, and the single-argument arctangent turns negative. Nothing stops it.
    const Design g = design_equations(5, 40, 3, 0.4F, 1.0F);
    EXPECT_LT(g.psi_o, 0.0F);
    const SubreflectorProfile p = tabulate_profile(g); // must not fail
    EXPECT_GE(p.highest, 0.0F);
}

} // namespace
} // namespace ringfocus
