// Tests of bessel_j0 against closed-form facts of J0 and the C library's double-precision j0.
#include "ringfocus/numeric/bessel.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

namespace ringfocus {
namespace {

// Honest absolute tolerance against the true J0 at the same float argument.
//  - |x| < 8: the rational approximation is good to about 1e-8 and the result is rounded to
//    float (half an ulp, at most 3e-8 for |J0| <= 1): 5e-8. Measured worst over the grid
//    below: 3.2e-8.
//  - |x| >= 8: the polynomials and the float rounding of the result stay within 1e-7, but the
//    phase t = a - pi/4 is rounded to float (up to half an ulp of a), and pi/4 in float is
//    2.2e-8 too large; a phase error e costs sqrt(2 / (pi a)) * e. So 1e-7 plus that term,
//    which grows like sqrt(a) * ulp(a): 2.4e-7 at 10, 4.8e-7 near 100, 8.7e-7 near 1000.
//    Measured worst: 2.2e-7 (at 65.2) on 8..100, never above half the tolerance up to 2000.
double tolerance(float x) {
    const float a = std::fabs(x);
    if (a < 8.0f) return 5e-8;
    const float next = std::nextafter(a, std::numeric_limits<float>::infinity());
    const double half_ulp = 0.5 * static_cast<double>(next - a);
    const double amplitude = std::sqrt(2.0 / (std::numbers::pi * static_cast<double>(a)));
    return 1e-7 + amplitude * (half_ulp + 2.2e-8);
}

TEST(BesselJ0, ZeroIsExactlyOne) {
    EXPECT_EQ(bessel_j0(0.0f), 1.0f);
    EXPECT_EQ(bessel_j0(-0.0f), 1.0f);
}

// Known values of J0 to 16 digits (cross-checked with the C library's j0), within the budget
// above.
TEST(BesselJ0, ReferenceValues) {
    struct Case {
        float x;
        double j0;
    };
    const Case cases[] = {
        {1.0f, 0.7651976865579666},   {3.0f, -0.2600519549019334},    {8.0f, 0.1716508071375539},
        {10.0f, -0.2459357644513483}, {1000.0f, 0.02478668615242017},
    };
    for (const Case &cs : cases) {
        EXPECT_NEAR(bessel_j0(cs.x), cs.j0, tolerance(cs.x)) << "x = " << cs.x;
    }
}

// At x = 1 (y = x^2 = 1) and at x = 8 (z = 8/x = 1, y = 1) every polynomial reduces to the
// sum of its coefficients, which gives the approximation by hand:
//   x = 1: float(sum P / sum Q), to the last bit;
//   x = 8: sqrt(0.6366197f / 8) (cos(t) sum P1 - sin(t) sum Q1), t = 8 - 0.7853982f in float,
//          to one ulp (the float-or-double choice of the trig and root factor may move the
//          last bit). The rational form at 8 would give 0.17165081, three ulps higher, so this
//          also checks that x = 8 takes the asymptotic form.
TEST(BesselJ0, HandComputedAtUnitPolynomialArgument) {
    const long double sum_p =
        57568490574.0L - 13362590354.0L + 651619640.7L - 11214424.18L + 77392.33017L - 184.9052456L;
    const long double sum_q =
        57568490411.0L + 1029532985.0L + 9494680.718L + 59272.64853L + 267.8532712L + 1.0L;
    EXPECT_EQ(bessel_j0(1.0f), static_cast<float>(sum_p / sum_q));

    const double sum_p1 =
        1.0 - 0.001098628627 + 2.734510407e-05 - 2.073370639e-06 + 2.093887211e-07;
    const double sum_q1 =
        -0.01562499995 + 0.0001430488765 - 6.911147651e-06 + 7.621095161e-07 - 9.34945152e-08;
    const float t = 8.0f - 0.7853982f;
    const double amplitude = std::sqrt(0.6366197 / 8.0);
    const auto expected =
        static_cast<float>(amplitude * (std::cos(static_cast<double>(t)) * sum_p1 -
                                        std::sin(static_cast<double>(t)) * sum_q1));
    const float ulp = std::nextafter(expected, 1.0f) - expected;
    EXPECT_NEAR(bessel_j0(8.0f), expected, 1.01 * ulp);
}

// J0 is even, and the routine uses only x^2 or |x|: identical bits for x and -x.
TEST(BesselJ0, EvenBitForBit) {
    for (const float x : {1e-20f, 0.3f, 2.5f, 7.999999f, 8.0f, 8.5f, 31.25f, 1234.5f, 3e7f}) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(bessel_j0(-x)),
                  std::bit_cast<std::uint32_t>(bessel_j0(x)))
            << "x = " << x;
    }
}

// x = 8 takes the asymptotic form, the float just below it the rational form; the two
// approximations meet there to about 1e-7, near J0(8) = 0.1716508.
TEST(BesselJ0, SeamAtEight) {
    const float below = std::nextafter(8.0f, 0.0f);
    const float at = bessel_j0(8.0f);
    const float under = bessel_j0(below);
    EXPECT_NEAR(at, 0.1716508, 2e-7);
    EXPECT_NEAR(under, 0.1716508, 2e-7);
    EXPECT_NEAR(at, under, 1e-6);
}

// Against the C library's double j0 at the same float arguments: a dense grid over the
// arguments of the pattern integrals, both regimes, and large arguments.
TEST(BesselJ0, AgreesWithLibraryJ0) {
    std::vector<float> xs;
    for (int i = 0; i <= 10000; ++i) xs.push_back(0.01f * static_cast<float>(i));
    for (const float x : {150.0f, 512.5f, 1000.0f, 4096.0f, 12345.7f}) xs.push_back(x);
    for (const float x : xs) {
        const double ref = ::j0(static_cast<double>(x));
        const double err = std::fabs(static_cast<double>(bessel_j0(x)) - ref);
        EXPECT_LE(err, tolerance(x)) << "x = " << x;
    }
}

TEST(BesselJ0, NaNPropagates) {
    EXPECT_TRUE(std::isnan(bessel_j0(std::nanf(""))));
}

} // namespace
} // namespace ringfocus
