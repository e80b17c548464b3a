// Quadrature of tabulated data in single precision; every named quantity is stored as float.
#include "ringfocus/numeric/quadrature.hpp"

#include <array>
#include <cstddef>

namespace ringfocus {

namespace {

// Trapezoid-error coefficient of the parabola through three points. The trapezoid error on
// an interval of width w is proportional to w^3, with one factor for both intervals of a
// parabola; the difference of the two-interval and the one-interval trapezoid sums, over the
// difference of the cubes, is that factor. Deliberate guard: a zero denominator (two
// coincident abscissas, outside the contract, or one width so small beside the other that the
// difference of cubes rounds to zero) gives 0 instead of a division by zero, which leaves the
// panel or last interval at its plain trapezoid sum.
float error_factor(float t2, float t1, float cube_sum, float h3) {
    const float den = cube_sum - h3 * h3 * h3;
    if (den == 0.0f) return 0.0f;
    return (t2 - t1) / den;
}

// The three widths and the two trapezoid sums of the points j, j+1, j+2.
struct Triple {
    float h1, h2, h3; // x[j+1] - x[j], x[j+2] - x[j+1], x[j+2] - x[j]
    float t2;         // trapezoid sum over the two intervals
    float t1;         // trapezoid over the one interval from x[j] to x[j+2]
};

Triple triple(std::span<const float> x, std::span<const float> y, std::size_t j) {
    Triple p{};
    p.h1 = x[j + 1] - x[j];
    p.h2 = x[j + 2] - x[j + 1];
    p.h3 = x[j + 2] - x[j];
    p.t2 = ((y[j + 1] + y[j]) * p.h1 + (y[j + 2] + y[j + 1]) * p.h2) / 2.0f;
    p.t1 = (y[j + 2] + y[j]) * p.h3 / 2.0f;
    return p;
}

} // namespace

// Piecewise parabolas on unequal spacing, by Richardson-style elimination of the trapezoid
// error on each pair of intervals; on equal spacing each panel is Simpson's rule.
// STINT
float parabolic_integral(std::span<const float> x, std::span<const float> y) {
    const std::size_t n = x.size();
    float s = 0.0f;
    if (y.size() < n) return s;
    if (n < 3) {
        if (n == 2) s = (x[1] - x[0]) * (y[1] + y[0]) / 2.0f;
        return s;
    }

    const std::size_t m = (n - 1) / 2;
    for (std::size_t k = 0; k < m; ++k) {
        const Triple p = triple(x, y, 2 * k);
        const float c1 = p.h1 * p.h1 * p.h1;
        const float c2 = p.h2 * p.h2 * p.h2;
        const float g = error_factor(p.t2, p.t1, c1 + c2, p.h3);
        const float panel = p.t2 - (c1 + c2) * g;
        s = panel + s;
    }

    // Even n: the panels end at x[n-2]; the last interval takes the parabola through the last
    // three points and keeps only that interval's share of it.
    if (n - (2 * m + 1) > 0) {
        const Triple p = triple(x, y, n - 3);
        const float c2 = p.h2 * p.h2 * p.h2;
        const float g = error_factor(p.t2, p.t1, p.h1 * p.h1 * p.h1 + c2, p.h3);
        const float last = (x[n - 1] - x[n - 2]) * (y[n - 1] + y[n - 2]) / 2.0f - g * c2;
        s = last + s;
    }
    return s;
}

// Simpson's rule for an odd number of samples, the trapezoid rule for an even number (no
// Simpson part at all then). Two running sums are accumulated in index order, each stored
// after every addition: with step k = 2 they collect the even- and the odd-numbered inner
// samples (counting from 1), with k = 1 the first sum collects every sample after the first.
// SIMP
float simpson_integral(std::span<const float> y, float h) {
    const std::size_t n = y.size();
    if (n == 0) return 0.0f;

    const std::size_t k = (n % 2 == 1) ? 2 : 1;
    std::array<float, 2> s{0.0f, 0.0f};
    // i and p count from 1 here, as the samples do: sample number i + p is y[i + p - 1].
    for (std::size_t i = 1; i <= n - 1; i += k) {
        for (std::size_t p = 1; p <= k; ++p) s[p - 1] = s[p - 1] + y[i + p - 1];
    }

    if (k == 2) return (h / 3.0f) * (((4.0f * s[0] + y[0]) + 2.0f * s[1]) - y[n - 1]);
    return (h / 2.0f) * ((2.0f * s[0] + y[0]) - y[n - 1]);
}

} // namespace ringfocus
