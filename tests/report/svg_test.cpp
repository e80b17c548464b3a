// The plot module: round ticks, legend, gaps, markers, escaping.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/report.hpp"
#include "svg.hpp"

namespace ringfocus::report::test {
namespace {

// One case of the tick search: the data range [lo, hi], the tick count asked for, the exact ticks
// expected and the decimals their labels must print with.
struct TickCase {
    const char *name;
    double lo, hi;
    std::size_t target;
    std::vector<double> ticks;
    int decimals;
};

// Found by GoogleTest by lookup, so a failing case prints its name, range and target rather than
// the raw bytes of the struct.
void PrintTo(const TickCase &c, std::ostream *os) {
    *os << c.name << " [" << c.lo << ", " << c.hi << "] in about " << c.target << " ticks";
}

class RoundTicks : public ::testing::TestWithParam<TickCase> {};

// The size is asserted before the loop so that a wrong count stops the test instead of reading
// past the end of t.values; the values are compared within 1e-9 because the ticks are sums of
// fractional steps.
TEST_P(RoundTicks, EncloseTheRangeAtRoundValues) {
    const TickCase &c = GetParam();
    const Ticks t = nice_ticks(c.lo, c.hi, c.target);
    ASSERT_EQ(t.values.size(), c.ticks.size());
    for (std::size_t i = 0; i < c.ticks.size(); ++i) EXPECT_NEAR(t.values[i], c.ticks[i], 1e-9);
    EXPECT_EQ(t.decimals, c.decimals);
}

// In every case the expected ticks start at or below lo and end at or above hi, and the count need
// not equal the target: -67.751 to 0 asking for about 6 gives eight ticks of 10 from -70. The
// decimals follow the step: steps of 0.2 and 0.5 print one decimal, 0.01 prints two. The lambda
// turns each case's name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Svg, RoundTicks,
    ::testing::Values(
        TickCase{"unit_range", 0.0, 1.0, 5, {0.0, 0.2, 0.4, 0.6, 0.8, 1.0}, 1},
        TickCase{
            "decibels_down_to_zero", -67.751, 0.0, 6, {-70, -60, -50, -40, -30, -20, -10, 0}, 0},
        TickCase{"small_integers", 0.0, 5.0, 7, {0, 1, 2, 3, 4, 5}, 0},
        TickCase{"angles", 60.0, 180.0, 7, {60, 80, 100, 120, 140, 160, 180}, 0},
        TickCase{"negative_fractions", -2.045, -0.066, 6, {-2.5, -2.0, -1.5, -1.0, -0.5, 0.0}, 1},
        TickCase{"hundredths", 0.0, 0.06, 6, {0.0, 0.01, 0.02, 0.03, 0.04, 0.05, 0.06}, 2},
        TickCase{"symmetric_thousands", -10000.0, 10000.0, 6, {-10000, -5000, 0, 5000, 10000}, 0},
        // An empty range still gets an axis around its value.
        TickCase{"empty_range", 5.0, 5.0, 5, {4.4, 4.6, 4.8, 5.0, 5.2, 5.4, 5.6}, 1}),
    [](const ::testing::TestParamInfo<TickCase> &info) { return std::string(info.param.name); });

// A single series named "a" of three points, x from 0 to 2 and y from 0 to -10, which each test
// then alters or extends.
Plot one_curve() {
    Plot p;
    p.id = "p1";
    p.title = "t";
    p.x.label = "Angle (deg)";
    p.y.label = "Amplitude (dB)";
    p.series.push_back({"a", {{0, 0}, {1, -3}, {2, -10}}, 0, Dash::Solid, false, false});
    return p;
}

// rfind from position 0 can only match at the start, so this checks that the output opens with the
// plot's svg tag and its id. One curve gets no legend entry; a second series makes both names
// appear once.
TEST(Svg, LegendOnlyWithSeveralCurves) {
    Plot p = one_curve();
    std::string svg = render_plot(p);
    EXPECT_EQ(svg.rfind("<svg class=\"plot\" id=\"p1\"", 0), 0U);
    EXPECT_EQ(count(svg, "<polyline"), 1U);
    EXPECT_EQ(count(svg, ">a</text>"), 0U);
    EXPECT_NE(svg.find(">Angle (deg)</text>"), std::string::npos);
    EXPECT_NE(svg.find(">Amplitude (dB)</text>"), std::string::npos);

    p.series.push_back({"b", {{0, -1}, {2, -2}}, 1, Dash::Dashed, false, false});
    svg = render_plot(p);
    EXPECT_EQ(count(svg, ">a</text>"), 1U);
    EXPECT_EQ(count(svg, ">b</text>"), 1U);
    EXPECT_EQ(count(svg, "<polyline"), 2U);
}

// The two NaN points split the seven points into runs {0, 1}, {3, 4} and {6}: the two runs of two
// become polylines and the lone last point becomes the one circle. Neither spelling of NaN may
// leak into the coordinates.
TEST(Svg, ValueWithoutNumberLeavesAGap) {
    Plot p = one_curve();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    p.series[0].points = {{0, 0}, {1, -3}, {2, nan}, {3, -10}, {4, -12}, {5, nan}, {6, -20}};
    const std::string svg = render_plot(p);
    EXPECT_EQ(count(svg, "<polyline"), 2U);
    // The lone point after the last gap is a dot.
    EXPECT_EQ(count(svg, "<circle"), 1U);
    EXPECT_EQ(svg.find("NaN"), std::string::npos);
    EXPECT_EQ(svg.find("nan"), std::string::npos);
}

// With every point NaN there is nothing to draw, so the plot states that instead; the last line
// checks that a drawable plot never carries the message.
TEST(Svg, NothingToDrawIsSaid) {
    Plot p = one_curve();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    p.series[0].points = {{0, nan}, {1, nan}};
    const std::string svg = render_plot(p);
    EXPECT_EQ(count(svg, "<polyline"), 0U);
    EXPECT_NE(svg.find(">no value that can be drawn</text>"), std::string::npos);
    EXPECT_EQ(render_plot(one_curve()).find("no value that can be drawn"), std::string::npos);
}

// The test expects whole-number labels on the y range 0 to -10 and one-decimal labels on the x
// range 0 to 2, each wrapped as the text content of an element.
TEST(Svg, RoundTickLabels) {
    Plot p = one_curve();
    const std::string svg = render_plot(p);
    for (const char *label :
         {">0</text>", ">-2</text>", ">-10</text>", ">0.0</text>", ">2.0</text>"}) {
        EXPECT_NE(svg.find(label), std::string::npos) << label;
    }
}

// The marker's label must come out escaped, and the marker at -500, far below the frame, must
// still have its label written.
TEST(Svg, MarkersAndBandsAreLabelled) {
    Plot p = one_curve();
    p.markers.push_back({{1.0, -3.0}, "-3 dB <here>", 1, false});
    p.markers.push_back({{1.5, -500.0}, "below the frame", 2, false});
    p.bands.push_back({0.0, 0.5, "dark"});
    const std::string svg = render_plot(p);
    EXPECT_NE(svg.find(">-3 dB &lt;here&gt;</text>"), std::string::npos);
    EXPECT_NE(svg.find(">below the frame</text>"), std::string::npos);
    EXPECT_NE(svg.find(">dark</text>"), std::string::npos);
}

// The y of every <text class="key"> element and the bottom of the data frame.
std::vector<double> key_rows(const std::string &svg) {
    // For each class="key" attribute, this steps back to its enclosing <text tag and parses the y
    // attribute that follows it; the 4 skips the space, the y, the equals sign and the quote.
    std::vector<double> ys;
    for (auto at = svg.find("class=\"key\""); at != std::string::npos;
         at = svg.find("class=\"key\"", at + 1)) {
        const auto tag = svg.rfind("<text", at);
        const auto y = svg.find(" y=\"", tag) + 4;
        ys.push_back(std::stod(svg.substr(y, svg.find('"', y) - y)));
    }
    return ys;
}

TEST(Svg, MarkerLabelsSitInAKeyBelowTheFrame) {
    Plot p = one_curve();
    // Three markers at nearly one point: labelled in place they would overlap.
    p.markers.push_back({{1.0, -3.0}, "half-power points", 1, false});
    p.markers.push_back({{1.01, -3.1}, "first null", 2, false});
    p.markers.push_back({{1.02, -3.2}, "first sidelobe", 3, false});
    p.markers.push_back({{1.0, -3.0}, "", 1, false}); // unlabelled: no key line
    p.bands.push_back({0.0, 0.5, "shaded"});
    const std::string svg = render_plot(p);
    const std::vector<double> ys = key_rows(svg);
    // Three labelled markers and the band make four key rows; the unlabelled marker adds none.
    ASSERT_EQ(ys.size(), 4U);
    // The frame is the rect with stroke #333333; its bottom edge is y + height.
    const auto frame = svg.find("fill=\"none\" stroke=\"#333333\"");
    const auto tag = svg.rfind("<rect", frame);
    const auto number = [&](const std::string &attribute) {
        const auto at = svg.find(" " + attribute + "=\"", tag) + attribute.size() + 3;
        return std::stod(svg.substr(at, svg.find('"', at) - at));
    };
    const double bottom = number("y") + number("height");
    for (std::size_t i = 0; i < ys.size(); ++i) {
        // Each key row must clear the frame's bottom by more than 30 and lie at least 14 below the
        // row before it.
        EXPECT_GT(ys[i], bottom + 30.0) << "below the tick labels and the axis label";
        if (i > 0) {
            EXPECT_GE(ys[i] - ys[i - 1], 14.0) << "one line each";
        }
    }
}

// A long table keeps its extremes at screen resolution: 100000 rows of a smooth curve
// with one deep, one-row null and one one-row spike.
TEST(Svg, ScreenResolutionKeepsEveryColumnsExtremes) {
    Plot p;
    p.id = "long";
    p.x.label = "x";
    p.y.label = "y";
    p.y.min = -100.0;
    p.y.max = 20.0; // round ends: the frame runs from -100 to 20
    Series s{"", {}, 0, Dash::Solid, false, false};
    constexpr std::size_t rows = 100000;
    for (std::size_t i = 0; i < rows; ++i) {
        // The sine moves between -25 and -15 over the whole table, so only the two single rows set
        // below reach -100 and 20.
        double y = -20.0 + 5.0 * std::sin(static_cast<double>(i) * 1e-4);
        if (i == 31415) y = -100.0;
        if (i == 77777) y = 20.0;
        s.points.push_back({static_cast<double>(i), y});
    }
    p.series.push_back(std::move(s));
    const std::string svg = render_plot(p);
    const auto from = svg.find("<polyline");
    ASSERT_NE(from, std::string::npos);
    const std::string points = svg.substr(from, svg.find("/>", from) - from);
    // Each point is written as x,y, so the commas count the points kept after thinning to screen
    // resolution.
    const std::size_t count =
        static_cast<std::size_t>(std::count(points.begin(), points.end(), ','));
    EXPECT_LE(count, 4U * static_cast<std::size_t>(p.width)) << "at most four points a column";
    // The null and the spike reach the frame's bottom and top edges.
    const auto frame = svg.find("fill=\"none\" stroke=\"#333333\"");
    const auto tag = svg.rfind("<rect", frame);
    const auto attribute = [&](const std::string &name) {
        const auto at = svg.find(" " + name + "=\"", tag) + name.size() + 3;
        return svg.substr(at, svg.find('"', at) - at);
    };
    const double top = std::stod(attribute("y"));
    const double bottom = top + std::stod(attribute("height"));
    // coordinate formats numbers as the renderer does. With y fixed from -100 to 20, the null must
    // land on the frame's bottom y and the spike on its top y.
    EXPECT_NE(points.find("," + coordinate(top)), std::string::npos);
    EXPECT_NE(points.find("," + coordinate(bottom)), std::string::npos);
}

// The eight names are at most 36 characters long ("number zero" is the longest). The check allows
// 6.6 width units per character, so each entry's left x plus 6.6 times 36 must stay within the
// plot's width plus 1.
TEST(Svg, LegendWrapsToTheWidth) {
    Plot p = one_curve();
    p.series.front().name = "a curve with a long name number zero";
    for (int k = 1; k < 8; ++k)
        p.series.push_back({"a curve with a long name number " + std::to_string(k),
                            {{0, -1.0 * k}, {2, -2.0 * k}},
                            static_cast<std::size_t>(k),
                            Dash::Solid,
                            false,
                            false});
    const std::string svg = render_plot(p);
    // Every legend text ends inside the plot's width.
    for (auto at = svg.find(">a curve with"); at != std::string::npos;
         at = svg.find(">a curve with", at + 1)) {
        const auto tag = svg.rfind("<text", at);
        const auto x = svg.find(" x=\"", tag) + 4;
        const double left = std::stod(svg.substr(x, svg.find('"', x) - x));
        EXPECT_LE(left + 6.6 * 36.0, p.width + 1.0);
    }
}

// The series "r" has its last flag set and is drawn against y2, which has no limits given. Its
// 3000 label must appear alongside the -10 of the left axis.
TEST(Svg, SecondAxisHasItsOwnTicks) {
    Plot p = one_curve();
    p.y2 = Axis{"Radius (length units)", std::nullopt, std::nullopt, std::nullopt};
    p.series.push_back({"r", {{0, 1000}, {2, 3000}}, 1, Dash::Dashed, false, true});
    const std::string svg = render_plot(p);
    EXPECT_NE(svg.find(">Radius (length units)</text>"), std::string::npos);
    EXPECT_NE(svg.find(">3000</text>"), std::string::npos);
    EXPECT_NE(svg.find(">-10</text>"), std::string::npos);
}

TEST(Svg, EscapesText) {
    // A value that rounds to zero prints without a minus sign; -1.005 at one decimal prints as
    // -1.0.
    EXPECT_EQ(escape("a<b & \"c\">"), "a&lt;b &amp; &quot;c&quot;&gt;");
    EXPECT_EQ(fixed(-0.0001, 2), "0.00");
    EXPECT_EQ(fixed(-1.005, 1), "-1.0");
}

} // namespace
} // namespace ringfocus::report::test
