// Tests of the heap sort with companions and of the two quadratures.
//
// Quadrature references are exact integrals of polynomials and the closed forms of Simpson's
// and the trapezoid rule, computed in double; tolerances are stated in units of float
// epsilon times the size of the integrand's integral.
#include "ringfocus/numeric/quadrature.hpp"
#include "ringfocus/numeric/sort.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace ringfocus {
namespace {

constexpr float kEps = std::numeric_limits<float>::epsilon();

// ---------------------------------------------------------------------------------------------
// sort_with_companions

using Triple = std::tuple<float, float, float>;

std::vector<Triple> triples(const std::vector<float> &a, const std::vector<float> &b,
                            const std::vector<float> &c) {
    std::vector<Triple> t;
    for (std::size_t i = 0; i < a.size(); ++i) t.emplace_back(a[i], b[i], c[i]);
    return t;
}

struct SortCase {
    std::string name;
    std::vector<float> keys;
};

std::vector<float> random_keys(std::size_t n, unsigned seed, int distinct) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> dist(0, distinct - 1);
    std::vector<float> k(n);
    for (float &v : k) v = 0.25f * static_cast<float>(dist(gen)) - 3.0f;
    return k;
}

// Keys come out ascending, and the records are a permutation of the input records: each
// (key, b, c) triple survives, with b a unique tag per record so that no companion can swap.
TEST(SortWithCompanions, KeepsCompanionsWithKeys) {
    std::vector<SortCase> cases = {
        {"two ascending", {1.0f, 2.0f}},
        {"two descending", {2.0f, 1.0f}},
        {"ascending", {-3.0f, -1.0f, 0.0f, 0.5f, 2.0f, 7.0f, 11.0f}},
        {"descending", {9.0f, 8.0f, 5.0f, 1.0f, 0.0f, -2.0f, -4.0f, -8.0f}},
        {"all equal", std::vector<float>(9, 1.5f)},
        {"random distinct", random_keys(201, 7u, 1 << 20)},
        {"random repeated", random_keys(64, 11u, 5)},
    };
    for (const SortCase &cs : cases) {
        std::vector<float> ra = cs.keys;
        std::vector<float> rb(ra.size()), rc(ra.size());
        for (std::size_t i = 0; i < ra.size(); ++i) {
            rb[i] = static_cast<float>(i);
            rc[i] = -0.5f * static_cast<float>(i) + ra[i];
        }
        std::vector<Triple> before = triples(ra, rb, rc);

        sort_with_companions(ra, rb, rc);

        EXPECT_TRUE(std::is_sorted(ra.begin(), ra.end())) << cs.name;
        std::vector<Triple> after = triples(ra, rb, rc);
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(before, after) << cs.name;
    }
}

// Fewer than two records, or companions shorter than the keys: nothing moves.
TEST(SortWithCompanions, OutsideContractLeavesArraysAlone) {
    std::vector<float> ra = {3, 1}, rb = {7, 8}, rc = {5};
    sort_with_companions(std::span<float>(ra).first(0), rb, rc);
    sort_with_companions(std::span<float>(ra).first(1), rb, rc);
    sort_with_companions(ra, rb, rc); // rc too short
    EXPECT_EQ(ra, (std::vector<float>{3, 1}));
    EXPECT_EQ(rb, (std::vector<float>{7, 8}));
    EXPECT_EQ(rc, (std::vector<float>{5}));
}

// ---------------------------------------------------------------------------------------------
// parabolic_integral

float stint(const std::vector<float> &x, const std::vector<float> &y) {
    return parabolic_integral(x, y);
}

TEST(ParabolicIntegral, FewPoints) {
    EXPECT_EQ(stint({}, {}), 0.0f);
    EXPECT_EQ(stint({2.0f}, {5.0f}), 0.0f);
    // n = 2: the trapezoid, (3 - 1) * (4 + 2) / 2, exact in float.
    EXPECT_EQ(stint({1.0f, 3.0f}, {2.0f, 4.0f}), 6.0f);
}

// Parabolas through every triple make the rule exact on quadratics for any strictly
// increasing spacing and any n >= 3 (odd n: panels only; even n: panels plus the last
// interval). q(x) = 1.5 x^2 - 2 x + 0.75 has the antiderivative 0.5 x^3 - x^2 + 0.75 x.
// Tolerance: 16 float epsilons of the integral of |q|, the rounding of n float panels.
TEST(ParabolicIntegral, ExactOnQuadraticsWithUnevenSpacing) {
    const auto q = [](double x) { return 1.5 * x * x - 2.0 * x + 0.75; };
    const auto antiderivative = [](double x) { return 0.5 * x * x * x - x * x + 0.75 * x; };
    const std::vector<float> knots = {-1.25f, -0.5f, -0.375f, 0.5f, 1.0f, 2.25f,
                                      2.5f,   3.75f, 4.0f,    5.5f, 7.0f};
    for (std::size_t n = 3; n <= knots.size(); ++n) {
        const std::vector<float> x(knots.begin(), knots.begin() + static_cast<std::ptrdiff_t>(n));
        std::vector<float> y;
        double abs_integral = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            y.push_back(static_cast<float>(q(x[i])));
            if (i > 0)
                abs_integral +=
                    0.5 * (std::fabs(q(x[i])) + std::fabs(q(x[i - 1]))) * (x[i] - x[i - 1]);
        }
        const double exact = antiderivative(x.back()) - antiderivative(x.front());
        EXPECT_NEAR(stint(x, y), exact, 16 * kEps * abs_integral) << "n = " << n;
    }
}

// Equal spacing: a panel is Simpson's rule, the odd last interval h/12 (5 y4 + 8 y3 - y2).
// Non-polynomial data so that only the formulas themselves agree; tolerance 4 float epsilons
// of the result.
TEST(ParabolicIntegral, EqualSpacingFormulas) {
    const float h = 0.5f;
    const std::vector<float> x = {1.0f, 1.5f, 2.0f, 2.5f, 3.0f};
    const std::vector<float> y = {1.0f, 5.0f, 2.0f, 7.0f, -3.0f};
    const double simpson12 = h / 3.0 * (y[0] + 4.0 * y[1] + y[2]);
    const double simpson34 = h / 3.0 * (y[2] + 4.0 * y[3] + y[4]);
    const double last4 = h / 12.0 * (5.0 * y[3] + 8.0 * y[2] - y[1]);
    const std::vector<float> x3(x.begin(), x.begin() + 3), y3(y.begin(), y.begin() + 3);
    const std::vector<float> x4(x.begin(), x.begin() + 4), y4(y.begin(), y.begin() + 4);
    EXPECT_NEAR(stint(x3, y3), simpson12, 4 * kEps * std::fabs(simpson12));
    EXPECT_NEAR(stint(x4, y4), simpson12 + last4, 4 * kEps * std::fabs(simpson12 + last4));
    EXPECT_NEAR(stint(x, y), simpson12 + simpson34, 4 * kEps * std::fabs(simpson12 + simpson34));
}

// A zero denominator of the parabola's error factor would divide by zero; the affected panel
// or last interval falls back to its trapezoid sum instead, and the result stays finite.
TEST(ParabolicIntegral, ZeroDenominatorFallsBackToTrapezoid) {
    struct Case {
        const char *name;
        std::vector<float> x, y;
        float expected;
    };
    const std::vector<Case> cases = {
        // first two abscissas coincide: T2 = ((2+1)*0 + (3+2)*1) / 2
        {"coincident in a panel", {0.0f, 0.0f, 1.0f}, {1.0f, 2.0f, 3.0f}, 2.5f},
        {"all three coincide", {1.0f, 1.0f, 1.0f}, {1.0f, 2.0f, 3.0f}, 0.0f},
        // panel on y = x^2 over [0, 2] is exact (8/3); the last interval has zero width
        {"coincident in the last interval",
         {0.0f, 1.0f, 2.0f, 2.0f},
         {0.0f, 1.0f, 4.0f, 9.0f},
         8.0f / 3.0f},
        // distinct abscissas, but h1^3 vanishes beside h2^3 and the denominator rounds to 0:
        // the panel is T2 = ((1e-18 + 0) * 1e-9 + (1 + 1e-18) * 1) / 2 = 0.5
        {"denominator rounds to zero", {0.0f, 1e-9f, 1.0f}, {0.0f, 1e-18f, 1.0f}, 0.5f},
    };
    for (const Case &cs : cases) {
        const float s = stint(cs.x, cs.y);
        EXPECT_TRUE(std::isfinite(s)) << cs.name;
        EXPECT_NEAR(s, cs.expected, 4 * kEps * std::fabs(cs.expected)) << cs.name;
    }
}

TEST(ParabolicIntegral, ShortOrdinatesGiveZero) {
    EXPECT_EQ(stint({0.0f, 1.0f, 2.0f}, {1.0f, 1.0f}), 0.0f);
}

// ---------------------------------------------------------------------------------------------
// simpson_integral

template <typename F> std::vector<float> samples(std::size_t n, double a, double h, F f) {
    std::vector<float> y(n);
    for (std::size_t i = 0; i < n; ++i)
        y[i] = static_cast<float>(f(a + h * static_cast<double>(i)));
    return y;
}

TEST(SimpsonIntegral, FewSamples) {
    EXPECT_EQ(simpson_integral({}, 0.5f), 0.0f);
    const std::vector<float> one = {3.0f};
    EXPECT_EQ(simpson_integral(one, 0.5f), 0.0f);
    const std::vector<float> two = {3.0f, 5.0f};
    EXPECT_EQ(simpson_integral(two, 0.5f), 2.0f); // h (y1 + y2) / 2, exact
}

// Odd n: Simpson's rule, exact on cubics. p(x) = x^3 - 2 x^2 + x + 1 on [-0.5, -0.5 + (n-1) h],
// antiderivative x^4/4 - 2 x^3/3 + x^2/2 + x. Tolerance: 16 float epsilons of the integral of
// |p| (p > 0 on the ranges used).
TEST(SimpsonIntegral, OddCountIsExactOnCubics) {
    const auto p = [](double x) { return x * x * x - 2.0 * x * x + x + 1.0; };
    const auto prim = [](double x) {
        return x * x * x * x / 4.0 - 2.0 * x * x * x / 3.0 + x * x / 2.0 + x;
    };
    struct Case {
        std::size_t n;
        float h;
    };
    for (const Case cs :
         {Case{3, 0.75f}, Case{5, 0.5f}, Case{7, 0.25f}, Case{21, 0.1f}, Case{201, 0.01f}}) {
        const double a = -0.5;
        const double b = a + static_cast<double>(cs.h) * static_cast<double>(cs.n - 1);
        const std::vector<float> y = samples(cs.n, a, cs.h, p);
        const double exact = prim(b) - prim(a);
        EXPECT_NEAR(simpson_integral(y, cs.h), exact, 16 * kEps * exact) << "n = " << cs.n;
    }
}

// Even n: the trapezoid rule over all n - 1 intervals. Exact on straight lines; on x^2 over
// [0, L] it gives L^3/3 + L h^2/6 in closed form, not the integral L^3/3.
TEST(SimpsonIntegral, EvenCountIsTheTrapezoidRule) {
    for (const std::size_t n : {std::size_t{4}, std::size_t{10}, std::size_t{200}}) {
        const float h = 0.125f;
        const double len = static_cast<double>(h) * static_cast<double>(n - 1);
        const std::vector<float> line = samples(n, 0.0, h, [](double x) { return 2.0 - 3.0 * x; });
        const double line_exact = 2.0 * len - 1.5 * len * len;
        EXPECT_NEAR(simpson_integral(line, h), line_exact,
                    16 * kEps * (2.0 * len + 1.5 * len * len))
            << "n = " << n;

        const std::vector<float> sq = samples(n, 0.0, h, [](double x) { return x * x; });
        const double trapezoid = len * len * len / 3.0 + len * h * h / 6.0;
        EXPECT_NEAR(simpson_integral(sq, h), trapezoid, 16 * kEps * trapezoid) << "n = " << n;
        EXPECT_GT(std::fabs(simpson_integral(sq, h) - len * len * len / 3.0),
                  100 * kEps * trapezoid)
            << "n = " << n;
    }
}

// 201 samples of 1 give 200 h: exact for h = 3 (h/3 = 1, the sums are small integers),
// within 2 ulps for h = 0.01 (h/3 and the final product round once each).
TEST(SimpsonIntegral, ConstantOverTwoHundredIntervals) {
    const std::vector<float> ones(201, 1.0f);
    EXPECT_EQ(simpson_integral(ones, 3.0f), 600.0f);
    EXPECT_NEAR(simpson_integral(ones, 0.01f), 200.0 * 0.01f, 2 * kEps * 2.0);
}

} // namespace
} // namespace ringfocus
