// The design of one antenna: the f/D conversion, the ray-path root search that fixes
// the axis offset, and the closed-form design equations.
//
// Meridian frame: origin at the paraboloid's focus, z along the antenna axis toward
// the subreflector, x across it toward the axis; generating parabola
// z(x) = x^2/(4F) - F; antenna axis at x = d + Ds/2. Angles are radians.
#pragma once

#include <array>
#include <cstdint>

namespace ringfocus {

inline constexpr float pi = 3.1415927F;
// Degrees to radians, pi/180 to eight decimals; a report shows an angle in degrees as
// the angle divided by it.
inline constexpr float degree = 0.01745329F;

// Trial axis offset, D, Ds, F, feed half subtended angle.
using RaySet = std::array<float, 5>;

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

float DISTPT(const std::array<float, 2> &p, const std::array<float, 2> &q);
// Ray-path difference (rim path minus axial path) for the trial offset in set[0].
float RAYTRAC(const RaySet &set);
// False-position root of f over element k (0-based) of the set, between x1 and x2.
float RTFLSP(float (*f)(const RaySet &), float x1, float x2, RaySet &set, std::size_t k,
             float tolerance, RootSearch *how = nullptr);
// The bracketing scan and root search for the axis offset.
float solve_axis_offset(RaySet &set, RootSearch &how);

struct DdcrpResult {
    float vf, tau, fs, a2, c2, psi_o, psi_i;
};
DdcrpResult DDCRP(float D, float F, float Ds, float theta0, float d);

// The whole design after the root search: theta0 formed anew from the effective f/D,
// the design equations, the main reflector depth and the eccentricity.
Design design_equations(float F, float D, float Ds, float fd, float d);

} // namespace ringfocus
