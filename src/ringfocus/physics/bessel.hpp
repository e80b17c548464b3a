// Bessel functions J0, J1, J2 of one real argument in double precision, for the far-field
// integrals of the physical-optics analysis.
//
// Method: below the asymptotic limit the C library's j0 and j1 (POSIX); from it on Hankel's
// asymptotic expansion J_n(x) = sqrt(2 / (pi x)) (P_n cos chi - Q_n sin chi),
// chi = x - (2n + 1) pi / 4, with P_n and Q_n summed to a fixed number of terms (the terms
// still fall at the limit, and the last is below 1e-15 of the first there). J0 and J1 share
// one sine and cosine. J2 = 2 J1 / x - J0, by its series for tiny x where that cancels.
//
// Accuracy: absolute error below 1e-14 for all x >= 0 (checked against the C library in
// the tests). Negative x is outside the contract.
#pragma once

namespace ringfocus::physics {

struct Bessel012 {
    double j0 = 0, j1 = 0, j2 = 0;
};

Bessel012 bessel012(double x);

} // namespace ringfocus::physics
