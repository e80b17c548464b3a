/*
 * Turns a Plot into one SVG element and supplies small string helpers for SVG markup. render_plot
 * lays out a legend of named series above the frame and measures the finite data into ranges. It
 * asks nice_ticks for round values, whose first and last ticks become the frame's edges, and maps
 * data to pixels through linear Scales. Curves split at non-finite points, are thinned per pixel
 * column and are clipped to the frame. Labelled markers and bands get numbered lines in a key
 * below, and the SVG's height grows with legend rows and key lines.
 */
#include "svg.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace ringfocus::report {
namespace {

// palette indexes this list modulo its six entries, so colour 7 reuses the second colour.
constexpr std::array<std::string_view, 6> colors{"#1f5fa8", "#c8372d", "#2e8b3a",
                                                 "#d9822b", "#7b4fa6", "#6b6b6b"};

constexpr double char_width = 6.6; // of the 12 px labels, roughly
constexpr double legend_left = 70.0;
constexpr std::string_view band_fill = "#e4e4e4";
constexpr double legend_row_height = 20.0;
constexpr double key_row_height = 18.0;

// A Range starts empty (lo above hi) and widens only for finite values. A series of NaNs therefore
// leaves it empty, and axis_ticks falls back to 0..1.
struct Range {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void add(double v) {
        if (!std::isfinite(v)) return;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    [[nodiscard]] bool empty() const { return lo > hi; }
};

// The ticks of one axis from the data's range and the axis's fixed ends.
Ticks axis_ticks(Range data, const Axis &axis, std::size_t target) {
    // Fixed ends replace the data's ends. A result that is still empty, e.g. no finite data with
    // only a fixed min, or a min above the max, falls back to 0..1.
    if (axis.min) data.lo = *axis.min;
    if (axis.max) data.hi = *axis.max;
    if (data.empty()) {
        data.lo = 0.0;
        data.hi = 1.0;
    }
    // max_span raises only the bottom. With data from -60 to 0 and a span of 40, the axis runs
    // from -40 to 0, and lower values fall below the frame, where the clip path hides them.
    if (axis.max_span && data.hi - data.lo > *axis.max_span) data.lo = data.hi - *axis.max_span;
    return nice_ticks(data.lo, data.hi, target);
}

// Maps data values to pixels along one axis.
struct Scale {
    double lo, hi;   // data
    double from, to; // pixels
    // The y scales pass bottom as from and top as to, so larger values sit higher on the page.
    [[nodiscard]] double operator()(double v) const {
        return from + (v - lo) * (to - from) / (hi - lo);
    }
};

std::string dash_attribute(Dash dash) {
    switch (dash) {
    case Dash::Dashed:
        return " stroke-dasharray=\"7 4\"";
    case Dash::Dotted:
        return " stroke-dasharray=\"2 3\"";
    case Dash::Solid:
        break;
    }
    return "";
}

// Thins a run of pixel points to what the screen can show: of the consecutive points
// that fall into one pixel column it keeps the first, the lowest, the highest and the
// last, in their order, so the drawn curve keeps every peak and null of the data.
std::vector<Point> screen_resolution(const std::vector<Point> &run) {
    // Runs of four or fewer points are returned whole.
    if (run.size() <= 4) return run;
    std::vector<Point> out;
    std::size_t i = 0;
    while (i < run.size()) {
        // Points are grouped by the floor of their pixel x, and only consecutive points share a
        // group. A curve that comes back to a column therefore starts a new group there.
        const double column = std::floor(run[i].x);
        std::size_t j = i;
        std::size_t low = i;
        std::size_t high = i;
        while (j + 1 < run.size() && std::floor(run[j + 1].x) == column) {
            ++j;
            if (run[j].y < run[low].y) low = j;
            if (run[j].y > run[high].y) high = j;
        }
        // The kept indices ascend, so any equal ones sit side by side and the loop drops the
        // repeats. A column of points 3..7 with its high at 4 and its low at 5 keeps 3, 4, 5 and
        // 7, and a lone point is kept once.
        std::array<std::size_t, 4> keep{i, std::min(low, high), std::max(low, high), j};
        std::size_t last = run.size();
        for (const std::size_t k : keep) {
            if (k != last) out.push_back(run[k]);
            last = k;
        }
        i = j + 1;
    }
    return out;
}

// The runs of finite points of a series, in pixels, at screen resolution.
std::vector<std::vector<Point>> runs(const std::vector<Point> &points, const Scale &sx,
                                     const Scale &sy) {
    // A non-finite point closes the current run only if that run holds points, so consecutive gaps
    // never leave empty runs. The trailing empty run is then dropped, so no finite points give no
    // runs.
    std::vector<std::vector<Point>> out(1);
    for (const Point &p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            if (!out.back().empty()) out.emplace_back();
            continue;
        }
        out.back().push_back({sx(p.x), sy(p.y)});
    }
    if (out.back().empty()) out.pop_back();
    for (auto &run : out) run = screen_resolution(run);
    return out;
}

std::string circle(Point at, double r, std::string_view attributes) {
    return "<circle cx=\"" + coordinate(at.x) + "\" cy=\"" + coordinate(at.y) + "\" r=\"" +
           coordinate(r) + "\" " + std::string(attributes) + "/>";
}

} // namespace

Ticks nice_ticks(double lo, double hi, std::size_t target) {
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
        lo = 0.0;
        hi = 1.0;
    }
    if (hi < lo) std::swap(lo, hi);
    // A range too small to divide is widened: 0..0 becomes -1..1 and 5..5 becomes 4.5..5.5.
    if (hi - lo < 1e-12 * std::max(1.0, std::fabs(hi))) {
        const double pad = lo == 0.0 ? 1.0 : std::fabs(lo) * 0.1;
        lo -= pad;
        hi += pad;
    }
    // raw is the step that would give exactly target intervals, with a target of 0 counted as 1.
    // normal is its mantissa in [1, 10), which is rounded to 1, 2, 5 or 10.
    const double raw = (hi - lo) / static_cast<double>(std::max<std::size_t>(target, 1));
    const int power = static_cast<int>(std::floor(std::log10(raw)));
    const double magnitude = std::pow(10.0, power);
    const double normal = raw / magnitude;
    double factor = 10.0;
    if (normal < 1.5) {
        factor = 1.0;
    } else if (normal < 3.0) {
        factor = 2.0;
    } else if (normal < 7.0) {
        factor = 5.0;
    }
    const double step = factor * magnitude;
    // A factor of 10 moves the step up one power, which sets the decimals. Raw 0.034 gives step
    // 0.05 with two decimals, and raw 0.08 gives step 0.1 with one.
    const int step_power = factor == 10.0 ? power + 1 : power;
    Ticks ticks;
    ticks.decimals = std::max(0, -step_power);
    // The 1e-9 slack stops rounding from adding a tick beyond a bound that is already a multiple
    // of the step. For -37.2..0 with target 6, raw is 6.2 and the step is 5, giving nine ticks
    // from -40 to 0.
    const double first = std::floor(lo / step + 1e-9);
    const double last = std::ceil(hi / step - 1e-9);
    // Each tick is k times the step, not a running sum, so no error accumulates.
    for (double k = first; k <= last + 0.5; k += 1.0) ticks.values.push_back(k * step);
    return ticks;
}

// Replaces &, <, > and the double quote with entities and copies every other byte unchanged.
std::string escape(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    for (const char c : in) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string fixed(double value, int decimals) {
    // Non-finite values print as NaN, Infinity or -Infinity, and decimals are clamped to 0..12.
    if (!std::isfinite(value))
        return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    std::array<char, 64> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.*f", std::clamp(decimals, 0, 12), value);
    std::string s(buffer.data());
    // A negative value that rounds to zero prints without its sign.
    if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

std::string coordinate(double value) {
    // A non-finite coordinate is written as 0, and all others carry one decimal.
    if (!std::isfinite(value)) return "0";
    return fixed(value, 1);
}

std::string_view palette(std::size_t color) {
    return colors[color % colors.size()];
}

std::string polyline(const std::vector<Point> &points, std::string_view attributes) {
    std::string out = "<polyline points=\"";
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i != 0) out += ' ';
        out += coordinate(points[i].x) + "," + coordinate(points[i].y);
    }
    return out + "\" fill=\"none\" " + std::string(attributes) + "/>";
}

std::string text(Point at, std::string_view content, std::string_view attributes) {
    std::string out = "<text x=\"" + coordinate(at.x) + "\" y=\"" + coordinate(at.y) + "\"";
    // The content is escaped, but the attributes are inserted as given.
    if (!attributes.empty()) out += " " + std::string(attributes);
    return out + ">" + escape(content) + "</text>";
}

std::string line(Point a, Point b, std::string_view attributes) {
    return "<line x1=\"" + coordinate(a.x) + "\" y1=\"" + coordinate(a.y) + "\" x2=\"" +
           coordinate(b.x) + "\" y2=\"" + coordinate(b.y) + "\" " + std::string(attributes) + "/>";
}

// The SVG is plot.width wide. It is plot.height high plus 20 px per legend row, plus the key when
// there is one.
std::string render_plot(const Plot &plot) {
    const double width = plot.width;
    const bool two_axes = plot.y2.has_value();

    // The legend above the frame, in rows that fit the width.
    struct LegendEntry {
        const Series *series;
        double x;
        std::size_t row;
    };
    std::vector<LegendEntry> legend;
    {
        // A legend appears only with at least two named series, and unnamed series never get an
        // entry.
        std::size_t named = 0;
        for (const Series &s : plot.series)
            if (!s.name.empty()) ++named;
        double x = legend_left;
        std::size_t row = 0;
        for (const Series &s : plot.series) {
            if (named < 2 || s.name.empty()) continue;
            // An entry is the 24 px swatch with a 6 px gap, the name's estimated width and 22 px
            // of spacing. It wraps unless it is first in its row, so an over-long name keeps a row
            // to itself. At width 680, ten-character names make 118 px entries, five to a row.
            const double entry = 30.0 + char_width * static_cast<double>(s.name.size()) + 22.0;
            if (x > legend_left && x + entry > width) {
                x = legend_left;
                ++row;
            }
            legend.push_back({&s, x, row});
            x += entry;
        }
    }
    const std::size_t legend_rows = legend.empty() ? 0 : legend.back().row + 1;

    // The key below the frame: a line for every labelled marker and shaded range.
    std::size_t keyed = 0;
    for (const Marker &m : plot.markers)
        if (!m.label.empty()) ++keyed;
    for (const Band &b : plot.bands)
        if (!b.label.empty()) ++keyed;

    // The frame of the data.
    const double left = 70.0;
    const double right = width - (two_axes ? 70.0 : 20.0);
    const double top = 14.0 + legend_row_height * static_cast<double>(legend_rows);
    // The frame is plot.height minus 60 high whatever the legend, so legend rows push it down and
    // grow the SVG. With the defaults and no legend it runs from 14 to 334.
    const double bottom = top + (plot.height - 14.0 - 46.0);
    const double key_top = bottom + 62.0; // the first line's baseline
    // With the default size, no legend and two key lines, the SVG is 334 + 62 + 18 + 10 = 424 px
    // high.
    const double height = keyed == 0
                              ? bottom + 46.0
                              : key_top + key_row_height * static_cast<double>(keyed - 1) + 10.0;

    // Every finite x is measured, even where y is not finite, and bands widen x too. y goes to the
    // range of its series' axis only for fully finite points. Markers are not measured, so one can
    // fall outside the ticks.
    Range rx, ry, ry2;
    bool anything = false;
    for (const Series &s : plot.series) {
        for (const Point &p : s.points) {
            rx.add(p.x);
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
            (s.right_axis ? ry2 : ry).add(p.y);
            anything = true;
        }
    }
    for (const Band &b : plot.bands) {
        rx.add(b.from);
        rx.add(b.to);
    }
    const Ticks tx = axis_ticks(rx, plot.x, 7);
    const Ticks ty = axis_ticks(ry, plot.y, 6);
    const Ticks ty2 = two_axes ? axis_ticks(ry2, *plot.y2, 6) : Ticks{};
    // Each scale spans from the first to the last tick, so the frame's edges land on ticks.
    // Without a second axis, sy2 is sy.
    const Scale sx{tx.values.front(), tx.values.back(), left, right};
    const Scale sy{ty.values.front(), ty.values.back(), bottom, top};
    const Scale sy2 = two_axes ? Scale{ty2.values.front(), ty2.values.back(), bottom, top} : sy;

    std::string out;
    out += "<svg class=\"plot\" id=\"" + escape(plot.id) +
           "\" xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" width=\"" + fixed(width, 0) +
           "\" height=\"" + fixed(height, 0) + "\" viewBox=\"0 0 " + fixed(width, 0) + " " +
           fixed(height, 0) + "\" font-family=\"Liberation Sans, Arial, Helvetica, sans-serif\"" +
           " font-size=\"12\">";
    out += "<title>" + escape(plot.title) + "</title>";
    // The clip id is unique as long as plot ids are unique in the page.
    const std::string clip = plot.id + "-frame";
    out += "<defs><clipPath id=\"" + escape(clip) + "\"><rect x=\"" + coordinate(left) + "\" y=\"" +
           coordinate(top) + "\" width=\"" + coordinate(right - left) + "\" height=\"" +
           coordinate(bottom - top) + "\"/></clipPath></defs>";
    out += "<rect x=\"0\" y=\"0\" width=\"" + fixed(width, 0) + "\" height=\"" + fixed(height, 0) +
           "\" fill=\"#ffffff\"/>";

    // Shaded ranges, behind everything else.
    for (const Band &b : plot.bands) {
        // Bands are clamped to the frame and skipped when nothing is left, e.g. one cut off by a
        // fixed axis end, or one with from equal to to.
        const double x0 = std::clamp(sx(std::min(b.from, b.to)), left, right);
        const double x1 = std::clamp(sx(std::max(b.from, b.to)), left, right);
        if (x1 <= x0) continue;
        out += "<rect x=\"" + coordinate(x0) + "\" y=\"" + coordinate(top) + "\" width=\"" +
               coordinate(x1 - x0) + "\" height=\"" + coordinate(bottom - top) + "\" fill=\"" +
               std::string(band_fill) + "\"/>";
    }

    // Grid and ticks.
    for (const double v : tx.values) {
        const double x = sx(v);
        out += line({x, top}, {x, bottom}, "stroke=\"#dddddd\"");
        out += line({x, bottom}, {x, bottom + 5.0}, "stroke=\"#333333\"");
        out += text({x, bottom + 18.0}, fixed(v, tx.decimals), "text-anchor=\"middle\"");
    }
    for (const double v : ty.values) {
        const double y = sy(v);
        out += line({left, y}, {right, y}, "stroke=\"#dddddd\"");
        out += line({left - 5.0, y}, {left, y}, "stroke=\"#333333\"");
        out += text({left - 8.0, y + 4.0}, fixed(v, ty.decimals), "text-anchor=\"end\"");
    }
    // The right axis gets ticks and labels but no grid lines of its own.
    if (two_axes) {
        for (const double v : ty2.values) {
            const double y = sy2(v);
            out += line({right, y}, {right + 5.0, y}, "stroke=\"#333333\"");
            out += text({right + 8.0, y + 4.0}, fixed(v, ty2.decimals), "text-anchor=\"start\"");
        }
    }
    out += "<rect x=\"" + coordinate(left) + "\" y=\"" + coordinate(top) + "\" width=\"" +
           coordinate(right - left) + "\" height=\"" + coordinate(bottom - top) +
           "\" fill=\"none\" stroke=\"#333333\"/>";

    // Axis labels.
    out += text({(left + right) / 2.0, bottom + 36.0}, plot.x.label,
                "text-anchor=\"middle\" font-size=\"13\"");
    const double mid = (top + bottom) / 2.0;
    out += text({16.0, mid}, plot.y.label,
                "text-anchor=\"middle\" font-size=\"13\" transform=\"rotate(-90 16 " +
                    coordinate(mid) + ")\"");
    if (two_axes) {
        const double x = width - 12.0;
        out += text({x, mid}, plot.y2->label,
                    "text-anchor=\"middle\" font-size=\"13\" transform=\"rotate(90 " +
                        coordinate(x) + " " + coordinate(mid) + ")\"");
    }

    // anything counts only fully finite series points, so bands or markers alone still show this
    // notice.
    if (!anything) {
        out += text({(left + right) / 2.0, (top + bottom) / 2.0}, "no value that can be drawn",
                    "text-anchor=\"middle\" fill=\"#777777\" font-size=\"14\"");
    }

    // Curves, inside the frame.
    out += "<g clip-path=\"url(#" + escape(clip) + ")\">";
    for (const Series &s : plot.series) {
        const Scale &vy = s.right_axis ? sy2 : sy;
        const std::string colour(palette(s.color));
        const std::string stroke =
            "stroke=\"" + colour + "\" stroke-width=\"2\"" + dash_attribute(s.dash);
        for (const auto &run : runs(s.points, sx, vy)) {
            // A single point would draw nothing as a polyline, so it becomes a dot.
            if (run.size() == 1) {
                out += circle(run.front(), 2.5, "fill=\"" + colour + "\"");
            } else {
                out += polyline(run, stroke + " stroke-linejoin=\"round\"");
            }
        }
        // The dots go on the thinned points that runs returns, not on every point of the series.
        if (s.dots) {
            for (const auto &run : runs(s.points, sx, vy))
                for (const Point &p : run) out += circle(p, 2.5, "fill=\"" + colour + "\"");
        }
    }
    out += "</g>";

    // Markers: a numbered badge on the curve, its label in the key below the frame, so
    // no label sits on a curve or on another label.
    std::size_t number = 0;
    double key_y = key_top;
    for (const Marker &m : plot.markers) {
        const Scale &vy = m.right_axis ? sy2 : sy;
        const std::string colour(palette(m.color));
        // Only labelled markers take a number, so the key stays numbered 1, 2, 3 without gaps.
        const std::string key_number = m.label.empty() ? "" : std::to_string(++number);
        // A marker below or above the frame sits on its edge.
        const Point p{sx(m.at.x), std::clamp(vy(m.at.y), top, bottom)};
        // Only y is clamped, while x must lie within half a pixel of the frame. A NaN passes
        // std::clamp unchanged and fails the finite test, so it draws no badge.
        const bool shown =
            std::isfinite(p.x) && std::isfinite(p.y) && p.x >= left - 0.5 && p.x <= right + 0.5;
        // Markers sit outside the clip group, so a badge clamped to an edge is not cut.
        if (shown) {
            if (key_number.empty()) {
                out +=
                    circle(p, 4.5, "fill=\"#ffffff\" stroke=\"" + colour + "\" stroke-width=\"2\"");
            } else {
                out +=
                    circle(p, 7.5, "fill=\"#ffffff\" stroke=\"" + colour + "\" stroke-width=\"2\"");
                out += text({p.x, p.y + 3.5}, key_number,
                            "text-anchor=\"middle\" font-size=\"10\" font-weight=\"bold\" "
                            "fill=\"#111111\"");
            }
        }
        // A labelled marker keeps its key line even without a badge, and its label then says it
        // lies outside the plot.
        if (key_number.empty()) continue;
        const Point badge{left + 8.0, key_y - 4.0};
        out += circle(badge, 7.5, "fill=\"#ffffff\" stroke=\"" + colour + "\" stroke-width=\"2\"");
        out += text({badge.x, badge.y + 3.5}, key_number,
                    "text-anchor=\"middle\" font-size=\"10\" font-weight=\"bold\"");
        out += text({left + 22.0, key_y}, shown ? m.label : m.label + " (outside the plot)",
                    "class=\"key\"");
        key_y += key_row_height;
    }
    // Band lines follow the marker lines. keyed counted both kinds, so the last line fits the
    // height set above.
    for (const Band &b : plot.bands) {
        if (b.label.empty()) continue;
        out += "<rect x=\"" + coordinate(left) + "\" y=\"" + coordinate(key_y - 11.0) +
               "\" width=\"16\" height=\"12\" fill=\"" + std::string(band_fill) +
               "\" stroke=\"#999999\"/>";
        out += text({left + 22.0, key_y}, b.label, "class=\"key\"");
        key_y += key_row_height;
    }

    // The legend, above the frame.
    for (const LegendEntry &e : legend) {
        const Series &s = *e.series;
        const std::string colour(palette(s.color));
        // The text sits 30 px right of the swatch's start, matching the 30 in the entry width.
        const double y = 17.0 + legend_row_height * static_cast<double>(e.row);
        out += line({e.x, y}, {e.x + 24.0, y},
                    "stroke=\"" + colour + "\" stroke-width=\"2\"" + dash_attribute(s.dash));
        out += text({e.x + 30.0, y + 4.0}, s.name, "");
    }
    out += "</svg>";
    return out;
}

} // namespace ringfocus::report
