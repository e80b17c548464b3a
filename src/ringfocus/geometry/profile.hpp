// The subreflector profile: 233 points of the meridian curve, from the antenna axis
// out past the rim, with the cubic spline through them.
#pragma once

#include <cstdint>

#include "ringfocus/geometry/design.hpp"
#include "ringfocus/numeric/spline.hpp"

namespace ringfocus {

inline constexpr std::size_t profile_points = 233;

struct SubreflectorProfile {
    // Height (from the main-reflector vertex toward the feed) against radius.
    Spline<float, profile_points> spline;
    float highest = 0; // largest height, never below 0
    float lowest = 0;  // smallest height
    // The same curve tabulated and fitted in double precision, for the machining
    // table's radius of curvature (a second derivative of single-precision heights on
    // closely spaced knots is mostly rounding noise).
    Spline<double, profile_points> twin;
};

SubreflectorProfile tabulate_profile(const Design &design);

} // namespace ringfocus
