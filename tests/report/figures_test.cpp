// Figures read off a pattern, on the pattern of a uniformly lit circular aperture,
// 2 J1(pi U) / (pi U), whose half-power width, first null and first sidelobe are known.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "figures.hpp"

namespace ringfocus::report::test {
namespace {

constexpr double pi = 3.14159265358979323846;

double uniform(double u) {
    const double x = pi * std::fabs(u);
    return x == 0.0 ? 1.0 : 2.0 * std::cyl_bessel_j(1.0, x) / x;
}

double uniform_db(double u) {
    return 20.0 * std::log10(std::fabs(uniform(u)));
}

// A root of f in [a, b], f(a) and f(b) of opposite signs.
template <typename Function> double bisect(Function f, double a, double b) {
    const bool rising = f(a) < 0.0;
    for (int i = 0; i < 200; ++i) {
        const double m = (a + b) / 2.0;
        if ((f(m) < 0.0) == rising) {
            a = m;
        } else {
            b = m;
        }
    }
    return (a + b) / 2.0;
}

// The references, computed here.
struct Reference {
    double half_power_width, first_null, sidelobe_at, sidelobe_db;
};

Reference reference() {
    Reference r{};
    const double half = bisect([](double u) { return uniform(u) - std::sqrt(0.5); }, 0.3, 0.7);
    r.half_power_width = 2.0 * half;
    r.first_null = bisect([](double u) { return uniform(u); }, 1.0, 1.4);
    // The sidelobe's peak: where the slope of the pattern vanishes between the first two
    // nulls (central difference of the amplitude).
    r.sidelobe_at = bisect([](double u) { return uniform(u + 1e-6) - uniform(u - 1e-6); },
                           r.first_null + 0.05, 2.0);
    r.sidelobe_db = uniform_db(r.sidelobe_at);
    return r;
}

TEST(PatternFigures, ReferencesAreTheKnownOnes) {
    const Reference r = reference();
    EXPECT_NEAR(r.half_power_width / 2.0, 0.5145, 5e-4);
    EXPECT_NEAR(r.first_null, 1.2197, 5e-4);
    EXPECT_NEAR(r.sidelobe_db, -17.57, 5e-3);
}

struct Table {
    std::string name;
    double start, stop, step;
    int db_decimals;  // the listing's rounding of the values (-1: none)
    double tolerance; // on the abscissae
    double db_tolerance;
};

void PrintTo(const Table &c, std::ostream *os) {
    *os << c.name;
}

class UniformAperture : public ::testing::TestWithParam<Table> {};

TEST_P(UniformAperture, FiguresMatchTheReference) {
    const Table &t = GetParam();
    std::vector<double> x, db;
    const int n = static_cast<int>(std::floor((t.stop - t.start) / t.step + 0.5)) + 1;
    for (int i = 0; i < n; ++i) {
        const double u = t.start + i * t.step;
        double v = uniform_db(u);
        if (t.db_decimals >= 0) {
            const double k = std::pow(10.0, t.db_decimals);
            v = std::round(v * k) / k;
        }
        x.push_back(u);
        db.push_back(v);
    }
    const Reference r = reference();
    const PatternFigures f = pattern_figures(x, db);
    ASSERT_TRUE(f.peak_db.has_value());
    EXPECT_NEAR(*f.peak_db, 0.0, 1e-9);
    ASSERT_TRUE(f.half_power_width.has_value());
    EXPECT_NEAR(*f.half_power_width, r.half_power_width, 2.0 * t.tolerance);
    ASSERT_TRUE(f.first_null.has_value());
    EXPECT_NEAR(*f.first_null, r.first_null, t.tolerance);
    ASSERT_TRUE(f.sidelobe_db.has_value());
    EXPECT_NEAR(*f.sidelobe_db, r.sidelobe_db, t.db_tolerance);
    ASSERT_TRUE(f.sidelobe_at.has_value());
    EXPECT_NEAR(*f.sidelobe_at, r.sidelobe_at, 4.0 * t.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    PatternFigures, UniformAperture,
    ::testing::Values(Table{"Fine", 0.0, 3.0, 0.01, -1, 1e-3, 0.005},
                      // As the U-space table prints it: three decimals of dB.
                      Table{"FineRounded", 0.0, 3.0, 0.01, 3, 1e-3, 0.005},
                      // Two decimals of dB on a very fine step: runs of equal values near the axis.
                      Table{"RoundedPlateaus", 0.0, 3.0, 0.001, 2, 1e-3, 0.01},
                      // Both sides of the axis, read on |U|.
                      Table{"Symmetric", -3.0, 3.0, 0.02, 3, 2e-3, 0.01},
                      // Listed from the far end toward the axis.
                      Table{"Descending", 3.0, 0.0, -0.02, 3, 2e-3, 0.01},
                      // A coarse table still gives the figures to a fraction of its step.
                      Table{"Coarse", 0.0, 5.0, 0.1, 3, 0.01, 0.1}),
    [](const ::testing::TestParamInfo<Table> &info) { return info.param.name; });

// What a table does not cover is not given.
TEST(PatternFigures, OnlyWhatTheTableCovers) {
    const auto figures = [](double start, double stop, double step) {
        std::vector<double> x, db;
        for (double u = start; u <= stop + 1e-9; u += step) {
            x.push_back(u);
            db.push_back(uniform_db(u));
        }
        return pattern_figures(x, db);
    };
    const PatternFigures off_axis = figures(2.0, 3.0, 0.1);
    EXPECT_FALSE(off_axis.peak_db);
    EXPECT_FALSE(off_axis.half_power_width);
    EXPECT_FALSE(off_axis.first_null);

    const PatternFigures beam_top = figures(0.0, 0.4, 0.05);
    EXPECT_TRUE(beam_top.peak_db);
    EXPECT_FALSE(beam_top.half_power_width);

    const PatternFigures main_beam = figures(0.0, 1.0, 0.05);
    EXPECT_TRUE(main_beam.half_power_width);
    EXPECT_FALSE(main_beam.first_null);

    // Past the null but not past the sidelobe's peak (about 1.63).
    const PatternFigures to_null = figures(0.0, 1.5, 0.05);
    EXPECT_TRUE(to_null.first_null);
    EXPECT_FALSE(to_null.sidelobe_db);
}

TEST(PatternFigures, ARowWithoutValueEndsTheReading) {
    std::vector<double> x, db;
    for (int i = 0; i <= 30; ++i) {
        x.push_back(i * 0.1);
        db.push_back(i == 10 ? std::numeric_limits<double>::quiet_NaN() : uniform_db(i * 0.1));
    }
    const PatternFigures f = pattern_figures(x, db);
    EXPECT_TRUE(f.half_power_width);
    EXPECT_FALSE(f.first_null);
}

// The -240 dB floor of the U-space table at an exact null.
TEST(PatternFigures, FloorAtTheNull) {
    const std::vector<double> x{0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0};
    const std::vector<double> db{0.0, -3.0, -12.0, -240.0, -20.0, -18.0, -25.0};
    const PatternFigures f = pattern_figures(x, db);
    ASSERT_TRUE(f.first_null);
    EXPECT_NEAR(*f.first_null, 1.5, 1e-6);
    ASSERT_TRUE(f.sidelobe_db);
    EXPECT_GE(*f.sidelobe_db, -18.0);
    EXPECT_LT(*f.sidelobe_db, -17.0);
}

// A table whose first sidelobe is not its highest: each lobe's neighbours lie
// symmetrically about its row, so the lobe peaks exactly at the row.
TEST(PatternFigures, PeakSidelobeIsTheHighestNotTheFirst) {
    const std::vector<double> x{0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5, 5.0};
    const std::vector<double> db{0.0,   -2.0,  -20.0, -50.0, -40.8, -50.0,
                                 -45.0, -31.1, -45.0, -60.0, -35.0};
    const PatternFigures f = pattern_figures(x, db);
    ASSERT_TRUE(f.sidelobe_db && f.peak_sidelobe_db);
    EXPECT_NEAR(*f.sidelobe_at, 2.0, 1e-12);
    EXPECT_NEAR(*f.sidelobe_db, -40.8, 1e-12);
    EXPECT_NEAR(*f.peak_sidelobe_at, 3.5, 1e-12);
    EXPECT_NEAR(*f.peak_sidelobe_db, -31.1, 1e-12);
    // The rising last row is no lobe: nothing follows it.
}

struct ContentCase {
    std::string name;
    std::vector<double> db;
    PatternContent content;
};

void PrintTo(const ContentCase &c, std::ostream *os) {
    *os << c.name;
}

class Content : public ::testing::TestWithParam<ContentCase> {};

TEST_P(Content, TellsValuesFromNoneAndFromNoField) {
    EXPECT_EQ(pattern_content(GetParam().db), GetParam().content);
}

constexpr double nan_db = std::numeric_limits<double>::quiet_NaN();
constexpr double minus_inf = -std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    PatternFigures, Content,
    ::testing::Values(
        ContentCase{"Values", {0.0, -3.0, -240.0}, PatternContent::Values},
        ContentCase{"AllNaN", {nan_db, nan_db}, PatternContent::NoValue},
        ContentCase{"AllMinusInfinity", {minus_inf, minus_inf}, PatternContent::NoValue},
        ContentCase{"Empty", {}, PatternContent::NoValue},
        ContentCase{"AllAtTheFloor", {-240.0, -240.0, nan_db}, PatternContent::NoField}),
    [](const ::testing::TestParamInfo<ContentCase> &info) { return info.param.name; });

} // namespace
} // namespace ringfocus::report::test
