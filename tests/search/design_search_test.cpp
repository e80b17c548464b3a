// The design search: found against dense grids evaluated independently through the steps of a
// run, reproduced through the feed path, inside its bounds, deterministic; its bounds and
// refusals; its verdicts on buildability; and the optimiser alone on functions whose maximum
// is known in closed form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "search_support.hpp"

namespace ringfocus {
namespace {

using testing::Feed;
using testing::run_candidate;
using testing::run_evaluator;

// What the search must achieve against a grid: the issue's criterion.
constexpr float grid_tolerance_db = 0.01F;

// Nodes per variable of the grids. Under the sanitizers, where an evaluation costs ten times
// as much and the point is memory and undefined behaviour, the grids are coarser.
#ifdef RINGFOCUS_SANITIZED
constexpr int grid_nodes_3d = 11;
constexpr int grid_nodes_2d = 15;
#else
constexpr int grid_nodes_3d = 21;
constexpr int grid_nodes_2d = 31;
#endif

struct Found {
    float efficiency = -1e30F;
    std::int64_t buildable = 0;
};

// The best buildable efficiency on an n x n x n grid spanning the bounds, each node
// evaluated through the steps of a run.
Found grid_best(const Feed &feed, const SearchBounds &b, int n) {
    Found found;
    const auto node = [n](const SearchRange &r, int i) {
        return static_cast<float>(r.min + (r.max - r.min) * i / (n - 1));
    };
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            for (int k = 0; k < n; ++k) {
                const Candidate c =
                    run_candidate(feed, node(b.sub_diameter, i), node(b.focal_length, j),
                                  node(b.feed_angle_deg, k));
                if (c.verdict != CandidateVerdict::Buildable) continue;
                ++found.buildable;
                found.efficiency = std::max(found.efficiency, c.efficiency);
            }
        }
    }
    return found;
}

// One search per feed and bounds for the whole test program: several tests read the same
// result (a search costs seconds under the sanitizers).
const SearchResult &searched(const Feed &feed, const SearchBounds &b) {
    using Key = std::tuple<float, float, float, double, double, double, double, double, double>;
    static std::map<Key, SearchResult> results;
    const Key key{feed.diameter,      feed.beamwidth,       feed.level,
                  b.sub_diameter.min, b.sub_diameter.max,   b.focal_length.min,
                  b.focal_length.max, b.feed_angle_deg.min, b.feed_angle_deg.max};
    auto found = results.find(key);
    if (found == results.end())
        found = results.emplace(key, optimise_design(b, run_evaluator(feed))).first;
    return found->second;
}

bool inside(float x, const SearchRange &r) {
    return static_cast<double>(x) >= r.min && static_cast<double>(x) <= r.max;
}

void expect_inside(const Candidate &c, const SearchBounds &b, const std::string &what) {
    EXPECT_TRUE(inside(c.sub_diameter, b.sub_diameter)) << what << " Ds " << c.sub_diameter;
    EXPECT_TRUE(inside(c.focal_length, b.focal_length)) << what << " F " << c.focal_length;
    EXPECT_TRUE(inside(c.feed_angle_deg, b.feed_angle_deg))
        << what << " feed angle " << c.feed_angle_deg;
}

// ---- the search against grids ---------------------------------------------------------

struct SearchCase {
    std::string name;
    Feed feed;
    std::optional<SearchRange> sub_diameter, focal_length, feed_angle_deg;
};

void PrintTo(const SearchCase &c, std::ostream *os) {
    *os << c.name << " (D " << c.feed.diameter << ", beamwidth " << c.feed.beamwidth << " at "
        << c.feed.level << " dB)";
}

SearchRequest request_of(const SearchCase &c) {
    SearchRequest request;
    request.diameter = c.feed.diameter;
    request.beamwidth = c.feed.beamwidth;
    request.level = c.feed.level;
    request.sub_diameter = c.sub_diameter;
    request.focal_length = c.focal_length;
    request.feed_angle_deg = c.feed_angle_deg;
    return request;
}

class SearchAgainstGrid : public ::testing::TestWithParam<SearchCase> {};

// Default bounds, and bounds where the rim or the feed position cuts the box, so that the
// best lies on the edge of the buildable region.
const SearchCase grid_cases[] = {
    {"DefaultBoundsMediumFeed", {36, 128, -10}, {}, {}, {}},
    {"NarrowFeedLargeDish", {100, 60, -12}, {}, {}, {}},
    {"WideFeedSmallDish", {10, 200, -10}, {}, {}, {}},
    {"ShortFocalLengthsCutByTheRim",
     {36, 128, -10},
     SearchRange{1.8, 9},
     SearchRange{9, 12},
     SearchRange{60, 200}},
    {"LowFeedAnglesCutByTheFeedPosition",
     {36, 100, -10},
     SearchRange{1, 4},
     SearchRange{5, 12},
     SearchRange{20, 120}},
};

TEST_P(SearchAgainstGrid, BestBeatsTheGridAndReproducesThroughTheFeedPath) {
    const SearchCase &c = GetParam();
    const SearchBounds bounds = resolve_bounds(request_of(c));
    const SearchResult &result = searched(c.feed, bounds);
    ASSERT_TRUE(result.best.has_value());
    const Candidate &best = *result.best;

    const Found grid = grid_best(c.feed, bounds, grid_nodes_3d);
    ASSERT_GT(grid.buildable, 0);
    EXPECT_GE(best.efficiency, grid.efficiency - grid_tolerance_db);
    // A small fraction of the grid's cost (the grid of the issue is 41^3 nodes).
    EXPECT_LT(result.evaluations, 41 * 41 * 41 / 5);

    // Solved and evaluated again from its single-precision values as the feed subcommand
    // does with --feed-angle (f/D answer minus the angle), the best gives the same bits.
    const SolvedDesign solved =
        solve_design({best.focal_length, c.feed.diameter, best.sub_diameter, -best.feed_angle_deg});
    const FeedEvaluation feed = evaluate_feed(solved, c.feed.beamwidth, c.feed.level);
    EXPECT_TRUE(solved.warnings.empty());
    EXPECT_EQ(feed.spillover, best.spillover);
    EXPECT_EQ(feed.taper, best.taper);
    EXPECT_EQ(feed.spillover + feed.taper, best.efficiency);
}

// Every candidate reported lies inside the bounds, is buildable, and none beats the best.
TEST_P(SearchAgainstGrid, EverythingReportedIsInsideTheBoundsAndNoBetterThanTheBest) {
    const SearchCase &c = GetParam();
    const SearchBounds bounds = resolve_bounds(request_of(c));
    const SearchResult &result = searched(c.feed, bounds);
    ASSERT_TRUE(result.best.has_value());
    expect_inside(*result.best, bounds, "best");
    for (const auto *rows : {&result.tradeoff, &result.feed_angle_sweep}) {
        for (const Candidate &row : *rows) {
            expect_inside(row, bounds, "row");
            EXPECT_EQ(row.verdict, CandidateVerdict::Buildable);
            EXPECT_LE(row.efficiency, result.best->efficiency);
        }
    }
}

// The best buildable efficiency on an n x n grid over F and feed angle at one Ds; none: empty.
std::optional<float> grid_best_at(const Feed &feed, float sub_diameter, const SearchBounds &b,
                                  int n) {
    std::optional<float> best;
    const auto node = [n](const SearchRange &r, int i) {
        return static_cast<float>(r.min + (r.max - r.min) * i / (n - 1));
    };
    for (int j = 0; j < n; ++j) {
        for (int k = 0; k < n; ++k) {
            const Candidate g = run_candidate(feed, sub_diameter, node(b.focal_length, j),
                                              node(b.feed_angle_deg, k));
            if (g.verdict == CandidateVerdict::Buildable && (!best || g.efficiency > *best))
                best = g.efficiency;
        }
    }
    return best;
}

// The trade-off has a row for each of the 21 equally spaced Ds where a grid over F and feed
// angle finds a buildable design, and none where it finds none; the first, middle and last
// rows beat that grid.
TEST_P(SearchAgainstGrid, TradeoffRowsBeatTheGridAtTheirDs) {
    const SearchCase &c = GetParam();
    const SearchBounds bounds = resolve_bounds(request_of(c));
    const SearchResult &result = searched(c.feed, bounds);
    ASSERT_FALSE(result.tradeoff.empty());
    const SearchRange &ds = bounds.sub_diameter;
    std::size_t next = 0; // the row expected next
    constexpr int n = grid_nodes_2d;
    for (std::size_t i = 0; i < tradeoff_rows; ++i) {
        const double at = ds.min + (ds.max - ds.min) * static_cast<double>(i) / 20.0;
        const bool has_row = next < result.tradeoff.size() &&
                             std::fabs(result.tradeoff[next].sub_diameter - at) < 1e-6 * ds.max;
        const bool spot_check = i == 0 || i == tradeoff_rows / 2 || i + 1 == tradeoff_rows;
        if (!has_row) {
            EXPECT_FALSE(grid_best_at(c.feed, static_cast<float>(at), bounds, n).has_value())
                << "no row at Ds " << at;
        } else if (spot_check) {
            const Candidate &row = result.tradeoff[next];
            const auto grid = grid_best_at(c.feed, row.sub_diameter, bounds, n);
            ASSERT_TRUE(grid.has_value());
            EXPECT_GE(row.efficiency, *grid - grid_tolerance_db) << "row at Ds " << at;
        }
        if (has_row) ++next;
    }
    EXPECT_EQ(next, result.tradeoff.size()) << "rows at other Ds";
}

INSTANTIATE_TEST_SUITE_P(Cases, SearchAgainstGrid, ::testing::ValuesIn(grid_cases),
                         [](const auto &info) { return info.param.name; });

// The issue's own case on its own 41^3 grid: 36 in dish, 128 degrees at -10 dB, 12 GHz, the
// lower bound of Ds raised to 5 wavelengths.
TEST(SearchIssueCase, BeatsThe41CubedGrid) {
#ifdef RINGFOCUS_SANITIZED
    GTEST_SKIP() << "69000 evaluations take minutes under the sanitizers";
#endif
    const Feed feed{36, 128, -10};
    SearchRequest request;
    request.diameter = feed.diameter;
    request.beamwidth = feed.beamwidth;
    request.level = feed.level;
    request.frequency_ghz = 12.0F;
    request.unit = LengthUnit::Inch;
    const SearchBounds bounds = resolve_bounds(request);
    const SearchResult &result = searched(feed, bounds);
    ASSERT_TRUE(result.best.has_value());
    const Found grid = grid_best(feed, bounds, 41);
    EXPECT_GE(result.best->efficiency, grid.efficiency - grid_tolerance_db);
}

// ---- the lower bound of Ds, determinism, counting ----------------------------------------

// 5 wavelengths at 12 GHz in inches: c / (12e9 Hz * 0.0254 m) = 0.98357 in, so 4.9179 in,
// above the default 0.05 D = 1.8 in. The best efficiency of geometric optics falls with the
// subreflector's blockage, so the best sits on the raised bound.
TEST(SearchLowerBound, WavelengthsRaiseTheLowerBoundOfDsAndTheBestSitsOnIt) {
    const Feed feed{36, 128, -10};
    SearchRequest request;
    request.diameter = feed.diameter;
    request.beamwidth = feed.beamwidth;
    request.level = feed.level;
    request.frequency_ghz = 12.0F;
    request.unit = LengthUnit::Inch;
    const double wavelength_in = 299792458.0 / 12e9 / 0.0254;
    const SearchBounds raised = resolve_bounds(request);
    EXPECT_NEAR(raised.sub_diameter.min, 5 * wavelength_in, 1e-5 * wavelength_in);
    EXPECT_DOUBLE_EQ(raised.sub_diameter.max, 0.25 * 36);

    request.min_sub_wavelengths = 7.0;
    EXPECT_NEAR(resolve_bounds(request).sub_diameter.min, 7 * wavelength_in, 1e-5 * wavelength_in);

    const SearchResult &result = searched(feed, raised);
    ASSERT_TRUE(result.best.has_value());
    EXPECT_GE(static_cast<double>(result.best->sub_diameter), raised.sub_diameter.min);
    // Efficiency falls by about 0.05 dB per inch of Ds there, while single-precision
    // evaluations scatter by about 1e-5 dB: the best may sit a few 1e-4 in off the bound.
    EXPECT_LE(static_cast<double>(result.best->sub_diameter), raised.sub_diameter.min + 1e-3);
}

TEST(SearchDeterminism, SameBoundsGiveTheSameResult) {
    const Feed feed{36, 128, -10};
    SearchRequest request;
    request.diameter = feed.diameter;
    request.beamwidth = feed.beamwidth;
    request.level = feed.level;
    const SearchBounds bounds = resolve_bounds(request);
    const SearchResult &first = searched(feed, bounds);
    const SearchResult second = optimise_design(bounds, run_evaluator(feed));
    ASSERT_TRUE(first.best && second.best);
    const auto key = [](const Candidate &c) {
        return std::tuple(c.sub_diameter, c.focal_length, c.feed_angle_deg, c.efficiency);
    };
    EXPECT_EQ(key(*first.best), key(*second.best));
    EXPECT_EQ(first.evaluations, second.evaluations);
    EXPECT_EQ(first.rejected.by_verdict, second.rejected.by_verdict);
    ASSERT_EQ(first.tradeoff.size(), second.tradeoff.size());
    for (std::size_t i = 0; i < first.tradeoff.size(); ++i)
        EXPECT_EQ(key(first.tradeoff[i]), key(second.tradeoff[i])) << i;
}

// The evaluator is called once per distinct single-precision candidate; the counts are the
// calls and the rejections among them.
TEST(SearchCounting, EachDistinctCandidateIsEvaluatedOnceAndCounted) {
    const Feed feed{36, 128, -10};
    std::map<std::tuple<float, float, float>, int> calls;
    std::array<std::int64_t, candidate_verdicts> verdicts{};
    const CandidateEvaluator counting = [&](double ds, double f, double angle) {
        const auto key =
            std::tuple(static_cast<float>(ds), static_cast<float>(f), static_cast<float>(angle));
        ++calls[key];
        EXPECT_EQ(static_cast<double>(std::get<0>(key)), ds);
        const Candidate c =
            run_candidate(feed, std::get<0>(key), std::get<1>(key), std::get<2>(key));
        ++verdicts[static_cast<std::size_t>(c.verdict)];
        return c;
    };
    // Focal lengths down to 0.25 D: many candidates have the rim beyond the focal plane.
    const SearchBounds bounds{{1.8, 9}, {9, 21.6}, {60, 200}};
    const SearchResult result = optimise_design(bounds, counting);
    EXPECT_EQ(result.evaluations, static_cast<std::int64_t>(calls.size()));
    for (const auto &[key, n] : calls) EXPECT_EQ(n, 1);
    std::int64_t rejected = 0;
    for (std::size_t v = 1; v < candidate_verdicts; ++v) {
        EXPECT_EQ(result.rejected.by_verdict[v], verdicts[v]) << v;
        rejected += verdicts[v];
    }
    EXPECT_EQ(result.rejected.total(), rejected);
    EXPECT_EQ(result.rejected.of(CandidateVerdict::Buildable), 0);
    EXPECT_GT(result.rejected.of(CandidateVerdict::RimBeyondFocalPlane), 0);
}

// Feed angles of 1 to 3 degrees put the feed (Ds/2)/tan(angle/2) >= 38 Ds >= 68 below the
// subreflector's rim, while the rim lies within the main vertex's distance from the focal
// plane, at most F <= 21.6: the feed falls below the main vertex for every Ds and F of the box.
TEST(SearchNothingBuildable, EveryCandidateRejectedAndNoBest) {
    const Feed feed{36, 128, -10};
    const SearchBounds bounds{{1.8, 9}, {9, 21.6}, {1, 3}};
    const SearchResult &result = searched(feed, bounds);
    EXPECT_FALSE(result.best.has_value());
    EXPECT_TRUE(result.tradeoff.empty());
    EXPECT_TRUE(result.feed_angle_sweep.empty());
    EXPECT_GT(result.evaluations, 0);
    EXPECT_EQ(result.rejected.total(), result.evaluations);
}

// The sweep holds the best's Ds and F and steps the feed angle by 2.5 degrees through it.
TEST(SearchFeedAngleSweep, StepsThroughTheBestAtItsDsAndF) {
    const Feed feed{36, 128, -10};
    SearchRequest request;
    request.diameter = feed.diameter;
    request.beamwidth = feed.beamwidth;
    request.level = feed.level;
    const SearchResult &result = searched(feed, resolve_bounds(request));
    ASSERT_TRUE(result.best.has_value());
    const Candidate &best = *result.best;
    ASSERT_FALSE(result.feed_angle_sweep.empty());
    bool through_best = false;
    for (std::size_t i = 0; i < result.feed_angle_sweep.size(); ++i) {
        const Candidate &row = result.feed_angle_sweep[i];
        EXPECT_EQ(row.sub_diameter, best.sub_diameter);
        EXPECT_EQ(row.focal_length, best.focal_length);
        const double steps = (row.feed_angle_deg - best.feed_angle_deg) / 2.5;
        EXPECT_NEAR(steps, std::round(steps), 1e-4) << row.feed_angle_deg;
        EXPECT_LE(std::fabs(steps), 10.0 + 1e-4);
        if (i > 0) {
            EXPECT_GT(row.feed_angle_deg, result.feed_angle_sweep[i - 1].feed_angle_deg);
        }
        through_best = through_best || row.feed_angle_deg == best.feed_angle_deg;
    }
    EXPECT_TRUE(through_best);
}

// ---- bounds and refusals ---------------------------------------------------------------

TEST(SearchBoundsDefaults, FractionsOfTheDiameterAndSixtyToTwoHundredDegrees) {
    SearchRequest request;
    request.diameter = 40;
    request.beamwidth = 100;
    request.level = -10;
    const SearchBounds b = resolve_bounds(request);
    EXPECT_DOUBLE_EQ(b.sub_diameter.min, 2);
    EXPECT_DOUBLE_EQ(b.sub_diameter.max, 10);
    EXPECT_DOUBLE_EQ(b.focal_length.min, 10);
    EXPECT_DOUBLE_EQ(b.focal_length.max, 24);
    EXPECT_DOUBLE_EQ(b.feed_angle_deg.min, 60);
    EXPECT_DOUBLE_EQ(b.feed_angle_deg.max, 200);
    // A frequency high enough leaves the lower bound alone: 5 wavelengths at 300 GHz are
    // 0.005 m.
    request.frequency_ghz = 300.0F;
    request.unit = LengthUnit::Metre;
    EXPECT_DOUBLE_EQ(resolve_bounds(request).sub_diameter.min, 2);
}

struct RefusalCase {
    std::string name;
    SearchRequest request;
    std::string field; // the request's input refused
};

void PrintTo(const RefusalCase &c, std::ostream *os) {
    *os << c.name;
}

SearchRequest feed_request() {
    SearchRequest request;
    request.diameter = 36;
    request.beamwidth = 128;
    request.level = -10;
    return request;
}

SearchRequest with(SearchRequest request, auto change) {
    change(request);
    return request;
}

const RefusalCase refusal_cases[] = {
    {"DiameterZero", with(feed_request(), [](auto &s) { s.diameter = 0; }), "diameter"},
    {"DiameterNegative", with(feed_request(), [](auto &s) { s.diameter = -3; }), "diameter"},
    {"BeamwidthZero", with(feed_request(), [](auto &s) { s.beamwidth = 0; }), "beamwidth"},
    {"SubDiameterMinAboveMax",
     with(feed_request(),
          [](auto &s) {
              s.sub_diameter = SearchRange{5, 4};
          }),
     "sub_diameter"},
    {"SubDiameterNegative",
     with(feed_request(),
          [](auto &s) {
              s.sub_diameter = SearchRange{-1, 4};
          }),
     "sub_diameter"},
    {"SubDiameterZero",
     with(feed_request(),
          [](auto &s) {
              s.sub_diameter = SearchRange{0, 4};
          }),
     "sub_diameter"},
    {"FocalLengthMinAboveMax",
     with(feed_request(),
          [](auto &s) {
              s.focal_length = SearchRange{20, 10};
          }),
     "focal_length"},
    {"FocalLengthNegative",
     with(feed_request(),
          [](auto &s) {
              s.focal_length = SearchRange{-20, -10};
          }),
     "focal_length"},
    {"FeedAngleMinAboveMax",
     with(feed_request(),
          [](auto &s) {
              s.feed_angle_deg = SearchRange{150, 90};
          }),
     "feed_angle"},
    {"FeedAngleNegative",
     with(feed_request(),
          [](auto &s) {
              s.feed_angle_deg = SearchRange{-60, 90};
          }),
     "feed_angle"},
    {"FeedAngleFullTurn",
     with(feed_request(),
          [](auto &s) {
              s.feed_angle_deg = SearchRange{60, 360};
          }),
     "feed_angle"},
    {"FrequencyZero", with(feed_request(), [](auto &s) { s.frequency_ghz = 0.0F; }),
     "frequency_ghz"},
    {"UnitOutsideTheMenu",
     with(feed_request(),
          [](auto &s) {
              s.frequency_ghz = 12.0F;
              s.unit = static_cast<LengthUnit>(5);
          }),
     "unit"},
    {"WavelengthCountNegative",
     with(feed_request(),
          [](auto &s) {
              s.frequency_ghz = 12.0F;
              s.min_sub_wavelengths = -1.0;
          }),
     "min_sub_wavelengths"},
    {"WavelengthCountWithoutFrequency",
     with(feed_request(), [](auto &s) { s.min_sub_wavelengths = 5.0; }), "min_sub_wavelengths"},
    // 5 wavelengths at 1 GHz are 59 in, more than 0.25 D = 9 in.
    {"RaisedLowerBoundAboveMax", with(feed_request(), [](auto &s) { s.frequency_ghz = 1.0F; }),
     "min_sub_wavelengths"},
};

class SearchRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(SearchRefusal, NamesTheInputOnOneLine) {
    const RefusalCase &c = GetParam();
    try {
        (void)resolve_bounds(c.request);
        FAIL() << "accepted";
    } catch (const InputError &e) {
        EXPECT_EQ(e.field(), c.field);
        EXPECT_FALSE(e.reason().empty());
        EXPECT_EQ(e.reason().find('\n'), std::string::npos) << e.reason();
        // The library names inputs, never a face's flags.
        EXPECT_EQ(e.reason().find("--"), std::string::npos) << e.reason();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SearchRefusal, ::testing::ValuesIn(refusal_cases),
                         [](const auto &info) { return info.param.name; });

// ---- verdicts ------------------------------------------------------------------------------

struct VerdictCase {
    std::string name;
    float focal_length, sub_diameter, feed_angle;
    CandidateVerdict expected;
};

void PrintTo(const VerdictCase &c, std::ostream *os) {
    *os << c.name << " (F " << c.focal_length << ", Ds " << c.sub_diameter << ", feed angle "
        << c.feed_angle << ")";
}

class SearchVerdict : public ::testing::TestWithParam<VerdictCase> {};

// D = 36 throughout. Each case is checked against the geometry computed here: the rim
// condition D/2 + Ds/2 + d < 2F and the feed's heights vf and fs.
const VerdictCase verdict_cases[] = {
    {"WorkedDesign", 21.6F, 4.9F, 175.0F, CandidateVerdict::Buildable},
    {"RimBeyondTheFocalPlane", 9.5F, 4.0F, 128.0F, CandidateVerdict::RimBeyondFocalPlane},
    {"FeedBelowTheMainVertex", 21.6F, 9.0F, 10.0F, CandidateVerdict::FeedOutside},
    {"AxisOffsetNotBracketed", 9.0F, 8.8F, 175.0F, CandidateVerdict::AxisOffsetNotBracketed},
};

TEST_P(SearchVerdict, JudgesTheDesignOfARun) {
    const VerdictCase &c = GetParam();
    const Feed feed{36, 128, -10};
    const Candidate got = run_candidate(feed, c.sub_diameter, c.focal_length, c.feed_angle);
    EXPECT_EQ(verdict_key(got.verdict), verdict_key(c.expected));

    // The same facts from the design itself.
    const SolvedDesign solved =
        solve_design({c.focal_length, 36.0F, c.sub_diameter, -c.feed_angle});
    const RootSearch how = solved.search;
    const Design &g = solved.design;
    const double d = g.d;
    const bool rim_inside = 18.0 + c.sub_diameter / 2.0 + d < 2.0 * c.focal_length;
    switch (c.expected) {
    case CandidateVerdict::Buildable:
        EXPECT_EQ(how, RootSearch::Converged);
        EXPECT_TRUE(rim_inside);
        EXPECT_GT(g.vf, 0.0F);
        EXPECT_GT(g.fs, 0.0F);
        break;
    case CandidateVerdict::RimBeyondFocalPlane:
        EXPECT_EQ(how, RootSearch::Converged);
        EXPECT_FALSE(rim_inside);
        break;
    case CandidateVerdict::FeedOutside:
        EXPECT_EQ(how, RootSearch::Converged);
        EXPECT_TRUE(rim_inside);
        EXPECT_LE(g.vf, 0.0F);
        break;
    default:
        EXPECT_NE(how, RootSearch::Converged);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SearchVerdict, ::testing::ValuesIn(verdict_cases),
                         [](const auto &info) { return info.param.name; });

// Non-finite values anywhere reject the design, whatever else holds.
TEST(SearchVerdictNotFinite, ANonFiniteDimensionOrLossRejects) {
    const SolvedDesign good = solve_design({21.6F, 36.0F, 4.9F, -175.0F});
    const FeedEvaluation feed = evaluate_feed(good, 128.0F, -10.0F);
    ASSERT_EQ(judge_candidate(good, feed).verdict, CandidateVerdict::Buildable);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float FeedEvaluation::*member : {&FeedEvaluation::spillover, &FeedEvaluation::taper}) {
        for (const float bad_value : {nan, -inf}) {
            FeedEvaluation bad = feed;
            bad.*member = bad_value;
            EXPECT_EQ(judge_candidate(good, bad).verdict, CandidateVerdict::NotFinite);
        }
    }
    SolvedDesign no_top = good;
    no_top.profile.highest = nan;
    EXPECT_EQ(judge_candidate(no_top, feed).verdict, CandidateVerdict::NotFinite);
    for (float Design::*member :
         {&Design::d, &Design::fd, &Design::theta0, &Design::vf, &Design::fs, &Design::depth,
          &Design::tau, &Design::c2, &Design::e}) {
        SolvedDesign bad = good;
        bad.design.*member = nan;
        EXPECT_EQ(judge_candidate(bad, feed).verdict, CandidateVerdict::NotFinite);
    }
}

// ---- the optimiser alone, on known maxima --------------------------------------------------

// A smooth concave bowl with its maximum inside the box, and one cut off by a hidden
// "unbuildable" half-space so that the maximum lies on the cut.
struct Bowl {
    std::array<double, 3> peak;
    double cut_angle; // candidates with a feed angle above it are rejected; <= 0: no cut
};

Candidate bowl_candidate(const Bowl &bowl, double ds, double f, double angle) {
    Candidate c;
    c.sub_diameter = static_cast<float>(ds);
    c.focal_length = static_cast<float>(f);
    c.feed_angle_deg = static_cast<float>(angle);
    const double u = (ds - bowl.peak[0]) / 2.0;
    const double v = (f - bowl.peak[1]) / 5.0;
    const double w = (angle - bowl.peak[2]) / 40.0;
    c.spillover = static_cast<float>(-0.1 - (u * u + v * v));
    c.taper = static_cast<float>(-0.2 - w * w - 0.5 * u * w);
    c.efficiency = c.spillover + c.taper;
    if (bowl.cut_angle > 0 && angle > bowl.cut_angle) c.verdict = CandidateVerdict::FeedOutside;
    return c;
}

TEST(SearchOptimiser, FindsTheTopOfABowlInsideTheBox) {
    const Bowl bowl{{4.3, 17.1, 151.0}, 0};
    const SearchBounds bounds{{1, 9}, {9, 22}, {60, 200}};
    const SearchResult result = optimise_design(
        bounds, [&](double a, double b, double c) { return bowl_candidate(bowl, a, b, c); });
    ASSERT_TRUE(result.best.has_value());
    // The top is -0.3 dB; single precision resolves it to about 1e-7.
    EXPECT_NEAR(result.best->efficiency, -0.3F, 1e-5F);
    EXPECT_NEAR(result.best->sub_diameter, 4.3, 0.05);
    EXPECT_NEAR(result.best->focal_length, 17.1, 0.1);
    EXPECT_NEAR(result.best->feed_angle_deg, 151.0, 1.0);
    EXPECT_EQ(result.rejected.total(), 0);
}

TEST(SearchOptimiser, FindsTheBestOnTheEdgeOfTheBuildableRegion) {
    // Peak at 190 degrees, rejected beyond 170: the best lies on the cut, w = -0.5, with
    // v = 0 and u maximising -u^2 - 0.5 u w, u = -w/4 (the unconstrained w = -u/4 is beyond
    // the cut).
    const Bowl bowl{{4.3, 17.1, 190.0}, 170.0};
    const SearchBounds bounds{{1, 9}, {9, 22}, {60, 200}};
    const SearchResult result = optimise_design(
        bounds, [&](double a, double b, double c) { return bowl_candidate(bowl, a, b, c); });
    ASSERT_TRUE(result.best.has_value());
    const double w = -0.5;
    const double u = -w / 4.0;
    const double top = -0.3 - (u * u + w * w + 0.5 * u * w);
    EXPECT_NEAR(result.best->efficiency, top, 2e-3);
    EXPECT_LE(result.best->feed_angle_deg, 170.0F);
    EXPECT_GT(result.rejected.of(CandidateVerdict::FeedOutside), 0);
}

TEST(SearchOptimiser, FixedVariablesStayFixed) {
    const Bowl bowl{{4.3, 17.1, 151.0}, 0};
    const SearchBounds bounds{{6, 6}, {9, 22}, {100, 100}};
    const SearchResult result = optimise_design(
        bounds, [&](double a, double b, double c) { return bowl_candidate(bowl, a, b, c); });
    ASSERT_TRUE(result.best.has_value());
    EXPECT_EQ(result.best->sub_diameter, 6.0F);
    EXPECT_EQ(result.best->feed_angle_deg, 100.0F);
    EXPECT_NEAR(result.best->focal_length, 17.1, 0.05);
}

} // namespace
} // namespace ringfocus
