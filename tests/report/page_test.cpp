// The page of a listing: every report in it, self-contained.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "page.hpp"
#include "support/report.hpp"

namespace ringfocus::report::test {
namespace {

class PageOf : public ::testing::TestWithParam<std::string> {};

TEST_P(PageOf, ShowsEveryPlotAndNoOutsideReference) {
    const Listing l = parse_listing(session_listing(GetParam()));
    const std::string page = render_page(l, {"run <1>.lst", "1.0.0"});
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0U);
    EXPECT_EQ(count(page, "<svg class=\"plot\""), expected_plots(l));
    EXPECT_EQ(count(page, "<section class=\"design\""), l.designs.size());
    EXPECT_NE(page.find("run &lt;1&gt;.lst"), std::string::npos);
    for (const char *outside :
         {"<script", "src=", "href=\"http", "url(http", "@import", "<link", "<iframe"}) {
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
    }
    EXPECT_EQ(page.find("nan"), std::string::npos);
    // Every id once: the clip paths and links rely on it.
    std::set<std::string> ids;
    for (auto at = page.find(" id=\""); at != std::string::npos; at = page.find(" id=\"", at + 1)) {
        const auto from = at + 5;
        const std::string id = page.substr(from, page.find('"', from) - from);
        EXPECT_TRUE(ids.insert(id).second) << "id used twice: " << id;
    }
    EXPECT_EQ(page.find("inf\""), std::string::npos);
    EXPECT_EQ(page.substr(page.size() - 15), "</body></html>\n");
}

INSTANTIATE_TEST_SUITE_P(
    Page, PageOf,
    ::testing::Values("analysis_worked/expected/worked.lst", "analysis_sweeps/expected/sweeps.lst",
                      "analysis_refusals/expected/refusals.lst",
                      "machining_tables/expected/run.lst", "root_search_fallbacks/expected/run.lst",
                      "full_run/expected/full.lst", "end_of_input/expected/run.lst",
                      "stop_at_once/expected/run.lst"),
    [](const ::testing::TestParamInfo<std::string> &info) {
        return info.param.substr(0, info.param.find('/'));
    });

TEST(Page, DesignSectionsInOrder) {
    const Listing l = parse_listing(session_listing("analysis_worked/expected/worked.lst"));
    const std::string page = render_page(l, {"worked.lst", "1.0.0"});
    // Both drawings of the design, its feed evaluations, the patterns and the sweep.
    EXPECT_EQ(count(page, "<svg class=\"drawing\""), 2U);
    const auto at = [&](const std::string &s) { return page.find(s); };
    EXPECT_LT(at("id=\"d1-drawing\""), at("id=\"d1-f1\""));
    EXPECT_LT(at("id=\"d1-f1\""), at("id=\"d1-f1-u1\""));
    EXPECT_LT(at("id=\"d1-f1-u2\""), at("id=\"d1-f1-angle1\""));
    EXPECT_LT(at("id=\"d1-f1-angle2\""), at("id=\"d1-f2\""));
    EXPECT_LT(at("id=\"d1-f2\""), at("id=\"d1-sweep\""));
    // Listed values appear as listed; derived ones are there.
    EXPECT_NE(page.find("<td>0.61683</td>"), std::string::npos);
    EXPECT_NE(page.find("<td>38.35</td>"), std::string::npos);
    EXPECT_NE(page.find("Aperture efficiency"), std::string::npos);
    EXPECT_NE(page.find("<td>75.2</td>"), std::string::npos); // 10^(-1.237/10)
    EXPECT_NE(page.find("best total -0.691 dB at 100.00"), std::string::npos);
}

TEST(Page, FallbackDesignsAreFlaggedAndNotDrawn) {
    const Listing l = parse_listing(session_listing("root_search_fallbacks/expected/run.lst"));
    const std::string page = render_page(l, {"run.lst", "1.0.0"});
    EXPECT_EQ(count(page, "<svg class=\"drawing\""), 0U);
    EXPECT_EQ(count(page, "is a fallback value, not a solution"), 2U);
    EXPECT_EQ(count(page, "No drawing:"), 2U);
}

} // namespace
} // namespace ringfocus::report::test
