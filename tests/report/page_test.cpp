// The page of a listing: every report in it, self-contained.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "page.hpp"
#include "support/report.hpp"
#include "svg.hpp"

namespace ringfocus::report::test {
namespace {

// Parameterised by the session path of a listing, so the same page checks run on every listing
// below.
class PageOf : public ::testing::TestWithParam<std::string> {};

TEST_P(PageOf, ShowsEveryPlotAndNoOutsideReference) {
    const Listing l = parse_listing(session_listing(GetParam()));
    const std::string page = render_page(l, {"run <1>.lst", "1.0.0"});
    // `rfind` anchored at position 0 tests that the page starts with the doctype.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0U);
    EXPECT_EQ(count(page, "<svg class=\"plot\""), expected_plots(l));
    EXPECT_EQ(count(page, "<section class=\"design\""), l.designs.size());
    // The `<` and `>` of the file name must be escaped as entities on the page.
    EXPECT_NE(page.find("run &lt;1&gt;.lst"), std::string::npos);
    // None of these may appear, because each would make the page fetch or run something outside
    // itself.
    for (const char *outside :
         {"<script", "src=", "href=\"http", "url(http", "@import", "<link", "<iframe"}) {
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
    }
    EXPECT_EQ(page.find("nan"), std::string::npos);
    // Every id once: the clip paths and links rely on it.
    std::set<std::string> ids;
    // Each match of ` id="` is five characters long, so the id starts 5 past the match and ends at
    // the next quote. A second insert of the same id fails.
    for (auto at = page.find(" id=\""); at != std::string::npos; at = page.find(" id=\"", at + 1)) {
        const auto from = at + 5;
        const std::string id = page.substr(from, page.find('"', from) - from);
        EXPECT_TRUE(ids.insert(id).second) << "id used twice: " << id;
    }
    EXPECT_EQ(page.find("inf\""), std::string::npos);
    // `</body></html>` plus the newline is exactly 15 characters, so the page must end there with
    // nothing after it.
    EXPECT_EQ(page.substr(page.size() - 15), "</body></html>\n");
}

INSTANTIATE_TEST_SUITE_P(
    Page, PageOf,
    ::testing::Values("analysis_worked/expected/worked.lst", "analysis_sweeps/expected/sweeps.lst",
                      "analysis_refusals/expected/refusals.lst",
                      "machining_tables/expected/run.lst", "root_search_fallbacks/expected/run.lst",
                      "full_run/expected/full.lst", "end_of_input/expected/run.lst",
                      "rim_beyond_focal_plane/expected/rim.lst", "stop_at_once/expected/run.lst"),
    [](const ::testing::TestParamInfo<std::string> &info) {
        // The test name is the first path component, for example `analysis_worked` for
        // `analysis_worked/expected/worked.lst`.
        return info.param.substr(0, info.param.find('/'));
    });

TEST(Page, DesignSectionsInOrder) {
    const Listing l = parse_listing(session_listing("analysis_worked/expected/worked.lst"));
    const std::string page = render_page(l, {"worked.lst", "1.0.0"});
    // Both drawings of the design, its feed evaluations, the patterns and the sweep.
    EXPECT_EQ(count(page, "<svg class=\"drawing\""), 2U);
    // Gives the position of a string on the page, so the checks below compare document order.
    const auto at = [&](const std::string &s) { return page.find(s); };
    EXPECT_LT(at("id=\"d1-drawing\""), at("id=\"d1-f1\""));
    EXPECT_LT(at("id=\"d1-f1\""), at("id=\"d1-f1-u1\""));
    EXPECT_LT(at("id=\"d1-f1-u2\""), at("id=\"d1-f1-angle1\""));
    EXPECT_LT(at("id=\"d1-f1-angle2\""), at("id=\"d1-f2\""));
    EXPECT_LT(at("id=\"d1-f2\""), at("id=\"d1-sweep\""));
    // Listed values appear as listed; derived ones are there.
    EXPECT_NE(page.find("<td>0.61683</td>"), std::string::npos);
    // The directivity of the first angle pattern must appear verbatim, as its listed text, and not
    // reformatted.
    EXPECT_NE(
        page.find("<td>" + l.designs[0].feeds[0].angle_patterns[0].directivity_db.text + "</td>"),
        std::string::npos);
    EXPECT_NE(page.find("Aperture efficiency"), std::string::npos);
    // The -1.237 dB is the sum of the first feed's spillover of -0.324 dB and taper of -0.913 dB,
    // which gives an efficiency of 0.752, shown as 75.2.
    EXPECT_NE(page.find("<td>75.2</td>"), std::string::npos); // 10^(-1.237/10)
    EXPECT_NE(page.find("best total -0.691 dB at 100.00"), std::string::npos);
}

TEST(Page, FallbackDesignsAreFlaggedAndNotDrawn) {
    const Listing l = parse_listing(session_listing("root_search_fallbacks/expected/run.lst"));
    const std::string page = render_page(l, {"run.lst", "1.0.0"});
    EXPECT_EQ(count(page, "<svg class=\"drawing\""), 0U);
    // Both designs of this session fell back, so each gets the fallback note and the no-drawing
    // note exactly once.
    EXPECT_EQ(count(page, "is a fallback value, not a solution"), 2U);
    EXPECT_EQ(count(page, "No drawing:"), 2U);
}

// ---------------------------------------------------------------------------------------
// What the page says of a listing: read-offs that do not mislead, degenerate reports
// ---------------------------------------------------------------------------------------

std::string worked() {
    // The worked session listing, used as the base that the page cases below alter.
    return session_listing("analysis_worked/expected/worked.lst");
}

// A row of a U-space table as the program writes it.
std::string u_row(double u, double db) {
    // The row is written through the program's own layout, so the reader parses it exactly like a
    // real table row.
    return record(schema::u_space_row, {static_cast<float>(u), static_cast<float>(db)});
}

// The listing with the rows of its first U-space table replaced.
std::string with_first_u_table(const std::string &listing, const std::string &rows) {
    // Listing lines end in CRLF. Everything from the end of the first U-space heading up to the
    // next occurrence of that heading is replaced, so the listing must hold a second one.
    const std::string heading = label(schema::u_space_heading, 0) + "\r\n";
    const auto from = listing.find(heading) + heading.size();
    const auto to = listing.find(heading, from);
    return listing.substr(0, from) + rows + listing.substr(to);
}

std::string with_rim_warning(const std::string &listing) {
    // The warning record is inserted on the line right after the one that carries this dimensions
    // label, which is where the test expects the program to write it.
    const auto end = listing.find('\n', listing.find(label(schema::dimensions, 8))) + 1;
    return listing.substr(0, end) + record(schema::rim_warning, {}) + listing.substr(end);
}

struct PageCase {
    std::string name;
    // A capture-less lambda converts to this pointer, and the listing is only built when the test
    // runs.
    std::string (*listing)();
    std::vector<std::string> says;     // each appears in the page
    std::vector<std::string> not_says; // none appears
};

// Lets gtest print a failing case by its name instead of by its bytes.
void PrintTo(const PageCase &c, std::ostream *os) {
    *os << c.name;
}

class PageSays : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageSays, WhatTheListingShows) {
    // Each case renders a whole page, then checks that every expected phrase appears and that
    // every excluded phrase does not.
    const std::string page = render_page(parse_listing(GetParam().listing()), {"x.lst", "1"});
    for (const std::string &s : GetParam().says)
        EXPECT_NE(page.find(s), std::string::npos) << "missing: " << s;
    for (const std::string &s : GetParam().not_says)
        EXPECT_EQ(page.find(s), std::string::npos) << "present: " << s;
}

// The unlit centre of the worked design (D 30, Ds 3) and the illumination part of its
// taper of -0.913 dB, from their definitions.
std::string worked_unlit() {
    // Ds/D is 3/30 = 0.1, so the unlit centre is 10 log10(0.99), about -0.044 dB.
    return "<td>" + fixed(10.0 * std::log10(1.0 - 0.1 * 0.1), 3) + "</td>";
}
std::string worked_illumination() {
    // The rest of the taper: -0.913 - (-0.0436) gives about -0.869 dB.
    return "<td>" + fixed(-0.913 - 10.0 * std::log10(1.0 - 0.1 * 0.1), 3) + "</td>";
}

INSTANTIATE_TEST_SUITE_P(
    Page, PageSays,
    ::testing::Values(
        PageCase{"GainsInDbiSidelobesRelativeToThePeak",
                 worked,
                 {"Directivity (no diffraction loss)</th><td>",
                  "Gain without diffraction loss (dBi)", "</td><td class=\"unit\">dBi</td>",
                  "First sidelobe, relative to the peak", "Peak sidelobe, relative to the peak",
                  "dB relative to the peak, at"},
                 {"First sidelobe level"}},
        PageCase{"FeedAngleAnswer",
                 [] { return session_listing("fd_answers_and_two_designs/expected/run.lst"); },
                 {"Feed full subtended angle (the f/D answer)</th><td>60.00</td>"},
                 {}},
        PageCase{"SweepBestAtItsFirstRow",
                 worked,
                 {"first row: the optimum may lie outside the swept range",
                  "total within 0.1 dB of the best", "Within 0.1 dB of the best, from"},
                 {}},
        PageCase{"TaperSplit",
                 worked,
                 {"of which illumination (amplitude) loss</th>" + worked_illumination(),
                  "and the unlit centre inside Ds</th>" + worked_unlit()},
                 {}},
        PageCase{"LengthsCarryTheNamedUnit",
                 worked,
                 {"D = 30.0000 in</text>", "Ds = 3.0000 in</text>",
                  "Main diameter D</th><td>30.0000</"
                  "td><td class=\"unit\">in</td>"},
                 {}},
        PageCase{
            "ComparisonAcrossFeeds",
            worked,
            {"The 2 feed evaluations compared", "id=\"d1-feeds-apertures\"", "href=\"#d1-f2\""},
            {}},
        PageCase{"AllNaNPatternAndSweepWithoutTotals",
                 [] { return session_listing("analysis_refusals/expected/refusals.lst"); },
                 {"No row of this table has a finite value", "No best total", "rows have no total",
                  "taper has no value in"},
                 {"does not reach the axis"}},
        PageCase{"NoApertureForDsNotBelowD",
                 [] { return session_listing("analysis_refusals/expected/refusals.lst"); },
                 {"No aperture plot: with Ds = 30.0000 not smaller than D = 30.0000"},
                 {}},
        PageCase{"NoField",
                 [] {
                     std::string rows;
                     // Nine rows from U 0 to 2, all at -240 dB: the page calls this no field and
                     // must not print the -240.00 values.
                     for (int i = 0; i < 9; ++i) rows += u_row(0.25 * i, -240.0);
                     return with_first_u_table(worked(), rows);
                 },
                 {"the aperture has no field"},
                 {"<td>-240.00</td>"}},
        PageCase{"PeakSidelobeIsNotTheFirst",
                 [] {
                     // With U = 0.5 i, the first sidelobe is -40.8 dB at i 4 (U 2.0) and the
                     // highest is -31.1 dB at i 7 (U 3.5), so they differ.
                     const std::vector<double> db{0.0,   -2.0,  -20.0, -50.0, -40.8, -50.0,
                                                  -45.0, -31.1, -45.0, -60.0, -35.0};
                     std::string rows;
                     for (std::size_t i = 0; i < db.size(); ++i) rows += u_row(0.5 * i, db[i]);
                     return with_first_u_table(worked(), rows);
                 },
                 {"The highest sidelobe is not the first one: -31.10 dB relative to the peak, "
                  "at 3.5000 U (the first: -40.80 dB relative to the peak, at 2.0000 U)",
                  "peak sidelobe -31.10 dB"},
                 {}},
        PageCase{"RimWarning",
                 [] { return with_rim_warning(worked()); },
                 {"rim lies at or beyond the paraboloid's focal plane", ", warning</li>"},
                 {"carries no warning of it"}},
        PageCase{"RimWarningOfTheProgram",
                 [] { return session_listing("rim_beyond_focal_plane/expected/rim.lst"); },
                 {"rim lies at or beyond the paraboloid's focal plane", ", warning</li>"},
                 {"carries no warning of it"}},
        PageCase{"MachiningTableSplineEnds",
                 [] { return session_listing("machining_tables/expected/run.lst"); },
                 {"spline end; conic: ", "comes from the spline's natural end condition",
                  "conic's radius there, recomputed"},
                 {}}),
    [](const ::testing::TestParamInfo<PageCase> &info) { return info.param.name; });

// Angle read-offs keep the listing's four decimals.
TEST(Page, ReadOffsKeepTheListingsPrecision) {
    const std::string page = render_page(parse_listing(worked()), {"x.lst", "1"});
    // The capture group holds the decimals of the full half-power beamwidth, and exactly four are
    // required.
    const std::regex width(
        R"(Half-power beamwidth \(full\)</th><td>[0-9]+\.([0-9]+)</td><td class="unit">deg)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(page, m, width));
    EXPECT_EQ(m[1].length(), 4);
}

// ---------------------------------------------------------------------------------------
// Bounded pages
// ---------------------------------------------------------------------------------------

TEST(Page, ManyDesignsGetASummaryAndTheFirstInFull) {
    std::string text;
    // Five more designs than the page shows in full, so the summary must list some that have no
    // section.
    const std::size_t designs = default_full_designs + 5;
    for (std::size_t i = 0; i < designs; ++i) text += worked();
    const Listing l = parse_listing(text);
    ASSERT_EQ(l.designs.size(), designs);
    const std::string page = render_page(l, {"many.lst", "1"});
    EXPECT_EQ(count(page, "<section class=\"design\""), default_full_designs);
    EXPECT_NE(page.find("All " + std::to_string(designs) + " designs"), std::string::npos);
    EXPECT_NE(page.find("<td>" + std::to_string(designs) + "</td>"), std::string::npos)
        << "the last design is in the summary, not linked";
    // The last design appears only as a summary row, so it has no section anchor.
    EXPECT_EQ(page.find("id=\"design-" + std::to_string(designs) + "\""), std::string::npos);

    // The choice names the last design first and design 3 twice. Only two sections result, with 3
    // first, so the page drops repeats and keeps listing order.
    const std::string chosen =
        render_page(l, {"many.lst", "1", std::vector<std::size_t>{designs, 3, 3}});
    EXPECT_EQ(count(chosen, "<section class=\"design\""), 2U);
    EXPECT_LT(chosen.find("id=\"design-3\""), chosen.find("id=\"design-25\""));
}

TEST(Page, ALongTableFoldsOutAFewThousandRows) {
    // Exactly 3000 rows go beyond what the page lists.
    constexpr std::size_t rows = max_listed_rows + 3000;
    std::string table;
    for (std::size_t i = 0; i < rows; ++i)
        table += u_row(0.001 * static_cast<double>(i), -0.01 * static_cast<double>(i));
    const std::string page =
        render_page(parse_listing(with_first_u_table(worked(), table)), {"x.lst", "1"});
    const auto from = page.find("The listing's " + std::to_string(rows) + " rows (the first " +
                                std::to_string(max_listed_rows) + " shown)");
    ASSERT_NE(from, std::string::npos);
    const std::string details = page.substr(from, page.find("</details>", from) - from);
    // Heading row plus the listed rows; none of the folded 3000 appears.
    EXPECT_EQ(count(details, "<tr>"), max_listed_rows + 1); // with the heading
    // The unshown rows are named by their span in the listing: from 2024 to 5023 is 3000 lines.
    EXPECT_NE(details.find("The other 3000 rows are not repeated here: they are lines 2024 to "
                           "5023 of the listing."),
              std::string::npos);
}

} // namespace
} // namespace ringfocus::report::test
