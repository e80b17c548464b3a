// Tests of the natural cubic spline (fit_spline, evaluate_spline and the Spline holder).
//
// Expected values come from hand computation on small tables, from straight lines (which the
// spline reproduces), and from an independent natural spline computed here in long double by
// the second-derivative ("moment") formulation.
#include "ringfocus/numeric/spline.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace ringfocus {
namespace {

template <typename T> struct Fitted {
    std::vector<T> x, y, b, c, d;

    Fitted(std::vector<T> xs, std::vector<T> ys)
        : x(std::move(xs)), y(std::move(ys)), b(x.size()), c(x.size()), d(x.size()) {
        fit_spline<T>(x, y, b, c, d);
    }
    SplinePoint<T> at(T u) const { return evaluate_spline<T>(x, y, b, c, d, u); }
};

// Independent reference: natural spline by its knot second derivatives M, from
//   h[i-1] M[i-1] + 2 (h[i-1] + h[i]) M[i] + h[i] M[i+1] = 6 (dy[i]/h[i] - dy[i-1]/h[i-1]),
// M[0] = M[n-1] = 0, solved in long double. Returns value, slope and second derivative.
struct Moments {
    std::vector<long double> x, y, m;

    template <typename T> Moments(const std::vector<T> &xs, const std::vector<T> &ys) {
        const std::size_t n = xs.size();
        x.assign(xs.begin(), xs.end());
        y.assign(ys.begin(), ys.end());
        m.assign(n, 0.0L);
        std::vector<long double> diag(n, 1.0L), rhs(n, 0.0L), upper(n, 0.0L);
        for (std::size_t i = 1; i + 1 < n; ++i) {
            const long double h0 = x[i] - x[i - 1];
            const long double h1 = x[i + 1] - x[i];
            const long double lower = h0;
            diag[i] = 2.0L * (h0 + h1);
            upper[i] = h1;
            rhs[i] = 6.0L * ((y[i + 1] - y[i]) / h1 - (y[i] - y[i - 1]) / h0);
            // eliminate the sub-diagonal against the previous row (row 0 is M[0] = 0)
            const long double f = (i == 1) ? 0.0L : lower / diag[i - 1];
            diag[i] -= f * upper[i - 1];
            rhs[i] -= f * rhs[i - 1];
        }
        for (std::size_t i = n - 1; i-- > 1;) m[i] = (rhs[i] - upper[i] * m[i + 1]) / diag[i];
    }

    // {value, slope, second derivative}, extrapolating the end pieces like the spline does
    std::array<long double, 3> at(long double u) const {
        const std::size_t n = x.size();
        std::size_t i = 0;
        while (i + 2 < n && u >= x[i + 1]) ++i;
        const long double h = x[i + 1] - x[i];
        const long double a = (x[i + 1] - u) / h;
        const long double bb = (u - x[i]) / h;
        const long double s =
            a * y[i] + bb * y[i + 1] +
            ((a * a * a - a) * m[i] + (bb * bb * bb - bb) * m[i + 1]) * h * h / 6.0L;
        const long double sp = (y[i + 1] - y[i]) / h - (3.0L * a * a - 1.0L) * h * m[i] / 6.0L +
                               (3.0L * bb * bb - 1.0L) * h * m[i + 1] / 6.0L;
        const long double s2 = a * m[i] + bb * m[i + 1];
        return {s, sp, s2};
    }
};

template <typename T> class SplineTest : public ::testing::Test {};
using RealTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(SplineTest, RealTypes);

// Two knots: the straight line through both points, with every step exact for these values
// (widths and values are small powers of two).
TYPED_TEST(SplineTest, TwoKnotsGiveTheChord) {
    using T = TypeParam;
    const Fitted<T> f({T(1), T(3)}, {T(2), T(6)});
    EXPECT_EQ(f.b[0], T(2));
    EXPECT_EQ(f.b[1], T(2));
    EXPECT_EQ(f.c[0], T(0));
    EXPECT_EQ(f.d[0], T(0));
    for (const T u : {T(-4), T(1), T(2.5), T(3), T(10)}) {
        const SplinePoint<T> p = f.at(u);
        EXPECT_EQ(p.s, T(2) + T(2) * (u - T(1))) << "u = " << u;
        EXPECT_EQ(p.sp, T(2)) << "u = " << u;
        EXPECT_EQ(p.k, T(0)) << "u = " << u;
    }
}

// Knots with uneven spacing on y = 0.75 x - 2: slopes 0.75, c and d vanish up to rounding,
// and the spline reproduces the line inside and outside the range. Tolerances in epsilons of T
// (measured worst in float: 0.5 for b, 2 for c and d, 8 for the value of size 7, 3.5 for the
// slope, 0.5 for the curvature).
TYPED_TEST(SplineTest, ReproducesStraightLine) {
    using T = TypeParam;
    const std::vector<T> x = {T(-2), T(-1.5), T(0), T(0.25), T(1), T(3), T(3.5), T(6), T(9)};
    std::vector<T> y;
    for (const T xi : x) y.push_back(T(0.75) * xi - T(2));
    const Fitted<T> f(x, y);
    const T eps = std::numeric_limits<T>::epsilon();
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(f.b[i], T(0.75), 4 * eps) << i;
    for (std::size_t i = 0; i + 1 < x.size(); ++i) {
        EXPECT_NEAR(f.c[i], T(0), 16 * eps) << i;
        EXPECT_NEAR(f.d[i], T(0), 16 * eps) << i;
    }
    for (const T u : {T(-5), T(-1.75), T(0.5), T(2), T(7.25), T(9), T(12)}) {
        const SplinePoint<T> p = f.at(u);
        EXPECT_NEAR(p.s, T(0.75) * u - T(2), 16 * eps) << "u = " << u;
        EXPECT_NEAR(p.sp, T(0.75), 8 * eps) << "u = " << u;
        EXPECT_NEAR(p.k, T(0), 4 * eps) << "u = " << u;
    }
}

// Hand-computed natural spline through (-1, 1), (0, 0), (1, 1): the middle second derivative
// is M = 3, knot slopes -1.5, 0, 1.5, and the pieces are
//   [-1, 0]: 1 - 1.5 t + 0.5 t^3          (t = u + 1)
//   [ 0, 1]:     1.5 t^2 - 0.5 t^3        (t = u)
// Tolerance: 4 epsilons of T on these O(1) values (the solve divides by 3.5, so not everything
// is exact).
TYPED_TEST(SplineTest, HandComputedThreeKnots) {
    using T = TypeParam;
    const Fitted<T> f({T(-1), T(0), T(1)}, {T(1), T(0), T(1)});
    const T tol = 4 * std::numeric_limits<T>::epsilon();
    const auto curvature = [](double s2, double sp) { return s2 / std::pow(1 + sp * sp, 1.5); };
    struct Case {
        double u, s, sp, s2;
    };
    const Case cases[] = {
        {-1.0, 1.0, -1.5, 0.0},      // first knot: natural end, s'' = 0
        {-0.5, 0.3125, -1.125, 1.5}, // inside the first piece
        {0.0, 0.0, 0.0, 3.0},        // interior knot
        {0.5, 0.3125, 1.125, 1.5},   // inside the last piece
        {1.0, 1.0, 1.5, 0.0},        // last knot: natural end, s'' = 0
        {-2.0, 2.0, 0.0, -3.0},      // extrapolated first piece
        {3.0, 0.0, -4.5, -6.0},      // extrapolated last piece
    };
    for (const Case &cs : cases) {
        const SplinePoint<T> p = f.at(T(cs.u));
        EXPECT_NEAR(p.s, T(cs.s), tol) << "u = " << cs.u;
        EXPECT_NEAR(p.sp, T(cs.sp), tol) << "u = " << cs.u;
        EXPECT_NEAR(p.k, T(curvature(cs.s2, cs.sp)), tol) << "u = " << cs.u;
    }
    // The bisection of a three-knot table tests only the middle knot, so u = 1 runs on the
    // last piece with t = 1 and the second derivative must cancel to zero there.
    EXPECT_NEAR(f.at(T(1)).k, T(0), tol);
    // d[n-1] keeps the last pivot of the elimination, 2 - 1 / 3.5 = 12 / 7.
    EXPECT_NEAR(f.d[2], T(12.0 / 7.0), tol);
}

// The curvature has the sign of s'': the mirrored table bends downward.
TYPED_TEST(SplineTest, CurvatureSignFollowsBending) {
    using T = TypeParam;
    const Fitted<T> up({T(-1), T(0), T(1)}, {T(1), T(0), T(1)});
    const Fitted<T> down({T(-1), T(0), T(1)}, {T(-1), T(0), T(-1)});
    for (const T u : {T(-0.75), T(0), T(0.5)}) {
        EXPECT_GT(up.at(u).k, T(0)) << "u = " << u;
        EXPECT_LT(down.at(u).k, T(0)) << "u = " << u;
        EXPECT_EQ(down.at(u).k, -up.at(u).k) << "u = " << u;
    }
    const T tol = 16 * std::numeric_limits<T>::epsilon();
    EXPECT_NEAR(down.at(T(0)).k, T(-3), tol); // s'' = -3 with zero slope
}

// At every interior knot x[j] the evaluation runs on piece j with t = 0: value, slope and
// curvature are exactly y[j], b[j] and 2 c[j] / (1 + b[j]^2)^1.5, whether or not the bisection
// tests that knot. A search that stopped on piece j-1 would give t = h[j-1] and miss in the
// last bits.
TYPED_TEST(SplineTest, ExactKnotUsesItsOwnPiece) {
    using T = TypeParam;
    std::vector<T> x, y;
    for (int i = 0; i < 23; ++i) {
        const T xi = T(0.1) * T(i) + T(0.013) * T(i * i);
        x.push_back(xi);
        y.push_back(static_cast<T>(std::sin(3.0 * static_cast<double>(xi)) + 0.2));
    }
    const Fitted<T> f(x, y);
    for (std::size_t j = 1; j + 1 < x.size(); ++j) {
        const SplinePoint<T> p = f.at(x[j]);
        EXPECT_EQ(p.s, y[j]) << "knot " << j;
        EXPECT_EQ(p.sp, f.b[j]) << "knot " << j;
        const T s2 = T(2) * f.c[j];
        EXPECT_EQ(p.k, s2 / std::pow(T(1) + f.b[j] * f.b[j], T(1.5))) << "knot " << j;
    }
}

// Against the independent long-double natural spline on a smooth profile with uneven knots
// (same rounded data), at the knots, between them and outside the range. Values are O(1);
// rounding in the solve is amplified by 1/h (h >= 0.05) in slopes and curvature. Absolute
// tolerances, about twice the worst measured error: float 2e-6 / 1.5e-5 / 1.5e-5 (7.9e-7,
// 5.8e-6, 5.9e-6 measured), double 1e-15 / 2e-15 / 5e-14 (2.2e-16, 4.4e-16, 9.2e-15).
TYPED_TEST(SplineTest, MatchesIndependentNaturalSpline) {
    using T = TypeParam;
    std::vector<T> x, y;
    for (int i = 0; i < 60; ++i) {
        const double xi = 0.05 * i + 0.002 * i * i;
        x.push_back(static_cast<T>(xi));
        y.push_back(static_cast<T>(std::cos(xi) * std::exp(-0.3 * xi)));
    }
    const Fitted<T> f(x, y);
    const Moments ref(x, y);
    constexpr bool single = std::is_same_v<T, float>;
    const double tol_s = single ? 2e-6 : 1e-15;
    const double tol_sp = single ? 1.5e-5 : 2e-15;
    const double tol_k = single ? 1.5e-5 : 5e-14;
    std::vector<T> us = {T(-0.4), x.back() + T(0.3)};
    for (std::size_t i = 0; i + 1 < x.size(); ++i) {
        us.push_back(x[i]);
        us.push_back(x[i] + (x[i + 1] - x[i]) * T(0.37));
    }
    us.push_back(x.back());
    for (const T u : us) {
        const SplinePoint<T> p = f.at(u);
        const auto [s, sp, s2] = ref.at(u);
        const long double k = s2 / std::pow(1.0L + sp * sp, 1.5L);
        EXPECT_NEAR(p.s, static_cast<double>(s), tol_s) << "u = " << u;
        EXPECT_NEAR(p.sp, static_cast<double>(sp), tol_sp) << "u = " << u;
        EXPECT_NEAR(p.k, static_cast<double>(k), tol_k) << "u = " << u;
    }
    // Natural end conditions: s'' = 0 at both end knots, so the curvature vanishes there.
    EXPECT_NEAR(f.at(x.front()).k, T(0), tol_k);
    EXPECT_NEAR(f.at(x.back()).k, T(0), tol_k);
}

// Inputs outside the contract: fewer than two knots, short arrays, a NaN abscissa.
TEST(SplineOutsideContract, FewKnotsShortArraysAndNaN) {
    constexpr float kSentinel = 42.5f;
    std::array<float, 3> x{1, 2, 3}, y{4, 5, 7}, b{}, c{}, d{};
    b.fill(kSentinel);
    c.fill(kSentinel);
    d.fill(kSentinel);
    const auto untouched = [&] {
        for (std::size_t i = 0; i < 3; ++i) {
            if (b[i] != kSentinel || c[i] != kSentinel || d[i] != kSentinel) return false;
        }
        return true;
    };
    const std::span<const float> xs(x), ys(y);

    fit_spline<float>(xs.first(0), ys, b, c, d);
    EXPECT_TRUE(untouched()) << "n = 0";
    fit_spline<float>(xs.first(1), ys, b, c, d);
    EXPECT_TRUE(untouched()) << "n = 1";
    fit_spline<float>(xs, ys.first(2), b, c, d);
    EXPECT_TRUE(untouched()) << "y shorter than x";

    const SplinePoint<float> none = evaluate_spline<float>(xs.first(0), ys, b, c, d, 1.5f);
    EXPECT_EQ(none.s, 0.0f);
    EXPECT_EQ(none.sp, 0.0f);
    EXPECT_EQ(none.k, 0.0f);
    const SplinePoint<float> one = evaluate_spline<float>(xs.first(1), ys, b, c, d, 1.5f);
    EXPECT_EQ(one.s, 4.0f);
    EXPECT_EQ(one.sp, 0.0f);
    EXPECT_EQ(one.k, 0.0f);

    // A fitted table leaves c[n-1] as the caller had it, and a NaN abscissa ends the search.
    fit_spline<float>(xs, ys, b, c, d);
    EXPECT_EQ(c[2], kSentinel);
    const SplinePoint<float> nan = evaluate_spline<float>(xs, ys, b, c, d, std::nanf(""));
    EXPECT_TRUE(std::isnan(nan.s));
}

} // namespace
} // namespace ringfocus
