// Bodies of revolution for the physical-optics analysis: a reflector is the surface swept
// by a generating curve (rho(t), z(t)) about the antenna axis z, t running over [0, 1].
// The analysis samples each curve by Gauss-Legendre panels of equal arc length and keeps,
// per node, the position, the unit normal on the lit side and the arc-length weight; every
// surface integral then runs over these nodes and, analytically or by a short quadrature,
// over the azimuth.
//
// Contract: the curve is smooth, rho(t) >= 0, and (drho, dz) never vanishes. Outside it the
// sampling returns nodes with non-finite members or none at all. A panel length that is not
// a positive finite number, or one that would cut the curve into more than
// max_panels_per_curve panels, throws InputError before any node is made.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

#include "ringfocus/physics/constants.hpp"

namespace ringfocus::physics {

// A point of a generating curve and its derivative with respect to the parameter t.
struct CurvePoint {
    double rho = 0, z = 0;
    double drho = 0, dz = 0;
};

struct GeneratingCurve {
    std::function<CurvePoint(double)> point; // t in [0, 1]
    // +1: the lit side's normal is (dz, -drho)/|(drho, dz)|; -1: the opposite one.
    double lit_side = 1;
};

// One quadrature node of a sampled curve: position, unit normal toward the lit side, and
// the weight of the arc-length integral (the azimuthal factor rho is not included).
struct SurfaceNode {
    double rho = 0, z = 0;
    double n_rho = 0, n_z = 0;
    double weight = 0;
};

// Gauss-Legendre nodes per panel: integrates a polynomial of degree 15 on each panel exactly,
// and an oscillation of up to half a turn of phase per panel to about 1e-6.
inline constexpr std::size_t nodes_per_panel = 8;

// Nodes and weights of the 8-point Gauss-Legendre rule on [-1, 1] (positive half; the rule
// is symmetric).
inline constexpr std::array<double, 4> gauss_abscissas{
    0.1834346424956498049, 0.5255324099163289858, 0.7966664774136267396, 0.9602898564975362317};
inline constexpr std::array<double, 4> gauss_weights{0.3626837833783619830, 0.3137066458778872873,
                                                     0.2223810344533744706, 0.1012285362903762591};

// Calls visit(x, w) for the eight Gauss-Legendre nodes x and weights w of [lower, upper].
template <class Visit> void gauss_panel(double lower, double upper, Visit &&visit) {
    const double middle = 0.5 * (lower + upper);
    const double half = 0.5 * (upper - lower);
    for (std::size_t i = 0; i < gauss_abscissas.size(); ++i) {
        visit(middle - half * gauss_abscissas[i], half * gauss_weights[i]);
        visit(middle + half * gauss_abscissas[i], half * gauss_weights[i]);
    }
}

// Most panels one curve may be cut into: 2^16 panels, half a million nodes, about 100 MB
// with their currents and fields. A subreflector of 300 wavelengths at the default sampling
// needs a few thousand; more is a frequency or sampling typed wrongly, and would exhaust
// the memory before the time.
inline constexpr std::size_t max_panels_per_curve = std::size_t{1} << 16;

// Arc length of the curve.
double curve_length(const GeneratingCurve &curve);

// The curve cut into ceil(length / panel_length) panels of equal arc length (at least one),
// eight Gauss-Legendre nodes on each, panel after panel. Throws InputError as stated
// above.
std::vector<SurfaceNode> sample_curve(const GeneratingCurve &curve, double panel_length);

} // namespace ringfocus::physics
