// The design search: efficiency against Ds and against the feed angle.
#include "page_internal.hpp"

#include <string>
#include <vector>

namespace ringfocus::report::blocks {

// Renders the design-search section as a heading with anchor id and a facts table. When a design
// was found, it adds two plots, each followed by its listing. The same id prefixes both plot ids,
// so it must be unique in the page.
std::string search_block(const DesignSearch &s, const std::string &unit, const std::string &id) {
    std::string out = "<h3 id=\"" + id + "\">Design search</h3>";
    std::string facts = "<table class=\"facts\">";
    facts += fact("Evaluations", s.evaluations, "");
    facts += fact("Rejected candidates", s.rejected, "");
    // With no buildable design, the table closes after the two counts, and a warning note takes
    // the place of the chosen values, the plots and the listings.
    if (!s.found) {
        facts += "</table>";
        return out + facts + note("warning", "The search found no buildable design.");
    }
    facts += fact("Chosen Ds", s.chosen.sub_diameter, unit, true);
    facts += fact("Chosen F", s.chosen.focal_length, unit, true);
    facts += fact("Chosen feed angle", s.chosen.feed_angle_deg, "deg", true);
    facts += fact("Its efficiency", s.chosen.efficiency_db, "dB", true);
    facts += "</table>";

    // by_ds picks Ds as the abscissa with the "-tradeoff" id suffix, and otherwise the feed angle
    // with "-angle". Either way the curve uses palette colour 1, drawn solid.
    const auto plot_of = [&](const std::vector<SearchRow> &rows, bool by_ds) {
        Plot plot;
        plot.id = id + (by_ds ? "-tradeoff" : "-angle");
        plot.title = by_ds ? "Best efficiency against subreflector diameter"
                           : "Efficiency against feed angle at the chosen Ds and F";
        plot.x.label =
            by_ds ? "Subreflector diameter Ds (" + unit + ")" : "Feed angle, full subtended (deg)";
        plot.y.label = "Aperture efficiency (dB)";
        // Dots are drawn only when there are at most dotted_rows rows.
        Series eff{"efficiency", {}, 1, Dash::Solid, rows.size() <= dotted_rows, false};
        for (const SearchRow &r : rows)
            eff.points.push_back({value_or_nan(by_ds ? r.sub_diameter : r.feed_angle_deg),
                                  value_or_nan(r.efficiency_db)});
        plot.series.push_back(std::move(eff));
        const Number &x = by_ds ? s.chosen.sub_diameter : s.chosen.feed_angle_deg;
        // The chosen design is marked only when both its abscissa and its efficiency have values.
        // Its label goes to the key below the plot, with "(outside the plot)" added when the point
        // lies beyond the abscissa's ticks.
        if (x.value && s.chosen.efficiency_db.value) {
            plot.markers.push_back({{*x.value, *s.chosen.efficiency_db.value},
                                    "chosen " + s.chosen.efficiency_db.text + " dB at " + x.text +
                                        (by_ds ? " " + unit : " deg"),
                                    0});
        }
        // The feed-angle plot is smaller than the 680 by 380 default.
        if (!by_ds) {
            plot.width = 460;
            plot.height = 280;
        }
        return render_plot(plot);
    };
    const auto listed = [&](const std::vector<SearchRow> &rows, std::size_t first_line) {
        return rows_table(
            {"Ds", "F", "Feed angle", "Spillover", "Taper", "Efficiency"}, rows.size(),
            [&](std::size_t i) {
                const SearchRow &r = rows[i];
                return std::vector<std::string>{r.sub_diameter.text,   r.focal_length.text,
                                                r.feed_angle_deg.text, r.spillover_db.text,
                                                r.taper_db.text,       r.efficiency_db.text};
            },
            first_line);
    };
    out += pair(facts, figure(plot_of(s.tradeoff, true),
                              "The best efficiency for each subreflector diameter (F and feed "
                              "angle optimised for each), with the chosen design marked. "
                              "Listing line " +
                                  std::to_string(s.line + 1) + ".") +
                           listed(s.tradeoff, s.line + 3));
    out += figure(plot_of(s.feed_angle_sweep, false),
                  "The efficiency against the feed angle at the chosen Ds and F.") +
           listed(s.feed_angle_sweep, s.line + 3 + s.tradeoff.size() + 4);
    return out;
}

} // namespace ringfocus::report::blocks
