// Interpolating cubic spline with natural end conditions: fit_spline fits it, evaluate_spline gives
// its value, slope and signed curvature.
//
// A fitted spline over n knots is five arrays of n reals: the knots x (strictly increasing),
// the values y, and the coefficients written by fit_spline, so that on piece i
// (x[i] <= u <= x[i+1]) the spline is
//     s(u) = y[i] + b[i] t + c[i] t^2 + d[i] t^3,   t = u - x[i].
// b holds the slope at every knot; c and d are meaningful for i < n-1 only: fit_spline never writes
// c[n-1], and leaves d[n-1] holding the last pivot of the elimination.
//
// Both routines are templates over the real type. The tables of the program are fitted in
// single precision; the machining table needs the same algorithm in double. Every named step
// below is a statement of its own, so each stored value is rounded to T exactly where the
// algorithm stores it.
#pragma once

#include <array>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <span>

namespace ringfocus {

// Value s, slope sp = ds/du and signed curvature k of a spline at one abscissa.
// k is positive where the curve bends upward (s'' > 0).
template <std::floating_point T> struct SplinePoint {
    T s;
    T sp;
    T k;
};

// Natural cubic spline solved for the knot slopes.
//
// With h[i] = x[i+1] - x[i], r[i] = 1/h[i] and dy[i] = y[i+1] - y[i], the slopes b solve the
// symmetric tridiagonal system
//     row 0:       2 r[0] b[0] + r[0] b[1]                         = 3 dy[0] r[0]^2
//     row i:       r[i-1] b[i-1] + 2 (r[i-1] + r[i]) b[i] + r[i] b[i+1]
//                                                    = 3 (dy[i-1] r[i-1]^2 + dy[i] r[i]^2)
//     row n-1:     r[n-2] b[n-2] + 2 r[n-2] b[n-1]                 = 3 dy[n-2] r[n-2]^2
// (the first and last rows say s'' = 0 at the end knots). The system is diagonally dominant
// and is solved by plain Gaussian elimination without pivoting. During the solve c holds the
// reciprocal widths r (the off-diagonal) and d the diagonal.
//
// n is x.size(); y, b, c and d must be at least that long. Outside that contract, and for
// n < 2, the routine returns at once and writes nothing.
template <std::floating_point T>
void fit_spline(std::span<const T> x, std::span<const T> y, std::span<T> b, std::span<T> c,
                std::span<T> d) {
    const std::size_t n = x.size();
    if (n < 2 || y.size() < n || b.size() < n || c.size() < n || d.size() < n) return;

    // Assembly: each interval adds its share to the diagonal and right-hand side of its two rows.
    b[0] = T(0);
    d[0] = T(0);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        c[i] = T(1) / (x[i + 1] - x[i]);
        b[i + 1] = (y[i + 1] - y[i]) * T(3) * c[i] * c[i];
        d[i + 1] = T(2) * c[i];
        b[i] = b[i] + b[i + 1];
        d[i] = d[i] + d[i + 1];
    }

    // Forward elimination, no pivoting.
    for (std::size_t i = 1; i < n; ++i) {
        const T t = c[i - 1] / d[i - 1];
        d[i] = d[i] - t * c[i - 1];
        b[i] = b[i] - t * b[i - 1];
    }

    // Back substitution: b becomes the knot slopes. d[n-1] keeps the last pivot.
    b[n - 1] = b[n - 1] / d[n - 1];
    for (std::size_t k = n - 1; k-- > 0;) b[k] = (b[k] - c[k] * b[k + 1]) / d[k];

    // Polynomial coefficients of each piece from the chord slope m and the end slopes;
    // c[i] still holds 1/h[i] until its own statement overwrites it.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const T m = (y[i + 1] - y[i]) * c[i];
        d[i] = (b[i + 1] + b[i] - T(2) * m) * c[i] * c[i];
        c[i] = (T(3) * m - b[i + 1] - T(2) * b[i]) * c[i];
    }
}

// Evaluation of a spline fitted by fit_spline at the abscissa u.
//
// The piece is found by bisection; an exact hit on a tested knot ends the search there, so a
// knot x[j] always evaluates on piece j with t = 0. Below x[0] the first piece and at or above
// x[n-1] the last piece are continued as cubics (no clamp). Value and slope come from nested
// multiplication, the second derivative from 6 d t + 2 c, and the curvature is
// s'' / (1 + s'^2)^1.5 with the power taken as a real power.
//
// Outside the contract: n == 0 gives {0, 0, 0}, n == 1 gives {y[0], 0, 0} (a constant);
// arrays shorter than x give {0, 0, 0}.
template <std::floating_point T>
SplinePoint<T> evaluate_spline(std::span<const T> x, std::span<const T> y, std::span<const T> b,
                               std::span<const T> c, std::span<const T> d, T u) {
    const std::size_t n = x.size();
    if (n == 0 || y.size() < n || b.size() < n || c.size() < n || d.size() < n) {
        return {T(0), T(0), T(0)};
    }
    if (n == 1) return {y[0], T(0), T(0)};

    std::size_t lo = 0;
    std::size_t hi = n - 1;
    while (hi > lo + 1) {
        const std::size_t mid = (lo + hi) / 2;
        if (u > x[mid]) {
            lo = mid;
        } else if (u == x[mid]) {
            lo = mid;
            break;
        } else {
            // u < x[mid]; an unordered u (NaN) also lands here, so the search always ends
            // (on the first piece, and the NaN propagates into the results).
            hi = mid;
        }
    }

    const T t = u - x[lo];
    T p = t * d[lo];
    T q = c[lo] + p;
    p = q + p;         // c + 2 d t
    q = t * q + b[lo]; // b + c t + d t^2
    p = t * p + q;     // slope b + 2 c t + 3 d t^2
    q = t * q + y[lo]; // value y + b t + c t^2 + d t^3
    const T s2 = T(6) * d[lo] * t + T(2) * c[lo];
    const T k = s2 / std::pow(T(1) + p * p, T(1.5));
    return {q, p, k};
}

// A fitted spline that keeps its five arrays together; each table of the program owns one.
// Fill x and y, call fit() once, then eval() as often as needed.
template <std::floating_point T, std::size_t N> struct Spline {
    std::array<T, N> x{}, y{}, b{}, c{}, d{};

    void fit() { fit_spline<T>(x, y, b, c, d); }
    SplinePoint<T> eval(T u) const { return evaluate_spline<T>(x, y, b, c, d, u); }
};

} // namespace ringfocus
