// Bessel function of the first kind of order zero.
#pragma once

namespace ringfocus {

// J0(x) for a single-precision argument of any sign: a rational approximation for |x| < 8
// and a phase-amplitude asymptotic form for |x| >= 8 (Numerical Recipes coefficients).
// Even bit for bit; a NaN argument gives NaN.
float bessel_j0(float x);

} // namespace ringfocus
