// Aperture distribution: the mapping from aperture radius to feed angle and the amplitude
// factor of geometric optics, checked against the geometry and power conservation.
#include "ringfocus/analysis/aperture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dialogue/steps.hpp"
#include "ringfocus/numeric/quadrature.hpp"
#include "support/analysis.hpp"

namespace ringfocus {
namespace {

using testing::worked_design;

struct Built {
    Design design;
    ApertureMapping mapping;
    ApertureTable aperture;
};

Built built(const Design &design) {
    Built b{design, {}, {}};
    b.mapping.build(design);
    fill_aperture_table(b.mapping, design.D, design.Ds, b.aperture);
    return b;
}

TEST(ApertureTable, RadiiRunFromInnerToOuterInEqualSteps) {
    const Built b = built(worked_design());
    const ApertureTable &t = b.aperture;
    EXPECT_EQ(t.rho.front(), 1.5F);
    EXPECT_NEAR(t.rho.back(), 15.0F, 4e-6F);
    for (std::size_t i = 1; i < aperture_rows; ++i) {
        EXPECT_NEAR(t.rho[i] - t.rho[i - 1], 27.0F / 400.0F, 2e-6F) << "row " << i;
    }
}

TEST(ApertureTable, AmplitudeFactorPeaksAtExactlyOneAndIsNeverNegative) {
    const Built b = built(worked_design());
    const auto &a = b.aperture.a;
    EXPECT_EQ(*std::max_element(a.begin(), a.end()), 1.0F);
    for (const float v : a) EXPECT_GE(v, 0.0F);
}

// The feed's axis direction reaches the aperture's outer rim and the subreflector's rim its
// inner edge: the feed angle runs from the feed half subtended angle (about 64.01 degrees)
// down to 0, and the amplitude vanishes at the outer rim.
TEST(ApertureTable, FeedAngleRunsFromTheSubtendedAngleDownToZero) {
    const Built b = built(worked_design());
    const ApertureTable &t = b.aperture;
    EXPECT_NEAR(t.theta.front(), b.design.theta0, 1e-4F);
    EXPECT_NEAR(t.theta.front() / degree, 64.01F, 0.01F);
    EXPECT_NEAR(t.theta.back(), 0.0F, 1e-4F);
    EXPECT_LT(t.a.back(), 0.02F);
    for (std::size_t i = 1; i < aperture_rows; ++i) {
        EXPECT_LT(t.theta[i], t.theta[i - 1]) << "row " << i;
    }
}

// Power conservation: with the factor not yet normalised, a^2 rho drho = sin(theta) dtheta, so
// the integral of a^2 rho over the aperture is 1 - cos(theta0), the feed's solid angle over
// 2 pi. Checked on several designs.
TEST(ApertureTable, AmplitudeFactorConservesPower) {
    struct Case {
        float F, D, Ds, fd;
    };
    for (const Case c : {Case{10, 30, 3, 0.4F}, Case{12, 30, 2.5F, 0.25F}, Case{10, 20, 3, 0.4F},
                         Case{24, 60, 6, 0.6F}}) {
        const Design g = testing::solved_design(c.F, c.D, c.Ds, c.fd);
        ApertureMapping mapping;
        mapping.build(g);
        std::vector<float> rho(aperture_rows), power(aperture_rows);
        for (std::size_t i = 0; i < aperture_rows; ++i) {
            rho[i] = aperture_radius(i, g.D, g.Ds);
            float theta = 0.0F;
            float a = 0.0F;
            mapping.lookup(rho[i], theta, a);
            power[i] = a * a * rho[i];
        }
        const float expected = 1.0F - std::cos(g.theta0);
        EXPECT_NEAR(parabolic_integral(rho, power), expected, 2e-3F * expected)
            << "F " << c.F << " D " << c.D << " Ds " << c.Ds << " f/D " << c.fd;
    }
}

// Beyond the outer rim the spline's end piece carries the feed angle below zero; a feed
// angle without a positive sine has no amplitude.
TEST(ApertureMapping, NoAmplitudeWhereTheFeedAngleIsNotPositive) {
    ApertureMapping mapping;
    mapping.build(worked_design());
    float theta = 1.0F;
    float a = 1.0F;
    mapping.lookup(16.0F, theta, a);
    EXPECT_LT(theta, 0.0F);
    EXPECT_EQ(a, 0.0F);
}

// A lookup uses the latest build only.
TEST(ApertureMapping, LookupUsesTheLatestBuild) {
    ApertureMapping mapping;
    mapping.build(testing::solved_design(12, 30, 2.5F, 0.25F));
    mapping.build(worked_design());
    ApertureMapping fresh;
    fresh.build(worked_design());
    for (const float rho : {1.5F, 4.0F, 9.25F, 14.9F}) {
        float t1 = 0, a1 = 0, t2 = 0, a2 = 0;
        mapping.lookup(rho, t1, a1);
        fresh.lookup(rho, t2, a2);
        EXPECT_EQ(t1, t2);
        EXPECT_EQ(a1, a2);
    }
}

// A mapping without any amplitude (here one never built) leaves the factors at 0 instead of
// dividing them by a zero peak.
TEST(ApertureTable, AllZeroAmplitudeStaysZero) {
    ApertureTable t;
    fill_aperture_table(ApertureMapping{}, 30.0F, 3.0F, t);
    for (const float a : t.a) EXPECT_EQ(a, 0.0F);
}

TEST(ApertureDistribution, HeadingGoesToTheListingFileFirst) {
    testing::Session session("");
    aperture_step(session.dialogue());
    EXPECT_EQ(session.text(), "\r\n Aperture distribution calculations\r\n"
                              "\nAperture distribution calculations\n");
}

// A solved design holds the table that the mapping of its own design quantities gives.
TEST(ApertureDistribution, SolvedDesignHoldsTheTableOfItsMapping) {
    const SolvedDesign s = testing::worked_solved();
    const Built b = built(s.design);
    EXPECT_EQ(s.aperture.rho, b.aperture.rho);
    EXPECT_EQ(s.aperture.theta, b.aperture.theta);
    EXPECT_EQ(s.aperture.a, b.aperture.a);
}

} // namespace
} // namespace ringfocus
