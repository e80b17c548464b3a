// Quadrature of tabulated data: piecewise parabolas on any spacing (parabolic_integral), Simpson or
// trapezoid on equal spacing (simpson_integral).
#pragma once

#include <span>

namespace ringfocus {

// Integral of the tabulated function y(x) from x[0] to x[n-1], n = x.size(), by parabolas
// through the point triples (0,1,2), (2,3,4), ...; for an even n the last interval comes from
// the parabola through the last three points. n = 2 gives the trapezoid, n < 2 gives 0.
// The abscissas of every triple must be distinct. If a triple nevertheless makes the
// parabola's denominator zero (coincident abscissas, or widths so uneven that the
// denominator rounds to zero), that panel or last interval falls back to its trapezoid value.
// y shorter than x is outside the contract and gives 0.
float parabolic_integral(std::span<const float> x, std::span<const float> y);

// Integral over the n = y.size() samples y taken at the equal spacing h: Simpson's rule for
// odd n, the trapezoid rule for even n. n <= 1 gives 0.
float simpson_integral(std::span<const float> y, float h);

} // namespace ringfocus
