// The reports of a design: the listing banner that opens its section of the listing
// file, a warning when the root search fell back, and the dimension report.
#pragma once

#include "dialogue/dialogue.hpp"
#include "geometry/design.hpp"

namespace ringfocus {

// Listing file only; theta0 is the angle of the f/D conversion.
void listing_banner(Dialogue &dialogue, float F, float Ds, float D, float theta0);
// Listing file, then console; nothing for a converged search.
void root_search_warning(Dialogue &dialogue, RootSearch how, float d);
// Whether the main reflector's rim lies at or beyond the paraboloid's focal plane (the
// edge ray leaves the focus at 90 degrees or more): D/2 + Ds/2 + d >= 2F, summed in that
// order. Such a reflector cannot be built.
bool rim_beyond_focal_plane(const Design &design);
// Listing file, then console; nothing for a buildable rim.
void rim_warning(Dialogue &dialogue, const Design &design);
// Listing file, then console.
void dimension_report(Dialogue &dialogue, const Design &design, float highest);

} // namespace ringfocus
