// The engineer's constraints: each one that the unconstrained optimum breaks holds the
// constrained optimum at its limit, is met there, and is named; the feed's level at the
// subreflector's rim is the cosine-power feed's own, computed here in closed form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "ringfocus/common/error.hpp"
#include "search_support.hpp"

namespace ringfocus {
namespace {

// The geometric-optics search of a 36 in dish with a feed of 128 degrees at -10 dB: its
// unconstrained optimum has the feed 22 dB down at the subreflector's rim, a main
// reflector 4.2 in deep, 20.6 in from the main vertex plane to the subreflector's top and
// the feed 19.9 in above the vertex plane. (Its depth is already the least the bounds allow:
// the depth falls with F, and F sits at its upper bound, so a depth limit cannot hold it.)
constexpr float diameter = 36, beamwidth = 128, level = -10;

SearchRequest plain_request() {
    SearchRequest request;
    request.diameter = diameter;
    request.beamwidth = beamwidth;
    request.level = level;
    return request;
}

// The feed's level at the rim, dB below its peak, in closed form: the amplitude pattern
// cos^q(theta / 2) is |level| dB down at half the beamwidth, and the rim lies at half the
// full subtended angle.
double rim_level_of(float feed_angle_deg) {
    const double degree = std::acos(-1.0) / 180.0;
    return std::fabs(level) * std::log10(std::cos(feed_angle_deg / 4.0 * degree)) /
           std::log10(std::cos(beamwidth / 4.0 * degree));
}

struct Quantities {
    double rim_level, length, depth, feed_position;
};

Quantities quantities_of(const Candidate &c) {
    const SolvedDesign solved = solve_design(candidate_design(diameter, c));
    return {rim_level_of(c.feed_angle_deg), solved.profile.highest, solved.design.depth,
            solved.design.vf};
}

struct ConstraintCase {
    std::string name;
    std::string field;
    bool upper;
    // Sets the constraint 10 % inside the unconstrained optimum's quantities.
    std::function<void(SearchRequest &, const Quantities &)> set;
    // The constrained optimum's quantity and the limit it must meet.
    std::function<double(const Quantities &)> value;
};

void PrintTo(const ConstraintCase &c, std::ostream *os) {
    *os << c.name;
}

const ConstraintCase constraint_cases[] = {
    {"RimLevel", "rim_level", true,
     [](SearchRequest &r, const Quantities &q) {
         r.constraints.rim_level_db = SearchRange{1, 0.9 * q.rim_level};
     },
     [](const Quantities &q) { return q.rim_level; }},
    {"MaxLength", "max_length", true,
     [](SearchRequest &r, const Quantities &q) { r.constraints.max_length = 0.9 * q.length; },
     [](const Quantities &q) { return q.length; }},
    {"FeedPosition", "feed_position", true,
     [](SearchRequest &r, const Quantities &q) {
         r.constraints.feed_position = SearchRange{1, 0.9 * q.feed_position};
     },
     [](const Quantities &q) { return q.feed_position; }},
};

class ConstraintSearch : public ::testing::TestWithParam<ConstraintCase> {};

TEST_P(ConstraintSearch, ConstraintBrokenByTheFreeOptimumHoldsTheNewOneAtItsLimit) {
    const ConstraintCase &c = GetParam();
    const SearchResult free = search_design(plain_request());
    ASSERT_TRUE(free.best.has_value());
    const Quantities before = quantities_of(*free.best);
    EXPECT_NEAR(free.best->rim_level_db, before.rim_level, 1e-4); // float angle, double here

    SearchRequest request = plain_request();
    c.set(request, before);
    const double limit = 0.9 * c.value(before);
    const SearchResult held = search_design(request);
    ASSERT_TRUE(held.best.has_value());
    const Quantities after = quantities_of(*held.best);
    // Met, and held at the limit (within the search's tolerance of a bound).
    EXPECT_LE(c.value(after), limit * (1 + 1e-6));
    EXPECT_GE(c.value(after), limit * (1 - 1e-2));
    EXPECT_LT(held.best->efficiency, free.best->efficiency);
    EXPECT_TRUE(std::any_of(held.active.begin(), held.active.end(), [&](const ActiveBound &a) {
        return a.field == c.field && a.upper == c.upper;
    })) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ConstraintSearch, ::testing::ValuesIn(constraint_cases),
                         [](const auto &info) { return info.param.name; });

// Fractions of D narrow the box of Ds and F; one that leaves nothing is refused.
TEST(ConstraintBounds, FractionsNarrowTheBoxAndAnEmptyOneIsRefused) {
    SearchRequest request = plain_request();
    request.sub_fraction = SearchRange{0.1, 0.2};
    request.focal_ratio = SearchRange{0.3, 0.4};
    const SearchBounds b = resolve_bounds(request);
    EXPECT_DOUBLE_EQ(b.sub_diameter.min, 0.1 * diameter);
    EXPECT_DOUBLE_EQ(b.sub_diameter.max, 0.2 * diameter);
    EXPECT_DOUBLE_EQ(b.focal_length.min, 0.3 * diameter);
    EXPECT_DOUBLE_EQ(b.focal_length.max, 0.4 * diameter);
    request.focal_ratio = SearchRange{0.7, 0.8}; // beyond the default 0.6 D
    try {
        (void)resolve_bounds(request);
        ADD_FAILURE() << "an empty box of F was searched";
    } catch (const InputError &error) {
        EXPECT_EQ(error.field(), "focal_ratio");
    }
}

} // namespace
} // namespace ringfocus
