// A shaped ring-focus design as bodies of revolution for the physical-optics analysis.
#pragma once

#include "ringfocus/physics/po.hpp"
#include "ringfocus/shaping/synthesis.hpp"

namespace ringfocus::physics {

// The shaped design's tabulated meridians in the frame of ring_focus_system (z on the axis,
// z = 0 at the main reflector's inner edge): the subreflector from the axis to Ds/2, the main
// reflector from Ds/2 to D/2, both curves parameterised by their radius and interpolated as
// the design's meridians are (cubic Hermite pieces through the synthesised points and
// slopes); the feed on the axis at the design's feed height, radiating toward +z; the
// aperture diameter D.
ReflectorSystem shaped_system(const shaping::ShapedDesign &design, FeedPattern pattern);

} // namespace ringfocus::physics
