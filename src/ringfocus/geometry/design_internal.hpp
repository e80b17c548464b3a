// The steps of the design's solution, for the library's own sources and its tests: the
// ray-path difference whose root is the axis offset, the false-position root search, and
// the closed-form dimensions of the subreflector's conic.
#pragma once

#include <array>
#include <cstddef>

#include "ringfocus/geometry/design.hpp"

namespace ringfocus {

// Trial axis offset, D, Ds, F, feed half subtended angle.
using RaySet = std::array<float, 5>;

// Ray-path difference (rim path minus axial path) for the trial offset in set[0].
float ray_path_difference(const RaySet &set);

// False-position root of f over element k (0-based) of the set, between x1 and x2.
float false_position_root(float (*f)(const RaySet &), float x1, float x2, RaySet &set,
                          std::size_t k, float tolerance, RootSearch *how = nullptr);

// The bracketing scan and root search for the axis offset over set[0].
float solve_axis_offset(RaySet &set, RootSearch &how);

// The subreflector's dimensions for a trial design.
struct ConicDimensions {
    float vf, tau, fs, a2, c2, psi_o, psi_i;
};
ConicDimensions conic_dimensions(float D, float F, float Ds, float theta0, float d);

} // namespace ringfocus
