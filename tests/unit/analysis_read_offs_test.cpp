// Read-offs of a pattern, on the pattern of a uniformly lit circular aperture,
// 2 J1(pi U) / (pi U), whose beamwidths, first null and first sidelobe are known.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ringfocus/analysis/read_offs.hpp"

namespace ringfocus::test {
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
    double half_power_width, width_10db, first_null, sidelobe_at, sidelobe_db;
};

Reference reference() {
    Reference r{};
    const double half = bisect([](double u) { return uniform(u) - std::sqrt(0.5); }, 0.3, 0.7);
    r.half_power_width = 2.0 * half;
    r.width_10db = 2.0 * bisect([](double u) { return uniform(u) - std::sqrt(0.1); }, 0.5, 1.2);
    r.first_null = bisect([](double u) { return uniform(u); }, 1.0, 1.4);
    // The sidelobe's peak: where the slope of the pattern vanishes between the first two
    // nulls (central difference of the amplitude).
    r.sidelobe_at = bisect([](double u) { return uniform(u + 1e-6) - uniform(u - 1e-6); },
                           r.first_null + 0.05, 2.0);
    r.sidelobe_db = uniform_db(r.sidelobe_at);
    return r;
}

TEST(PatternReadOffs, ReferencesAreTheKnownOnes) {
    const Reference r = reference();
    // In u = pi U: half-power at 1.6163, first null at 3.8317, first sidelobe -17.57 dB at
    // 5.1356.
    EXPECT_NEAR(pi * r.half_power_width / 2.0, 1.6163, 5e-4);
    EXPECT_NEAR(pi * r.first_null, 3.8317, 5e-4);
    EXPECT_NEAR(pi * r.sidelobe_at, 5.1356, 5e-4);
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
    const PatternReadOffs f = pattern_read_offs(x, db);
    ASSERT_TRUE(f.peak_db.value.has_value());
    EXPECT_NEAR(*f.peak_db.value, 0.0, 1e-9);
    ASSERT_TRUE(f.half_power_beamwidth.value.has_value());
    EXPECT_NEAR(*f.half_power_beamwidth.value, r.half_power_width, 2.0 * t.tolerance);
    ASSERT_TRUE(f.beamwidth_10db.value.has_value());
    EXPECT_NEAR(*f.beamwidth_10db.value, r.width_10db, 2.0 * t.tolerance);
    ASSERT_TRUE(f.first_null.value.has_value());
    EXPECT_NEAR(*f.first_null.value, r.first_null, t.tolerance);
    ASSERT_TRUE(f.first_sidelobe_db.value.has_value());
    EXPECT_NEAR(*f.first_sidelobe_db.value, r.sidelobe_db, t.db_tolerance);
    ASSERT_TRUE(f.first_sidelobe_at.value.has_value());
    EXPECT_NEAR(*f.first_sidelobe_at.value, r.sidelobe_at, 4.0 * t.tolerance);
    // The beam of a symmetric pattern points along the axis.
    ASSERT_TRUE(f.pointing.value.has_value());
    EXPECT_NEAR(*f.pointing.value, 0.0, t.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    PatternReadOffs, UniformAperture,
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

// A pattern tabulated from start to stop (inclusive) by step.
struct Tabulated {
    std::vector<double> x, db;
};

template <typename Function>
Tabulated tabulate(Function db_of, double start, double stop, double step) {
    Tabulated t;
    const int n = static_cast<int>(std::floor((stop - start) / step + 0.5)) + 1;
    for (int i = 0; i < n; ++i) {
        t.x.push_back(start + i * step);
        t.db.push_back(db_of(t.x.back()));
    }
    return t;
}

// The parabolic taper (1 - r^2) of the tapered family, 8 J2(pi U) / (pi U)^2: its first
// null is the first zero of J2 (pi U = 5.1356) and its first sidelobe the published
// -24.6 dB; its half-power width is found here by bisection.
TEST(PatternReadOffs, ParabolicTaperGivesItsPublishedFigures) {
    const auto taper = [](double u) {
        const double x = pi * std::fabs(u);
        return x == 0.0 ? 1.0 : 8.0 * std::cyl_bessel_j(2.0, x) / (x * x);
    };
    const auto taper_db = [&taper](double u) { return 20.0 * std::log10(std::fabs(taper(u))); };
    const double half = bisect([&taper](double u) { return taper(u) - std::sqrt(0.5); }, 0.3, 0.9);
    const Tabulated t = tabulate(taper_db, 0.0, 3.0, 0.01);
    const PatternReadOffs f = pattern_read_offs(t.x, t.db);
    ASSERT_TRUE(f.half_power_beamwidth.value && f.first_null.value && f.first_sidelobe_db.value);
    EXPECT_NEAR(*f.half_power_beamwidth.value, 2.0 * half, 2e-3);
    EXPECT_NEAR(pi * *f.first_null.value, 5.1356, 3e-3);
    EXPECT_NEAR(*f.first_sidelobe_db.value, -24.6, 0.06);
}

// What a table does not cover has no value, and says why.
struct Coverage {
    std::string name;
    double start, stop;
    const ReadOff PatternReadOffs::*given;   // the last figure the table reaches
    const ReadOff PatternReadOffs::*missing; // the next one
    std::string_view reason;
};

void PrintTo(const Coverage &c, std::ostream *os) {
    *os << c.name;
}

class Covers : public ::testing::TestWithParam<Coverage> {};

TEST_P(Covers, OnlyWhatTheTableReaches) {
    const Coverage &c = GetParam();
    const PatternReadOffs f = pattern_read_offs(tabulate(uniform_db, c.start, c.stop, 0.05).x,
                                                tabulate(uniform_db, c.start, c.stop, 0.05).db);
    if (c.given != nullptr) {
        EXPECT_TRUE((f.*c.given).value);
        EXPECT_TRUE((f.*c.given).reason.empty());
    }
    EXPECT_FALSE((f.*c.missing).value);
    EXPECT_EQ((f.*c.missing).reason, c.reason);
}

INSTANTIATE_TEST_SUITE_P(
    PatternReadOffs, Covers,
    ::testing::Values(
        Coverage{"OffAxis", 2.0, 3.0, nullptr, &PatternReadOffs::peak_db,
                 "the pattern does not reach the axis"},
        Coverage{"BeamTop", 0.0, 0.4, &PatternReadOffs::peak_db,
                 &PatternReadOffs::half_power_beamwidth,
                 "the pattern ends before the beam falls 3 dB"},
        Coverage{"ToHalfPower", 0.0, 0.7, &PatternReadOffs::half_power_beamwidth,
                 &PatternReadOffs::beamwidth_10db, "the pattern ends before the beam falls 10 dB"},
        Coverage{"MainBeam", 0.0, 1.0, &PatternReadOffs::beamwidth_10db,
                 &PatternReadOffs::first_null, "the pattern ends before the first null"},
        // Past the null but not past the sidelobe's peak (about 1.63).
        Coverage{"ToNull", 0.0, 1.5, &PatternReadOffs::first_null,
                 &PatternReadOffs::first_sidelobe_db,
                 "the pattern ends before the first sidelobe's peak"},
        // Without a cross-polar table there is no cross-polar figure.
        Coverage{"NoCrossPolar", 0.0, 3.0, &PatternReadOffs::peak_sidelobe_db,
                 &PatternReadOffs::peak_cross_polar_db, "no cross-polar row has a value"}),
    [](const ::testing::TestParamInfo<Coverage> &info) { return info.param.name; });

TEST(PatternReadOffs, ARowWithoutValueEndsTheReading) {
    Tabulated t = tabulate(uniform_db, 0.0, 3.0, 0.1);
    t.db[10] = std::numeric_limits<double>::quiet_NaN();
    const PatternReadOffs f = pattern_read_offs(t.x, t.db);
    EXPECT_TRUE(f.half_power_beamwidth.value);
    EXPECT_FALSE(f.first_null.value);
}

// The -240 dB floor of the U-space table at an exact null.
TEST(PatternReadOffs, FloorAtTheNull) {
    const std::vector<double> x{0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0};
    const std::vector<double> db{0.0, -3.0, -12.0, -240.0, -20.0, -18.0, -25.0};
    const PatternReadOffs f = pattern_read_offs(x, db);
    ASSERT_TRUE(f.first_null.value);
    EXPECT_NEAR(*f.first_null.value, 1.5, 1e-6);
    ASSERT_TRUE(f.first_sidelobe_db.value);
    EXPECT_GE(*f.first_sidelobe_db.value, -18.0);
    EXPECT_LT(*f.first_sidelobe_db.value, -17.0);
}

// A table whose first sidelobe is not its highest: each lobe's neighbours lie
// symmetrically about its row, so the lobe peaks exactly at the row.
TEST(PatternReadOffs, PeakSidelobeIsTheHighestNotTheFirst) {
    const std::vector<double> x{0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5, 5.0};
    const std::vector<double> db{0.0,   -2.0,  -20.0, -50.0, -40.8, -50.0,
                                 -45.0, -31.1, -45.0, -60.0, -35.0};
    const PatternReadOffs f = pattern_read_offs(x, db);
    ASSERT_TRUE(f.first_sidelobe_db.value && f.peak_sidelobe_db.value);
    EXPECT_NEAR(*f.first_sidelobe_at.value, 2.0, 1e-12);
    EXPECT_NEAR(*f.first_sidelobe_db.value, -40.8, 1e-12);
    EXPECT_NEAR(*f.peak_sidelobe_at.value, 3.5, 1e-12);
    EXPECT_NEAR(*f.peak_sidelobe_db.value, -31.1, 1e-12);
    // The rising last row is no lobe: nothing follows it.
}

// Both sides of a table formed in double precision differ in their last digits (the row at
// -1.95 is not the row at +1.95): read on |x|, they are one row, and the figures are those
// of one side.
TEST(PatternReadOffs, BothSidesFoldOntoOneRow) {
    std::vector<double> x, db, one_side_x, one_side_db;
    for (int i = 0; i <= 300; ++i) {
        const double u = -3.0 + i * 0.02; // -3 + 0.02 i is not exactly symmetric about 0
        x.push_back(u);
        db.push_back(uniform_db(u));
        if (i >= 150) {
            one_side_x.push_back(u);
            one_side_db.push_back(uniform_db(u));
        }
    }
    const PatternReadOffs both = pattern_read_offs(x, db);
    const PatternReadOffs one = pattern_read_offs(one_side_x, one_side_db);
    ASSERT_TRUE(both.first_null.value && one.first_null.value);
    // Equal to one unit of their rounding.
    EXPECT_NEAR(*both.half_power_beamwidth.value, *one.half_power_beamwidth.value, 1.01e-4);
    EXPECT_NEAR(*both.first_null.value, *one.first_null.value, 1.01e-4);
    EXPECT_NEAR(*both.first_sidelobe_db.value, *one.first_sidelobe_db.value, 1.01e-3);
}

// A beam steered off the axis: the pointing angle is where its maximum lies, read to a
// small fraction of the step.
TEST(PatternReadOffs, PointingIsWhereTheBeamPeaks) {
    constexpr double squint = 0.137;
    const Tabulated t = tabulate([](double u) { return uniform_db(u - squint); }, -2.0, 2.0, 0.05);
    const PatternReadOffs f = pattern_read_offs(t.x, t.db);
    ASSERT_TRUE(f.pointing.value);
    EXPECT_NEAR(*f.pointing.value, squint, 2e-3);
}

// The peak cross-polar level is the highest cross-polar row relative to the co-polar
// axis; rows at the floor of a zero field do not count.
TEST(PatternReadOffs, PeakCrossPolarRelativeToTheAxis) {
    const Tabulated co = tabulate(uniform_db, -3.0, 3.0, 0.1);
    std::vector<double> cross;
    for (const double u : co.x) {
        // A four-lobed cross-polar cut: zero on the axis, -30 dB below its peak elsewhere.
        cross.push_back(u == 0.0 ? -300.0
                                 : uniform_db(u) - 30.0 +
                                       20.0 * std::log10(std::fabs(std::sin(pi * u / 2.0))));
    }
    double highest = -1e300;
    for (const double c : cross) highest = std::max(highest, c);
    const PatternReadOffs f = pattern_read_offs(co.x, co.db, cross, -300.0);
    ASSERT_TRUE(f.peak_cross_polar_db.value);
    // The co-polar axis is at 0 dB; the level is rounded to level_decimals_db decimals.
    EXPECT_NEAR(*f.peak_cross_polar_db.value, highest, 0.5 * std::pow(10.0, -level_decimals_db));

    const std::vector<double> none(co.x.size(), -300.0);
    const PatternReadOffs g = pattern_read_offs(co.x, co.db, none, -300.0);
    EXPECT_FALSE(g.peak_cross_polar_db.value);
    EXPECT_EQ(g.peak_cross_polar_db.reason, "the cross-polar field is zero in every row");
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
    PatternReadOffs, Content,
    ::testing::Values(
        ContentCase{"Values", {0.0, -3.0, -240.0}, PatternContent::Values},
        ContentCase{"AllNaN", {nan_db, nan_db}, PatternContent::NoValue},
        ContentCase{"AllMinusInfinity", {minus_inf, minus_inf}, PatternContent::NoValue},
        ContentCase{"Empty", {}, PatternContent::NoValue},
        ContentCase{"AllAtTheFloor", {-240.0, -240.0, nan_db}, PatternContent::NoField}),
    [](const ::testing::TestParamInfo<ContentCase> &info) { return info.param.name; });

} // namespace
} // namespace ringfocus::test
