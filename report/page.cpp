#include "page.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "analysis/units.hpp"
#include "drawing.hpp"
#include "figures.hpp"
#include "model.hpp"
#include "svg.hpp"

namespace ringfocus::report {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr std::size_t dotted_rows = 40; // tables up to this long show a dot per row
constexpr double flat = 10000.0;        // the machining table's radius for a flat surface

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
footer { color: #666; font-size: 13px; margin-top: 20px; }
)css";

std::string cell(const Number &n) {
    if (n.value) return "<td>" + escape(n.text) + "</td>";
    return "<td class=\"missing\" title=\"no value\">" + escape(n.text) + "</td>";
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

std::string figure(const std::string &svg, std::string_view caption) {
    return "<figure>" + svg + "<figcaption>" + escape(caption) + "</figcaption></figure>";
}

std::string pair(const std::string &left, const std::string &right) {
    return "<div class=\"pair\"><div>" + left + "</div><div>" + right + "</div></div>";
}

std::string note(std::string_view kind, std::string_view text) {
    return "<p class=\"" + std::string(kind) + "\">" + escape(text) + "</p>";
}

// The rows of a table, folded away under the plot.
std::string rows_table(const std::vector<std::string> &headings,
                       const std::vector<std::vector<const Number *>> &rows) {
    std::string out = "<details><summary>The listing's " + std::to_string(rows.size()) +
                      (rows.size() == 1 ? " row" : " rows") +
                      "</summary><table class=\"rows\"><tr>";
    for (const std::string &h : headings) out += "<th>" + escape(h) + "</th>";
    out += "</tr>";
    for (const auto &r : rows) {
        out += "<tr>";
        for (const Number *n : r) out += "<td>" + escape(n->text) + "</td>";
        out += "</tr>";
    }
    return out + "</table></details>";
}

// ---------------------------------------------------------------------------------------
// Patterns
// ---------------------------------------------------------------------------------------

struct PatternKind {
    std::string x_label;  // with unit
    std::string x_symbol; // in the figures
    std::string y_label;
    int x_decimals;
};

// The plot and the figures of one pattern table.
std::string pattern_block(const std::vector<PatternRow> &rows, const PatternKind &kind,
                          const std::string &id, const std::string &title,
                          const std::vector<std::string> &leading_facts,
                          const std::string &caption) {
    std::vector<double> xs, ys;
    Series curve{"", {}, 0, Dash::Solid, rows.size() <= dotted_rows, false};
    double x_min = std::numeric_limits<double>::infinity();
    for (const PatternRow &r : rows) {
        xs.push_back(value_or_nan(r.abscissa));
        ys.push_back(value_or_nan(r.db));
        curve.points.push_back({xs.back(), ys.back()});
        if (std::isfinite(xs.back())) x_min = std::min(x_min, xs.back());
    }
    const PatternFigures fig = pattern_figures(xs, ys);

    Plot plot;
    plot.id = id;
    plot.title = title;
    plot.x.label = kind.x_label;
    plot.y.label = kind.y_label;
    plot.y.max_span = 60.0;
    plot.series.push_back(std::move(curve));
    if (fig.peak_db && fig.half_power_width) {
        const double x3 = *fig.half_power_width / 2.0;
        const double y3 = *fig.peak_db - half_power_db;
        plot.markers.push_back(
            {{x3, y3}, "-3 dB, width " + fixed(*fig.half_power_width, kind.x_decimals), 1});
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
            plot.markers.push_back({{*fig.first_null, low},
                                    "first null " + fixed(*fig.first_null, kind.x_decimals),
                                    2});
    }
    if (fig.peak_db && fig.sidelobe_at && fig.sidelobe_db) {
        plot.markers.push_back({{*fig.sidelobe_at, *fig.peak_db + *fig.sidelobe_db},
                                "first sidelobe " + fixed(*fig.sidelobe_db, 2) + " dB",
                                3});
    }

    std::string facts = "<table class=\"facts\">";
    for (const std::string &f : leading_facts) facts += f;
    facts += group("Read off the curve");
    facts += fact("Beam peak (on the axis)", computed(fig.peak_db, 2), "dB");
    facts += fact("Half-power beamwidth (full)", computed(fig.half_power_width, kind.x_decimals),
                  kind.x_symbol, true);
    facts += fact("First null at", computed(fig.first_null, kind.x_decimals), kind.x_symbol);
    facts += fact("First sidelobe level", computed(fig.sidelobe_db, 2), "dB", true);
    facts += fact("First sidelobe at", computed(fig.sidelobe_at, kind.x_decimals), kind.x_symbol);
    facts += "</table>";
    if (!fig.peak_db) {
        facts += note("empty", "The table does not reach the axis (" + kind.x_symbol +
                                   " = 0), so the beam is not covered.");
    }

    std::vector<std::vector<const Number *>> table;
    for (const PatternRow &r : rows) table.push_back({&r.abscissa, &r.db});
    const std::string listed = rows_table({kind.x_symbol, "dB"}, table);
    if (rows.empty()) {
        return pair(facts, note("empty", "The table has no rows."));
    }
    return pair(facts, figure(render_plot(plot), caption) + listed);
}

std::string u_space(const USpaceTable &t, const std::string &id, std::size_t number) {
    const PatternKind kind{"U = sin(theta) D / wavelength", "U", "Amplitude (dB)", 3};
    std::string out =
        "<h4 id=\"" + id + "-heading\">U-space pattern " + std::to_string(number) + "</h4>";
    out += pattern_block(t.rows, kind, id, "U-space pattern " + std::to_string(number), {},
                         "Far-field amplitude against U, in dB relative to the largest magnitude "
                         "of the U-space tables of this feed. Listing line " +
                             std::to_string(t.line) + ".");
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
    facts.push_back(fact("Directivity (no diffraction loss)", p.directivity_db, "dB", true));
    if (!p.has_table) {
        std::string table = "<table class=\"facts\">";
        for (const std::string &f : facts) table += f;
        table += "</table>";
        return out + table +
               note("note", "The listing ends after this directivity block: the run stopped "
                            "before the pattern's table.");
    }
    const PatternKind kind{"Angle from the axis (deg)", "deg",
                           p.absolute ? "Gain without diffraction loss (dB)"
                                      : "Amplitude relative to the axis (dB)",
                           2};
    out += pattern_block(p.rows, kind, id, "Angle pattern " + std::to_string(number), facts,
                         std::string(p.absolute ? "Gain against angle: the normalised pattern "
                                                  "plus the directivity."
                                                : "Pattern against angle, 0 dB on the axis.") +
                             " Listing line " + std::to_string(p.line) + ".");
    return out;
}

// ---------------------------------------------------------------------------------------
// Design sections
// ---------------------------------------------------------------------------------------

std::string dimensions_table(const DesignListing &d) {
    const Banner &b = d.banner;
    const Dimensions &m = d.dimensions;
    std::string t = "<table class=\"facts\">";
    t += group("Inputs");
    t += fact("Main-reflector focal length F", b.focal_length, "length");
    t += fact("Main diameter D", b.main_diameter, "length");
    t += fact("Subreflector diameter Ds", b.sub_diameter, "length");
    t += fact("Feed half subtended angle", b.half_angle_deg, "deg");
    t += group("Dimensions");
    t += fact("Axis offset d", m.axis_offset, "length", true);
    t += fact("Effective f/D", m.fd, "");
    t += fact("Main vertex to feed", m.vertex_to_feed, "length", true);
    t += fact("Feed to subreflector", m.feed_to_sub, "length", true);
    t += fact("Main reflector depth", m.main_depth, "length");
    t += fact("Vertex to subreflector top", m.vertex_to_top, "length");
    t += fact("Axis tilt", m.axis_tilt_deg, "deg");
    t += fact("Ellipse 2c", m.ellipse_2c, "length");
    t += fact("Eccentricity", m.eccentricity, "");
    t += "</table>";
    return t;
}

// The two drawings and the recomputed geometry, or why there are none.
std::string drawings(const DesignListing &d, const DesignModel *model, const std::string &id,
                     const std::string &why_no_model, std::string &detail) {
    if (model == nullptr) return note("note", "No drawing: " + why_no_model + ".");
    const CrossSection section = cross_section(model->solved.design, model->solved.profile);
    if (const auto problem = unsound(section, model->solved.design))
        return note("note",
                    "No drawing: " + *problem + ", so the design has no meaningful cross-section.");
    const DrawingLabels labels{d.dimensions.vertex_to_feed.text, d.dimensions.feed_to_sub.text,
                               d.dimensions.axis_offset.text, d.banner.main_diameter.text,
                               d.banner.sub_diameter.text};
    const Design &g = model->solved.design;

    std::string facts = "<table class=\"facts\">";
    facts += group("Recomputed geometry");
    facts += fact("f/D answer, as recomputed", "<td>" + fixed(model->fd_answer, 5) + "</td>", "");
    facts += fact("Focal ring diameter 2d + Ds",
                  "<td>" + fixed(2.0 * -section.focus.x, 4) + "</td>", "length");
    facts += fact("Aperture plane above the main vertex",
                  "<td>" + fixed(section.aperture_h, 4) + "</td>", "length");
    facts += fact("Subreflector rim above the main vertex",
                  "<td>" + fixed(section.subreflector.back().y, 4) + "</td>", "length");
    facts +=
        fact("Feed half subtended angle", "<td>" + fixed(g.theta0 / degree, 2) + "</td>", "deg");
    facts +=
        fact("Outer-edge angle at the focus", "<td>" + fixed(g.psi_o / degree, 2) + "</td>", "deg");
    facts +=
        fact("Inner-edge angle at the focus", "<td>" + fixed(g.psi_i / degree, 2) + "</td>", "deg");
    facts += fact("Ellipse 2a", "<td>" + fixed(g.a2, 4) + "</td>", "length");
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

std::string machining_block(const MachiningTable &t, const std::string &id) {
    std::string out = "<h3 id=\"" + id + "\">Subreflector machining table</h3>";
    if (t.rows.empty()) return out + note("empty", "The table has no rows.");
    Plot plot;
    plot.id = id + "-plot";
    plot.title = "Subreflector depth and radius of curvature against diameter";
    plot.x.label = "Diameter (length units)";
    plot.y.label = "Depth (length units)";
    plot.y2 = Axis{"Radius of curvature (length units)", std::nullopt, std::nullopt, std::nullopt};
    const bool dots = t.rows.size() <= dotted_rows;
    Series depth{"depth (left axis)", {}, 0, Dash::Solid, dots, false};
    Series radius{"radius of curvature (right axis)", {}, 1, Dash::Dashed, dots, true};
    std::vector<std::vector<const Number *>> rows;
    for (const MachiningRow &r : t.rows) {
        depth.points.push_back({value_or_nan(r.diameter), value_or_nan(r.depth)});
        // 10000 of either sign stands for "flatter than that": no point of the curve.
        const double rc = value_or_nan(r.radius_of_curvature);
        radius.points.push_back({value_or_nan(r.diameter), std::fabs(rc) >= flat ? nan : rc});
        rows.push_back({&r.diameter, &r.depth, &r.radius_of_curvature});
    }
    plot.series.push_back(std::move(depth));
    plot.series.push_back(std::move(radius));
    std::string facts = "<table class=\"facts\">";
    facts += fact("Rows", "<td>" + std::to_string(t.rows.size()) + "</td>", "");
    facts += "</table>";
    facts += "<p class=\"empty\">Depth is measured from the lowest point of the profile table. "
             "A radius of curvature of 10000 (either sign) stands for a surface flatter than "
             "that: those rows leave a gap in the curve.</p>";
    return out + pair(facts, figure(render_plot(plot), "Machining table, listing line " +
                                                           std::to_string(t.line) + ".") +
                                 rows_table({"Diameter", "Depth", "Radius of curvature"}, rows));
}

std::string feed_block(const FeedEvaluation &f, const DesignListing &d, const DesignModel *model,
                       const std::string &id, std::size_t number) {
    std::string out = "<h3 id=\"" + id + "\">Feed evaluation " + std::to_string(number) +
                      ": beamwidth " + escape(f.beamwidth_deg.text) + " deg at level " +
                      escape(f.level_db.text) + " dB</h3>";
    const std::optional<FeedModel> fm =
        model != nullptr ? model_feed(*model, f) : std::optional<FeedModel>{};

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
    if (f.spillover_db.value && f.taper_db.value) {
        const double sum = static_cast<double>(*f.spillover_db.value) + *f.taper_db.value;
        facts += fact("Spillover + taper", "<td>" + fixed(sum, 3) + "</td>", "dB", true);
        facts += fact("Aperture efficiency",
                      "<td>" + fixed(100.0 * std::pow(10.0, sum / 10.0), 1) + "</td>", "%", true);
    } else {
        facts += fact("Aperture efficiency", "<td class=\"missing\">no value</td>", "%");
    }
    facts += "</table>";
    if (fm) {
        for (const std::string &s : fm->differences) facts += note("warning", s);
    }

    std::string right;
    if (fm && model != nullptr) {
        Plot plot;
        plot.id = id + "-aperture";
        plot.title = "Aperture amplitude against radius";
        plot.x.label = "Aperture radius (length units)";
        plot.y.label = "Relative amplitude (voltage)";
        plot.x.min = 0.0;
        plot.y.min = 0.0;
        plot.y.max = 1.0;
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
    std::vector<std::vector<const Number *>> rows;
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
        const SweepRow &r = s.rows[i];
        const double x = value_or_nan(r.swept);
        spill.points.push_back({x, value_or_nan(r.spillover_db)});
        taper.points.push_back({x, value_or_nan(r.taper_db)});
        total.points.push_back({x, value_or_nan(r.total_db)});
        if (r.total_db.value && r.swept.value &&
            (!best || *r.total_db.value > *s.rows[*best].total_db.value))
            best = i;
        rows.push_back({&r.swept, &r.spillover_db, &r.taper_db, &r.total_db});
    }
    const std::string unit = beamwidth ? "deg" : "dB";
    if (best) {
        const SweepRow &r = s.rows[*best];
        facts += fact("Best total loss", r.total_db, "dB", true);
        facts += fact(beamwidth ? "at beamwidth" : "at level", r.swept, unit, true);
        facts += fact("its spillover", r.spillover_db, "dB");
        facts += fact("its amplitude taper", r.taper_db, "dB");
        facts += fact("Aperture efficiency there",
                      "<td>" + fixed(100.0 * std::pow(10.0, *r.total_db.value / 10.0), 1) + "</td>",
                      "%");
    }
    facts += "</table>";
    if (s.rows.empty()) return out + pair(facts, note("empty", "The sweep has no rows."));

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
        plot.markers.push_back({{*r.swept.value, *r.total_db.value},
                                "best total " + r.total_db.text + " dB at " + r.swept.text,
                                1});
    }
    return out + pair(facts, figure(render_plot(plot), "Spillover, amplitude taper and their "
                                                       "total for each row of the sweep. "
                                                       "Listing line " +
                                                           std::to_string(s.line) + ".") +
                                 rows_table({beamwidth ? "Beamwidth" : "Level", "Spillover",
                                             "Taper", "Total"},
                                            rows));
}

std::string design_heading(std::size_t number) {
    return "Design " + std::to_string(number);
}

std::string design_inputs(const DesignListing &d) {
    return "F " + d.banner.focal_length.text + " · D " + d.banner.main_diameter.text + " · Ds " +
           d.banner.sub_diameter.text + " · f/D " + d.dimensions.fd.text;
}

std::string design_section(const DesignListing &d, std::size_t number) {
    const std::string id = "d" + std::to_string(number);
    std::string out = "<section class=\"design\" id=\"design-" + std::to_string(number) + "\">";
    out += "<h2>" + escape(design_heading(number)) + "<span class=\"inputs\">" +
           escape(design_inputs(d)) + "</span></h2>";

    std::string why;
    const std::optional<DesignModel> model = model_design(d, why);
    if (d.warning != RootWarning::None) {
        out += note("warning",
                    std::string("The root search for the axis offset ") +
                        (d.warning == RootWarning::NotBracketed ? "found no sign change"
                                                                : "did not converge") +
                        ": d = " + d.dimensions.axis_offset.text +
                        " is a fallback value, not a solution, and the dimensions below do not "
                        "describe a working antenna.");
    }
    if (model) {
        for (const std::string &s : model->differences) out += note("warning", s);
    }
    std::string detail;
    out += pair(dimensions_table(d),
                drawings(d, model ? &*model : nullptr, id + "-drawing", why, detail));
    out += detail;

    if (d.machining) out += machining_block(*d.machining, id + "-machining");
    std::size_t k = 0;
    for (const FeedEvaluation &f : d.feeds) {
        ++k;
        out += feed_block(f, d, model ? &*model : nullptr, id + "-f" + std::to_string(k), k);
    }
    if (d.sweep) out += sweep_block(*d.sweep, id + "-sweep");
    if (!d.aperture) {
        out += note("note", "The listing ends before this design's aperture distribution: the "
                            "run stopped at one of its questions.");
    } else if (d.feeds.empty() && !d.sweep) {
        out += "<p class=\"empty\">No feed evaluation and no loss sweep for this design.</p>";
    }
    return out + "</section>";
}

} // namespace

std::string render_page(const Listing &listing, const PageInfo &info) {
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">";
    out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">";
    out += "<title>" + escape(info.listing_name) + " - ring-focus antenna report</title>";
    out += "<style>" + std::string(style) + "</style></head><body><main>";
    out += "<header><h1>Ring-focus antenna report</h1><p>Listing <strong>" +
           escape(info.listing_name) + "</strong>: " + std::to_string(listing.designs.size()) +
           (listing.designs.size() == 1 ? " design" : " designs") +
           ". Lengths are in the unit in which the design was typed; angles in degrees.</p>";
    if (!listing.designs.empty()) {
        out += "<nav><ol>";
        for (std::size_t i = 0; i < listing.designs.size(); ++i) {
            const DesignListing &d = listing.designs[i];
            out += "<li><a href=\"#design-" + std::to_string(i + 1) + "\">" +
                   escape(design_heading(i + 1)) + "</a>: " + escape(design_inputs(d));
            const std::size_t feeds = d.feeds.size();
            if (feeds != 0) out += ", " + std::to_string(feeds) + (feeds == 1 ? " feed" : " feeds");
            if (d.sweep) out += ", loss sweep";
            out += "</li>";
        }
        out += "</ol></nav>";
    }
    out += "</header>";
    if (listing.designs.empty()) {
        out += note("note", "The listing holds no design: the run ended before its first design.");
    }
    for (std::size_t i = 0; i < listing.designs.size(); ++i)
        out += design_section(listing.designs[i], i + 1);
    out += "<footer>Made by ringfocus-report " + escape(info.version) + " from " +
           escape(info.listing_name) + ".</footer>";
    out += "</main></body></html>\n";
    return out;
}

} // namespace ringfocus::report
