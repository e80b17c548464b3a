// The listing of a design search, written by the program and read back by the report:
// its tables hold together and the page draws them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "page.hpp"
#include "support/report.hpp"

namespace ringfocus::report::test {
namespace {

// The listing prints Ds and F with 4 decimals and the losses with 4: one unit in the
// last place each way.
constexpr double listed_step = 1e-4;

double v(const Number &n) {
    return n.value ? static_cast<double>(*n.value) : std::nan("");
}

// The listing of one search, run once for all the tests that read it.
const std::string &search_listing() {
    static const std::string text = [] {
        const TempDir dir;
        const Outcome r = run_in(dir.path(),
                                 quote(e2e::program.string()) +
                                     " search --diameter 36 --beamwidth 128 --level -10 "
                                     "--frequency 12 --unit in --listing search.lst",
                                 "");
        if (r.status != 0) throw std::runtime_error("ringfocus search failed: " + r.diagnostics);
        return slurp(dir.path() / "search.lst");
    }();
    return text;
}

class SearchListing : public ::testing::Test {
  protected:
    const std::string *text_ = &search_listing();
};

TEST_F(SearchListing, TablesHoldTogether) {
    const Listing listing = parse_listing(*text_);
    ASSERT_EQ(listing.designs.size(), 1U);
    const DesignListing &d = listing.designs[0];
    ASSERT_TRUE(d.search.has_value());
    const DesignSearch &s = *d.search;
    ASSERT_TRUE(s.found);
    EXPECT_GT(v(s.evaluations), 0.0);
    EXPECT_EQ(s.tradeoff.size(), 21U); // 21 subreflector diameters across the bounds
    ASSERT_FALSE(s.feed_angle_sweep.empty());

    // The chosen design is the design the listing reports above.
    EXPECT_NEAR(v(s.chosen.focal_length), v(d.banner.focal_length), listed_step);
    EXPECT_NEAR(v(s.chosen.sub_diameter), v(d.banner.sub_diameter), listed_step);
    ASSERT_EQ(d.feeds.size(), 1U);
    EXPECT_NEAR(v(s.chosen.spillover_db), v(d.feeds[0].spillover_db), 1e-3);
    EXPECT_NEAR(v(s.chosen.taper_db), v(d.feeds[0].taper_db), 1e-3);

    // Efficiency is spillover plus taper in every row (each rounded to the last place).
    const auto adds_up = [](const SearchRow &r) {
        EXPECT_NEAR(v(r.spillover_db) + v(r.taper_db), v(r.efficiency_db), 1.5 * listed_step)
            << r.sub_diameter.text;
    };
    adds_up(s.chosen);
    std::for_each(s.tradeoff.begin(), s.tradeoff.end(), adds_up);
    std::for_each(s.feed_angle_sweep.begin(), s.feed_angle_sweep.end(), adds_up);

    // The chosen design is the best: no trade-off row and no feed angle beats it.
    for (const SearchRow &r : s.tradeoff)
        EXPECT_LE(v(r.efficiency_db), v(s.chosen.efficiency_db) + listed_step)
            << r.sub_diameter.text;
    for (const SearchRow &r : s.feed_angle_sweep) {
        EXPECT_LE(v(r.efficiency_db), v(s.chosen.efficiency_db) + listed_step)
            << r.feed_angle_deg.text;
        EXPECT_NEAR(v(r.sub_diameter), v(s.chosen.sub_diameter), listed_step);
        EXPECT_NEAR(v(r.focal_length), v(s.chosen.focal_length), listed_step);
    }
    for (std::size_t i = 1; i < s.tradeoff.size(); ++i)
        EXPECT_GT(v(s.tradeoff[i].sub_diameter), v(s.tradeoff[i - 1].sub_diameter));
    for (std::size_t i = 1; i < s.feed_angle_sweep.size(); ++i)
        EXPECT_GT(v(s.feed_angle_sweep[i].feed_angle_deg),
                  v(s.feed_angle_sweep[i - 1].feed_angle_deg));
}

TEST_F(SearchListing, PageDrawsTheTradeOffWithTheChosenDesign) {
    const auto listing = parse_listing(*text_);
    const std::string page = render_page(listing, {"search.lst", "test"});
    const DesignSearch &s = *listing.designs[0].search;
    EXPECT_NE(page.find("id=\"d1-search-tradeoff\""), std::string::npos);
    EXPECT_NE(page.find("id=\"d1-search-angle\""), std::string::npos);
    EXPECT_NE(
        page.find("chosen " + s.chosen.efficiency_db.text + " dB at " + s.chosen.sub_diameter.text),
        std::string::npos);
}

TEST_F(SearchListing, CutOffTableIsRefused) {
    // Cut after the chosen design's title: its row must follow.
    const std::string chosen = label(schema::search_chosen, 0);
    const auto at = text_->find(chosen);
    ASSERT_NE(at, std::string::npos);
    const std::string cut = text_->substr(0, text_->find('\n', at) + 1);
    EXPECT_THROW(parse_listing(cut), ParseError);
}

} // namespace
} // namespace ringfocus::report::test
