// The warnings of a design: a root search that fell back, and a main-reflector rim that
// cannot be built. Each is a text without the record's line-control column.
#pragma once

#include <optional>
#include <string>

#include "ringfocus/geometry/design.hpp"

namespace ringfocus {

// Nothing for a converged search; otherwise the fallback and the axis offset it gave.
std::optional<std::string> root_search_warning(RootSearch how, float d);

// Whether the main reflector's rim lies at or beyond the paraboloid's focal plane (the
// edge ray leaves the focus at 90 degrees or more): D/2 + Ds/2 + d >= 2F, summed in that
// order. Such a reflector cannot be built.
bool rim_beyond_focal_plane(const Design &design);
// Nothing for a buildable rim.
std::optional<std::string> rim_warning(const Design &design);

// The design equations take the edge angles with atan, not a two-argument arctangent: past
// 90 degrees (the rim at or beyond the focal plane) they and everything built on them mean
// nothing. The dimension report shows such a design with the rim warning; every computation
// built on it (profile tables, feed evaluation, patterns, sweeps, exports, physical optics,
// CAD) refuses it: this throws InputError("design", ...) for it.
void require_edge_angles_below_90(const Design &design);

} // namespace ringfocus
