// The quantities of a solved design and of a feed evaluation by name, in the order the
// dimension report and the feed lines print them. The names are the keys of the batch
// command line's JSON and CSV and the attributes of the Python module: every face takes
// its names and values from here.
#pragma once

#include <array>
#include <string_view>

#include "ringfocus/analysis/feed.hpp"
#include "ringfocus/analysis/solve.hpp"

namespace ringfocus {

struct NamedValue {
    std::string_view name;
    float value;
};

// focal_length, diameter, sub_diameter, feed_half_angle_deg, axis_offset, effective_fd,
// main_vertex_to_feed, feed_to_subreflector, main_reflector_depth,
// vertex_to_subreflector_top, axis_tilt_deg, ellipse_2c, eccentricity; the angles in
// degrees as the banner and the dimension report form them.
[[nodiscard]] std::array<NamedValue, 13> design_quantities(const SolvedDesign &solved);

// beamwidth_deg, level_db, exponent_q, spillover_db, taper_db.
[[nodiscard]] std::array<NamedValue, 5> feed_quantities(const FeedEvaluation &feed);

} // namespace ringfocus
