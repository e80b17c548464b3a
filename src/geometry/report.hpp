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
// Listing file, then console.
void dimension_report(Dialogue &dialogue, const Design &design, float highest);

} // namespace ringfocus
