// J0 by the Numerical Recipes approximations:
//   |x| < 8:   J0(x) = P(x^2) / Q(x^2), two degree-5 polynomials in double precision;
//   |x| >= 8:  J0(x) = sqrt(2 / (pi a)) (cos(t) P1(y) - z sin(t) Q1(y)),
//              a = |x|, z = 8 / a, y = z^2, t = a - pi/4,
//              with the amplitude and phase polynomials P1 and Q1 of degree 4 in y.
// The polynomials and the final bracket are double precision; a, z, t, the phase functions
// cos(t) and sin(t), and the result are single precision.
#include "ringfocus/numeric/bessel.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <span>

namespace ringfocus {

namespace {

// Coefficients from the highest power down to the constant term, the order Horner's scheme
// uses them in.
constexpr std::array<double, 6> kQ = {1.0,         267.8532712,  59272.64853,
                                      9494680.718, 1029532985.0, 57568490411.0};
constexpr std::array<double, 6> kP = {-184.9052456, 77392.33017,    -11214424.18,
                                      651619640.7,  -13362590354.0, 57568490574.0};
constexpr std::array<double, 5> kQ1 = {-9.34945152e-08, 7.621095161e-07, -6.911147651e-06,
                                       0.0001430488765, -0.01562499995};
constexpr std::array<double, 5> kP1 = {2.093887211e-07, -2.073370639e-06, 2.734510407e-05,
                                       -0.001098628627, 1.0};

// Single-precision constants: the regime limit (also the numerator of z), pi/4 and 2/pi.
constexpr float kLimit = 8.0f;
constexpr float kQuarterPi = 0.7853982f;
constexpr float kTwoOverPi = 0.6366197f;

// Precision of the two library calls of the asymptotic form, kept here in one place: the
// amplitude factor sqrt(2 / (pi a)) is formed and rounded in single precision, and cos and sin
// are the single-precision functions of the single-precision phase t, widened to double for
// the bracket. Either choice moves the last printed digit of deep pattern nulls.
using AmplitudeReal = float;
using PhaseTrigReal = float;

// Horner's scheme, innermost coefficient first: c[0] y^m + c[1] y^(m-1) + ... + c[m].
double horner(std::span<const double> c, double y) {
    double acc = c[0];
    for (std::size_t i = 1; i < c.size(); ++i) acc = c[i] + y * acc;
    return acc;
}

} // namespace

// BESSJ0
float bessel_j0(float x) {
    if (std::fabs(x) < kLimit) {
        // Rational form; x * x is exact in double. Denominator first, then numerator.
        const double y = static_cast<double>(x) * static_cast<double>(x);
        const double q = horner(kQ, y);
        const double p = horner(kP, y);
        return static_cast<float>(p / q);
    }

    // Asymptotic form; a NaN argument fails the test above and arrives here. Order of
    // evaluation: Q1, z sin(t) Q1, P1, then the bracket and the amplitude factor.
    const float a = std::fabs(x);
    const float z = kLimit / a;
    const double y = static_cast<double>(z) * static_cast<double>(z);
    const float t = a - kQuarterPi;
    const auto tt = static_cast<PhaseTrigReal>(t);
    const double q1 = horner(kQ1, y);
    const double zsq1 = static_cast<double>(z) * static_cast<double>(std::sin(tt)) * q1;
    const double p1 = horner(kP1, y);
    const double bracket = static_cast<double>(std::cos(tt)) * p1 - zsq1;
    const AmplitudeReal amplitude =
        std::sqrt(static_cast<AmplitudeReal>(kTwoOverPi) / static_cast<AmplitudeReal>(a));
    return static_cast<float>(static_cast<double>(amplitude) * bracket);
}

} // namespace ringfocus
