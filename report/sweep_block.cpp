// The loss sweep over the feed's beamwidth or its level, with its best total marked.
#include "page_internal.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace ringfocus::report::blocks {
namespace {

// A sweep marks the rows whose total lies within this many dB of the best.
constexpr double near_best_db = 0.1;

} // namespace

// Returns the heading, a facts table with notes, a plot and a row listing for one sweep. The best
// row is the one with the largest total, which is the smallest loss in negative dB. Only rows that
// have both a total and a swept value can be best. A tie keeps the earlier row, because only a
// strictly larger total replaces the best.
std::string sweep_block(const LossSweep &s, const std::string &id) {
    const bool beamwidth = s.mode == SweepMode::Beamwidth;
    std::string out = "<h3 id=\"" + id + "\">Loss sweep over the feed " +
                      (beamwidth ? "beamwidth" : "beamwidth level") + "</h3>";
    std::string facts = "<table class=\"facts\">";
    facts +=
        beamwidth ? fact("Level, fixed", s.fixed, "dB") : fact("Beamwidth, fixed", s.fixed, "deg");
    facts += fact("Rows", "<td>" + std::to_string(s.rows.size()) + "</td>", "");

    // All three series share one point style, chosen by whether the row count is at most
    // dotted_rows.
    const bool dots = s.rows.size() <= dotted_rows;
    Series spill{"spillover", {}, 0, Dash::Solid, dots, false};
    Series taper{"amplitude taper", {}, 3, Dash::Solid, dots, false};
    Series total{"total", {}, 1, Dash::Solid, dots, false};
    std::optional<std::size_t> best;
    std::size_t without_total = 0, without_taper = 0;
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
        const SweepRow &r = s.rows[i];
        // Every row adds a point to each series, with a missing value as NaN, so the series stay
        // aligned with s.rows by index.
        const double x = value_or_nan(r.swept);
        spill.points.push_back({x, value_or_nan(r.spillover_db)});
        taper.points.push_back({x, value_or_nan(r.taper_db)});
        total.points.push_back({x, value_or_nan(r.total_db)});
        // The taper count comes before the skip, so it covers rows without a total too.
        if (!r.taper_db.value) ++without_taper;
        // A row without a swept value is skipped as well, because the marker and band need an x
        // position.
        if (!r.total_db.value || !r.swept.value) {
            ++without_total;
            continue;
        }
        // Example: totals of -1.2, -0.9 and -1.0 dB make best = 1.
        if (!best || *r.total_db.value > *s.rows[*best].total_db.value) best = i;
    }
    const std::string unit = beamwidth ? "deg" : "dB";
    // The rows next to the best whose total lies within near_best_db of it.
    std::size_t near_first = 0, near_last = 0;
    // The band grows outward from the best row only while the next row qualifies. Example: a best
    // of -0.9 dB gives a floor of -1.0 dB, so neighbours of -0.95 and -1.0 dB join the band. A
    // neighbour of -1.05 dB, or one missing a value, stops the walk, even if a later row would
    // qualify.
    if (best) {
        const SweepRow &r = s.rows[*best];
        const double floor = static_cast<double>(*r.total_db.value) - near_best_db;
        const auto near = [&](std::size_t i) {
            return s.rows[i].total_db.value && s.rows[i].swept.value &&
                   *s.rows[i].total_db.value >= floor;
        };
        near_first = near_last = *best;
        while (near_first > 0 && near(near_first - 1)) --near_first;
        while (near_last + 1 < s.rows.size() && near(near_last + 1)) ++near_last;
        facts += fact("Best total loss", r.total_db, "dB", true);
        facts += fact(beamwidth ? "at beamwidth" : "at level", r.swept, unit, true);
        facts += fact("its spillover", r.spillover_db, "dB");
        facts += fact("its amplitude taper", r.taper_db, "dB");
        facts += fact("Aperture efficiency there",
                      "<td>" + fixed(efficiency_percent(*r.total_db.value), 1) + "</td>", "%");
        facts += fact("Within " + fixed(near_best_db, 1) + " dB of the best, from",
                      cell(s.rows[near_first].swept), unit);
        facts += fact("to", cell(s.rows[near_last].swept), unit);
    }
    facts += "</table>";
    // An empty sweep ends here, with only the facts and a note: it gets no plot and no listing.
    if (s.rows.empty()) return out + pair(facts, note("empty", "The sweep has no rows."));
    // The cause is named only when some taper is missing; that count covers all rows.
    if (!best) {
        facts += note("note",
                      "No best total: no row of the sweep has a total loss" +
                          std::string(without_taper != 0
                                          ? " (the amplitude taper has no value in " +
                                                std::to_string(without_taper) + " of " +
                                                std::to_string(s.rows.size()) + " rows, e.g. NaN)"
                                          : "") +
                          ".");
    } else {
        if (without_total != 0) {
            facts += note("note", std::to_string(without_total) + " of " +
                                      std::to_string(s.rows.size()) +
                                      " rows have no total (e.g. a NaN taper); the best is that "
                                      "of the other rows.");
        }
        // A one-row sweep meets both tests and is reported as best at the first row.
        if (*best == 0 || *best + 1 == s.rows.size()) {
            facts += note("warning", std::string("The best total lies at the sweep's ") +
                                         (*best == 0 ? "first" : "last") +
                                         " row: the optimum may lie outside the swept range.");
        }
    }

    Plot plot;
    plot.id = id + "-plot";
    plot.title = "Illumination losses against the feed";
    plot.x.label = beamwidth ? "Feed beamwidth (deg), level " + s.fixed.text + " dB"
                             : "Beamwidth level (dB), beamwidth " + s.fixed.text + " deg";
    plot.y.label = "Loss (dB)";
    // The loss axis is capped at 0 dB.
    plot.y.max = 0.0;
    plot.series.push_back(std::move(spill));
    plot.series.push_back(std::move(taper));
    plot.series.push_back(std::move(total));
    // The dereferences hold because the best row was chosen only among rows with a total and a
    // swept value. The near test required the same of the band's end rows.
    if (best) {
        const SweepRow &r = s.rows[*best];
        plot.markers.push_back(
            {{*r.swept.value, *r.total_db.value},
             "best total " + r.total_db.text + " dB at " + r.swept.text + " " + unit,
             1});
        plot.bands.push_back({*s.rows[near_first].swept.value, *s.rows[near_last].swept.value,
                              "total within " + fixed(near_best_db, 1) + " dB of the best"});
    }
    // The listing shows each row's texts as they are, rows without values included.
    const auto listed = rows_table(
        {beamwidth ? "Beamwidth" : "Level", "Spillover", "Taper", "Total"}, s.rows.size(),
        [&](std::size_t i) {
            const SweepRow &r = s.rows[i];
            return std::vector<std::string>{r.swept.text, r.spillover_db.text, r.taper_db.text,
                                            r.total_db.text};
        },
        s.line + 2);
    // The facts sit beside the figure, and the listing follows the figure inside that pair; the
    // caption cites s.line.
    return out + pair(facts, figure(render_plot(plot), "Spillover, amplitude taper and their "
                                                       "total for each row of the sweep. "
                                                       "Listing line " +
                                                           std::to_string(s.line) + ".") +
                                 listed);
}

} // namespace ringfocus::report::blocks
