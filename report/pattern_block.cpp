// The block of a pattern table (U-space or angle): its plot and the figures read off it.
#include "page_internal.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "ringfocus/common/units.hpp"

namespace ringfocus::report::blocks {
namespace {

// How one kind of pattern is labelled: x_symbol is the unit of the abscissa figures in the facts
// table and the first heading of the rows table.
struct PatternKind {
    std::string x_label;  // with unit
    std::string x_symbol; // in the figures
    std::string y_label;
    std::string peak_unit; // of the beam peak: "dB" (relative) or "dBi" (a gain)
};

// The level keeps two decimals and the position the listing's own precision of the abscissa, so a
// figure reads as precisely as its rows.
std::string sidelobe_text(double db, double at, const PatternReading &r,
                          const std::string &symbol) {
    return fixed(db, 2) + " dB relative to the peak, at " + fixed(at, r.x_decimals) + " " + symbol;
}

// The plot and the figures of one pattern table.
std::string pattern_block(const std::vector<PatternRow> &rows, const PatternKind &kind,
                          const std::string &id, const std::string &title,
                          const std::vector<std::string> &leading_facts, const std::string &caption,
                          std::size_t first_row_line) {
    // xs and ys come back parallel to rows, NaN where a row has no value, so index i of either
    // matches rows[i].
    std::vector<double> xs, ys;
    const PatternReading reading = read_pattern(rows, &xs, &ys);
    const PatternReadOffs &fig = reading.figures;
    const int xd = reading.x_decimals;

    std::string facts = "<table class=\"facts\">";
    for (const std::string &f : leading_facts) facts += f;
    // The figures are read only when the table has finite values; for the other contents the facts
    // table keeps just the leading facts and a note below says why.
    if (reading.content == PatternContent::Values) {
        facts += group("Read off the curve");
        facts += fact("Beam peak (on the axis)", computed(fig.peak_db.value, 2), kind.peak_unit);
        facts += fact("Half-power beamwidth (full)", computed(fig.half_power_beamwidth.value, xd),
                      kind.x_symbol, true);
        facts +=
            fact("-10 dB beamwidth (full)", computed(fig.beamwidth_10db.value, xd), kind.x_symbol);
        facts += fact("First null at", computed(fig.first_null.value, xd), kind.x_symbol);
        facts += fact("First sidelobe, relative to the peak",
                      computed(fig.first_sidelobe_db.value, 2), "dB");
        facts +=
            fact("First sidelobe at", computed(fig.first_sidelobe_at.value, xd), kind.x_symbol);
        facts += fact("Peak sidelobe, relative to the peak",
                      computed(fig.peak_sidelobe_db.value, 2), "dB", true);
        facts += fact("Peak sidelobe at", computed(fig.peak_sidelobe_at.value, xd), kind.x_symbol);
        facts += fact("Beam pointing at", computed(fig.pointing.value, xd), kind.x_symbol);
    }
    facts += "</table>";
    // An empty table gets the facts and one line, with neither notes nor a rows table.
    if (rows.empty()) return pair(facts, note("empty", "The table has no rows."));
    if (reading.content == PatternContent::NoValue) {
        facts += note("note", "No row of this table has a finite value (each is NaN, an infinity "
                              "or asterisks): there is no pattern to read or draw.");
    } else if (reading.content == PatternContent::NoField) {
        facts +=
            note("note", "Every row lies at the program's floor of " + fixed(zero_field_db, 0) +
                             " dB for a magnitude of zero: the aperture has no field, so "
                             "there is no beam to read.");
    } else if (!fig.peak_db.value) {
        facts += note("empty", "The table does not reach the axis (" + kind.x_symbol +
                                   " = 0), so the beam is not covered.");
    }
    // Sidelobe levels are in dB relative to the peak, so the larger number is the higher lobe: a
    // peak sidelobe of -18 against a first one of -22 means a later lobe outgrows the first.
    if (fig.first_sidelobe_db.value && fig.peak_sidelobe_db.value &&
        *fig.peak_sidelobe_db.value > *fig.first_sidelobe_db.value) {
        facts +=
            note("note", "The highest sidelobe is not the first one: " +
                             sidelobe_text(*fig.peak_sidelobe_db.value, *fig.peak_sidelobe_at.value,
                                           reading, kind.x_symbol) +
                             " (the first: " +
                             sidelobe_text(*fig.first_sidelobe_db.value,
                                           *fig.first_sidelobe_at.value, reading, kind.x_symbol) +
                             ").");
    }

    // The rows table shows each row's texts as written, whatever the content, with its first row
    // at the given listing line.
    const auto listed = rows_table(
        {kind.x_symbol, "dB"}, rows.size(),
        [&](std::size_t i) {
            return std::vector<std::string>{rows[i].abscissa.text, rows[i].db.text};
        },
        first_row_line);
    // Without finite values there is no curve: the facts and notes go beside the rows table alone.
    if (reading.content != PatternContent::Values) return pair(facts, listed);

    Plot plot;
    plot.id = id;
    plot.title = title;
    plot.x.label = kind.x_label;
    plot.y.label = kind.y_label;
    plot.y.max_span = 60.0;
    // Dots on the curve only for tables of at most dotted_rows rows; NaN points go in too, so the
    // points stay one for one with the rows.
    Series curve{"", {}, 0, Dash::Solid, rows.size() <= dotted_rows, false};
    // x_min, the smallest finite abscissa, tells later whether the table reaches the mirrored
    // half-power point.
    double x_min = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < xs.size(); ++i) {
        curve.points.push_back({xs[i], ys[i]});
        if (std::isfinite(xs[i])) x_min = std::min(x_min, xs[i]);
    }
    plot.series.push_back(std::move(curve));
    if (fig.peak_db.value && fig.half_power_beamwidth.value) {
        // The figure is a full width, so the marker sits at half of it, half_power_db below the
        // peak: a 2.4 deg beamwidth marks x = 1.2.
        const double x3 = *fig.half_power_beamwidth.value / 2.0;
        const double y3 = *fig.peak_db.value - half_power_db;
        plot.markers.push_back({{x3, y3},
                                "half-power points (-3 dB): full width " +
                                    fixed(*fig.half_power_beamwidth.value, xd) + " " +
                                    kind.x_symbol,
                                1});
        // The mirrored point is drawn only when the table runs past it on the negative side, and
        // without a label so the text is not doubled.
        if (x_min < -x3) plot.markers.push_back({{-x3, y3}, "", 1});
    }
    if (fig.first_null.value) {
        // On the curve's lowest row near the null.
        double low = std::numeric_limits<double>::infinity();
        // Scans rows whose |x| lies within a quarter of the null's distance of it (the 1e-9 keeps
        // the window open for a null at 0): for a null at 2.0, |x| from 1.5 to 2.5; the marker
        // takes the lowest finite level among them.
        for (std::size_t i = 0; i < xs.size(); ++i) {
            if (std::isfinite(ys[i]) && std::fabs(std::fabs(xs[i]) - *fig.first_null.value) <
                                            std::fabs(*fig.first_null.value) * 0.25 + 1e-9)
                low = std::min(low, ys[i]);
        }
        // No finite level in that window means no null marker.
        if (std::isfinite(low))
            plot.markers.push_back(
                {{*fig.first_null.value, low},
                 "first null at " + fixed(*fig.first_null.value, xd) + " " + kind.x_symbol,
                 2});
    }
    // Sidelobe levels are relative, so the peak is added to put the marker on the curve: -20 dB
    // under a 45 dBi peak lands at 25 dBi.
    if (fig.peak_db.value && fig.first_sidelobe_at.value && fig.first_sidelobe_db.value) {
        plot.markers.push_back(
            {{*fig.first_sidelobe_at.value, *fig.peak_db.value + *fig.first_sidelobe_db.value},
             "first sidelobe " + sidelobe_text(*fig.first_sidelobe_db.value,
                                               *fig.first_sidelobe_at.value, reading,
                                               kind.x_symbol),
             3});
    }
    // A second sidelobe marker only when the highest lobe is not the first, the same test as the
    // note above.
    if (fig.peak_db.value && fig.peak_sidelobe_at.value && fig.peak_sidelobe_db.value &&
        fig.first_sidelobe_db.value && *fig.peak_sidelobe_db.value > *fig.first_sidelobe_db.value) {
        plot.markers.push_back(
            {{*fig.peak_sidelobe_at.value, *fig.peak_db.value + *fig.peak_sidelobe_db.value},
             "peak sidelobe " + sidelobe_text(*fig.peak_sidelobe_db.value,
                                              *fig.peak_sidelobe_at.value, reading, kind.x_symbol),
             1});
    }
    return pair(facts, figure(render_plot(plot), caption) + listed);
}

} // namespace

// The abscissa precision comes from the first row whose abscissa has a value, staying at 4 when
// none has; the read-offs are computed only when pattern_content finds values.
PatternReading read_pattern(const std::vector<PatternRow> &rows, std::vector<double> *xs_out,
                            std::vector<double> *ys_out) {
    std::vector<double> xs, ys;
    xs.reserve(rows.size());
    ys.reserve(rows.size());
    PatternReading r;
    bool decimals_known = false;
    for (const PatternRow &row : rows) {
        xs.push_back(value_or_nan(row.abscissa));
        ys.push_back(value_or_nan(row.db));
        if (!decimals_known && row.abscissa.value) {
            r.x_decimals = decimals_of(row.abscissa.text);
            decimals_known = true;
        }
    }
    r.content = pattern_content(ys);
    if (r.content == PatternContent::Values) r.figures = pattern_read_offs(xs, ys);
    // Either output may be null; the vectors are moved, not copied, into those given.
    if (xs_out != nullptr) *xs_out = std::move(xs);
    if (ys_out != nullptr) *ys_out = std::move(ys);
    return r;
}

std::string u_space_block(const USpaceTable &t, const std::string &id, std::size_t number) {
    const PatternKind kind{"U = sin(theta) D / wavelength", "U",
                           "Amplitude (dB, relative to the largest of this feed)", "dB"};
    std::string out =
        "<h4 id=\"" + id + "-heading\">U-space pattern " + std::to_string(number) + "</h4>";
    // The table's rows start on the line after t.line.
    out += pattern_block(t.rows, kind, id, "U-space pattern " + std::to_string(number), {},
                         "Far-field amplitude against U, in dB relative to the largest magnitude "
                         "of the U-space tables of this feed. Listing line " +
                             std::to_string(t.line) + ".",
                         t.line + 1);
    return out;
}

std::string angle_block(const AnglePattern &p, const DesignListing &design, const std::string &id,
                        std::size_t number) {
    std::string out = "<h4 id=\"" + id + "-heading\">Angle pattern " + std::to_string(number) +
                      (p.absolute ? " (gain, directivity added)" : " (normalised to the axis)") +
                      "</h4>";
    std::vector<std::string> facts;
    facts.push_back(group("Directivity block"));
    facts.push_back(fact("Main diameter", p.main_diameter, p.unit));
    facts.push_back(fact("Frequency", p.frequency_ghz, "GHz"));
    // Wavelength and D / wavelength need a recognised unit label and a positive frequency, else
    // both rows are left out.
    const std::optional<LengthUnit> unit = length_unit_of_label(p.unit);
    if (unit && p.frequency_ghz.value && *p.frequency_ghz.value > 0.0F) {
        const float lambda = wavelength(*p.frequency_ghz.value, *unit);
        facts.push_back(fact("Wavelength", "<td>" + fixed(lambda, 4) + "</td>", p.unit));
        // D / wavelength divides the design banner's main diameter, not this block's, by the
        // wavelength; the value cells are built here as whole td elements.
        if (design.banner.main_diameter.value) {
            facts.push_back(
                fact("D / wavelength",
                     "<td>" + fixed(*design.banner.main_diameter.value / lambda, 1) + "</td>", ""));
        }
    }
    facts.push_back(fact("Directivity (no diffraction loss)", p.directivity_db, "dBi", true));
    // A run cut short before the table leaves only the facts and a note: no plot and no rows
    // table.
    if (!p.has_table) {
        std::string table = "<table class=\"facts\">";
        for (const std::string &f : facts) table += f;
        table += "</table>";
        return out + table +
               note("note", "The listing ends after this directivity block: the run stopped "
                            "before the pattern's table.");
    }
    const PatternKind kind{"Angle from the axis (deg)", "deg",
                           p.absolute ? "Gain without diffraction loss (dBi)"
                                      : "Amplitude relative to the axis (dB)",
                           p.absolute ? "dBi" : "dB"};
    // Lines from the block's own line to its first row: an absolute pattern has two more, so its
    // rows start at p.line + 7 rather than + 5.
    const std::size_t heading_lines = p.absolute ? 7 : 5; // block, (gap, title), gap, heading
    out += pattern_block(p.rows, kind, id, "Angle pattern " + std::to_string(number), facts,
                         std::string(p.absolute ? "Gain against angle: the normalised pattern "
                                                  "plus the directivity."
                                                : "Pattern against angle, 0 dB on the axis.") +
                             " Listing line " + std::to_string(p.line) + ".",
                         p.line + heading_lines);
    return out;
}

} // namespace ringfocus::report::blocks
