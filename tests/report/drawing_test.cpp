// The cross-section's key coordinates on designs solved by the program's library.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "drawing.hpp"
#include "ringfocus/geometry/design.hpp"
#include "ringfocus/geometry/profile.hpp"
#include "ringfocus/analysis/solve.hpp"

namespace ringfocus::report::test {
namespace {

struct Inputs {
    std::string name;
    float F, D, Ds, fd_answer;
};

struct Solved {
    Design design;
    SubreflectorProfile profile;
    RootSearch how = RootSearch::Converged;
};

Solved solve(const Inputs &in) {
    const SolvedDesign solved = solve_design(DesignInput{in.F, in.D, in.Ds, in.fd_answer});
    return {solved.design, solved.profile, solved.search};
}

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

void PrintTo(const Inputs &c, std::ostream *os) {
    *os << c.name;
}

class CrossSectionOf : public ::testing::TestWithParam<Inputs> {};

TEST_P(CrossSectionOf, EdgeRaysMeetTheReflectorEdges) {
    const Solved s = solve(GetParam());
    ASSERT_EQ(s.how, RootSearch::Converged);
    const Design &g = s.design;
    const CrossSection c = cross_section(g, s.profile, 9);
    const double D = g.D, Ds = g.Ds;
    const double tol = 2e-4 * D;

    ASSERT_EQ(c.rays.size(), 9U);
    EXPECT_FALSE(unsound(c, g).has_value());

    // The ray along the axis: the subreflector's point on the axis, the outer edge.
    const Ray &axial = c.rays.front();
    EXPECT_TRUE(axial.edge);
    EXPECT_NEAR(axial.subreflector.x, 0.0, tol);
    EXPECT_NEAR(axial.subreflector.y, static_cast<double>(g.vf) + g.fs, 1e-3 * D);
    EXPECT_NEAR(axial.main_reflector.x, D / 2.0, tol);
    EXPECT_NEAR(axial.main_reflector.y, g.depth, 1e-3 * D);
    EXPECT_NEAR(axial.aperture.x, D / 2.0, tol);

    // The ray over the rim: it crosses the axis and reaches the inner edge, the vertex.
    const Ray &rim = c.rays.back();
    EXPECT_TRUE(rim.edge);
    EXPECT_NEAR(rim.subreflector.x, -Ds / 2.0, tol);
    EXPECT_NEAR(rim.main_reflector.x, Ds / 2.0, tol);
    EXPECT_NEAR(rim.main_reflector.y, 0.0, 1e-3 * D);

    // The main reflector runs from the vertex to the outer edge.
    EXPECT_NEAR(c.main_reflector.front().x, Ds / 2.0, 1e-9);
    EXPECT_NEAR(c.main_reflector.front().y, 0.0, 1e-9);
    EXPECT_NEAR(c.main_reflector.back().x, D / 2.0, 1e-9);
    EXPECT_NEAR(c.main_reflector.back().y, g.depth, 1e-3 * D);

    // Feed on the axis at the main vertex to feed distance; the focus d + Ds/2 from the
    // axis; the subreflector table from the axis to the rim.
    EXPECT_EQ(c.feed.x, 0.0);
    EXPECT_NEAR(c.feed.y, g.vf, 1e-6);
    EXPECT_NEAR(c.focus.x, -(static_cast<double>(g.d) + Ds / 2.0), 1e-6);
    EXPECT_NEAR(c.focus.y, c.aperture_h, 1e-12);
    EXPECT_EQ(c.subreflector.size(), 201U);

    // Every ray meets the subreflector where the profile table says and travels as far
    // from the feed to the aperture plane as the others (both reflectors focus it), and
    // the subreflector sends it along the line from the focus.
    double path0 = 0.0;
    for (std::size_t j = 0; j < c.rays.size(); ++j) {
        const Ray &r = c.rays[j];
        EXPECT_GT(r.main_reflector.x, Ds / 2.0 - tol);
        EXPECT_LT(r.main_reflector.x, D / 2.0 + tol);
        const double path = distance(r.feed, r.subreflector) +
                            distance(r.subreflector, r.main_reflector) +
                            distance(r.main_reflector, r.aperture);
        if (j == 0) path0 = path;
        EXPECT_NEAR(path, path0, 1e-3 * D) << "ray " << j;
        const Point a{r.subreflector.x - c.focus.x, r.subreflector.y - c.focus.y};
        const Point b{r.main_reflector.x - c.focus.x, r.main_reflector.y - c.focus.y};
        EXPECT_NEAR(a.x * b.y - a.y * b.x, 0.0, 1e-3 * D * D) << "ray " << j;
        EXPECT_EQ(r.aperture.y, c.aperture_h);
    }
    // The enlarged view is never drawn at a smaller scale than the whole view.
    EXPECT_GE(drawing_scale(c, g, View::Detail), drawing_scale(c, g, View::Whole));

    // The aperture radii grow from the inner edge outward as the rays leave the axis.
    for (std::size_t j = 1; j < c.rays.size(); ++j)
        EXPECT_LT(c.rays[j].main_reflector.x, c.rays[j - 1].main_reflector.x);
}

INSTANTIATE_TEST_SUITE_P(
    Drawing, CrossSectionOf,
    ::testing::Values(Inputs{"Worked", 10.0F, 30.0F, 3.0F, 0.4F},
                      Inputs{"Shallow", 10.0F, 20.0F, 3.0F, 0.4F},
                      Inputs{"Example", 12.0F, 36.0F, 4.0F, 0.4F},
                      Inputs{"AngleAnswer", 12.0F, 36.0F, 4.5F, -120.0F},
                      Inputs{"PositiveEccentricity", 24.0F, 60.0F, 6.0F, -100.0F}),
    [](const ::testing::TestParamInfo<Inputs> &info) { return info.param.name; });

TEST(Drawing, FallbackDesignIsNotDrawn) {
    // The axis offset of this design is not bracketed: d = 3 Ds is no solution.
    const Solved s = solve({"", 23.7F, 110.6F, 5.79F, 0.44F});
    ASSERT_EQ(s.how, RootSearch::NotBracketed);
    EXPECT_TRUE(unsound(cross_section(s.design, s.profile), s.design).has_value());
}

TEST(Drawing, SvgShowsTheDimensionsAsListed) {
    const Solved s = solve({"", 10.0F, 30.0F, 3.0F, 0.4F});
    const CrossSection c = cross_section(s.design, s.profile);
    const DrawingLabels labels{"7.2920", "2.0501", "0.61683", "30.0000", "3.0000"};
    for (const View view : {View::Whole, View::Detail}) {
        const std::string svg = render_drawing(c, s.design, labels, "d1-drawing", view);
        EXPECT_EQ(svg.rfind("<svg class=\"drawing\" id=\"d1-drawing\"", 0), 0U);
        EXPECT_NE(svg.find(">2.0501</text>"), std::string::npos);
        EXPECT_NE(svg.find(">axis offset d = 0.61683</text>"), std::string::npos);
        EXPECT_NE(svg.find(">Ds = 3.0000</text>"), std::string::npos);
        EXPECT_EQ(svg.find("nan"), std::string::npos);
        EXPECT_EQ(svg.substr(svg.size() - 6), "</svg>");
    }
    const std::string whole = render_drawing(c, s.design, labels, "d1-drawing", View::Whole);
    EXPECT_NE(whole.find(">7.2920</text>"), std::string::npos);
    EXPECT_NE(whole.find(">D = 30.0000</text>"), std::string::npos);
}

// The names of the symbols sit in a key below the drawing, not on it; lengths carry the
// run's unit once it is known.
TEST(Drawing, SymbolsAreNamedInAKeyAndLengthsCarryTheUnit) {
    const Solved s = solve({"", 10.0F, 30.0F, 3.0F, 0.4F});
    const CrossSection c = cross_section(s.design, s.profile);
    const DrawingLabels labels{"7.2920", "2.0501", "0.61683", "30.0000", "3.0000", "in"};
    for (const View view : {View::Whole, View::Detail}) {
        const std::string svg = render_drawing(c, s.design, labels, "d", view);
        const auto height_at = svg.find(" height=\"") + 9;
        const double height =
            std::stod(svg.substr(height_at, svg.find('"', height_at) - height_at));
        for (const char *name : {"aperture plane", "focal ring", "feed", "edge rays"}) {
            const auto at = svg.find(std::string(">") + name + "</text>");
            ASSERT_NE(at, std::string::npos) << name;
            const auto tag = svg.rfind("<text", at);
            EXPECT_NE(svg.substr(tag, at - tag).find("class=\"key\""), std::string::npos) << name;
            const auto y = svg.find(" y=\"", tag) + 4;
            EXPECT_GT(std::stod(svg.substr(y, svg.find('"', y) - y)), height - 40.0) << name;
        }
        EXPECT_NE(svg.find(">Ds = 3.0000 in</text>"), std::string::npos);
        EXPECT_NE(svg.find(">axis offset d = 0.61683 in</text>"), std::string::npos);
        EXPECT_NE(svg.find(" in</text>"), std::string::npos);
    }
}

} // namespace
} // namespace ringfocus::report::test
