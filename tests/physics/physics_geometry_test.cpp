// The bodies of revolution of the PO analysis: sampling by arc length, and the ring-focus
// design's two curves checked by tracing rays with their normals.
#include <gtest/gtest.h>

#include <cmath>

#include "ringfocus/physics/po.hpp"
#include "ringfocus/physics/surface.hpp"
#include "physics_support.hpp"

namespace ringfocus::physics {
namespace {

TEST(PhysicsSurface, QuarterCircleSampledByArcLength) {
    // A quarter circle of radius 2, parametrised unevenly (t^2): the weights add up to its
    // length pi (1e-12), the nodes lie on it, the normals are unit vectors on the lit side.
    GeneratingCurve arc;
    arc.point = [](double t) {
        const double a = 0.5 * pi * t * t;
        const double da = pi * t;
        return CurvePoint{2.0 * std::sin(a), 2.0 * std::cos(a), 2.0 * std::cos(a) * da,
                          -2.0 * std::sin(a) * da};
    };
    arc.lit_side = -1; // (dz, -drho) points inward here; the lit side is outward
    EXPECT_NEAR(curve_length(arc), pi, 1e-6); // the arc-length table's trapezoid rule
    const std::vector<SurfaceNode> nodes = sample_curve(arc, 0.3);
    EXPECT_EQ(nodes.size() % nodes_per_panel, 0U);
    EXPECT_EQ(nodes.size() / nodes_per_panel, 11U); // ceil(pi / 0.3)
    double length = 0;
    for (const SurfaceNode &n : nodes) {
        length += n.weight;
        EXPECT_NEAR(std::hypot(n.rho, n.z), 2.0, 1e-12);
        EXPECT_NEAR(std::hypot(n.n_rho, n.n_z), 1.0, 1e-12);
        EXPECT_NEAR(n.n_rho * n.rho + n.n_z * n.z, 2.0, 1e-12); // outward
    }
    EXPECT_NEAR(length, pi, 1e-9);
}

// Reflects the direction d at a surface of normal n (both in the meridian plane).
std::array<double, 2> reflect(std::array<double, 2> d, double n_rho, double n_z) {
    const double dot = d[0] * n_rho + d[1] * n_z;
    return {d[0] - 2.0 * dot * n_rho, d[1] - 2.0 * dot * n_z};
}

TEST(PhysicsRingFocus, RaysFromTheFeedLeaveTheMainReflectorAlongTheAxis) {
    // GO in the meridian plane: a ray from the feed to a subreflector node, reflected about
    // its normal, crosses the axis and meets the main reflector (on the plane's other half),
    // where the reflection about the main normal sends it along +z (to 1e-9 rad). The
    // subreflector reaches from the axis to Ds/2, the main reflector from Ds/2 to D/2.
    const SolvedDesign solved = testing::independent_design();
    const ReflectorSystem system = ring_focus_system(solved.design, FeedPattern::cosine_power(8));
    const CurvePoint apex = system.sub->point(0.0);
    const CurvePoint rim = system.sub->point(1.0);
    EXPECT_NEAR(apex.rho, 0.0, 1e-12);
    EXPECT_NEAR(rim.rho, 1.5, 1e-9);
    EXPECT_NEAR(system.main.point(0.0).rho, 1.5, 1e-12);
    EXPECT_NEAR(system.main.point(1.0).rho, 15.0, 1e-12);
    EXPECT_NEAR(system.main.point(0.0).z, 0.0, 1e-12);

    const std::vector<SurfaceNode> sub = sample_curve(*system.sub, 0.05);
    for (std::size_t i = 0; i < sub.size(); i += 7) {
        const SurfaceNode &p = sub[i];
        const double lr = p.rho, lz = p.z - system.feed.z, l = std::hypot(lr, lz);
        const std::array<double, 2> out = reflect({lr / l, lz / l}, p.n_rho, p.n_z);
        // Along the ray, rho' = p.rho + s out[0] goes negative; the main reflector there is
        // the point of radius -rho'. Bisection on the height difference.
        const auto miss = [&](double s) {
            const double radius = -(p.rho + s * out[0]);
            const double t = (radius - 1.5) / 13.5;
            return system.main.point(t).z - (p.z + s * out[1]);
        };
        double lo = (p.rho + 1.5) / -out[0], hi = (p.rho + 15.0) / -out[0];
        ASSERT_LT(miss(lo) * miss(hi), 0.0) << i;
        for (int k = 0; k < 200; ++k) {
            const double mid = 0.5 * (lo + hi);
            (miss(lo) * miss(mid) <= 0.0 ? hi : lo) = mid;
        }
        const double radius = -(p.rho + lo * out[0]);
        const CurvePoint m = system.main.point((radius - 1.5) / 13.5);
        const double v = std::hypot(m.drho, m.dz);
        // The main reflector's lit normal, mirrored into the plane's other half: rho -> -rho.
        const std::array<double, 2> beam = reflect(out, m.dz / v, m.drho / v);
        EXPECT_NEAR(beam[0], 0.0, 1e-9) << radius;
        EXPECT_NEAR(beam[1], 1.0, 1e-9) << radius;
    }
}

} // namespace
} // namespace ringfocus::physics
