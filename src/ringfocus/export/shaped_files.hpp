// Files of a shaped design for manufacturing and outside analysis: the profile files of
// both meridians in the format of the classical design's profile files, and the machining
// table of either reflector (depth and radius of curvature against diameter).
#pragma once

#include <cstdint>
#include <vector>

#include "ringfocus/export/export.hpp"
#include "ringfocus/shaping/synthesis.hpp"

namespace ringfocus {

// The diameters a shaped reflector's files cover: the subreflector from the axis to Ds, the
// main reflector from Ds to D, in `count` points (at least 1, at most max_profile_points).
DiameterSeries shaped_diameters(Reflector reflector, const shaping::ShapedDesign &design,
                                std::int32_t count);

// A profile file of a shaped reflector: its synthesised heights (in the frame of the design,
// from the main reflector's inner edge toward the feed) at the radii of `points`.
void shaped_profile_file_records(Reflector reflector, const shaping::ShapedDesign &design,
                                 const DiameterSeries &points, const RecordSink &sink);

// One machining row of a shaped reflector at a diameter: the depth, the height above the
// meridian's lowest point (as the classical table measures it), and the radius of curvature
// 1 / curvature of the meridian (signed as shaping::ShapedMeridian::curvature; 0 where the
// meridian is straight), both in the design's length unit.
struct ShapedMachiningRow {
    double diameter = 0, depth = 0, radius_of_curvature = 0;
};
std::vector<ShapedMachiningRow> shaped_machining_rows(Reflector reflector,
                                                      const shaping::ShapedDesign &design,
                                                      const DiameterSeries &points);

} // namespace ringfocus
