#include "page.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ringfocus/analysis/units.hpp"
#include "drawing.hpp"
#include "figures.hpp"
#include "model.hpp"
#include "svg.hpp"

namespace ringfocus::report {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr std::size_t dotted_rows = 40; // tables up to this long show a dot per row
constexpr double flat = 10000.0;        // the machining table's radius for a flat surface
// A sweep marks the rows whose total lies within this many dB of the best.
constexpr double near_best_db = 0.1;

constexpr std::string_view style = R"css(
:root { color-scheme: light; }
body { margin: 0; background: #eef0f3; color: #1b1b1b;
  font: 15px/1.45 "Liberation Sans", Arial, Helvetica, sans-serif; }
main { max-width: 1320px; margin: 0 auto; padding: 8px 24px 40px; }
header h1 { font-size: 26px; margin: 16px 0 2px; }
header p { margin: 4px 0; color: #444; }
nav ol { margin: 6px 0 0; padding-left: 22px; }
nav a, a { color: #1f5fa8; }
section.design { background: #ffffff; border: 1px solid #d3d7de; border-radius: 6px;
  padding: 4px 24px 24px; margin: 22px 0; }
h2 { font-size: 22px; border-bottom: 3px solid #1f5fa8; padding-bottom: 4px; margin: 16px 0 14px; }
h2 .inputs { font-size: 15px; font-weight: normal; color: #444; margin-left: 10px; }
h3 { font-size: 18px; margin: 30px 0 10px; padding-top: 10px; border-top: 1px solid #d3d7de; }
h4 { font-size: 15px; margin: 22px 0 8px; color: #333; }
.pair { display: grid; grid-template-columns: minmax(270px, 350px) minmax(0, 1fr);
  gap: 28px; align-items: start; }
@media (max-width: 960px) { .pair { grid-template-columns: minmax(0, 1fr); } }
figure { margin: 0; }
figure svg { display: block; max-width: 100%; height: auto; border: 1px solid #e1e4e8; }
figcaption { font-size: 13px; color: #555; margin-top: 4px; }
table { border-collapse: collapse; font-variant-numeric: tabular-nums; }
table.facts { width: 100%; font-size: 14px; }
table.facts th { text-align: left; font-weight: normal; padding: 3px 10px 3px 0; color: #333; }
table.facts td { text-align: right; padding: 3px 0 3px 8px; white-space: nowrap; }
table.facts td.unit { text-align: left; color: #666; padding-left: 6px; width: 3.5em; }
table.facts tr.group th { font-weight: bold; color: #1b1b1b; padding-top: 10px;
  border-bottom: 1px solid #c8ccd3; }
table.facts tr.key td, table.facts tr.key th { font-weight: bold; color: #1b1b1b; }
table.facts td.missing { color: #888; font-style: italic; }
details { margin-top: 8px; font-size: 13px; }
summary { cursor: pointer; color: #1f5fa8; }
table.rows { margin-top: 6px; font-family: "Liberation Mono", "Courier New", monospace; }
table.rows th { text-align: right; padding: 2px 12px; border-bottom: 1px solid #c8ccd3;
  font-family: "Liberation Sans", Arial, sans-serif; }
table.rows td { text-align: right; padding: 1px 12px; }
table.rows tr:nth-child(even) td { background: #f5f6f8; }
.note { background: #fff8dc; border-left: 4px solid #d9a520; padding: 6px 12px; margin: 10px 0; }
.warning { background: #fdecea; border-left: 4px solid #c8372d; padding: 6px 12px; margin: 10px 0; }
.empty { color: #666; font-style: italic; }
table.rows td.flag { text-align: left; color: #8a5a00; font-family: "Liberation Sans", Arial, sans-serif; }
table.compare { font-size: 14px; margin: 6px 0 10px; }
table.compare th, table.compare td { padding: 3px 9px; text-align: right; border-bottom: 1px solid #e1e4e8; }
table.compare th { font-weight: normal; color: #333; vertical-align: bottom; }
table.compare td.missing { color: #888; font-style: italic; }
footer { color: #666; font-size: 13px; margin-top: 20px; }
)css";

std::string cell(const Number &n) {
    if (n.value) return "<td>" + escape(n.text) + "</td>";
    return "<td class=\"missing\" title=\"no value\">" + escape(n.text) + "</td>";
}

std::string value_cell(double v, int decimals) {
    if (!std::isfinite(v)) return "<td class=\"missing\">no value</td>";
    return "<td>" + fixed(v, decimals) + "</td>";
}

std::string fact(std::string_view name, const std::string &value_cell, std::string_view unit,
                 bool key = false) {
    return std::string(key ? "<tr class=\"key\">" : "<tr>") + "<th>" + escape(name) + "</th>" +
           value_cell + "<td class=\"unit\">" + escape(unit) + "</td></tr>";
}

std::string fact(std::string_view name, const Number &n, std::string_view unit, bool key = false) {
    return fact(name, cell(n), unit, key);
}

std::string computed(std::optional<double> v, int decimals) {
    if (!v || !std::isfinite(*v)) return "<td class=\"missing\">not covered</td>";
    return "<td>" + fixed(*v, decimals) + "</td>";
}

std::string group(std::string_view name) {
    return "<tr class=\"group\"><th colspan=\"3\">" + escape(name) + "</th></tr>";
}

double value_or_nan(const Number &n) {
    return n.value ? static_cast<double>(*n.value) : nan;
}

// Decimals a listed number shows.
int decimals_of(const std::string &text) {
    const auto point = text.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

std::string figure(const std::string &svg, std::string_view caption) {
    return "<figure>" + svg + "<figcaption>" + escape(caption) + "</figcaption></figure>";
}

std::string pair(const std::string &left, const std::string &right) {
    return "<div class=\"pair\"><div>" + left + "</div><div>" + right + "</div></div>";
}

std::string note(std::string_view kind, std::string_view text) {
    return "<p class=\"" + std::string(kind) + "\">" + escape(text) + "</p>";
}

// The rows of a table, folded away under the plot: at most max_listed_rows of them.
// `cells(i)` gives the texts of row i; a last column headed "Note" holds remarks.
std::string rows_table(const std::vector<std::string> &headings, std::size_t count,
                       const std::function<std::vector<std::string>(std::size_t)> &cells,
                       std::size_t first_line) {
    const std::size_t shown = std::min(count, max_listed_rows);
    std::string out = "<details><summary>The listing's " + std::to_string(count) +
                      (count == 1 ? " row" : " rows");
    if (shown < count) out += " (the first " + std::to_string(shown) + " shown)";
    out += "</summary><table class=\"rows\"><tr>";
    for (const std::string &h : headings) out += "<th>" + escape(h) + "</th>";
    out += "</tr>";
    for (std::size_t i = 0; i < shown; ++i) {
        out += "<tr>";
        const std::vector<std::string> r = cells(i);
        for (std::size_t k = 0; k < r.size(); ++k) {
            const bool flag = k + 1 == r.size() && headings.back() == "Note";
            out += (flag ? "<td class=\"flag\">" : "<td>") + escape(r[k]) + "</td>";
        }
        out += "</tr>";
    }
    out += "</table>";
    if (shown < count) {
        out += note("note", "The other " + std::to_string(count - shown) +
                                " rows are not repeated here: they are lines " +
                                std::to_string(first_line + shown) + " to " +
                                std::to_string(first_line + count - 1) +
                                " of the listing. The plot above draws every row.");
    }
    return out + "</details>";
}

// The run's length unit, once the listing names it (in a directivity block), or a
// neutral word.
std::string length_unit(const DesignListing &d) {
    for (const FeedEvaluation &f : d.feeds) {
        for (const AnglePattern &p : f.angle_patterns) {
            std::string u = p.unit;
            while (!u.empty() && u.front() == ' ') u.erase(0, 1);
            while (!u.empty() && u.back() == ' ') u.pop_back();
            if (!u.empty()) return u;
        }
    }
    return "";
}

std::string length_label(const std::string &unit) {
    return unit.empty() ? "length units" : unit;
}

// ---------------------------------------------------------------------------------------
// Patterns
// ---------------------------------------------------------------------------------------

struct PatternKind {
    std::string x_label;  // with unit
    std::string x_symbol; // in the figures
    std::string y_label;
    std::string peak_unit; // of the beam peak: "dB" (relative) or "dBi" (a gain)
};

// What the figures of one pattern read: shared by its block and the feed comparison.
struct PatternReading {
    PatternContent content = PatternContent::NoValue;
    PatternFigures figures;
    int x_decimals = 4; // the listing's own precision of the abscissa
};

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
    if (r.content == PatternContent::Values) r.figures = pattern_figures(xs, ys);
    if (xs_out != nullptr) *xs_out = std::move(xs);
    if (ys_out != nullptr) *ys_out = std::move(ys);
    return r;
}

std::string sidelobe_text(double db, double at, const PatternReading &r,
                          const std::string &symbol) {
    return fixed(db, 2) + " dB relative to the peak, at " + fixed(at, r.x_decimals) + " " + symbol;
}

// The plot and the figures of one pattern table.
std::string pattern_block(const std::vector<PatternRow> &rows, const PatternKind &kind,
                          const std::string &id, const std::string &title,
                          const std::vector<std::string> &leading_facts, const std::string &caption,
                          std::size_t first_row_line) {
    std::vector<double> xs, ys;
    const PatternReading reading = read_pattern(rows, &xs, &ys);
    const PatternFigures &fig = reading.figures;
    const int xd = reading.x_decimals;

    std::string facts = "<table class=\"facts\">";
    for (const std::string &f : leading_facts) facts += f;
    if (reading.content == PatternContent::Values) {
        facts += group("Read off the curve");
        facts += fact("Beam peak (on the axis)", computed(fig.peak_db, 2), kind.peak_unit);
        facts += fact("Half-power beamwidth (full)", computed(fig.half_power_width, xd),
                      kind.x_symbol, true);
        facts += fact("First null at", computed(fig.first_null, xd), kind.x_symbol);
        facts += fact("First sidelobe, relative to the peak", computed(fig.sidelobe_db, 2), "dB");
        facts += fact("First sidelobe at", computed(fig.sidelobe_at, xd), kind.x_symbol);
        facts += fact("Peak sidelobe, relative to the peak", computed(fig.peak_sidelobe_db, 2),
                      "dB", true);
        facts += fact("Peak sidelobe at", computed(fig.peak_sidelobe_at, xd), kind.x_symbol);
    }
    facts += "</table>";
    if (rows.empty()) return pair(facts, note("empty", "The table has no rows."));
    if (reading.content == PatternContent::NoValue) {
        facts += note("note", "No row of this table has a finite value (each is NaN, an infinity "
                              "or asterisks): there is no pattern to read or draw.");
    } else if (reading.content == PatternContent::NoField) {
        facts +=
            note("note", "Every row lies at the program's floor of " + fixed(zero_field_db, 0) +
                             " dB for a magnitude of zero: the aperture has no field, so "
                             "there is no beam to read.");
    } else if (!fig.peak_db) {
        facts += note("empty", "The table does not reach the axis (" + kind.x_symbol +
                                   " = 0), so the beam is not covered.");
    }
    if (fig.sidelobe_db && fig.peak_sidelobe_db && *fig.peak_sidelobe_db > *fig.sidelobe_db) {
        facts += note(
            "note", "The highest sidelobe is not the first one: " +
                        sidelobe_text(*fig.peak_sidelobe_db, *fig.peak_sidelobe_at, reading,
                                      kind.x_symbol) +
                        " (the first: " +
                        sidelobe_text(*fig.sidelobe_db, *fig.sidelobe_at, reading, kind.x_symbol) +
                        ").");
    }

    const auto listed = rows_table(
        {kind.x_symbol, "dB"}, rows.size(),
        [&](std::size_t i) {
            return std::vector<std::string>{rows[i].abscissa.text, rows[i].db.text};
        },
        first_row_line);
    if (reading.content != PatternContent::Values) return pair(facts, listed);

    Plot plot;
    plot.id = id;
    plot.title = title;
    plot.x.label = kind.x_label;
    plot.y.label = kind.y_label;
    plot.y.max_span = 60.0;
    Series curve{"", {}, 0, Dash::Solid, rows.size() <= dotted_rows, false};
    double x_min = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < xs.size(); ++i) {
        curve.points.push_back({xs[i], ys[i]});
        if (std::isfinite(xs[i])) x_min = std::min(x_min, xs[i]);
    }
    plot.series.push_back(std::move(curve));
    if (fig.peak_db && fig.half_power_width) {
        const double x3 = *fig.half_power_width / 2.0;
        const double y3 = *fig.peak_db - half_power_db;
        plot.markers.push_back({{x3, y3},
                                "half-power points (-3 dB): full width " +
                                    fixed(*fig.half_power_width, xd) + " " + kind.x_symbol,
                                1});
        if (x_min < -x3) plot.markers.push_back({{-x3, y3}, "", 1});
    }
    if (fig.first_null) {
        // On the curve's lowest row near the null.
        double low = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < xs.size(); ++i) {
            if (std::isfinite(ys[i]) && std::fabs(std::fabs(xs[i]) - *fig.first_null) <
                                            std::fabs(*fig.first_null) * 0.25 + 1e-9)
                low = std::min(low, ys[i]);
        }
        if (std::isfinite(low))
            plot.markers.push_back(
                {{*fig.first_null, low},
                 "first null at " + fixed(*fig.first_null, xd) + " " + kind.x_symbol,
                 2});
    }
    if (fig.peak_db && fig.sidelobe_at && fig.sidelobe_db) {
        plot.markers.push_back(
            {{*fig.sidelobe_at, *fig.peak_db + *fig.sidelobe_db},
             "first sidelobe " +
                 sidelobe_text(*fig.sidelobe_db, *fig.sidelobe_at, reading, kind.x_symbol),
             3});
    }
    if (fig.peak_db && fig.peak_sidelobe_at && fig.peak_sidelobe_db && fig.sidelobe_db &&
        *fig.peak_sidelobe_db > *fig.sidelobe_db) {
        plot.markers.push_back(
            {{*fig.peak_sidelobe_at, *fig.peak_db + *fig.peak_sidelobe_db},
             "peak sidelobe " + sidelobe_text(*fig.peak_sidelobe_db, *fig.peak_sidelobe_at, reading,
                                              kind.x_symbol),
             1});
    }
    return pair(facts, figure(render_plot(plot), caption) + listed);
}

std::string u_space(const USpaceTable &t, const std::string &id, std::size_t number) {
    const PatternKind kind{"U = sin(theta) D / wavelength", "U",
                           "Amplitude (dB, relative to the largest of this feed)", "dB"};
    std::string out =
        "<h4 id=\"" + id + "-heading\">U-space pattern " + std::to_string(number) + "</h4>";
    out += pattern_block(t.rows, kind, id, "U-space pattern " + std::to_string(number), {},
                         "Far-field amplitude against U, in dB relative to the largest magnitude "
                         "of the U-space tables of this feed. Listing line " +
                             std::to_string(t.line) + ".",
                         t.line + 1);
    return out;
}

std::string angle(const AnglePattern &p, const DesignListing &design, const std::string &id,
                  std::size_t number) {
    std::string out = "<h4 id=\"" + id + "-heading\">Angle pattern " + std::to_string(number) +
                      (p.absolute ? " (gain, directivity added)" : " (normalised to the axis)") +
                      "</h4>";
    std::vector<std::string> facts;
    facts.push_back(group("Directivity block"));
    facts.push_back(fact("Main diameter", p.main_diameter, p.unit));
    facts.push_back(fact("Frequency", p.frequency_ghz, "GHz"));
    std::int32_t code = 0;
    for (std::int32_t c = 1; c <= 4; ++c)
        if (unit_label(c) == p.unit) code = c;
    if (code != 0 && p.frequency_ghz.value && *p.frequency_ghz.value > 0.0F) {
        const float lambda = wavelength(*p.frequency_ghz.value, code);
        facts.push_back(fact("Wavelength", "<td>" + fixed(lambda, 4) + "</td>", p.unit));
        if (design.banner.main_diameter.value) {
            facts.push_back(
                fact("D / wavelength",
                     "<td>" + fixed(*design.banner.main_diameter.value / lambda, 1) + "</td>", ""));
        }
    }
    facts.push_back(fact("Directivity (no diffraction loss)", p.directivity_db, "dBi", true));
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
    const std::size_t heading_lines = p.absolute ? 7 : 5; // block, (gap, title), gap, heading
    out += pattern_block(p.rows, kind, id, "Angle pattern " + std::to_string(number), facts,
                         std::string(p.absolute ? "Gain against angle: the normalised pattern "
                                                  "plus the directivity."
                                                : "Pattern against angle, 0 dB on the axis.") +
                             " Listing line " + std::to_string(p.line) + ".",
                         p.line + heading_lines);
    return out;
}

// ---------------------------------------------------------------------------------------
// Design sections
// ---------------------------------------------------------------------------------------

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

// The two drawings and the recomputed geometry, or why there are none.
std::string drawings(const DesignListing &d, const DesignModel *model, const std::string &id,
                     const std::string &why_no_model, const std::string &unit,
                     std::string &detail) {
    if (model == nullptr) return note("note", "No drawing: " + why_no_model + ".");
    const CrossSection section = cross_section(model->solved.design, model->solved.profile);
    if (const auto problem = unsound(section, model->solved.design))
        return note("note",
                    "No drawing: " + *problem + ", so the design has no meaningful cross-section.");
    const DrawingLabels labels{d.dimensions.vertex_to_feed.text, d.dimensions.feed_to_sub.text,
                               d.dimensions.axis_offset.text,    d.banner.main_diameter.text,
                               d.banner.sub_diameter.text,       unit};
    const Design &g = model->solved.design;
    const std::string length = unit.empty() ? "length" : unit;

    std::string facts = "<table class=\"facts\">";
    facts += group("Recomputed geometry");
    if (model->fd_answer < 0.0F) {
        facts += fact("Feed full subtended angle (the f/D answer)",
                      "<td>" + fixed(-model->fd_answer, 2) + "</td>", "deg");
    } else {
        facts +=
            fact("f/D answer, as recomputed", "<td>" + fixed(model->fd_answer, 5) + "</td>", "");
    }
    facts += fact("Focal ring diameter 2d + Ds",
                  "<td>" + fixed(2.0 * -section.focus.x, 4) + "</td>", length);
    facts += fact("Aperture plane above the main vertex",
                  "<td>" + fixed(section.aperture_h, 4) + "</td>", length);
    facts += fact("Subreflector rim above the main vertex",
                  "<td>" + fixed(section.subreflector.back().y, 4) + "</td>", length);
    facts +=
        fact("Feed half subtended angle", "<td>" + fixed(g.theta0 / degree, 2) + "</td>", "deg");
    facts +=
        fact("Outer-edge angle at the focus", "<td>" + fixed(g.psi_o / degree, 2) + "</td>", "deg");
    facts +=
        fact("Inner-edge angle at the focus", "<td>" + fixed(g.psi_i / degree, 2) + "</td>", "deg");
    facts += fact("Ellipse 2a", "<td>" + fixed(g.a2, 4) + "</td>", length);
    facts +=
        fact("Subreflector conic",
             std::string("<td>") + (std::fabs(g.e) > 1.0F ? "hyperbola" : "ellipse") + "</td>", "");
    facts += "</table>";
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

std::string machining_block(const MachiningTable &t, const DesignModel *model,
                            const std::string &unit, const std::string &id) {
    std::string out = "<h3 id=\"" + id + "\">Subreflector machining table</h3>";
    if (t.rows.empty()) return out + note("empty", "The table has no rows.");
    const std::string length = length_label(unit);
    Plot plot;
    plot.id = id + "-plot";
    plot.title = "Subreflector depth and radius of curvature against diameter";
    plot.x.label = "Diameter (" + length + ")";
    plot.y.label = "Depth (" + length + ")";
    plot.y2 =
        Axis{"Radius of curvature (" + length + ")", std::nullopt, std::nullopt, std::nullopt};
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
        depth.points.push_back({x, value_or_nan(r.depth)});
        // 10000 of either sign stands for "flatter than that": no point of the curve.
        const double rc = value_or_nan(r.radius_of_curvature);
        const double shown = std::fabs(rc) >= flat ? nan : rc;
        const bool end = model != nullptr && std::isfinite(x) &&
                         in_spline_end_zone(model->solved.profile, x / 2.0);
        if (end) {
            ++flagged;
            conic_radius[i] =
                conic_radius_of_curvature(model->solved.design, model->solved.profile, x / 2.0);
        }
        radius.points.push_back({x, end ? nan : shown});
        end_rows.points.push_back({x, end ? shown : nan});
        conic.points.push_back({x, conic_radius[i] ? *conic_radius[i] : nan});
    }
    end_rows.dots = conic.dots = flagged <= dotted_rows;
    plot.series.push_back(std::move(depth));
    plot.series.push_back(std::move(radius));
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
    return out + pair(facts, figure(render_plot(plot), "Machining table, listing line " +
                                                           std::to_string(t.line) + ".") +
                                 listed);
}

// The unlit centre of the aperture, 10 log10(1 - (Ds/D)^2) dB: what a uniform annulus
// loses against the full circle; NaN unless 0 <= Ds < D.
double unlit_centre_db(const DesignListing &d) {
    if (!d.banner.main_diameter.value || !d.banner.sub_diameter.value) return nan;
    const double D = *d.banner.main_diameter.value;
    const double Ds = *d.banner.sub_diameter.value;
    if (!(D > 0.0 && Ds >= 0.0 && Ds < D)) return nan;
    return 10.0 * std::log10(1.0 - (Ds / D) * (Ds / D));
}

// The frame of an aperture-amplitude plot: relative voltage from 0 to 1 against the
// aperture radius from the axis.
Plot aperture_plot(const std::string &id, const std::string &title, const std::string &unit) {
    Plot plot;
    plot.id = id;
    plot.title = title;
    plot.x.label = "Aperture radius (" + length_label(unit) + ")";
    plot.y.label = "Relative amplitude (voltage)";
    plot.x.min = 0.0;
    plot.y.min = 0.0;
    plot.y.max = 1.0;
    return plot;
}

bool aperture_mapping_valid(const DesignListing &d) {
    return std::isfinite(unlit_centre_db(d));
}

double efficiency_percent(double db) {
    return 100.0 * std::pow(10.0, db / 10.0);
}

// A feed evaluation's figures, as the design's comparison table shows them.
struct FeedSummary {
    const FeedEvaluation *feed = nullptr;
    std::optional<FeedModel> model;
    double unlit = nan, illumination = nan, efficiency = nan;
    std::optional<PatternReading> pattern; // of its first angle pattern, else U-space table
    std::string pattern_symbol;            // "deg" or "U"
    std::optional<double> directivity;     // dBi, of its first directivity block
};

FeedSummary summarise(const FeedEvaluation &f, const DesignListing &d, const DesignModel *model) {
    FeedSummary s;
    s.feed = &f;
    if (model != nullptr) s.model = model_feed(*model, f);
    s.unlit = unlit_centre_db(d);
    if (f.taper_db.value) s.illumination = *f.taper_db.value - s.unlit;
    if (f.spillover_db.value && f.taper_db.value)
        s.efficiency =
            efficiency_percent(static_cast<double>(*f.spillover_db.value) + *f.taper_db.value);
    for (const AnglePattern &p : f.angle_patterns) {
        if (!s.directivity && p.directivity_db.value) s.directivity = *p.directivity_db.value;
        if (!s.pattern && !p.rows.empty()) {
            s.pattern = read_pattern(p.rows, nullptr, nullptr);
            s.pattern_symbol = "deg";
        }
    }
    if (!s.pattern) {
        for (const USpaceTable &t : f.u_space) {
            if (t.rows.empty()) continue;
            s.pattern = read_pattern(t.rows, nullptr, nullptr);
            s.pattern_symbol = "U";
            break;
        }
    }
    return s;
}

std::string feed_block(const FeedSummary &summary, const DesignListing &d, const std::string &unit,
                       const std::string &id, std::size_t number) {
    const FeedEvaluation &f = *summary.feed;
    const std::optional<FeedModel> &fm = summary.model;
    std::string out = "<h3 id=\"" + id + "\">Feed evaluation " + std::to_string(number) +
                      ": beamwidth " + escape(f.beamwidth_deg.text) + " deg at level " +
                      escape(f.level_db.text) + " dB</h3>";

    std::string facts = "<table class=\"facts\">";
    facts += group("Feed");
    facts += fact("Beamwidth", f.beamwidth_deg, "deg");
    facts += fact("Level at the beamwidth", f.level_db, "dB");
    if (fm) {
        facts += fact("Cosine-power exponent q", "<td>" + fixed(fm->q, 3) + "</td>", "");
        facts += fact("Feed level at the subreflector rim",
                      "<td>" + fixed(fm->rim_level, 2) + "</td>", "dB");
    }
    facts += group("Losses");
    facts += fact("Spillover loss", f.spillover_db, "dB");
    facts += fact("Amplitude taper", f.taper_db, "dB");
    if (std::isfinite(summary.unlit)) {
        facts += fact("of which illumination (amplitude) loss", value_cell(summary.illumination, 3),
                      "dB");
        facts += fact("and the unlit centre inside Ds", value_cell(summary.unlit, 3), "dB");
    }
    if (f.spillover_db.value && f.taper_db.value) {
        const double sum = static_cast<double>(*f.spillover_db.value) + *f.taper_db.value;
        facts += fact("Spillover + taper", "<td>" + fixed(sum, 3) + "</td>", "dB", true);
        facts += fact("Aperture efficiency", value_cell(summary.efficiency, 1), "%", true);
    } else {
        facts += fact("Aperture efficiency", "<td class=\"missing\">no value</td>", "%");
    }
    facts += "</table>";
    if (std::isfinite(summary.unlit)) {
        facts += "<p class=\"empty\">The taper counts the unlit centre inside Ds against the "
                 "full circle: 10 log10(1 - (Ds/D)^2) of it is the hole, the rest the "
                 "illumination's amplitude loss.</p>";
    }
    if (fm) {
        for (const std::string &s : fm->differences) facts += note("warning", s);
    }

    std::string right;
    if (!aperture_mapping_valid(d)) {
        right = note("note", "No aperture plot: with Ds = " + d.banner.sub_diameter.text +
                                 " not smaller than D = " + d.banner.main_diameter.text +
                                 " the aperture mapping of this design is not valid.");
    } else if (fm) {
        Plot plot = aperture_plot(id + "-aperture", "Aperture amplitude against radius", unit);
        Series with_feed{"aperture amplitude with this feed", {}, 0, Dash::Solid, false, false};
        Series geometric{"geometric-optics factor alone", {}, 5, Dash::Dashed, false, false};
        for (std::size_t i = 0; i < aperture_rows; ++i) {
            with_feed.points.push_back({fm->aperture.rho[i], fm->amplitude[i]});
            geometric.points.push_back({fm->aperture.rho[i], fm->aperture.a[i]});
        }
        plot.series.push_back(std::move(with_feed));
        plot.series.push_back(std::move(geometric));
        if (d.banner.sub_diameter.value)
            plot.bands.push_back({0.0, *d.banner.sub_diameter.value / 2.0, "no field inside Ds/2"});
        right = figure(render_plot(plot),
                       "Aperture amplitude recomputed from the design and this feed "
                       "(cos^q(theta/2) feed pattern times the geometric-optics factor, "
                       "peak 1). Listing line " +
                           std::to_string(f.line) + ".");
    } else {
        right = note("note", "No aperture plot: the design could not be recomputed from the "
                             "listing.");
    }
    out += pair(facts, right);

    std::size_t k = 0;
    for (const USpaceTable &t : f.u_space) {
        ++k;
        out += u_space(t, id + "-u" + std::to_string(k), k);
    }
    k = 0;
    for (const AnglePattern &p : f.angle_patterns) {
        ++k;
        out += angle(p, d, id + "-angle" + std::to_string(k), k);
    }
    return out;
}

std::string optional_cell(std::optional<double> v, int decimals) {
    if (!v || !std::isfinite(*v)) return "<td class=\"missing\">-</td>";
    return "<td>" + fixed(*v, decimals) + "</td>";
}

// The feeds of a design side by side, and their aperture amplitudes on one plot.
std::string comparison_block(const std::vector<FeedSummary> &feeds, const DesignListing &d,
                             const std::string &unit, const std::string &id) {
    std::string out = "<h3 id=\"" + id + "\">The " + std::to_string(feeds.size()) +
                      " feed evaluations compared</h3>";
    out += "<table class=\"compare\"><tr><th>Feed</th><th>Beamwidth<br>deg</th><th>Level<br>dB</"
           "th><th>q</th><th>Spillover<br>dB</th><th>Taper<br>dB</th><th>Illumination<br>dB</"
           "th><th>Unlit centre<br>dB</th><th>Aperture efficiency<br>%</th><th>Half-power "
           "width</th><th>Peak sidelobe<br>dB rel. peak</th><th>Directivity<br>dBi</th></tr>";
    std::size_t k = 0;
    for (const FeedSummary &s : feeds) {
        ++k;
        const FeedEvaluation &f = *s.feed;
        out += "<tr><td><a href=\"#" + id.substr(0, id.rfind('-')) + "-f" + std::to_string(k) +
               "\">" + std::to_string(k) + "</a></td>";
        out += cell(f.beamwidth_deg) + cell(f.level_db);
        out += s.model ? "<td>" + fixed(s.model->q, 3) + "</td>"
                       : std::string("<td class=\"missing\">-</td>");
        out += cell(f.spillover_db) + cell(f.taper_db);
        out += optional_cell(s.illumination, 3) + optional_cell(s.unlit, 3);
        out += optional_cell(s.efficiency, 1);
        if (s.pattern && s.pattern->figures.half_power_width) {
            out += "<td>" + fixed(*s.pattern->figures.half_power_width, s.pattern->x_decimals) +
                   " " + escape(s.pattern_symbol) + "</td>";
        } else {
            out += "<td class=\"missing\">-</td>";
        }
        out += optional_cell(s.pattern ? s.pattern->figures.peak_sidelobe_db : std::nullopt, 2);
        out += optional_cell(s.directivity, 2);
        out += "</tr>";
    }
    out += "</table><p class=\"empty\">Half-power width and peak sidelobe from the feed's first "
           "angle pattern (else its first U-space table); directivity from its first "
           "directivity block; a dash where the listing has none.</p>";

    if (!aperture_mapping_valid(d)) return out;
    Plot plot = aperture_plot(id + "-apertures", "Aperture amplitude of every feed", unit);
    k = 0;
    for (const FeedSummary &s : feeds) {
        ++k;
        if (!s.model) continue;
        Series curve{"feed " + std::to_string(k) + ": " + s.feed->beamwidth_deg.text + " deg at " +
                         s.feed->level_db.text + " dB",
                     {},
                     k - 1,
                     k > 6 ? Dash::Dashed : Dash::Solid,
                     false,
                     false};
        for (std::size_t i = 0; i < aperture_rows; ++i)
            curve.points.push_back({s.model->aperture.rho[i], s.model->amplitude[i]});
        plot.series.push_back(std::move(curve));
    }
    if (plot.series.size() < 2) return out;
    if (d.banner.sub_diameter.value)
        plot.bands.push_back({0.0, *d.banner.sub_diameter.value / 2.0, "no field inside Ds/2"});
    return out + figure(render_plot(plot), "The aperture amplitudes of the design's feeds, each "
                                           "with peak 1, overlaid.");
}

std::string sweep_block(const LossSweep &s, const std::string &id) {
    const bool beamwidth = s.mode == SweepMode::Beamwidth;
    std::string out = "<h3 id=\"" + id + "\">Loss sweep over the feed " +
                      (beamwidth ? "beamwidth" : "beamwidth level") + "</h3>";
    std::string facts = "<table class=\"facts\">";
    facts +=
        beamwidth ? fact("Level, fixed", s.fixed, "dB") : fact("Beamwidth, fixed", s.fixed, "deg");
    facts += fact("Rows", "<td>" + std::to_string(s.rows.size()) + "</td>", "");

    const bool dots = s.rows.size() <= dotted_rows;
    Series spill{"spillover", {}, 0, Dash::Solid, dots, false};
    Series taper{"amplitude taper", {}, 3, Dash::Solid, dots, false};
    Series total{"total", {}, 1, Dash::Solid, dots, false};
    std::optional<std::size_t> best;
    std::size_t without_total = 0, without_taper = 0;
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
        const SweepRow &r = s.rows[i];
        const double x = value_or_nan(r.swept);
        spill.points.push_back({x, value_or_nan(r.spillover_db)});
        taper.points.push_back({x, value_or_nan(r.taper_db)});
        total.points.push_back({x, value_or_nan(r.total_db)});
        if (!r.taper_db.value) ++without_taper;
        if (!r.total_db.value || !r.swept.value) {
            ++without_total;
            continue;
        }
        if (!best || *r.total_db.value > *s.rows[*best].total_db.value) best = i;
    }
    const std::string unit = beamwidth ? "deg" : "dB";
    // The rows next to the best whose total lies within near_best_db of it.
    std::size_t near_first = 0, near_last = 0;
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
    if (s.rows.empty()) return out + pair(facts, note("empty", "The sweep has no rows."));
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
    plot.y.max = 0.0;
    plot.series.push_back(std::move(spill));
    plot.series.push_back(std::move(taper));
    plot.series.push_back(std::move(total));
    if (best) {
        const SweepRow &r = s.rows[*best];
        plot.markers.push_back(
            {{*r.swept.value, *r.total_db.value},
             "best total " + r.total_db.text + " dB at " + r.swept.text + " " + unit,
             1});
        plot.bands.push_back({*s.rows[near_first].swept.value, *s.rows[near_last].swept.value,
                              "total within " + fixed(near_best_db, 1) + " dB of the best"});
    }
    const auto listed = rows_table(
        {beamwidth ? "Beamwidth" : "Level", "Spillover", "Taper", "Total"}, s.rows.size(),
        [&](std::size_t i) {
            const SweepRow &r = s.rows[i];
            return std::vector<std::string>{r.swept.text, r.spillover_db.text, r.taper_db.text,
                                            r.total_db.text};
        },
        s.line + 2);
    return out + pair(facts, figure(render_plot(plot), "Spillover, amplitude taper and their "
                                                       "total for each row of the sweep. "
                                                       "Listing line " +
                                                           std::to_string(s.line) + ".") +
                                 listed);
}

// The design search: efficiency against Ds from the trade-off rows with the chosen
// design marked, and the efficiency against the feed angle at the chosen Ds and F.
std::string search_block(const DesignSearch &s, const std::string &unit, const std::string &id) {
    std::string out = "<h3 id=\"" + id + "\">Design search</h3>";
    std::string facts = "<table class=\"facts\">";
    facts += fact("Evaluations", s.evaluations, "");
    facts += fact("Rejected candidates", s.rejected, "");
    if (!s.found) {
        facts += "</table>";
        return out + facts + note("warning", "The search found no buildable design.");
    }
    facts += fact("Chosen Ds", s.chosen.sub_diameter, unit, true);
    facts += fact("Chosen F", s.chosen.focal_length, unit, true);
    facts += fact("Chosen feed angle", s.chosen.feed_angle_deg, "deg", true);
    facts += fact("Its efficiency", s.chosen.efficiency_db, "dB", true);
    facts += "</table>";

    const auto plot_of = [&](const std::vector<SearchRow> &rows, bool by_ds) {
        Plot plot;
        plot.id = id + (by_ds ? "-tradeoff" : "-angle");
        plot.title = by_ds ? "Best efficiency against subreflector diameter"
                           : "Efficiency against feed angle at the chosen Ds and F";
        plot.x.label =
            by_ds ? "Subreflector diameter Ds (" + unit + ")" : "Feed angle, full subtended (deg)";
        plot.y.label = "Aperture efficiency (dB)";
        Series eff{"efficiency", {}, 1, Dash::Solid, rows.size() <= dotted_rows, false};
        for (const SearchRow &r : rows)
            eff.points.push_back({value_or_nan(by_ds ? r.sub_diameter : r.feed_angle_deg),
                                  value_or_nan(r.efficiency_db)});
        plot.series.push_back(std::move(eff));
        const Number &x = by_ds ? s.chosen.sub_diameter : s.chosen.feed_angle_deg;
        if (x.value && s.chosen.efficiency_db.value) {
            plot.markers.push_back({{*x.value, *s.chosen.efficiency_db.value},
                                    "chosen " + s.chosen.efficiency_db.text + " dB at " + x.text +
                                        (by_ds ? " " + unit : " deg"),
                                    0});
        }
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

// The physical-optics efficiency breakdown as one horizontal bar: each loss a segment
// whose length is its share of the aperture efficiency's loss in dB, so the segments
// together make the aperture efficiency.
std::string breakdown_bar(const PoAnalysis &po, const std::string &id) {
    const std::array<std::pair<std::string_view, const Number *>, 5> parts{{
        {"spillover sub", &po.spillover_sub_db},
        {"spillover main", &po.spillover_main_db},
        {"taper", &po.taper_db},
        {"cross-pol", &po.cross_polar_db},
        {"diffraction", &po.diffraction_db},
    }};
    double total = 0;
    for (const auto &p : parts) total += std::abs(value_or_nan(*p.second));
    constexpr double width = 640, left = 20, bar_top = 30, bar_height = 28;
    std::string out = "<svg class=\"plot\" id=\"" + id +
                      "\" xmlns=\"http://www.w3.org/2000/svg\" width=\"680\" height=\"" +
                      "150\" viewBox=\"0 0 680 150\"><title>Efficiency breakdown</title>";
    out += text({left, 20},
                "Aperture efficiency " + po.aperture_db.text + " dB: the losses, left to right",
                "font-size=\"13\"");
    if (!std::isfinite(total) || total <= 0) {
        return out + text({left, 60}, "no breakdown: a loss has no value", "font-size=\"12\"") +
               "</svg>";
    }
    double x = left;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const double w = width * std::abs(value_or_nan(*parts[k].second)) / total;
        out += "<rect x=\"" + coordinate(x) + "\" y=\"" + coordinate(bar_top) + "\" width=\"" +
               coordinate(w) + "\" height=\"" + coordinate(bar_height) + "\" fill=\"" +
               std::string(palette(k)) + "\"><title>" + escape(parts[k].first) + " " +
               escape(parts[k].second->text) + " dB</title></rect>";
        // Labels in two rows below the bar, so narrow segments do not overlap.
        const double y = bar_top + bar_height + 18 + 16 * static_cast<double>(k % 2) +
                         32 * static_cast<double>(k / 4);
        // A label that would run past the bar's end ends there (11 px type: about 6.2 px a
        // character).
        const std::string label = std::string(parts[k].first) + " " + parts[k].second->text;
        const double label_width = 6.2 * static_cast<double>(label.size());
        const double label_x = std::max(left, std::min(x, left + width - label_width));
        out +=
            text({label_x, y}, label, "font-size=\"11\" fill=\"" + std::string(palette(k)) + "\"");
        x += w;
    }
    return out + "</svg>";
}

std::string po_block(const PoAnalysis &po, const std::string &id) {
    std::string out = "<h3 id=\"" + id + "\">Physical optics beside geometric optics</h3>";
    std::string facts = "<table class=\"facts\">";
    facts += group("Physical optics");
    facts += fact("Directivity", po.directivity_dbi, "dBi", true);
    facts += fact("Gain", po.gain_dbi, "dBi", true);
    facts += fact("Spillover past the subreflector", po.spillover_sub_db, "dB");
    facts += fact("Spillover past the main reflector", po.spillover_main_db, "dB");
    facts += fact("Amplitude taper", po.taper_db, "dB");
    facts += fact("Cross-polarisation", po.cross_polar_db, "dB");
    facts += fact("Diffraction and phase", po.diffraction_db, "dB");
    facts += fact("Aperture efficiency", po.aperture_db, "dB", true);
    facts += group("Geometric optics");
    facts += fact("Spillover", po.go_spillover_db, "dB");
    facts += fact("Amplitude taper", po.go_taper_db, "dB");
    facts += fact("Directivity", po.go_directivity_dbi, "dBi", true);
    facts += "</table>";
    out += pair(facts, figure(breakdown_bar(po, id + "-breakdown"),
                              "The physical-optics losses that make up the aperture "
                              "efficiency. Listing line " +
                                  std::to_string(po.line) + "."));
    for (std::size_t k = 0; k < po.planes.size(); ++k) {
        const PoPlane &plane = po.planes[k];
        Plot plot;
        plot.id = id + "-plane" + std::to_string(k + 1);
        plot.title = "Physical-optics pattern, plane phi = " + plane.phi_deg.text + " deg";
        plot.x.label = "Angle (deg), plane phi = " + plane.phi_deg.text + " deg";
        plot.y.label = "Gain (dBi)";
        plot.y.max_span = 80.0;
        const bool dots = plane.rows.size() <= dotted_rows;
        Series co{"PO co-polar", {}, 0, Dash::Solid, dots, false};
        Series cross{"PO cross-polar", {}, 3, Dash::Solid, dots, false};
        Series go{"GO pattern", {}, 2, Dash::Dashed, false, false};
        for (const PoRow &r : plane.rows) {
            co.points.push_back({value_or_nan(r.angle_deg), value_or_nan(r.co_dbi)});
            cross.points.push_back({value_or_nan(r.angle_deg), value_or_nan(r.cross_dbi)});
            go.points.push_back({value_or_nan(r.angle_deg), value_or_nan(r.go_dbi)});
        }
        double lo = nan, hi = nan;
        for (const Point &p : co.points) {
            if (!std::isfinite(p.x)) continue;
            lo = std::isfinite(lo) ? std::min(lo, p.x) : p.x;
            hi = std::isfinite(hi) ? std::max(hi, p.x) : p.x;
        }
        plot.series.push_back(std::move(co));
        plot.series.push_back(std::move(cross));
        plot.series.push_back(std::move(go));
        if (po.go_directivity_dbi.value && std::isfinite(lo)) {
            const double go = *po.go_directivity_dbi.value;
            plot.series.push_back({"GO directivity " + po.go_directivity_dbi.text + " dBi",
                                   {{lo, go}, {hi, go}},
                                   1,
                                   Dash::Dotted,
                                   false,
                                   false});
        }
        const auto listed = rows_table(
            {"Angle", "Co-polar dBi", "Cross-polar dBi", "GO dBi"}, plane.rows.size(),
            [&](std::size_t i) {
                const PoRow &r = plane.rows[i];
                return std::vector<std::string>{r.angle_deg.text, r.co_dbi.text, r.cross_dbi.text,
                                                r.go_dbi.text};
            },
            plane.line + 2);
        out += figure(render_plot(plot),
                      "Co- and cross-polar gain (Ludwig 3) by physical optics, against the "
                      "geometric-optics pattern of the same design and feed (no diffraction "
                      "at the subreflector) and its directivity as the reference level. "
                      "Listing line " +
                          std::to_string(plane.line) + ".") +
               listed;
    }
    return out;
}

std::string design_heading(std::size_t number) {
    return "Design " + std::to_string(number);
}

std::string design_inputs(const DesignListing &d) {
    return "F " + d.banner.focal_length.text + " · D " + d.banner.main_diameter.text + " · Ds " +
           d.banner.sub_diameter.text + " · f/D " + d.dimensions.fd.text;
}

std::string root_warning_text(const DesignListing &d) {
    return std::string("The root search for the axis offset ") +
           (d.warning == RootWarning::NotBracketed ? "found no sign change" : "did not converge") +
           ": d = " + d.dimensions.axis_offset.text +
           " is a fallback value, not a solution, and the dimensions below do not describe a "
           "working antenna.";
}

constexpr std::string_view rim_warning_text =
    "The main reflector's rim lies at or beyond the paraboloid's focal plane (D/2 + Ds/2 + d "
    ">= 2F: the edge ray leaves the focus at 90 degrees or more): no reflector can have these "
    "dimensions.";

std::string design_section(const DesignListing &d, std::size_t number) {
    const std::string id = "d" + std::to_string(number);
    std::string out = "<section class=\"design\" id=\"design-" + std::to_string(number) + "\">";
    out += "<h2>" + escape(design_heading(number)) + "<span class=\"inputs\">" +
           escape(design_inputs(d)) + "</span></h2>";

    std::string why;
    const std::optional<DesignModel> model = model_design(d, why);
    const DesignModel *m = model ? &*model : nullptr;
    const std::string unit = length_unit(d);
    if (d.warning != RootWarning::None) out += note("warning", root_warning_text(d));
    if (d.rim_beyond_focal_plane) {
        out += note("warning", rim_warning_text);
    } else if (m != nullptr && m->solved.rim_beyond_focal_plane) {
        out += note("warning", std::string(rim_warning_text) +
                                   " (Found by the recomputation; this listing carries no "
                                   "warning of it.)");
    }
    if (m != nullptr) {
        for (const std::string &s : m->differences) out += note("warning", s);
    }
    std::string detail;
    out += pair(dimensions_table(d, unit), drawings(d, m, id + "-drawing", why, unit, detail));
    out += detail;

    if (d.machining) out += machining_block(*d.machining, m, unit, id + "-machining");
    std::vector<FeedSummary> feeds;
    feeds.reserve(d.feeds.size());
    for (const FeedEvaluation &f : d.feeds) feeds.push_back(summarise(f, d, m));
    if (feeds.size() >= 2) out += comparison_block(feeds, d, unit, id + "-feeds");
    for (std::size_t k = 0; k < feeds.size(); ++k)
        out += feed_block(feeds[k], d, unit, id + "-f" + std::to_string(k + 1), k + 1);
    if (d.sweep) out += sweep_block(*d.sweep, id + "-sweep");
    if (d.po) out += po_block(*d.po, id + "-po");
    if (d.search) out += search_block(*d.search, length_label(unit), id + "-search");
    if (!d.aperture && !d.po) {
        out += note("note", "The listing ends before this design's aperture distribution: the "
                            "run stopped at one of its questions.");
    } else if (d.feeds.empty() && !d.sweep && !d.po) {
        out += "<p class=\"empty\">No feed evaluation and no loss sweep for this design.</p>";
    }
    return out + "</section>";
}

// The designs shown in full, in order, numbered from 1.
std::vector<std::size_t> full_designs(const Listing &listing, const PageInfo &info) {
    std::vector<std::size_t> out;
    if (info.full_designs) {
        for (const std::size_t n : *info.full_designs) {
            if (n >= 1 && n <= listing.designs.size() && out.size() < max_full_designs)
                out.push_back(n);
        }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }
    const std::size_t n = std::min(listing.designs.size(), default_full_designs);
    for (std::size_t i = 1; i <= n; ++i) out.push_back(i);
    return out;
}

std::string summary_table(const Listing &listing, const std::vector<std::size_t> &full) {
    std::string out = "<h2 id=\"summary\">All " + std::to_string(listing.designs.size()) +
                      " designs</h2><p>" + std::to_string(full.size()) +
                      " of them are shown in full below (linked); choose others with "
                      "<code>--designs</code>, e.g. <code>--designs 1-5,12</code>.</p>";
    out += "<table class=\"compare\"><tr><th>Design</th><th>F</th><th>D</th><th>Ds</th><th>f/"
           "D</th><th>Axis offset d</th><th>Feeds</th><th>Loss sweep</th><th>Warnings</th></tr>";
    std::size_t next = 0;
    for (std::size_t i = 0; i < listing.designs.size(); ++i) {
        const DesignListing &d = listing.designs[i];
        const std::size_t number = i + 1;
        const bool shown = next < full.size() && full[next] == number;
        if (shown) ++next;
        out += "<tr><td>";
        out += shown ? "<a href=\"#design-" + std::to_string(number) + "\">" +
                           std::to_string(number) + "</a>"
                     : std::to_string(number);
        out += "</td>" + cell(d.banner.focal_length) + cell(d.banner.main_diameter) +
               cell(d.banner.sub_diameter) + cell(d.dimensions.fd) + cell(d.dimensions.axis_offset);
        out += "<td>" + std::to_string(d.feeds.size()) + "</td><td>" + (d.sweep ? "yes" : "") +
               "</td><td>";
        std::string warnings;
        if (d.warning == RootWarning::NotBracketed) warnings = "axis offset not bracketed";
        if (d.warning == RootWarning::NotConverged) warnings = "axis offset not converged";
        if (d.rim_beyond_focal_plane)
            warnings += std::string(warnings.empty() ? "" : "; ") + "rim beyond the focal plane";
        out += escape(warnings) + "</td></tr>";
    }
    return out + "</table>";
}

} // namespace

std::string render_page(const Listing &listing, const PageInfo &info) {
    const std::vector<std::size_t> full = full_designs(listing, info);
    const bool summary = info.full_designs.has_value() || listing.designs.size() > full.size();
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">";
    out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">";
    out += "<title>" + escape(info.listing_name) + " - ring-focus antenna report</title>";
    out += "<style>" + std::string(style) + "</style></head><body><main>";
    out += "<header><h1>Ring-focus antenna report</h1><p>Listing <strong>" +
           escape(info.listing_name) + "</strong>: " + std::to_string(listing.designs.size()) +
           (listing.designs.size() == 1 ? " design" : " designs") +
           ". Lengths are in the unit in which the design was typed (named where the listing "
           "names it); angles in degrees.</p>";
    if (!listing.designs.empty() && !summary) {
        out += "<nav><ol>";
        for (std::size_t i = 0; i < listing.designs.size(); ++i) {
            const DesignListing &d = listing.designs[i];
            out += "<li><a href=\"#design-" + std::to_string(i + 1) + "\">" +
                   escape(design_heading(i + 1)) + "</a>: " + escape(design_inputs(d));
            const std::size_t feeds = d.feeds.size();
            if (feeds != 0) out += ", " + std::to_string(feeds) + (feeds == 1 ? " feed" : " feeds");
            if (d.sweep) out += ", loss sweep";
            if (d.warning != RootWarning::None || d.rim_beyond_focal_plane) out += ", warning";
            out += "</li>";
        }
        out += "</ol></nav>";
    }
    out += "</header>";
    if (listing.designs.empty()) {
        out += note("note", "The listing holds no design: the run ended before its first design.");
    }
    if (summary) out += summary_table(listing, full);
    for (const std::size_t n : full) out += design_section(listing.designs[n - 1], n);
    out += "<footer>Made by ringfocus-report " + escape(info.version) + " from " +
           escape(info.listing_name) + ".</footer>";
    out += "</main></body></html>\n";
    return out;
}

} // namespace ringfocus::report
