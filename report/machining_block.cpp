// The subreflector's machining table: depth and radius of curvature against diameter.
#include "page_internal.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace ringfocus::report::blocks {
namespace {

// A radius whose magnitude reaches this value gets NaN in the plot, so both +10000 and -10000
// leave a gap in the curve instead of a spike far off the scale.
constexpr double flat = 10000.0; // the machining table's radius for a flat surface

} // namespace

// Builds the machining section: a heading, a plot of depth (left axis) and radius of curvature
// (right axis) against diameter, a facts panel and the listed rows. model may be null; then no row
// is checked against the spline's end zone, and only the depth and radius series are drawn.
std::string machining_block(const MachiningTable &t, const DesignModel *model,
                            const std::string &unit, const std::string &id) {
    std::string out = "<h3 id=\"" + id + "\">Subreflector machining table</h3>";
    // An empty table gets only its heading and a note, with no plot or row table.
    if (t.rows.empty()) return out + note("empty", "The table has no rows.");
    const std::string length = length_label(unit);
    Plot plot;
    plot.id = id + "-plot";
    plot.title = "Subreflector depth and radius of curvature against diameter";
    plot.x.label = "Diameter (" + length + ")";
    plot.y.label = "Depth (" + length + ")";
    plot.y2 =
        Axis{"Radius of curvature (" + length + ")", std::nullopt, std::nullopt, std::nullopt};
    // Point markers are drawn only for short tables. The two end-zone series get the same rule
    // below, counted on the flagged rows alone.
    const bool dots = t.rows.size() <= dotted_rows;
    Series depth{"depth (left axis)", {}, 0, Dash::Solid, dots, false};
    Series radius{"radius of curvature (right axis)", {}, 1, Dash::Dashed, dots, true};
    Series end_rows{
        "table's radius at the spline's ends (not the conic's)", {}, 3, Dash::Dotted, false, true};
    Series conic{"conic's radius there, recomputed", {}, 2, Dash::Solid, false, true};
    // The rows in the spline's end zone and the conic's radius there. Each curve has a
    // gap where the other's rows are.
    std::vector<std::optional<double>> conic_radius(t.rows.size());
    std::size_t flagged = 0;
    for (std::size_t i = 0; i < t.rows.size(); ++i) {
        const MachiningRow &r = t.rows[i];
        const double x = value_or_nan(r.diameter);
        // Depth keeps every row; a field with no value becomes NaN and breaks the line there.
        depth.points.push_back({x, value_or_nan(r.depth)});
        // 10000 of either sign stands for "flatter than that": no point of the curve.
        const double rc = value_or_nan(r.radius_of_curvature);
        const double shown = std::fabs(rc) >= flat ? nan : rc;
        // The profile is checked at half the diameter. A non-finite diameter is never flagged.
        const bool end = model != nullptr && std::isfinite(x) &&
                         in_spline_end_zone(model->solved.profile, x / 2.0);
        if (end) {
            ++flagged;
            conic_radius[i] =
                conic_radius_of_curvature(model->solved.design, model->solved.profile, x / 2.0);
        }
        // Each row goes into exactly one of radius and end_rows, and the other gets NaN. For
        // example, a row at diameter 0 inside the end zone appears only in end_rows, with the
        // recomputed conic radius beside it.
        radius.points.push_back({x, end ? nan : shown});
        end_rows.points.push_back({x, end ? shown : nan});
        conic.points.push_back({x, conic_radius[i] ? *conic_radius[i] : nan});
    }
    // This is set after the loop, because flagged is only known once every row has been seen.
    end_rows.dots = conic.dots = flagged <= dotted_rows;
    plot.series.push_back(std::move(depth));
    plot.series.push_back(std::move(radius));
    // With no flagged rows, the end-zone series are left out, so they do not appear in the legend.
    if (flagged != 0) {
        plot.series.push_back(std::move(end_rows));
        plot.series.push_back(std::move(conic));
    }
    std::string facts = "<table class=\"facts\">";
    facts += fact("Rows", "<td>" + std::to_string(t.rows.size()) + "</td>", "");
    if (flagged != 0)
        facts += fact("Rows at the spline's ends", "<td>" + std::to_string(flagged) + "</td>", "");
    facts += "</table>";
    facts += "<p class=\"empty\">Depth is measured from the lowest point of the profile table. "
             "A radius of curvature of 10000 (either sign) stands for a surface flatter than "
             "that: those rows leave a gap in the curve.</p>";
    if (flagged != 0) {
        facts += note("note", "In " + std::to_string(flagged) + (flagged == 1 ? " row" : " rows") +
                                  " near the ends of the profile (within " +
                                  std::to_string(spline_end_intervals) +
                                  " knot intervals, e.g. at diameter 0) the listed radius of "
                                  "curvature comes from the spline's natural end condition "
                                  "(zero curvature at its end knot), not from the subreflector: "
                                  "they are marked, and the conic's own radius is shown beside "
                                  "them.");
    }
    const auto listed = rows_table(
        {"Diameter", "Depth", "Radius of curvature", "Note"}, t.rows.size(),
        [&](std::size_t i) {
            const MachiningRow &r = t.rows[i];
            std::string remark;
            // A row whose conic radius could not be computed (an empty optional) is still marked
            // as a spline end, but without a number.
            if (conic_radius[i]) {
                remark = "spline end; conic: " + fixed(*conic_radius[i], 3);
            } else if (model != nullptr && r.diameter.value &&
                       in_spline_end_zone(model->solved.profile, *r.diameter.value / 2.0)) {
                remark = "spline end";
            }
            return std::vector<std::string>{r.diameter.text, r.depth.text,
                                            r.radius_of_curvature.text, remark};
        },
        t.line + 2);
    // The caption names the listing line of the table's title, so a reader can find the table in
    // the listing.
    return out + pair(facts, figure(render_plot(plot), "Machining table, listing line " +
                                                           std::to_string(t.line) + ".") +
                                 listed);
}

} // namespace ringfocus::report::blocks
