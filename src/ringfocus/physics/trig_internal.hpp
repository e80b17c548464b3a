// Sine and cosine of one argument together, for the phase factors e^{-jkR} that the
// physical-optics integrals evaluate millions of times.
//
// Method: Cody-Waite reduction by pi/2 in three parts (fdlibm's split: each part's product
// with the quadrant number is exact for |x| < 2^20 pi/2), then the Taylor polynomials of
// sin (to degree 15) and cos (to degree 16) on |r| <= pi/4, whose truncation errors are
// below 5e-17 there. Absolute error a few units of 1e-16; beyond the reduction's range the
// C library's functions.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>

namespace ringfocus::physics {

struct SinCos {
    double sin, cos;
};

namespace trig_detail {

inline constexpr double two_over_pi = 6.36619772367581382433e-01;
inline constexpr double pio2_1 = 1.57079632673412561417e+00; // first 33 bits of pi/2
inline constexpr double pio2_2 = 6.07710050630396597660e-11; // next 33 bits
inline constexpr double pio2_3 = 2.02226624871116645580e-21; // next 33 bits
inline constexpr double reduction_limit = 1.647e6;           // 2^20 pi/2
// Adding and subtracting 1.5 * 2^52 rounds a double of magnitude below 2^51 to an integer.
inline constexpr double rounder = 6755399441055744.0;

// Taylor coefficients in r^2, highest first: sin r = r (1 + r^2 s(r^2)), cos r = 1 + r^2 c(r^2).
inline constexpr std::array<double, 7> sin_coefficients{
    -1.0 / 1307674368000.0, 1.0 / 6227020800.0, -1.0 / 39916800.0, 1.0 / 362880.0,
    -1.0 / 5040.0,          1.0 / 120.0,        -1.0 / 6.0};
inline constexpr std::array<double, 8> cos_coefficients{
    1.0 / 20922789888000.0, -1.0 / 87178291200.0, 1.0 / 479001600.0, -1.0 / 3628800.0,
    1.0 / 40320.0,          -1.0 / 720.0,         1.0 / 24.0,        -1.0 / 2.0};

} // namespace trig_detail

inline SinCos sin_cos(double x) {
    using namespace trig_detail;
    if (!(std::fabs(x) < reduction_limit)) return {std::sin(x), std::cos(x)};
    const double n = (x * two_over_pi + rounder) - rounder;
    const double r = ((x - n * pio2_1) - n * pio2_2) - n * pio2_3;
    const double r2 = r * r;
    double s = sin_coefficients[0];
    for (std::size_t i = 1; i < sin_coefficients.size(); ++i) s = s * r2 + sin_coefficients[i];
    double c = cos_coefficients[0];
    for (std::size_t i = 1; i < cos_coefficients.size(); ++i) c = c * r2 + cos_coefficients[i];
    const double sine = r + r * r2 * s;
    const double cosine = 1.0 + r2 * c;
    switch (static_cast<long long>(n) & 3) {
    case 0:
        return {sine, cosine};
    case 1:
        return {cosine, -sine};
    case 2:
        return {-sine, -cosine};
    default:
        return {-cosine, sine};
    }
}

} // namespace ringfocus::physics
