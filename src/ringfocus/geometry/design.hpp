// The design of one antenna: the f/D conversion, the ray-path root search that fixes
// the axis offset, and the closed-form design equations.
//
// Meridian frame: origin at the paraboloid's focus, z along the antenna axis toward
// the subreflector, x across it toward the axis; generating parabola
// z(x) = x^2/(4F) - F; antenna axis at x = d + Ds/2. Angles are radians.
#pragma once

#include "ringfocus/common/constants.hpp"

namespace ringfocus {

// How the root search ended.
enum class RootSearch { Converged, NotBracketed, NotConverged };

// The quantities of one design, recomputed for every design.
struct Design {
    float F = 0, D = 0, Ds = 0; // focal length, main and subreflector diameters
    float fd = 0;               // effective f/D
    float theta0 = 0;           // feed half subtended angle, formed anew from fd
    float d = 0;                // axis offset
    float vf = 0;               // main vertex to feed
    float tau = 0;              // axis tilt of the subreflector's generating conic
    float fs = 0;               // feed to subreflector
    float a2 = 0;               // ellipse 2a (signed)
    float c2 = 0;               // ellipse 2c, feed to paraboloid's focus
    float psi_o = 0;            // outer-edge angle at the paraboloid's focus
    float psi_i = 0;            // inner-edge angle
    float e = 0;                // eccentricity 2c/2a (signed)
    float depth = 0;            // main reflector depth
};

// Converts a nonzero f/D answer: positive, the effective f/D; negative, minus the
// feed's full subtended angle in degrees. Writes the effective f/D into `answer` and
// the feed half subtended angle into theta0.
void convert_fd(float &answer, float &theta0);

// The axis offset d that makes the rim ray's path equal the axial ray's, for the main
// focal length F, the diameters D and Ds and the feed half subtended angle theta0: a
// bracketing scan over d = 0 to 2 Ds, then false position; `how` says how the search ended
// (a search that did not converge gives the fallback value it says).
float solve_axis_offset(float F, float D, float Ds, float theta0, RootSearch &how);

// The whole design after the root search: theta0 formed anew from the effective f/D,
// the design equations, the main reflector depth and the eccentricity.
Design design_equations(float F, float D, float Ds, float fd, float d);

} // namespace ringfocus
