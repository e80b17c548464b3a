#include "ringfocus/geometry/profile.hpp"

#include <cmath>

namespace ringfocus {
namespace {

// The subreflector's meridian curve in polar form about the paraboloid's focus: a conic
// with foci at the focus and the feed, eccentricity e, axis tilted by tau. Ray angle
// psi runs in 200 equal steps from pi - psi_o (the axis) to pi - psi_i (the rim) and 32
// steps on. The focus lies at height vf + 2c cos(tau) and at Ds/2 + d from the axis.
//
// Written once for the stored single-precision profile and for its double twin: the
// twin widens the same stored design quantities and constants and keeps every
// intermediate in double.
template <std::floating_point T>
void tabulate(const Design &g, Spline<T, profile_points> &spline, float *highest, float *lowest) {
    const T e = g.e;
    const T c2 = g.c2;
    const T tau = g.tau;
    const T vf = g.vf;
    const T psi_o = g.psi_o;
    const T p = ((e * e - T(1)) * c2 / (e * e)) / T(2);
    const T delta = (psi_o - T(g.psi_i)) / T(200);
    const T rim = T(g.Ds) / T(2) + T(g.d);
    const T focus_height = c2 * std::cos(tau);
    for (std::size_t i = 0; i < profile_points; ++i) {
        const T psi = (T(static_cast<float>(i)) * delta + T(pi)) - psi_o;
        const T r = e * p / (T(1) - e * std::cos(psi - tau));
        const T height_from_vertex = r * std::cos(psi) + vf;
        const T z = focus_height + height_from_vertex;
        spline.x[i] = rim - r * std::sin(psi);
        spline.y[i] = z;
        if constexpr (std::is_same_v<T, float>) {
            if (z < *lowest) *lowest = z;
            if (z > *highest) *highest = z;
        }
    }
    spline.fit();
}

} // namespace

SubreflectorProfile tabulate_profile(const Design &design) {
    SubreflectorProfile profile;
    profile.highest = 0.0F;
    profile.lowest = 100000.0F;
    tabulate<float>(design, profile.spline, &profile.highest, &profile.lowest);
    tabulate<double>(design, profile.twin, nullptr, nullptr);
    return profile;
}

} // namespace ringfocus
