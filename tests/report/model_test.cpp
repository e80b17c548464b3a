// Recomputing a listed design and its feeds with the program's library.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model.hpp"
#include "support.hpp"

namespace ringfocus::report::test {
namespace {

TEST(Model, WorkedDesignAgreesWithItsListing) {
    // Reads the session's expected worked listing and recomputes its first design; `why` is filled
    // only when the design cannot be recomputed, and it is streamed into the failure message
    // below.
    const Listing l = parse_listing(session_listing("analysis_worked/expected/worked.lst"));
    std::string why;
    const auto m = model_design(l.designs[0], why);
    ASSERT_TRUE(m.has_value()) << why;
    EXPECT_FLOAT_EQ(m->fd_answer, 0.4F);
    // gtest evaluates a streamed message only when the check fails, so `front()` is reached only
    // when the list holds at least one difference.
    EXPECT_TRUE(m->differences.empty()) << m->differences.front();
    EXPECT_NEAR(m->solved.design.d, 0.61683F, 6e-6F);
    EXPECT_NEAR(m->solved.profile.highest, 9.3421F, 6e-5F);

    // Each listed feed evaluation is recomputed against the same modelled design, and every one is
    // expected to give the same spillover, taper and exponent.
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
        // The radii run from half of Ds 3 to half of D 30, the worked design's inner and outer
        // rims.
        EXPECT_FLOAT_EQ(feed->aperture.rho.front(), 1.5F);
        EXPECT_NEAR(feed->aperture.rho.back(), 15.0F, 1e-5F);
    }
}

// A design typed as minus the full subtended angle is recomputed from that angle.
TEST(Model, AngleAnswerIsRecognised) {
    // This session holds two designs: the first gives its f/D answer as an angle, the second as a
    // plain ratio.
    const Listing l = parse_listing(session_listing("fd_answers_and_two_designs/expected/run.lst"));
    ASSERT_EQ(l.designs.size(), 2U);
    std::string why;
    const auto first = model_design(l.designs[0], why);
    ASSERT_TRUE(first.has_value()) << why;
    // A negative answer, -60, stands for a full subtended angle of 60 degrees, and the design is
    // still recomputed without differences.
    EXPECT_FLOAT_EQ(first->fd_answer, -60.0F);
    EXPECT_TRUE(first->differences.empty());
    const auto second = model_design(l.designs[1], why);
    ASSERT_TRUE(second.has_value()) << why;
    EXPECT_FLOAT_EQ(second->fd_answer, 0.25F);
}

// Moving one listed dimension by 0.1 must give exactly one difference, and that difference names
// the dimension, the listed value and the recomputed value.
TEST(Model, AlteredDimensionIsReported) {
    std::string text = session_listing("analysis_worked/expected/worked.lst");
    const std::string from = " Main Vertex to feed:          7.2920";
    text.replace(text.find(from), from.size(), " Main Vertex to feed:          7.3920");
    const Listing l = parse_listing(text);
    std::string why;
    const auto m = model_design(l.designs[0], why);
    ASSERT_TRUE(m.has_value());
    ASSERT_EQ(m->differences.size(), 1U);
    EXPECT_NE(m->differences[0].find("Main vertex to feed"), std::string::npos);
    EXPECT_NE(m->differences[0].find("7.3920"), std::string::npos);
    EXPECT_NE(m->differences[0].find("7.2920"), std::string::npos);
}

// A design whose root search fell back is still modelled; its recomputed search must also report a
// fallback, and its figures must agree with the listing.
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

// The asterisks fill the whole field, so the focal length has no value; the design is refused and
// a reason is given instead of an empty result.
TEST(Model, InputsOutsideTheirFieldsAreNotRecomputed) {
    std::string text = session_listing("analysis_worked/expected/worked.lst");
    const std::string from = " Main reflector focal length  10.0000";
    text.replace(text.find(from), from.size(), " Main reflector focal length*********");
    const Listing l = parse_listing(text);
    std::string why;
    EXPECT_FALSE(model_design(l.designs[0], why).has_value());
    EXPECT_FALSE(why.empty());
}

} // namespace
} // namespace ringfocus::report::test
