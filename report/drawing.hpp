// The to-scale meridian cross-section of a design: both halves of the main reflector and
// the subreflector, the feed, the focal ring, and a fan of rays from the feed over the
// subreflector and the main reflector to the aperture plane.
//
// Frame of the drawing: r across the antenna axis (r = 0), h along it, measured from the
// main reflector's vertex (its inner edge, at radius Ds/2) toward the feed, in the
// design's length unit. The rays are drawn for the half of the main reflector at r > 0:
// they leave the feed toward the subreflector's half at r < 0, where the paraboloid's
// focus of that half lies too, cross the axis and reach the main reflector at r > 0.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ringfocus/geometry/design.hpp"
#include "ringfocus/geometry/profile.hpp"
#include "svg.hpp"

namespace ringfocus::report {

struct Ray {
    Point feed, subreflector, main_reflector, aperture;
    bool edge = false; // the ray along the axis (outer edge) or over the rim (inner edge)
};

struct CrossSection {
    std::vector<Point> main_reflector; // r from Ds/2 (the vertex) to D/2
    std::vector<Point> subreflector;   // the profile from the axis to the rim, at r <= 0
    Point feed;
    Point focus;       // the paraboloid's focus of the drawn half: r = -(d + Ds/2)
    double aperture_h; // the aperture plane, the plane of the focal ring
    // From the ray along the axis (to the outer edge) to the ray over the rim (to the
    // inner edge), over equal steps of the profile.
    std::vector<Ray> rays;
};

// Geometry of the design from its equations and its subreflector profile table (the
// profile points from the axis to the rim). rays >= 2.
CrossSection cross_section(const Design &design, const SubreflectorProfile &profile,
                           std::size_t rays = 9);

// Why the cross-section would not show the design (a fallback of the root search or an
// out-of-range design gives meaningless geometry), or nothing when it is sound.
std::optional<std::string> unsound(const CrossSection &section, const Design &design);

// The dimension values to write on the drawing, as the listing prints them.
struct DrawingLabels {
    std::string vertex_to_feed, feed_to_sub, axis_offset, main_diameter, sub_diameter;
    std::string unit = {}; // the run's length unit once the listing names it, e.g. "in"
};

enum class View {
    Whole,  // the whole antenna
    Detail, // the feed, the subreflector and the focal ring, enlarged (never at a smaller
            // scale than the whole view: when they do not fit larger, a window of them)
};

// Pixels per length unit of a view, as render_drawing draws it.
double drawing_scale(const CrossSection &section, const Design &design, View view);

// The drawing as one <svg> element with class "drawing".
std::string render_drawing(const CrossSection &section, const Design &design,
                           const DrawingLabels &labels, std::string_view id, View view);

} // namespace ringfocus::report
