/*
 * Turns a solved Design and its subreflector profile into a meridian cross-section and renders it
 * as SVG. cross_section samples the main parabola, copies the profile up to its rim and traces a
 * fan of rays from feed to subreflector, main reflector and aperture plane. unsound rejects
 * sections that are not finite or not shaped as expected. window and fit choose the part of the
 * model a view shows and its pixels per unit, and render_drawing maps every shape through that
 * window. Heights are measured up from the main reflector's inner edge, and the subreflector is
 * stored with x negated.
 */
#include "drawing.hpp"

#include <algorithm>
#include <cmath>

namespace ringfocus::report {
namespace {

// cross_section reads spline points 0 through 200, so a profile needs at least 201 of them; the
// last one read is taken as the rim.
constexpr std::size_t rim = 200; // profile index of the subreflector's rim

Point operator+(Point a, Point b) {
    return {a.x + b.x, a.y + b.y};
}
Point operator-(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}
Point operator*(double k, Point a) {
    return {k * a.x, k * a.y};
}

bool finite(Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The generating parabola of the main reflector, z = x^2/(4F) - F about its focus,
// in the drawing's frame: x = r + d + Ds/2, h = z - z(inner edge).
double main_height(const Design &g, double r) {
    const double F = g.F;
    const double x = r + static_cast<double>(g.d) + static_cast<double>(g.Ds) / 2.0;
    const double xi = static_cast<double>(g.Ds) + static_cast<double>(g.d);
    // xi is x at the inner edge r = Ds/2, so that edge has height 0. With F = 1, d = 0.1 and Ds =
    // 0.2, xi = 0.3, and r = 0.5 gives x = 0.7 and h = (0.49 - 0.09)/4 = 0.1.
    return (x * x - xi * xi) / (4.0 * F);
}

// An arrowhead at `tip`, pointing away from `from`.
std::string arrowhead(Point tip, Point from, std::string_view colour) {
    // Works in pixels: the head is 8 px long and 6 px wide at its base. A zero-length direction
    // draws nothing rather than dividing by zero.
    const Point d = tip - from;
    const double n = std::hypot(d.x, d.y);
    if (n == 0.0) return "";
    const Point u{d.x / n, d.y / n};
    const Point v{-u.y, u.x};
    const Point base = tip - 8.0 * u;
    const Point a = base + 3.0 * v;
    const Point b = base - 3.0 * v;
    return "<polygon points=\"" + coordinate(tip.x) + "," + coordinate(tip.y) + " " +
           coordinate(a.x) + "," + coordinate(a.y) + " " + coordinate(b.x) + "," + coordinate(b.y) +
           "\" fill=\"" + std::string(colour) + "\"/>";
}

// A dimension line between a and b with arrows at both ends.
std::string dimension(Point a, Point b) {
    // Each arrowhead points away from the other end, so both arrows face outward.
    const std::string colour = "#333333";
    return line(a, b, "stroke=\"" + colour + "\" stroke-width=\"1\"") + arrowhead(a, b, colour) +
           arrowhead(b, a, colour);
}

std::string extension(Point a, Point b) {
    return line(a, b, "stroke=\"#999999\" stroke-width=\"0.8\" stroke-dasharray=\"3 3\"");
}

} // namespace

CrossSection cross_section(const Design &g, const SubreflectorProfile &profile, std::size_t rays) {
    CrossSection s;
    const double F = g.F;
    const double d = g.d;
    const double Ds = g.Ds;
    const double D = g.D;
    const double xi = Ds + d;
    // In the focus frame the focal plane is z = 0 and the inner edge sits at z = xi^2/(4F) - F, so
    // the plane lies F - xi^2/(4F) above that edge. F = 1 and xi = 0.3 give 0.9775.
    s.aperture_h = F - xi * xi / (4.0 * F);
    // The focus sits on the aperture plane on the negative side of the axis, opposite the
    // main-reflector half sampled at r > 0.
    s.focus = {-(d + Ds / 2.0), s.aperture_h};
    s.feed = {0.0, static_cast<double>(g.vf)};

    constexpr std::size_t main_points = 121;
    for (std::size_t i = 0; i < main_points; ++i) {
        const double r = Ds / 2.0 + (D - Ds) / 2.0 * static_cast<double>(i) / (main_points - 1.0);
        s.main_reflector.push_back({r, main_height(g, r)});
    }
    for (std::size_t i = 0; i <= rim; ++i) {
        s.subreflector.push_back(
            {-static_cast<double>(profile.spline.x[i]), static_cast<double>(profile.spline.y[i])});
    }

    // Forcing at least two rays keeps rays - 1 from being zero and guarantees two edge rays.
    rays = std::max<std::size_t>(rays, 2);
    for (std::size_t j = 0; j < rays; ++j) {
        // Rounds j*rim/(rays - 1) to the nearest index. With 7 rays, j = 1 gives (200 + 3)/6 = 33
        // and j = 6 gives 200, so the first ray meets the subreflector at its axis point and the
        // last at its rim.
        const std::size_t k = (j * rim + (rays - 1) / 2) / (rays - 1);
        Ray ray;
        ray.edge = j == 0 || j + 1 == rays;
        ray.feed = s.feed;
        ray.subreflector = s.subreflector[k];
        // The subreflector sends the ray on as if it came from the focus; the parabola
        // about that focus, r = 2F/(1 - cos psi) with psi from the direction away from
        // its vertex, sends it on parallel to the axis.
        Point w = ray.subreflector - s.focus;
        const double n = std::hypot(w.x, w.y);
        w = (1.0 / n) * w;
        if (w.y > 0.0) w = -1.0 * w; // toward the main reflector, below the focal plane
        // With w pointing down, w.y lies from -1 to 0, so reach lies from F to 2F. Straight down
        // it is F, the focus-to-vertex distance; horizontally it is 2F.
        const double reach = 2.0 * F / (1.0 - w.y);
        ray.main_reflector = s.focus + reach * w;
        // Leaving parallel to the axis, the ray ends on the aperture plane straight above its
        // main-reflector point.
        ray.aperture = {ray.main_reflector.x, s.aperture_h};
        s.rays.push_back(ray);
    }
    return s;
}

// Returns the reason for the first failed test, or nullopt. Tests run from finiteness, through the
// profile's direction and end points, to where the edge rays land.
std::optional<std::string> unsound(const CrossSection &s, const Design &g) {
    const auto all_finite = [](const std::vector<Point> &points) {
        return std::all_of(points.begin(), points.end(), finite);
    };
    bool ok = all_finite(s.main_reflector) && all_finite(s.subreflector) && finite(s.feed) &&
              finite(s.focus) && std::isfinite(s.aperture_h) && g.F > 0.0F && g.D > g.Ds &&
              g.Ds > 0.0F;
    for (const Ray &r : s.rays) ok = ok && finite(r.subreflector) && finite(r.main_reflector);
    if (!ok) return "its geometry is not finite";

    // Position checks allow 0.1 % of D, e.g. 0.0012 for D = 1.2.
    const double tolerance = 1e-3 * static_cast<double>(g.D);
    // Stored x must strictly decrease, so the profile's radius strictly increases; a repeated
    // point fails.
    for (std::size_t i = 1; i < s.subreflector.size(); ++i) {
        if (!(s.subreflector[i].x < s.subreflector[i - 1].x))
            return "its subreflector profile does not run outward from the axis";
    }
    if (std::fabs(s.subreflector.front().x) > tolerance ||
        std::fabs(-s.subreflector.back().x - static_cast<double>(g.Ds) / 2.0) > tolerance)
        return "its subreflector profile does not run from the axis to the rim";
    // The first ray, from the subreflector's axis point, must land at the outer edge D/2. The
    // last, from the rim, must land at the inner edge Ds/2, so the fan spans the whole reflector.
    if (std::fabs(s.rays.front().main_reflector.x - static_cast<double>(g.D) / 2.0) > tolerance ||
        std::fabs(s.rays.back().main_reflector.x - static_cast<double>(g.Ds) / 2.0) > tolerance)
        return "its edge rays do not reach the edges of the main reflector";
    return std::nullopt;
}

namespace {

// The window of the model a view shows and its mapping to pixels.
struct Window {
    double r0, r1, h0, h1; // model
    double scale;          // pixels per length unit
    double width, height;  // pixels
    double x0;             // pixel of r0
};

// The left margin holds the axial dimensions and their labels; the top margin holds the diameter
// dimensions, drawn up to 50 px above the window.
constexpr double margin_left = 150.0;
constexpr double margin_top = 78.0;
constexpr double margin_bottom = 78.0; // the key and the scale bar

// Fills the usable width, then lowers the scale if the height would exceed its limit; the width
// stays fixed and the height follows. Whole view, r from -0.6 to 0.6: the usable 630 px gives 525
// px per unit. A height span of 0.9 would then need 472.5 px against 464, so the scale drops to
// about 515.6. The height becomes 620, and x0 about 155.6 centres the drawing.
Window fit(double r0, double r1, double h0, double h1, bool full) {
    const double margin_right = full ? 40.0 : 20.0;
    const double width = full ? 820.0 : 620.0;
    const double max_height = full ? 620.0 : 520.0;
    double scale = (width - margin_left - margin_right) / (r1 - r0);
    if ((h1 - h0) * scale > max_height - margin_top - margin_bottom)
        scale = (max_height - margin_top - margin_bottom) / (h1 - h0);
    const double height = (h1 - h0) * scale + margin_top + margin_bottom;
    const double x0 =
        margin_left + ((width - margin_left - margin_right) - (r1 - r0) * scale) / 2.0;
    return {r0, r1, h0, h1, scale, width, height, x0};
}

// The whole view spans the full diameter and every height of reflectors, feed and aperture plane.
// The detail view is built around the subreflector and focal ring.
Window window(const CrossSection &s, const Design &g, View view) {
    const double half = static_cast<double>(g.D) / 2.0;
    double h0 = std::min({0.0, s.feed.y, s.aperture_h});
    double h1 = std::max({0.0, s.feed.y, s.aperture_h});
    for (const auto *points : {&s.main_reflector, &s.subreflector}) {
        for (const Point &p : *points) {
            h0 = std::min(h0, p.y);
            h1 = std::max(h1, p.y);
        }
    }
    const Window whole = fit(-half, half, h0, h1, true);
    if (view == View::Whole) return whole;

    const double ring = -s.focus.x;
    const double h_sub = s.rays.front().subreflector.y;
    const Point rim = s.subreflector.back();
    // Extends 25 % past the larger of the ring radius and the subreflector radius, on both sides
    // of the axis.
    double r1 = 1.25 * std::max(ring, static_cast<double>(g.Ds) / 2.0);
    h0 = std::min({s.feed.y, rim.y, h_sub, s.aperture_h});
    h1 = std::max({s.feed.y, rim.y, h_sub, s.aperture_h});
    for (const Point &p : s.subreflector) h1 = std::max(h1, p.y);
    // Adds 20 % of the span below and 10 % above.
    const double pad = 0.2 * (h1 - h0);
    h0 -= pad;
    h1 += 0.5 * pad;
    Window detail = fit(-r1, r1, h0, h1, false);
    // The detail window is kept as fitted only if it magnifies at least as much as the whole view.
    if (detail.scale >= whole.scale) return detail;
    // Not larger than the whole view: keep the whole view's scale and show the window of
    // the detail's size around the subreflector's middle.
    const double usable_w = detail.width - margin_left - 20.0;
    const double usable_h = 520.0 - margin_top - margin_bottom;
    const double centre_h = (h0 + h1) / 2.0;
    r1 = std::min(r1, usable_w / whole.scale / 2.0);
    const double half_h = std::min((h1 - h0) / 2.0, usable_h / whole.scale / 2.0);
    detail = fit(-r1, r1, centre_h - half_h, centre_h + half_h, false);
    // Ensures the detail never shows less magnification than the whole view.
    detail.scale = std::max(detail.scale, whole.scale);
    return detail;
}

} // namespace

// Uses the same window as render_drawing, so it reports that view's pixels per length unit.
double drawing_scale(const CrossSection &section, const Design &design, View view) {
    return window(section, design, view).scale;
}

std::string render_drawing(const CrossSection &s, const Design &g, const DrawingLabels &labels,
                           std::string_view id, View view) {
    const bool full = view == View::Whole;
    const double D = g.D;
    const double Ds = g.Ds;
    const double half = D / 2.0;
    const double ring = -s.focus.x;                     // radius of the focal ring
    const double h_sub = s.rays.front().subreflector.y; // the subreflector on the axis
    const Point rim = s.subreflector.back();
    const std::string unit = labels.unit.empty() ? "" : " " + labels.unit;

    const Window win = window(s, g, view);
    const double r0 = win.r0, r1 = win.r1, h0 = win.h0, h1 = win.h1;
    const double scale = win.scale, width = win.width, height = win.height, x0 = win.x0;
    const auto X = [&](double r) { return x0 + (r - r0) * scale; };
    // SVG y grows downward, so Y counts down from h1 at the top margin.
    const auto Y = [&](double h) { return margin_top + (h1 - h) * scale; };
    const auto P = [&](Point p) { return Point{X(p.x), Y(p.y)}; };
    // Takes its points by value and negates x, producing the other half of the antenna.
    const auto mirrored = [](std::vector<Point> points) {
        for (Point &p : points) p.x = -p.x;
        return points;
    };
    const auto pixels = [&](const std::vector<Point> &points) {
        std::vector<Point> out;
        out.reserve(points.size());
        for (const Point &p : points) out.push_back(P(p));
        return out;
    };

    std::string out;
    out += "<svg class=\"drawing\" id=\"" + escape(id) +
           "\" xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" width=\"" + fixed(width, 0) +
           "\" height=\"" + fixed(height, 0) + "\" viewBox=\"0 0 " + fixed(width, 0) + " " +
           fixed(height, 0) + "\" font-family=\"Liberation Sans, Arial, Helvetica, sans-serif\"" +
           " font-size=\"12\">";
    out += std::string("<title>") +
           (full ? "Meridian cross-section to scale" : "Feed and subreflector, enlarged") +
           "</title>";
    out += "<rect x=\"0\" y=\"0\" width=\"" + fixed(width, 0) + "\" height=\"" + fixed(height, 0) +
           "\" fill=\"#ffffff\"/>";
    // Deriving the clip id from id keeps several drawings on one page from sharing a clip path.
    // The clip rectangle is the model window.
    const std::string clip = std::string(id) + "-window";
    const Point corner = P({r0, h1});
    const Point far = P({r1, h0});
    out += "<defs><clipPath id=\"" + escape(clip) + "\"><rect x=\"" + coordinate(corner.x) +
           "\" y=\"" + coordinate(corner.y) + "\" width=\"" + coordinate(far.x - corner.x) +
           "\" height=\"" + coordinate(far.y - corner.y) + "\"/></clipPath></defs>";
    if (!full) {
        out += "<rect x=\"" + coordinate(corner.x) + "\" y=\"" + coordinate(corner.y) +
               "\" width=\"" + coordinate(far.x - corner.x) + "\" height=\"" +
               coordinate(far.y - corner.y) + "\" fill=\"none\" stroke=\"#c8ccd3\"/>";
    }

    // Aperture plane and antenna axis.
    const double ya = Y(s.aperture_h);
    out += line({X(r0) - (full ? 10.0 : 0.0), ya}, {X(r1) + (full ? 10.0 : 0.0), ya},
                "stroke=\"#7a9cc6\" stroke-width=\"1\" stroke-dasharray=\"8 4\"");
    const double axis_top = full ? Y(h1) - 30.0 : corner.y;
    const double axis_bottom = full ? Y(h0) + 16.0 : far.y;
    out += line({X(0.0), axis_top}, {X(0.0), axis_bottom},
                "stroke=\"#555555\" stroke-width=\"1\" stroke-dasharray=\"12 3 2 3\"");
    out += text({X(0.0) + 4.0, axis_bottom + 12.0}, "axis", "fill=\"#555555\" font-size=\"11\"");

    // Only the rays, focus lines and reflectors are clipped; the focal ring, feed and dimensions
    // drawn after the group are not.
    out += "<g clip-path=\"url(#" + escape(clip) + ")\">";
    // Rays: the fan to the half at r > 0, and its edge rays mirrored on the other half.
    for (const Ray &r : s.rays) {
        const std::vector<Point> path{P(r.feed), P(r.subreflector), P(r.main_reflector),
                                      P(r.aperture)};
        out += polyline(path, r.edge ? "stroke=\"#c8372d\" stroke-width=\"1.6\""
                                     : "stroke=\"#e6a04a\" stroke-width=\"1\"");
        // The fan covers one half, so edge rays are also drawn mirrored and fainter to mark the
        // other half's edges.
        if (r.edge) {
            out +=
                polyline(pixels(mirrored({r.feed, r.subreflector, r.main_reflector, r.aperture})),
                         "stroke=\"#c8372d\" stroke-width=\"1\" stroke-opacity=\"0.45\"");
        }
    }
    if (!full) {
        // Where the rays come from, seen from the subreflector: the focus of the drawn half.
        for (const Ray &r : s.rays) {
            out += line(P(r.subreflector), P(s.focus),
                        "stroke=\"#2e8b3a\" stroke-width=\"0.8\" stroke-dasharray=\"2 3\"");
        }
    }

    // Reflectors.
    const std::string reflector = "stroke=\"#1b1b1b\" stroke-width=\"3\" stroke-linecap=\"round\"";
    out += polyline(pixels(s.main_reflector), reflector);
    out += polyline(pixels(mirrored(s.main_reflector)), reflector);
    // Reversed, the mirrored copy runs from one rim to the axis. The original, from its second
    // point, then runs on to the other rim, so the axis point appears once and the subreflector is
    // one continuous line.
    std::vector<Point> sub = mirrored(s.subreflector);
    std::reverse(sub.begin(), sub.end());
    sub.insert(sub.end(), s.subreflector.begin() + 1, s.subreflector.end());
    out += polyline(pixels(sub), reflector);
    out += "</g>";

    // Focal ring: the foci of both halves on the aperture plane.
    for (const double side : {-1.0, 1.0}) {
        const Point f = P({side * ring, s.focus.y});
        out += "<circle cx=\"" + coordinate(f.x) + "\" cy=\"" + coordinate(f.y) +
               "\" r=\"4\" fill=\"#2e8b3a\"/>";
    }

    // Feed: a horn opening toward the subreflector, its phase centre on the axis.
    {
        const Point c = P(s.feed);
        const double w = full ? 7.0 : 10.0;
        const double len = full ? 16.0 : 24.0;
        // Wide mouth 2w across at the phase centre, narrowing to 6 px at len px below it on
        // screen.
        out += "<polygon points=\"" + coordinate(c.x - w) + "," + coordinate(c.y) + " " +
               coordinate(c.x + w) + "," + coordinate(c.y) + " " + coordinate(c.x + 3.0) + "," +
               coordinate(c.y + len) + " " + coordinate(c.x - 3.0) + "," + coordinate(c.y + len) +
               "\" fill=\"#1f5fa8\"/>";
        out += "<circle cx=\"" + coordinate(c.x) + "\" cy=\"" + coordinate(c.y) +
               "\" r=\"3\" fill=\"#ffffff\" stroke=\"#1f5fa8\" stroke-width=\"1.5\"/>";
    }

    // Axial dimensions on the left: main vertex to feed, feed to subreflector.
    const double xd = X(r0) - 28.0;
    // Places the name just above y and the bold value below it, right-aligned 8 px left of the
    // dimension line.
    const auto label = [&](double y, std::string_view name, const std::string &value) {
        return text({xd - 8.0, y - 3.0}, name, "text-anchor=\"end\" font-size=\"11\"") +
               text({xd - 8.0, y + 11.0}, value, "text-anchor=\"end\" font-weight=\"bold\"");
    };
    out += extension({X(0.0) - 8.0, Y(s.feed.y)}, {xd - 6.0, Y(s.feed.y)});
    out += extension({X(0.0) - 4.0, Y(h_sub)}, {xd - 6.0, Y(h_sub)});
    out += dimension({xd, Y(s.feed.y)}, {xd, Y(h_sub)});
    out += label((Y(s.feed.y) + Y(h_sub)) / 2.0, "feed to subreflector", labels.feed_to_sub + unit);
    // Only the whole view is sure to include h = 0. (-Ds/2, 0) is the main reflector's inner edge
    // on the left half.
    if (full) {
        const Point vertex = P({-Ds / 2.0, 0.0});
        out += extension({vertex.x - 4.0, vertex.y}, {xd - 6.0, vertex.y});
        out += dimension({xd, Y(0.0)}, {xd, Y(s.feed.y)});
        out += label((Y(0.0) + Y(s.feed.y)) / 2.0, "main vertex to feed",
                     labels.vertex_to_feed + unit);
    }

    // Diameters above the drawing.
    const double top = full ? Y(h1) : corner.y;
    // D is dimensioned 50 px above the window's top, and Ds 24 px (whole) or 30 px (detail) above
    // it.
    const double yD = top - 50.0;
    const double yDs = full ? top - 24.0 : top - 30.0;
    if (full) {
        out += extension({X(-half), Y(g.depth) - 4.0}, {X(-half), yD - 6.0});
        out += extension({X(half), Y(g.depth) - 4.0}, {X(half), yD - 6.0});
        out += dimension({X(-half), yD}, {X(half), yD});
        out += text({X(0.0), yD - 6.0}, "D = " + labels.main_diameter + unit,
                    "text-anchor=\"middle\" font-weight=\"bold\"");
    }
    const Point rim_left = P(rim);
    // The stored rim is on the negative side; its mirror gives the other end of the Ds dimension.
    const Point rim_right = P({-rim.x, rim.y});
    out += extension({rim_left.x, rim_left.y - 4.0}, {rim_left.x, yDs - 6.0});
    out += extension({rim_right.x, rim_right.y - 4.0}, {rim_right.x, yDs - 6.0});
    out += dimension({rim_left.x, yDs}, {rim_right.x, yDs});
    out += text({rim_right.x + 12.0, yDs + 4.0}, "Ds = " + labels.sub_diameter + unit,
                "font-weight=\"bold\"");

    // Axis offset: from the focus to the subreflector's rim.
    {
        const Point f = P(s.focus);
        // Sits 12 px above the aperture line in the whole view, or above the window in the detail
        // view.
        const double y = full ? ya - 12.0 : top - 12.0;
        out += extension({f.x, f.y - 5.0}, {f.x, y - 5.0});
        out += extension({rim_left.x, rim_left.y - 4.0}, {rim_left.x, y - 5.0});
        out += dimension({f.x, y}, {rim_left.x, y});
        out += text({f.x - 12.0, y + 4.0}, "axis offset d = " + labels.axis_offset + unit,
                    "text-anchor=\"end\" font-weight=\"bold\"");
    }

    // The key of the symbols, below the drawing: no name sits on the drawing itself.
    {
        const double yk = height - 34.0;
        double x = 14.0;
        const auto entry = [&](const std::string &symbol, std::string_view name) {
            out += symbol;
            out += text({x + 26.0, yk + 4.0}, name, "class=\"key\" font-size=\"11\"");
            // Advances by a text width estimated at 6.2 px per character plus symbol and gap:
            // "focal ring" moves x by 26 + 62 + 18 = 106 px.
            x += 26.0 + 6.2 * static_cast<double>(name.size()) + 18.0;
        };
        entry(line({x, yk}, {x + 20.0, yk},
                   "stroke=\"#7a9cc6\" stroke-width=\"1\" stroke-dasharray=\"8 4\""),
              "aperture plane");
        entry("<circle cx=\"" + coordinate(x + 10.0) + "\" cy=\"" + coordinate(yk) +
                  "\" r=\"4\" fill=\"#2e8b3a\"/>",
              "focal ring");
        entry("<polygon points=\"" + coordinate(x + 3.0) + "," + coordinate(yk - 6.0) + " " +
                  coordinate(x + 17.0) + "," + coordinate(yk - 6.0) + " " + coordinate(x + 13.0) +
                  "," + coordinate(yk + 6.0) + " " + coordinate(x + 7.0) + "," +
                  coordinate(yk + 6.0) + "\" fill=\"#1f5fa8\"/>",
              "feed");
        entry(line({x, yk}, {x + 20.0, yk}, "stroke=\"#c8372d\" stroke-width=\"1.6\""),
              "edge rays");
    }

    // Scale bar.
    {
        const double span = r1 - r0;
        const Ticks t = nice_ticks(0.0, span / 5.0, 1);
        // Bar length is the gap between the first two values nice_ticks returns, or a fifth of the
        // span if it returns fewer than two.
        const double length = t.values.size() >= 2 ? t.values[1] - t.values[0] : span / 5.0;
        // The bar ends at the window's right edge, 12 px above the bottom.
        const double xb = X(r1) - length * scale;
        const double yb = height - 12.0;
        out += line({xb, yb}, {X(r1), yb}, "stroke=\"#333333\" stroke-width=\"3\"");
        // Without a unit the label reads "length unit" for a bar of exactly 1 and "length units"
        // otherwise.
        out += text(
            {xb - 6.0, yb + 4.0},
            fixed(length, t.decimals) +
                (!labels.unit.empty() ? unit : (length == 1.0 ? " length unit" : " length units")),
            "text-anchor=\"end\" font-size=\"11\"");
    }
    out += "</svg>";
    return out;
}

} // namespace ringfocus::report
