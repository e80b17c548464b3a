// The search with physical optics as its objective: its optimum against the PO gain of the GO
// optimum and against a grid of PO analyses around it, in a free case and in one held by a
// bound; the gain it reports is the full analysis's gain to the last bit; where the optimum
// lies is named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "ringfocus/common/error.hpp"
#include "ringfocus/physics/po.hpp"
#include "ringfocus/search/design_search.hpp"

namespace ringfocus {
namespace {

// A dish of 24 wavelengths at 12 GHz in millimetres (small, so that a PO analysis takes
// milliseconds): D 600 mm, a feed of 130 degrees at -11 dB.
constexpr float diameter_mm = 600.0F;
constexpr float beamwidth_deg = 130.0F;
constexpr float level_db = -11.0F;
constexpr float frequency_ghz = 12.0F;

// The criterion: no point of the grid around the optimum beats it by more than this.
constexpr double grid_tolerance_db = 0.05;
// The grid: nodes per variable, spanning +-grid_span of each variable's value (inside the
// bounds).
#ifdef RINGFOCUS_SANITIZED
constexpr int grid_nodes = 3; // an analysis costs ten times as much there
#else
constexpr int grid_nodes = 5;
#endif
constexpr double grid_span = 0.1;

struct PoCase {
    std::string name;
    std::optional<SearchRange> sub_diameter, focal_length, feed_angle_deg;
};

void PrintTo(const PoCase &c, std::ostream *os) {
    *os << c.name;
}

SearchRequest request_of(const PoCase &c) {
    SearchRequest request;
    request.diameter = diameter_mm;
    request.beamwidth = beamwidth_deg;
    request.level = level_db;
    request.frequency_ghz = frequency_ghz;
    request.unit = LengthUnit::Millimetre;
    request.objective = SearchObjective::PhysicalOptics;
    request.sub_diameter = c.sub_diameter;
    request.focal_length = c.focal_length;
    request.feed_angle_deg = c.feed_angle_deg;
    return request;
}

// One search per case for the whole program.
const SearchResult &searched(const PoCase &c) {
    static std::map<std::string, SearchResult> results;
    auto found = results.find(c.name);
    if (found == results.end()) found = results.emplace(c.name, search_design(request_of(c))).first;
    return found->second;
}

// The PO gain of a candidate by the full analysis, as the po subcommand runs it: the design
// solved from its single-precision values, a pattern of one angle.
std::optional<double> full_gain(float sub_diameter, float focal_length, float feed_angle) {
    const Candidate c = evaluate_candidate(diameter_mm, beamwidth_deg, level_db, sub_diameter,
                                           focal_length, feed_angle);
    if (c.verdict != CandidateVerdict::Buildable) return std::nullopt;
    const SolvedDesign solved = solve_design(candidate_design(diameter_mm, c));
    physics::PoSettings settings;
    settings.frequency_ghz = frequency_ghz;
    settings.unit = LengthUnit::Millimetre;
    settings.angles_deg = {0.0};
    settings.planes_deg = {0.0};
    return physics::physical_optics(solved, {beamwidth_deg, level_db, std::nullopt}, settings)
        .gain_dbi;
}

class PoSearch : public ::testing::TestWithParam<PoCase> {};

// A free optimum, and one held by the upper bound of the feed angle: this wide feed wants a
// subtended angle well above 100 degrees (at 100 degrees it spills several dB past the
// subreflector).
const PoCase po_cases[] = {
    {"Free", std::nullopt, std::nullopt, std::nullopt},
    {"HeldByTheFeedAngle", std::nullopt, std::nullopt, SearchRange{60, 100}},
};

TEST_P(PoSearch, OptimumBeatsTheGoOptimumAndAGridAroundIt) {
    const PoCase &c = GetParam();
    const SearchResult &result = searched(c);
    ASSERT_TRUE(result.best && result.best->gain_dbi);
    ASSERT_TRUE(result.go_optimum && result.go_optimum->gain_dbi);
    EXPECT_GE(*result.best->gain_dbi, *result.go_optimum->gain_dbi);

    const Candidate &best = *result.best;
    const SearchBounds &b = result.bounds;
    const auto node = [](float x, const SearchRange &r, int i) {
        const double t = -grid_span + 2.0 * grid_span * i / (grid_nodes - 1);
        return static_cast<float>(std::clamp(x * (1.0 + t), r.min, r.max));
    };
    int analysed = 0;
    for (int i = 0; i < grid_nodes; ++i)
        for (int j = 0; j < grid_nodes; ++j)
            for (int k = 0; k < grid_nodes; ++k) {
                const auto gain = full_gain(node(best.sub_diameter, b.sub_diameter, i),
                                            node(best.focal_length, b.focal_length, j),
                                            node(best.feed_angle_deg, b.feed_angle_deg, k));
                if (!gain) continue;
                ++analysed;
                EXPECT_LE(*gain, *best.gain_dbi + grid_tolerance_db) << i << " " << j << " " << k;
            }
    EXPECT_GE(analysed, grid_nodes * grid_nodes);
}

// The gain the search reports is the gain of the full analysis of the same design and feed.
TEST_P(PoSearch, ReportedGainIsTheFullAnalysisGainBitForBit) {
    const SearchResult &result = searched(GetParam());
    ASSERT_TRUE(result.best && result.best->gain_dbi);
    for (const Candidate *c : {&*result.best, &*result.go_optimum}) {
        const auto gain = full_gain(c->sub_diameter, c->focal_length, c->feed_angle_deg);
        ASSERT_TRUE(gain.has_value());
        EXPECT_EQ(*gain, *c->gain_dbi);
    }
    for (const Candidate &row : result.tradeoff) {
        ASSERT_TRUE(row.gain_dbi.has_value());
        EXPECT_LE(*row.gain_dbi, *result.best->gain_dbi);
    }
}

// Every variable at a bound is named at that bound, and none other; the sensitivity's
// neighbours, analysed in full, lose what it says.
TEST_P(PoSearch, ActiveBoundsAndSensitivityAreTheBestsOwn) {
    const SearchResult &result = searched(GetParam());
    ASSERT_TRUE(result.best && result.best->gain_dbi);
    const Candidate &best = *result.best;
    const std::vector<std::tuple<std::string, float, SearchRange>> variables{
        {"sub_diameter", best.sub_diameter, result.bounds.sub_diameter},
        {"focal_length", best.focal_length, result.bounds.focal_length},
        {"feed_angle", best.feed_angle_deg, result.bounds.feed_angle_deg}};
    for (const auto &[field, x, r] : variables) {
        const double near = 1e-3 * (r.max - r.min);
        for (const bool upper : {false, true}) {
            const bool at = upper ? r.max - x <= near : x - r.min <= near;
            const bool named =
                std::any_of(result.active.begin(), result.active.end(), [&](const ActiveBound &a) {
                    return a.field == field && a.upper == upper;
                });
            EXPECT_EQ(named, at) << field << (upper ? " upper" : " lower");
        }
    }
    ASSERT_EQ(result.sensitivity.size(), 3U);
    const Sensitivity &ds = result.sensitivity[0];
    EXPECT_EQ(ds.field, "sub_diameter");
    const auto up = full_gain(static_cast<float>(best.sub_diameter * 1.05), best.focal_length,
                              best.feed_angle_deg);
    ASSERT_TRUE(up && ds.loss_up_db);
    EXPECT_NEAR(*ds.loss_up_db, *best.gain_dbi - *up, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Cases, PoSearch, ::testing::ValuesIn(po_cases),
                         [](const auto &info) { return info.param.name; });

TEST(PoSearchHeld, TheFeedAngleBoundHoldsTheOptimum) {
    const SearchResult &result = searched(po_cases[1]);
    ASSERT_TRUE(result.best.has_value());
    EXPECT_TRUE(std::any_of(result.active.begin(), result.active.end(), [](const ActiveBound &a) {
        return a.field == "feed_angle" && a.upper;
    }));
}

// A bound typed by the user and raised by the wavelength rule is said; one left alone is not.
TEST(SearchBoundChanges, RaisedBoundIsSaidUntouchedIsNot) {
    SearchRequest request;
    request.diameter = 1200;
    request.beamwidth = 130;
    request.level = 11;
    request.frequency_ghz = 12;
    request.unit = LengthUnit::Millimetre;
    request.sub_diameter = SearchRange{100, 200};
    // 5 wavelengths of 24.98 mm.
    const std::vector<std::string> raised = bound_changes(request);
    ASSERT_EQ(raised.size(), 1U);
    EXPECT_NE(raised[0].find("100"), std::string::npos) << raised[0];
    EXPECT_NE(raised[0].find("124.9"), std::string::npos) << raised[0];
    request.sub_diameter = SearchRange{150, 200};
    EXPECT_TRUE(bound_changes(request).empty());
}

TEST(SearchBoundChanges, PhysicalOpticsNeedsTheFrequency) {
    SearchRequest request;
    request.diameter = 600;
    request.beamwidth = 130;
    request.level = 11;
    request.objective = SearchObjective::PhysicalOptics;
    try {
        (void)resolve_bounds(request);
        ADD_FAILURE() << "the physical-optics objective was taken without a frequency";
    } catch (const InputError &error) {
        EXPECT_EQ(error.field(), "objective");
    }
}

} // namespace
} // namespace ringfocus
