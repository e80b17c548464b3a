// The quantities of a solved design and of a feed evaluation by name, in the order the
// dimension report and the feed lines print them. The names are the keys of the batch
// command line's JSON and CSV and the attributes of the Python module: every face takes
// its names and values from here.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "ringfocus/analysis/feed.hpp"
#include "ringfocus/analysis/read_offs.hpp"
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

// What a pattern's abscissa is: the angle off the axis in degrees, or U = sin(theta) D /
// wavelength. The read-offs' names end in _deg or _u accordingly.
enum class PatternAxis { Angle, U };

struct NamedReadOff {
    std::string_view name;
    ReadOff read_off;
};

// half_power_beamwidth, beamwidth_10db, first_null, first_sidelobe_db, first_sidelobe,
// peak_sidelobe_db, peak_sidelobe, pointing (each abscissa with _deg or _u), and
// peak_cross_polar_db when `cross_polar`. Levels in dB relative to the beam on the axis.
[[nodiscard]] std::vector<NamedReadOff> read_off_quantities(const PatternReadOffs &read_offs,
                                                            PatternAxis axis, bool cross_polar);

} // namespace ringfocus
