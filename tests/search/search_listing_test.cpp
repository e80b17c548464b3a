// The search's listing records: the fixed columns a reader of the listing relies on.
#include "ringfocus/search/search_listing.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace ringfocus {
namespace {

// Builds a listing row with efficiency taken as the sum of spillover and taper, e.g. -0.0270 +
// -0.5228 = -0.5498; every other field keeps its default.
Candidate candidate(float ds, float f, float angle, float spillover, float taper) {
    Candidate c;
    c.sub_diameter = ds;
    c.focal_length = f;
    c.feed_angle_deg = angle;
    c.spillover = spillover;
    c.taper = taper;
    c.efficiency = spillover + taper;
    return c;
}

// The six fields of a row at their columns: widths 14, 14, 12, 12, 10, 12.
std::array<double, 6> read_row(const std::string &line) {
    // The widths add up to 74, so the size check below fails any row that is longer or shorter
    // than the six columns.
    constexpr std::array<std::size_t, 6> widths{14, 14, 12, 12, 10, 12};
    std::array<double, 6> values{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // std::stod skips the leading blanks of a right-aligned field, and it throws if a field
        // holds no number.
        values[i] = std::stod(line.substr(at, widths[i]));
        at += widths[i];
    }
    EXPECT_EQ(line.size(), at) << line;
    return values;
}

void expect_row(const std::string &line, const Candidate &c) {
    const std::array<double, 6> v = read_row(line);
    // Each tolerance is half a unit in the last printed digit: four decimals for most columns, two
    // for the feed angle.
    EXPECT_NEAR(v[0], c.sub_diameter, 0.5e-4) << line;
    EXPECT_NEAR(v[1], c.focal_length, 0.5e-4) << line;
    EXPECT_NEAR(v[2], c.feed_angle_deg, 0.5e-2) << line;
    EXPECT_NEAR(v[3], c.spillover, 0.5e-4) << line;
    EXPECT_NEAR(v[4], c.taper, 0.5e-4) << line;
    EXPECT_NEAR(v[5], c.efficiency, 0.5e-4) << line;
}

TEST(SearchListing, CountsTablesAndTheChosenDesignInFixedColumns) {
    SearchResult result;
    result.evaluations = 5787;
    // The counts line reports the rejections summed over verdicts: 100 + 73 = 173.
    result.rejected.by_verdict[static_cast<std::size_t>(CandidateVerdict::FeedOutside)] = 100;
    result.rejected.by_verdict[static_cast<std::size_t>(CandidateVerdict::RimBeyondFocalPlane)] =
        73;
    result.tradeoff = {candidate(4.91786F, 21.6F, 175.866F, -0.0270F, -0.5228F),
                       candidate(123.25F, 1234.5F, 60.0F, -10.25F, -3.5F)};
    result.best = candidate(4.91786F, 21.6F, 175.866F, -0.0270F, -0.5228F);
    result.feed_angle_sweep = {candidate(4.91786F, 21.6F, 173.366F, -0.035F, -0.52F),
                               candidate(4.91786F, 21.6F, 175.866F, -0.0270F, -0.5228F)};
    const std::vector<std::string> lines = search_listing_records(result);
    // Twelve lines: a blank, the counts, the trade-off title and heading, two rows, the chosen
    // title and row, then the sweep title and heading and two rows.
    ASSERT_EQ(lines.size(), 1 + 1 + 2 + 2 + 1 + 1 + 2 + 2);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], " Design search: evaluations    5787 rejected     173");
    EXPECT_EQ(lines[2], " Design search trade-off: best efficiency against subreflector diameter");
    const std::string heading =
        "   Subr. diam.  Focal length  Feed angle   Spillover     Taper  Efficiency";
    EXPECT_EQ(lines[3], heading);
    expect_row(lines[4], result.tradeoff[0]);
    expect_row(lines[5], result.tradeoff[1]);
    EXPECT_EQ(lines[6], " Chosen design");
    expect_row(lines[7], *result.best);
    EXPECT_EQ(lines[8], " Design search: efficiency against feed angle at the chosen Ds and F");
    EXPECT_EQ(lines[9], heading);
    expect_row(lines[10], result.feed_angle_sweep[0]);
    expect_row(lines[11], result.feed_angle_sweep[1]);
    // Each heading's label ends over the last digit of its column.
    const std::array<std::size_t, 6> ends{14, 28, 40, 52, 62, 74};
    for (const std::size_t end : ends) EXPECT_NE(heading[end - 1], ' ') << end;
}

TEST(SearchListing, NoBuildableDesignGivesTheCountsOnly) {
    SearchResult result;
    result.evaluations = 1200;
    result.rejected.by_verdict[static_cast<std::size_t>(CandidateVerdict::FeedOutside)] = 1200;
    const std::vector<std::string> lines = search_listing_records(result);
    // With no best design and empty tables, only the blank line and the counts line are written,
    // and all 1200 evaluations show as rejected.
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[1], " Design search: evaluations    1200 rejected    1200");
}

} // namespace
} // namespace ringfocus
