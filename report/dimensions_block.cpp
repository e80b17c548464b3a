// The design's dimensions, its cross-section drawings and the recomputed geometry.
#include "page_internal.hpp"

#include <cmath>
#include <string>

#include "drawing.hpp"
#include "ringfocus/common/units.hpp"

namespace ringfocus::report::blocks {

// Shows the listing's values exactly as printed: each Banner and Dimensions field is handed to
// fact as read, grouped under inputs and dimensions. With no known unit the rows say "length".
std::string dimensions_table(const DesignListing &d, const std::string &unit) {
    const Banner &b = d.banner;
    const Dimensions &m = d.dimensions;
    const std::string length = unit.empty() ? "length" : unit;
    std::string t = "<table class=\"facts\">";
    t += group("Inputs");
    t += fact("Main-reflector focal length F", b.focal_length, length);
    t += fact("Main diameter D", b.main_diameter, length);
    t += fact("Subreflector diameter Ds", b.sub_diameter, length);
    t += fact("Feed half subtended angle", b.half_angle_deg, "deg");
    t += group("Dimensions");
    t += fact("Axis offset d", m.axis_offset, length, true);
    t += fact("Effective f/D", m.fd, "");
    t += fact("Main vertex to feed", m.vertex_to_feed, length, true);
    t += fact("Feed to subreflector", m.feed_to_sub, length, true);
    t += fact("Main reflector depth", m.main_depth, length);
    t += fact("Vertex to subreflector top", m.vertex_to_top, length);
    t += fact("Axis tilt", m.axis_tilt_deg, "deg");
    t += fact("Ellipse 2c", m.ellipse_2c, length);
    t += fact("Eccentricity", m.eccentricity, "");
    t += "</table>";
    return t;
}

// Returns the whole-antenna figure. Only when a drawing is made does it write the facts table,
// paired with the enlarged view, into detail. Both early returns leave detail untouched, so a
// caller that starts it empty gets nothing extra.
std::string drawings(const DesignListing &d, const DesignModel *model, const std::string &id,
                     const std::string &why_no_model, const std::string &unit,
                     std::string &detail) {
    if (model == nullptr) return note("note", "No drawing: " + why_no_model + ".");
    const CrossSection section = cross_section(model->solved.design, model->solved.profile);
    // Checked before any rendering, so no drawing is built from non-finite or misshapen geometry.
    // The reason unsound gives goes into the note.
    if (const auto problem = unsound(section, model->solved.design))
        return note("note",
                    "No drawing: " + *problem + ", so the design has no meaningful cross-section.");
    // The labels carry the listing's text, not recomputed numbers, so the drawing shows the same
    // figures as the dimensions table.
    const DrawingLabels labels{d.dimensions.vertex_to_feed.text, d.dimensions.feed_to_sub.text,
                               d.dimensions.axis_offset.text,    d.banner.main_diameter.text,
                               d.banner.sub_diameter.text,       unit};
    const Design &g = model->solved.design;
    const std::string length = unit.empty() ? "length" : unit;

    std::string facts = "<table class=\"facts\">";
    facts += group("Recomputed geometry");
    // A negative fd_answer is shown negated as a feed angle in degrees to 2 decimals. Otherwise it
    // is shown as an f/D to 5 decimals.
    if (model->fd_answer < 0.0F) {
        facts += fact("Feed full subtended angle (the f/D answer)",
                      "<td>" + fixed(-model->fd_answer, 2) + "</td>", "deg");
    } else {
        facts +=
            fact("f/D answer, as recomputed", "<td>" + fixed(model->fd_answer, 5) + "</td>", "");
    }
    // The focus lies at x = -(d + Ds/2), so twice its negation is 2d + Ds. With d = 0.1 and Ds =
    // 0.2 that gives 0.4.
    facts += fact("Focal ring diameter 2d + Ds",
                  "<td>" + fixed(2.0 * -section.focus.x, 4) + "</td>", length);
    facts += fact("Aperture plane above the main vertex",
                  "<td>" + fixed(section.aperture_h, 4) + "</td>", length);
    // The last subreflector point is the rim, so its y is the rim's height above the main vertex.
    facts += fact("Subreflector rim above the main vertex",
                  "<td>" + fixed(section.subreflector.back().y, 4) + "</td>", length);
    // Angles are held in radians and divided by degree for display.
    facts +=
        fact("Feed half subtended angle", "<td>" + fixed(g.theta0 / degree, 2) + "</td>", "deg");
    facts +=
        fact("Outer-edge angle at the focus", "<td>" + fixed(g.psi_o / degree, 2) + "</td>", "deg");
    facts +=
        fact("Inner-edge angle at the focus", "<td>" + fixed(g.psi_i / degree, 2) + "</td>", "deg");
    facts += fact("Ellipse 2a", "<td>" + fixed(g.a2, 4) + "</td>", length);
    // Only |e| strictly above 1 is called a hyperbola; e of exactly 1 is reported as an ellipse.
    facts +=
        fact("Subreflector conic",
             std::string("<td>") + (std::fabs(g.e) > 1.0F ? "hyperbola" : "ellipse") + "</td>", "");
    facts += "</table>";
    // With no differences no warning is shown, so this line states the agreement explicitly.
    if (model->differences.empty()) {
        facts += "<p class=\"empty\">The recomputed design agrees with every dimension of the "
                 "listing.</p>";
    }
    detail = pair(facts, figure(render_drawing(section, g, labels, id + "-detail", View::Detail),
                                "Feed, subreflector and focal ring, enlarged. Dotted green: the "
                                "lines from the focus through the points where the rays meet "
                                "the subreflector; the main reflector sends each ray on along "
                                "its line."));
    return figure(render_drawing(section, g, labels, id, View::Whole),
                  "Meridian cross-section to scale, both halves of the antenna. Rays leave the "
                  "feed, are reflected by the subreflector as if they came from the focal ring "
                  "point on the other side of the axis, and leave the main reflector parallel "
                  "to the axis. Edge rays in red: the ray along the axis reaches the outer "
                  "edge, the ray over the subreflector's rim crosses the axis and reaches the "
                  "inner edge (the main vertex). Subreflector from its recomputed profile.");
}

} // namespace ringfocus::report::blocks
