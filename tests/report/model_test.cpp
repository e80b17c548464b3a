// Recomputing a listed design and its feeds with the program's library.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model.hpp"
#include "support/report.hpp"

namespace ringfocus::report::test {
namespace {

TEST(Model, WorkedDesignAgreesWithItsListing) {
    const Listing l = parse_listing(session_listing("analysis_worked/expected/worked.lst"));
    std::string why;
    const auto m = model_design(l.designs[0], why);
    ASSERT_TRUE(m.has_value()) << why;
    EXPECT_FLOAT_EQ(m->fd_answer, 0.4F);
    EXPECT_TRUE(m->differences.empty()) << m->differences.front();
    EXPECT_NEAR(m->solved.design.d, 0.61683F, 6e-6F);
    EXPECT_NEAR(m->solved.profile.highest, 9.3421F, 6e-5F);

    for (const FeedEvaluation &f : l.designs[0].feeds) {
        const auto feed = model_feed(*m, f);
        ASSERT_TRUE(feed.has_value());
        EXPECT_TRUE(feed->differences.empty());
        EXPECT_NEAR(feed->spillover, -0.324F, 6e-4F);
        EXPECT_NEAR(feed->taper, -0.913F, 6e-4F);
        EXPECT_NEAR(feed->q, 6.985F, 1e-3F); // the exponent of this feed
        // The amplitude peaks at 1 and vanishes at the outer rim, on the table's radii.
        float peak = 0.0F;
        for (const float e : feed->amplitude) peak = std::max(peak, e);
        EXPECT_FLOAT_EQ(peak, 1.0F);
        EXPECT_NEAR(feed->amplitude.back(), 0.0F, 0.05F);
        EXPECT_FLOAT_EQ(feed->aperture.rho.front(), 1.5F);
        EXPECT_NEAR(feed->aperture.rho.back(), 15.0F, 1e-5F);
    }
}

// A design typed as minus the full subtended angle is recomputed from that angle.
TEST(Model, AngleAnswerIsRecognised) {
    const Listing l = parse_listing(session_listing("fd_answers_and_two_designs/expected/run.lst"));
    ASSERT_EQ(l.designs.size(), 2U);
    std::string why;
    const auto first = model_design(l.designs[0], why);
    ASSERT_TRUE(first.has_value()) << why;
    EXPECT_FLOAT_EQ(first->fd_answer, -60.0F);
    EXPECT_TRUE(first->differences.empty());
    const auto second = model_design(l.designs[1], why);
    ASSERT_TRUE(second.has_value()) << why;
    EXPECT_FLOAT_EQ(second->fd_answer, 0.25F);
}

TEST(Model, AlteredDimensionIsReported) {
    std::string text = session_listing("analysis_worked/expected/worked.lst");
    const std::string from = label(schema::dimensions, 2) + "   7.2920";
    text.replace(text.find(from), from.size(), label(schema::dimensions, 2) + "   7.3920");
    const Listing l = parse_listing(text);
    std::string why;
    const auto m = model_design(l.designs[0], why);
    ASSERT_TRUE(m.has_value());
    ASSERT_EQ(m->differences.size(), 1U);
    EXPECT_NE(m->differences[0].find("Main vertex to feed"), std::string::npos);
    EXPECT_NE(m->differences[0].find("7.3920"), std::string::npos);
    EXPECT_NE(m->differences[0].find("7.2920"), std::string::npos);
}

TEST(Model, FallbackIsRecomputedAsFallback) {
    const Listing l = parse_listing(session_listing("root_search_fallbacks/expected/run.lst"));
    std::string why;
    for (const DesignListing &d : l.designs) {
        const auto m = model_design(d, why);
        ASSERT_TRUE(m.has_value());
        EXPECT_NE(m->solved.search, RootSearch::Converged);
        EXPECT_TRUE(m->differences.empty()) << m->differences.front();
    }
}

TEST(Model, InputsOutsideTheirFieldsAreNotRecomputed) {
    std::string text = session_listing("analysis_worked/expected/worked.lst");
    const std::string from = label(schema::banner, 4) + "  10.0000";
    text.replace(text.find(from), from.size(), label(schema::banner, 4) + "*********");
    const Listing l = parse_listing(text);
    std::string why;
    EXPECT_FALSE(model_design(l.designs[0], why).has_value());
    EXPECT_FALSE(why.empty());
}

// Inside the profile the machining table's radius (a spline through the knots) and the
// conic's own radius (from the conic, by differences) agree; at the spline's ends they
// need not, and those rows are the ones marked.
TEST(Model, ConicRadiusMatchesTheTableAwayFromTheSplinesEnds) {
    for (const char *session :
         {"machining_tables/expected/run.lst", "full_run/expected/full.lst"}) {
        const Listing l = parse_listing(session_listing(session));
        std::size_t inside = 0, ends = 0;
        for (const DesignListing &d : l.designs) {
            if (!d.machining) continue;
            std::string why;
            const auto m = model_design(d, why);
            ASSERT_TRUE(m.has_value()) << why;
            for (const MachiningRow &r : d.machining->rows) {
                const double u = *r.diameter.value / 2.0;
                const double listed = *r.radius_of_curvature.value;
                const auto conic =
                    conic_radius_of_curvature(m->solved.design, m->solved.profile, u);
                if (in_spline_end_zone(m->solved.profile, u)) {
                    ++ends;
                    continue;
                }
                ASSERT_TRUE(conic.has_value()) << session << " u " << u;
                if (std::fabs(listed) >= 10000.0) continue; // flatter than the table shows
                ++inside;
                // 1 %: the spline's own error between knots, well above the rounding.
                EXPECT_NEAR(listed, *conic, 0.01 * std::fabs(*conic)) << session << " u " << u;
            }
        }
        EXPECT_GT(inside, 0U) << session;
        EXPECT_GT(ends, 0U) << session;
    }
    // On the axis the spline's natural end gives a flat curve, the conic does not.
    const Listing l = parse_listing(session_listing("machining_tables/expected/run.lst"));
    std::string why;
    const auto m = model_design(l.designs[0], why);
    ASSERT_TRUE(m.has_value());
    ASSERT_EQ(l.designs[0].machining->rows.front().diameter.text, "0.000");
    EXPECT_TRUE(in_spline_end_zone(m->solved.profile, 0.0));
    const auto at_axis = conic_radius_of_curvature(m->solved.design, m->solved.profile, 0.0);
    ASSERT_TRUE(at_axis.has_value());
    EXPECT_LT(std::fabs(*at_axis), 1000.0);
}

// D/2 + Ds/2 + d >= 2F, in the listing's single precision.
TEST(Model, RimBeyondTheFocalPlaneIsRecomputed) {
    const Listing l = parse_listing(session_listing("analysis_worked/expected/worked.lst"));
    std::string why;
    const auto worked = model_design(l.designs[0], why);
    ASSERT_TRUE(worked.has_value());
    EXPECT_FALSE(worked->solved.rim_beyond_focal_plane); // 15 + 1.5 + 0.617 < 20
    // The same design with the focal length brought down to 8: 17.1 >= 16.
    DesignListing shorter = l.designs[0];
    shorter.banner.focal_length = {"8.0000", 8.0F};
    const auto short_model = model_design(shorter, why);
    ASSERT_TRUE(short_model.has_value());
    EXPECT_TRUE(short_model->solved.rim_beyond_focal_plane)
        << short_model->solved.design.D / 2 + short_model->solved.design.Ds / 2 +
               short_model->solved.design.d;
}

} // namespace
} // namespace ringfocus::report::test
