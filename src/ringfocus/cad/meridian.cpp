/*
 * Builds the two reflectors' generating curves in double precision and turns them into sampled
 * meridian sections. The two factories fill the part's constants and its parameter domain, and
 * refuse non-finite or inverted designs. point, derivative, back_normal and back_curvature then
 * evaluate either a parabola in the radius or a polar conic in the feed angle. shell_section
 * samples the front with chord_parameters; for a thick shell it first limits the back with
 * back_domain, then samples the offset curve. outline joins front and back into one oriented loop,
 * and arc gives the reflecting curve as one rational quadratic.
 */
#include "ringfocus/cad/meridian.hpp"
#include "ringfocus/cad/options.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace ringfocus::cad {
namespace {

// Newton steps for the subreflector's end parameters, and the relative step that ends them.
constexpr int newton_steps = 60;
constexpr double newton_converged = 1e-15;
// Search for the subreflector's back meeting the axis: steps of a 64th of the domain, at
// most one domain length either way, then bisection down to the last bits.
constexpr int axis_search_steps = 64;
constexpr int bisection_steps = 200;
// Samples of the back curve checked for folding over.
constexpr int fold_samples = 2000;
// Chord sampling: at least this many intervals, and no interval shorter than this fraction
// of the domain (a guard against a tolerance at the rounding level of the coordinates).
constexpr int minimum_intervals = 8;
constexpr double shortest_interval = 1e-12;

// The z component of the cross product: positive when b turns counter-clockwise from a.
double cross(MeridianPoint a, MeridianPoint b) {
    return a.radius * b.height - a.height * b.radius;
}
MeridianPoint minus(MeridianPoint a, MeridianPoint b) {
    return {a.radius - b.radius, a.height - b.height};
}

// Distance of q from the segment a-b.
double segment_distance(MeridianPoint a, MeridianPoint b, MeridianPoint q) {
    const MeridianPoint ab = minus(b, a);
    const MeridianPoint aq = minus(q, a);
    const double length2 = ab.radius * ab.radius + ab.height * ab.height;
    // The foot of q on the line is taken as 0 for a zero-length segment, so the distance is then
    // to a. Clamping measures from the nearer end: for a = (0,0), b = (2,0) and q = (3,1), s = 1.5
    // clamps to 1 and the distance is hypot(1,1) ≈ 1.414.
    double s = length2 > 0 ? (aq.radius * ab.radius + aq.height * ab.height) / length2 : 0.0;
    s = std::clamp(s, 0.0, 1.0);
    return std::hypot(aq.radius - s * ab.radius, aq.height - s * ab.height);
}

void require_finite(double value, const char *what) {
    // A NaN or infinity, for instance from a zero focal length dividing, stops CAD output with a
    // Design refusal.
    if (!std::isfinite(value))
        throw CadRefusal(CadSubject::Design, std::string("the design has no finite ") + what);
}

} // namespace

MeridianPoint RationalQuadratic::point(double s) const {
    // These are the Bernstein weights. At s = 0.5 with weight 1 they are 0.25, 0.5 and 0.25, which
    // sum to 1, so the arc is a plain polynomial; any other weight is normalised by the sum.
    const double b0 = (1 - s) * (1 - s);
    const double b1 = 2 * s * (1 - s) * middle_weight;
    const double b2 = s * s;
    const double sum = b0 + b1 + b2;
    return {(b0 * poles[0].radius + b1 * poles[1].radius + b2 * poles[2].radius) / sum,
            (b0 * poles[0].height + b1 * poles[1].height + b2 * poles[2].height) / sum};
}

GeneratingCurve GeneratingCurve::main_reflector(const Design &g) {
    GeneratingCurve c;
    c.part_ = Part::MainReflector;
    const double half_ds = static_cast<double>(g.Ds) / 2;
    c.focal_length_ = g.F;
    c.half_sub_diameter_ = half_ds;
    c.axis_offset_ = g.d;
    c.inner_x_ = static_cast<double>(g.Ds) + static_cast<double>(g.d);
    c.begin_ = half_ds;
    c.end_ = static_cast<double>(g.D) / 2;
    // Summing both ends' heights lets one check catch a non-finite value at either end.
    require_finite(c.point(c.begin_).height + c.point(c.end_).height, "main reflector");
    // The negated comparison also refuses NaN ends, and D = Ds, which makes end equal begin, is
    // refused too.
    if (!(c.end_ > c.begin_))
        throw CadRefusal(CadSubject::Design,
                         "the main reflector is narrower than the subreflector");
    return c;
}

GeneratingCurve GeneratingCurve::subreflector(const Design &g) {
    GeneratingCurve c;
    c.part_ = Part::Subreflector;
    const double e = g.e;
    const double c2 = g.c2;
    const double tau = g.tau;
    c.eccentricity_ = e;
    // With e = 2 and c2 = 4 this gives (4 - 1)·4/4/2 = 1.5.
    c.semi_latus_ = ((e * e - 1) * c2 / (e * e)) / 2;
    c.tilt_ = tau;
    c.focus_height_ = c2 * std::cos(tau);
    c.vertex_to_feed_ = g.vf;
    c.focus_radius_ = static_cast<double>(g.Ds) / 2 + static_cast<double>(g.d);
    const double rim = static_cast<double>(g.Ds) / 2;
    // The negated test also refuses a NaN Ds.
    if (!(rim > 0)) throw CadRefusal(CadSubject::Design, "the subreflector has no diameter");

    // Newton from the stored edge angles for the radii 0 and Ds/2.
    auto solve = [&](double target, double guess) {
        // Newton on the radius alone: each step is (radius(t) - target)/radius'(t).
        double t = guess;
        for (int i = 0; i < newton_steps; ++i) {
            const double step = (c.point(t).radius - target) / c.derivative(t).radius;
            t -= step;
            // A zero derivative makes t non-finite; that leaves the loop and is refused below, as
            // are 60 steps without convergence.
            if (!std::isfinite(t)) break;
            // The step is compared relative to |t|, plus 1 so that it still works near t = 0.
            if (std::fabs(step) <= newton_converged * (1 + std::fabs(t))) return t;
        }
        throw CadRefusal(CadSubject::Design,
                         "the subreflector's generating conic does not reach its axis and rim");
    };
    const double pi = std::numbers::pi;
    // The axis end starts from pi - psi_o and the rim end from pi - psi_i, solving for radius 0
    // and radius Ds/2.
    c.begin_ = solve(0.0, pi - static_cast<double>(g.psi_o));
    c.end_ = solve(rim, pi - static_cast<double>(g.psi_i));
    require_finite(c.point(c.begin_).height + c.point(c.end_).height, "subreflector");
    // The axis end must have the smaller parameter, so that the domain runs from axis to rim.
    if (!(c.end_ > c.begin_))
        throw CadRefusal(CadSubject::Design,
                         "the subreflector's generating conic does not run from axis to rim");
    return c;
}

MeridianPoint GeneratingCurve::point(double t) const {
    if (part_ == Part::MainReflector) {
        // Summing in this order makes x equal inner_x_ exactly at t = Ds/2, so the main vertex
        // gets height exactly 0.
        const double x = (t + half_sub_diameter_) + axis_offset_;
        return {t, (x * x - inner_x_ * inner_x_) / 4 / focal_length_};
    }
    const double r = eccentricity_ * semi_latus_ / (1 - eccentricity_ * std::cos(t - tilt_));
    return {focus_radius_ - r * std::sin(t), focus_height_ + (r * std::cos(t) + vertex_to_feed_)};
}

MeridianPoint GeneratingCurve::derivative(double t) const {
    if (part_ == Part::MainReflector) {
        const double x = (t + half_sub_diameter_) + axis_offset_;
        // dz/du = 2x/(4F), since dx/du = 1.
        return {1.0, x / (2 * focal_length_)};
    }
    const double g = 1 - eccentricity_ * std::cos(t - tilt_);
    const double r = eccentricity_ * semi_latus_ / g;
    // dr/dt of r = ep/g, with dg/dt = e sin(t - tau).
    const double dr = -r * eccentricity_ * std::sin(t - tilt_) / g;
    // This differentiates (R - r sin t, H + r cos t + vf) term by term.
    return {-(dr * std::sin(t) + r * std::cos(t)), dr * std::cos(t) - r * std::sin(t)};
}

MeridianPoint GeneratingCurve::back_normal(double t) const {
    const MeridianPoint d = derivative(t);
    const double length = std::hypot(d.radius, d.height);
    // The tangent is turned a quarter turn clockwise; the part then picks its sign.
    MeridianPoint n{d.height / length, -d.radius / length};
    // Below the main reflector, above the subreflector.
    const bool downward = part_ == Part::MainReflector;
    // The normal is flipped when its vertical sense disagrees with the part's: downward for the
    // main reflector, upward for the subreflector.
    if ((n.height < 0) != downward) n = {-n.radius, -n.height};
    return n;
}

double GeneratingCurve::back_curvature(double t) const {
    MeridianPoint second{0.0, 0.0};
    if (part_ == Part::MainReflector) {
        // The main reflector's radius is linear in t, so only the height has a second derivative.
        second.height = 1 / (2 * focal_length_);
    } else {
        const double e = eccentricity_;
        const double ep = e * semi_latus_;
        const double g = 1 - e * std::cos(t - tilt_);
        const double g1 = e * std::sin(t - tilt_);
        const double g2 = e * std::cos(t - tilt_);
        const double r = ep / g;
        const double r1 = -ep * g1 / (g * g);
        // r'' comes from differentiating -ep·g1/g² once more, with dg1/dt = g2.
        const double r2 = -ep * g2 / (g * g) + 2 * ep * g1 * g1 / (g * g * g);
        const double s = std::sin(t);
        const double c = std::cos(t);
        // This is the second derivative of the meridian point, from differentiating the derivative
        // formula again.
        second = {-(r2 * s + 2 * r1 * c - r * s), r2 * c - 2 * r1 * s - r * c};
    }
    const MeridianPoint d = derivative(t);
    const MeridianPoint n = back_normal(t);
    const double speed2 = d.radius * d.radius + d.height * d.height;
    // The signed curvature is the second derivative dotted with the unit normal, over the squared
    // speed. With F = 1 at x = 0: derivative (1,0), normal (0,-1), second (0,0.5), giving -0.5.
    // For F > 0 the main reflector's value is never positive, so its back cannot fold.
    return (second.radius * n.radius + second.height * n.height) / speed2;
}

MeridianPoint GeneratingCurve::offset_point(double t, double thickness) const {
    const MeridianPoint p = point(t);
    const MeridianPoint n = back_normal(t);
    // The point is moved the full thickness along the unit back normal.
    return {p.radius + thickness * n.radius, p.height + thickness * n.height};
}

RationalQuadratic GeneratingCurve::arc() const {
    RationalQuadratic arc;
    const MeridianPoint p0 = point(begin_);
    const MeridianPoint p2 = point(end_);
    const MeridianPoint t0 = derivative(begin_);
    const MeridianPoint t2 = derivative(end_);
    // The middle pole is where the end tangents meet.
    const double along = cross(minus(p2, p0), t2) / cross(t0, t2);
    const MeridianPoint p1{p0.radius + along * t0.radius, p0.height + along * t0.height};
    arc.poles = {p0, p1, p2};
    if (part_ == Part::MainReflector) {
        arc.middle_weight = 1; // a parabola in the radius: a polynomial arc
    } else {
        // The conic through a third point q: with barycentric coordinates (l0, l1, l2) of q
        // in the control triangle, w = l1 / (2 sqrt(l0 l2)).
        const MeridianPoint q = point((begin_ + end_) / 2);
        const double area = cross(minus(p1, p0), minus(p2, p0));
        const double l0 = cross(minus(p1, q), minus(p2, q)) / area;
        const double l1 = cross(minus(q, p0), minus(p2, p0)) / area;
        const double l2 = cross(minus(p1, p0), minus(q, p0)) / area;
        // A midpoint outside the control triangle can make l0·l2 negative, and the resulting NaN
        // weight is refused below.
        arc.middle_weight = l1 / (2 * std::sqrt(l0 * l2));
    }
    // The weight must be finite and positive, and the middle pole finite.
    if (!std::isfinite(arc.middle_weight) || !(arc.middle_weight > 0) ||
        !std::isfinite(p1.radius + p1.height))
        throw CadRefusal(CadSubject::Design,
                         "the reflector's generating arc turns too far for one conic arc");
    return arc;
}

std::array<double, 2> back_domain(const GeneratingCurve &curve, double thickness) {
    std::array<double, 2> domain{curve.begin(), curve.end()};
    if (curve.part() == Part::Subreflector) {
        // The back meets the axis where the offset radius is 0; it starts off the axis.
        auto radius = [&](double t) { return curve.offset_point(t, thickness).radius; };
        const double at_axis = radius(curve.begin());
        // A back that already starts on the axis keeps begin as its start.
        if (at_axis != 0) {
            const double step = (curve.end() - curve.begin()) / axis_search_steps;
            const double sense = curve.derivative(curve.begin()).radius > 0 ? 1.0 : -1.0;
            // Radius grows with t in the sense given: walk towards smaller radii.
            const double direction = at_axis > 0 ? -sense : sense;
            double inside = curve.begin();
            double outside = curve.begin();
            bool found = false;
            // The walk takes up to 128 steps of a 64th of the domain each. Passing end stops it
            // early, but there is no such bound below begin.
            for (int i = 1; i <= 2 * axis_search_steps && !found; ++i) {
                inside = outside;
                outside = curve.begin() + direction * step * i;
                if (outside > curve.end()) break;
                // The crossing is found once the radius's sign differs from its sign at begin.
                found = (radius(outside) > 0) != (at_axis > 0);
            }
            if (!found)
                throw CadRefusal(
                    CadSubject::Thickness,
                    "thickness " + length_text(thickness) +
                        " is too large: the subreflector's back does not meet its axis");
            // inside keeps begin's side of the sign change and outside the other side. The loop
            // stops when the midpoint equals an end, that is, when no double lies between them.
            for (int i = 0; i < bisection_steps && inside != outside; ++i) {
                const double middle = (inside + outside) / 2;
                if (middle == inside || middle == outside) break;
                ((radius(middle) > 0) == (at_axis > 0) ? inside : outside) = middle;
            }
            // The back starts at the last parameter still on begin's side; shell_section then puts
            // that point on the axis exactly.
            domain[0] = inside;
        }
    }
    // The back folds over where the thickness reaches the radius of curvature on its side.
    for (int i = 0; i <= fold_samples; ++i) {
        const double t = domain[0] + (domain[1] - domain[0]) * i / fold_samples;
        if (!(1 - thickness * curve.back_curvature(t) > 0))
            throw CadRefusal(CadSubject::Thickness,
                             "thickness " + length_text(thickness) +
                                 " is too large: it exceeds the reflector's radius of curvature");
    }
    return domain;
}

std::vector<double> chord_parameters(const GeneratingCurve &curve, double t0, double t1,
                                     double thickness, double chord_tolerance) {
    auto at = [&](double t) { return curve.offset_point(t, thickness); };
    // The shortest interval limits splitting, so a tolerance at rounding level cannot recurse
    // without end.
    const double shortest = (t1 - t0) * shortest_interval;
    std::vector<double> parameters{t0};
    // Depth-first bisection of each starting interval, left half first.
    std::vector<std::array<double, 2>> pending;
    // The first interval is pushed last so that it pops first and the parameters come out
    // ascending. The outer ends are t0 and t1 exactly, not recomputed.
    for (int k = minimum_intervals; k >= 1; --k) {
        const double a = k == 1 ? t0 : t0 + (t1 - t0) * (k - 1) / minimum_intervals;
        const double b = k == minimum_intervals ? t1 : t0 + (t1 - t0) * k / minimum_intervals;
        pending.push_back({a, b});
    }
    while (!pending.empty()) {
        const auto [a, b] = pending.back();
        pending.pop_back();
        const MeridianPoint pa = at(a);
        const MeridianPoint pb = at(b);
        double deviation = 0;
        // The deviation is the largest distance of the quarter, half and three-quarter points from
        // the chord.
        for (const double fraction : {0.25, 0.5, 0.75}) {
            deviation = std::max(deviation, segment_distance(pa, pb, at(a + (b - a) * fraction)));
        }
        if (deviation > chord_tolerance && b - a > shortest) {
            const double middle = (a + b) / 2;
            // The right half goes in first, so the left half is examined next and the order stays
            // ascending.
            pending.push_back({middle, b});
            pending.push_back({a, middle});
        } else {
            // An accepted interval adds only its right end, because its left end is already
            // present. A loose tolerance thus gives nine parameters: t0 and the eight interval
            // ends.
            parameters.push_back(b);
        }
    }
    return parameters;
}

std::vector<MeridianPoint> ShellSection::outline() const {
    std::vector<MeridianPoint> loop(front);
    if (thickness == 0) {
        // Outward normal of a step a -> b is (dz, -dr): it must face the focal region, i.e.
        // point against the back.
        const std::size_t middle = front.size() / 2;
        // chord_parameters yields at least nine points, so middle - 1 is a valid index.
        const MeridianPoint step = minus(front[middle], front[middle - 1]);
        // For the main reflector, a step of growing radius has the normal (dz, -dr) pointing down,
        // towards the back, so such a front is reversed. The subreflector's test has the opposite
        // sign.
        const double towards_back = part == Part::MainReflector ? step.radius : -step.radius;
        if (towards_back > 0) std::reverse(loop.begin(), loop.end());
        return loop;
    }
    // The loop runs along the front from begin to end, across the rim, and back along the back
    // reversed; the last point closes to the first.
    loop.insert(loop.end(), back.rbegin(), back.rend());
    double twice_area = 0;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        // The shoelace sum gives twice the signed area; a negative value means a clockwise loop,
        // which is then reversed.
        twice_area += cross(loop[i], loop[(i + 1) % loop.size()]);
    }
    if (twice_area < 0) std::reverse(loop.begin(), loop.end());
    return loop;
}

ShellSection shell_section(const GeneratingCurve &curve, double thickness, double chord_tolerance) {
    ShellSection section;
    section.part = curve.part();
    section.thickness = thickness;
    section.front_parameters =
        chord_parameters(curve, curve.begin(), curve.end(), 0.0, chord_tolerance);
    for (const double t : section.front_parameters) section.front.push_back(curve.point(t));
    // The Newton solution reaches the axis only to about 1e-15, so the first point is set to
    // radius 0 exactly.
    if (curve.part() == Part::Subreflector) section.front.front().radius = 0; // on the axis
    if (thickness > 0) {
        const auto domain = back_domain(curve, thickness);
        section.back_parameters =
            chord_parameters(curve, domain[0], domain[1], thickness, chord_tolerance);
        for (const double t : section.back_parameters) {
            section.back.push_back(curve.offset_point(t, thickness));
        }
        // The bisection also leaves the back's first point just off the axis, so it is set to
        // radius 0 as well.
        if (curve.part() == Part::Subreflector) section.back.front().radius = 0;
    }
    return section;
}

} // namespace ringfocus::cad
