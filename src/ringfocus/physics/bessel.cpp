// J0, J1, J2 for the far field; see bessel.hpp.
#include "ringfocus/physics/bessel.hpp"

#include <array>
#include <cmath>
#include <cstddef>

#include "ringfocus/physics/constants.hpp"
#include "ringfocus/physics/trig_internal.hpp"

namespace ringfocus::physics {
namespace {

// From this argument on the asymptotic expansion is used.
constexpr double asymptotic_limit = 25.0;
// Terms of the asymptotic series (P and Q together).
constexpr std::size_t asymptotic_terms = 14; // even
// Below this argument J2 comes from its series x^2/8 (1 - x^2/12).
constexpr double j2_series_limit = 1e-3;

// Ratios of successive terms of Hankel's expansion for mu = 4 n^2, times x: the k-th term
// is prod_{i<=k} (mu - (2i - 1)^2) / (8 i x). Terms k = 1, 2, 3, 4, ... go to Q with +, P
// with -, Q with -, P with +, and so on.
constexpr std::array<double, asymptotic_terms + 1> term_ratios(double mu) {
    std::array<double, asymptotic_terms + 1> r{};
    for (std::size_t k = 1; k <= asymptotic_terms; ++k) {
        const double odd = 2.0 * static_cast<double>(k) - 1.0;
        r[k] = (mu - odd * odd) / (8.0 * static_cast<double>(k));
    }
    return r;
}
constexpr std::array<double, asymptotic_terms + 1> order0_ratios = term_ratios(0.0);
constexpr std::array<double, asymptotic_terms + 1> order1_ratios = term_ratios(4.0);

void hankel_pq(const std::array<double, asymptotic_terms + 1> &ratios, double reciprocal, double &p,
               double &q) {
    p = 1.0;
    q = 0.0;
    double term = 1.0;
    for (std::size_t k = 1; k <= asymptotic_terms; k += 2) {
        term *= ratios[k] * reciprocal;
        q += (k % 4 == 1) ? term : -term;
        term *= ratios[k + 1] * reciprocal;
        p += (k % 4 == 1) ? -term : term;
    }
}

} // namespace

Bessel012 bessel012(double x) {
    Bessel012 b;
    if (x < asymptotic_limit) {
        b.j0 = ::j0(x);
        b.j1 = ::j1(x);
    } else {
        double p0 = 0, q0 = 0, p1 = 0, q1 = 0;
        const double reciprocal = 1.0 / x;
        hankel_pq(order0_ratios, reciprocal, p0, q0);
        hankel_pq(order1_ratios, reciprocal, p1, q1);
        const double chi = x - 0.25 * pi;
        const SinCos turn = sin_cos(chi);
        const double c = turn.cos;
        const double s = turn.sin;
        const double amplitude = std::sqrt(2.0 / (pi * x));
        b.j0 = amplitude * (p0 * c - q0 * s);
        // chi_1 = chi - pi/2: cos chi_1 = sin chi, sin chi_1 = -cos chi.
        b.j1 = amplitude * (p1 * s + q1 * c);
    }
    b.j2 = x < j2_series_limit ? x * x / 8.0 * (1.0 - x * x / 12.0) : 2.0 * b.j1 / x - b.j0;
    return b;
}

} // namespace ringfocus::physics
