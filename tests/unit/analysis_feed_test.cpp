// Feed model: the cosine-power exponent, the spillover loss, the aperture amplitude and the
// amplitude taper, checked against their defining identities and closed forms.
#include "ringfocus/analysis/feed.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ringfocus/analysis/aperture.hpp"
#include "support/analysis.hpp"

namespace ringfocus {
namespace {

using testing::worked_design;

// The pattern cos^q(theta/2) is |level| dB down at theta = beamwidth/2:
// 20 q log10 cos(beamwidth/4) = -|level|.
TEST(CosinePowerExponent, PatternIsDownByTheLevelAtHalfTheBeamwidth) {
    struct Case {
        float beamwidth, level;
    };
    for (const Case c : {Case{128, 10}, Case{20, 3}, Case{100, 12.5F}, Case{300, 20}, Case{-60, -6},
                         Case{359, 1}}) {
        const float q = cosine_power_exponent(c.beamwidth, c.level, 1);
        const float db = 20.0F * q * std::log10(std::cos(degree * c.beamwidth / 4.0F));
        EXPECT_NEAR(db, -std::fabs(c.level), 1e-5F * std::fabs(c.level))
            << c.beamwidth << " " << c.level;
        EXPECT_GT(q, 0.0F);
    }
}

// Only the level's magnitude and the beamwidth's magnitude count.
TEST(CosinePowerExponent, SignsOfLevelAndBeamwidthDoNotMatter) {
    for (const float beamwidth : {20.0F, 90.0F, 128.0F, 250.0F}) {
        for (const float level : {3.0F, 10.0F, 17.5F}) {
            const float q = cosine_power_exponent(beamwidth, level, 1);
            EXPECT_EQ(cosine_power_exponent(beamwidth, -level, 1), q);
            EXPECT_EQ(cosine_power_exponent(-beamwidth, level, 1), q);
            EXPECT_EQ(cosine_power_exponent(-beamwidth, -level, 1), q);
        }
    }
}

// Level 0 is no taper; a quarter beamwidth beyond 90 degrees (a beamwidth of 400) has a
// negative cosine and gives no taper either. m multiplies the angle.
TEST(CosinePowerExponent, NoTaperCases) {
    EXPECT_EQ(cosine_power_exponent(128.0F, 0.0F, 1), 0.0F);
    EXPECT_EQ(cosine_power_exponent(400.0F, 10.0F, 1), 0.0F);
    EXPECT_EQ(cosine_power_exponent(1000.0F, 3.0F, 1), 0.0F);
    EXPECT_EQ(cosine_power_exponent(200.0F, 10.0F, 2), 0.0F); // cos of 100 degrees
    EXPECT_GT(cosine_power_exponent(200.0F, 10.0F, 1), 0.0F);
}

TEST(CosinePowerExponent, WiderFeedHasSmallerExponent) {
    float last = cosine_power_exponent(10.0F, 10.0F, 1);
    for (float beamwidth = 20.0F; beamwidth <= 350.0F; beamwidth += 10.0F) {
        const float q = cosine_power_exponent(beamwidth, 10.0F, 1);
        EXPECT_LT(q, last) << beamwidth;
        last = q;
    }
}

// With q = 0 the power pattern is uniform over the sphere of half-angles up to pi: the
// fraction 1 - cos^2(theta0/2) = sin^2(theta0/2) falls on the subreflector.
TEST(Spillover, UntaperedFeedSpillsAllButTheCone) {
    for (const float theta0 : {0.3F, 1.1172F, 2.0F, 3.0F}) {
        EXPECT_NEAR(spillover_loss(theta0, 0.0F), 20.0F * std::log10(std::sin(theta0 / 2.0F)),
                    1e-5F);
    }
}

TEST(Spillover, WiderFeedLosesMore) {
    const float theta0 = worked_design().theta0;
    float last = spillover_loss(theta0, cosine_power_exponent(40.0F, 10.0F, 1));
    for (float beamwidth = 60.0F; beamwidth <= 340.0F; beamwidth += 20.0F) {
        const float loss = spillover_loss(theta0, cosine_power_exponent(beamwidth, 10.0F, 1));
        EXPECT_LT(loss, last) << beamwidth;
        EXPECT_LE(loss, 0.0F);
        last = loss;
    }
}

// A constant amplitude over radii from r1 to R illuminates the fraction 1 - r1^2/R^2 of the
// circle uniformly: 10 log10(1 - r1^2/R^2), 0 dB for r1 = 0. The scale of the amplitude, its
// sign and the length unit do not matter.
TEST(TaperLoss, ConstantAmplitudeOverAnAnnulus) {
    for (const float r1 : {0.0F, 0.1F, 1.5F, 4.0F, 9.0F}) {
        for (const float scale : {1.0F, -3.0F, 250.0F}) {
            std::vector<float> r(201), amp(201, scale);
            for (std::size_t i = 0; i < r.size(); ++i) {
                r[i] = r1 + static_cast<float>(i) * (10.0F - r1) / 200.0F;
            }
            const float expected = 10.0F * std::log10(1.0F - r1 * r1 / 100.0F);
            EXPECT_NEAR(taper_loss(r, amp), expected, 1e-5F) << r1 << " " << scale;
        }
    }
}

// A linear amplitude 1 - r/R over the whole circle: 2 (1/6)^2 / (1/12) = 2/3 of uniform.
// Simpson's rule integrates the cubic integrands exactly.
TEST(TaperLoss, LinearAmplitudeOverTheDisc) {
    for (const std::size_t n : {3U, 101U, 201U, 1001U}) {
        std::vector<float> r(n), amp(n);
        for (std::size_t i = 0; i < n; ++i) {
            r[i] = 2.0F * static_cast<float>(i) / static_cast<float>(n - 1);
            amp[i] = 1.0F - r[i] / 2.0F;
        }
        EXPECT_NEAR(taper_loss(r, amp), 10.0F * std::log10(2.0F / 3.0F), 1e-4F) << n;
    }
}

TEST(TaperLoss, MoreThanTheWorkTableIsRefused) {
    const std::vector<float> r(taper_loss_capacity + 1, 1.0F);
    EXPECT_TRUE(std::isnan(taper_loss(r, r)));
}

// With q = 0 the aperture amplitude is the amplitude factor itself; every amplitude peaks
// at exactly 1.
TEST(ApertureAmplitude, IsTheNormalisedFeedPatternTimesTheFactor) {
    const SolvedDesign solved = testing::worked_solved();
    const ApertureTable &t = solved.aperture;

    EXPECT_EQ(aperture_amplitude(t, 0.0F), t.a);

    const auto E = aperture_amplitude(t, 6.985F);
    EXPECT_EQ(*std::max_element(E.begin(), E.end()), 1.0F);
    // A tapered feed shifts the amplitude toward the outer radii, where the feed angle is
    // small: relative to the factor it grows outward.
    for (std::size_t i = 1; i < aperture_rows - 1; ++i) {
        EXPECT_GT(E[i] / t.a[i], E[i - 1] / t.a[i - 1]) << i;
    }
}

TEST(ApertureAmplitude, AllZeroAmplitudeStaysZero) {
    const ApertureTable t; // every factor 0
    for (const float e : aperture_amplitude(t, 2.0F)) EXPECT_EQ(e, 0.0F);
}

// The worked feed: beamwidth 128 at level 10 on the design F 10, D 30, Ds 3, f/D 0.4.
TEST(EvaluateFeed, WorkedCase) {
    const SolvedDesign solved = testing::worked_solved();
    const FeedEvaluation feed = evaluate_feed(solved, 128.0F, 10.0F);
    EXPECT_EQ(feed.beamwidth, 128.0F);
    EXPECT_EQ(feed.level, 10.0F);
    EXPECT_NEAR(feed.q, 6.985F, 0.001F);
    EXPECT_NEAR(feed.spillover, -0.324F, 0.001F);
    EXPECT_NEAR(feed.taper, -0.913F, 0.001F);
    EXPECT_EQ(feed.amplitude, aperture_amplitude(solved.aperture, feed.q));

    // The level's sign does not matter; neither does the beamwidth's.
    const FeedEvaluation other = evaluate_feed(solved, -128.0F, -10.0F);
    EXPECT_EQ(other.spillover, feed.spillover);
    EXPECT_EQ(other.taper, feed.taper);
}

// The worked sweep's beamwidths: in this design a wider feed raises both losses, because
// the amplitude factor is largest at the inner edge where the feed angle is largest.
TEST(EvaluateFeed, WiderFeedRaisesBothLossesInTheWorkedDesign) {
    const SolvedDesign solved = testing::worked_solved();
    struct Row {
        float beamwidth, spillover, taper;
    };
    for (const Row row :
         {Row{100, -0.07F, -0.62F}, Row{130, -0.35F, -0.93F}, Row{160, -0.83F, -1.22F}}) {
        const FeedEvaluation analysis = evaluate_feed(solved, row.beamwidth, 10.0F);
        EXPECT_NEAR(analysis.spillover, row.spillover, 0.006F) << row.beamwidth;
        EXPECT_NEAR(analysis.taper, row.taper, 0.006F) << row.beamwidth;
    }
    float spill = 0.0F;
    float taper = 0.0F;
    for (float beamwidth = 80.0F; beamwidth <= 200.0F; beamwidth += 10.0F) {
        const FeedEvaluation analysis = evaluate_feed(solved, beamwidth, 10.0F);
        if (beamwidth > 80.0F) {
            EXPECT_LT(analysis.spillover, spill) << beamwidth;
            EXPECT_LT(analysis.taper, taper) << beamwidth;
        }
        spill = analysis.spillover;
        taper = analysis.taper;
    }
}

} // namespace
} // namespace ringfocus
