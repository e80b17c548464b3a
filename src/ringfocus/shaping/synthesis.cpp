/*
 * Builds a shaped ring-focus dual reflector from a requested aperture distribution and feed.
 * AperturePower validates the target and integrates its power over the lit annulus into a
 * cumulative table, and radius_of inverts that table so a feed-power fraction becomes a
 * main-reflector radius. synthesise combines that mapping with the equal-path condition,
 * integrates the feed-to-subreflector distance by RK4 from the rim to the axis, and retraces every
 * ray. It then packs the ray points into two ShapedMeridian curves and computes spillover, taper
 * and path error. The remaining functions parse targets from text and sample finished designs into
 * tables.
 */
#include "ringfocus/shaping/synthesis.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <span>
#include <string>

#include "ringfocus/analysis/feed.hpp"
#include "ringfocus/common/constants.hpp"
#include "ringfocus/common/error.hpp"
#include "ringfocus/geometry/design.hpp"
#include "ringfocus/numeric/spline.hpp"

namespace ringfocus::shaping {
namespace {

// Panels of the analytic targets' power integral over the lit annulus (8-point
// Gauss-Legendre on each: exact for the parabolic form, below 1e-15 relative for the
// Gaussian of any edge level down to -60 dB).
constexpr std::size_t target_panels = 64;
// Inversion of the power integral: safeguarded Newton steps, ended when the step is below
// this fraction of D.
constexpr int inversion_steps = 100;
constexpr double inversion_converged = 1e-16;
// Knots of a meridian's curvature spline: at least this fraction of its span apart.
constexpr double curvature_knot_spacing = 1.0 / 4096;
// A table may end this fraction of D short of the lit annulus' edges (rounding of the radii).
constexpr double table_slack = 1e-9;

// Positive half of the 8-point rule: each abscissa is used at both plus and minus x, so the four
// weights sum to 1 per side.
constexpr std::array<double, 4> gauss_abscissas{0.1834346424956498049, 0.5255324099163289858,
                                                0.7966664774136267396, 0.9602898564975362317};
constexpr std::array<double, 4> gauss_weights{0.3626837833783619830, 0.3137066458778872873,
                                              0.2223810344533744706, 0.1012285362903762591};

// Maps [-1, 1] onto [lower, upper] and returns the signed integral; with upper below lower, half
// is negative. For example, f = 1 on [0, 2] gives sum 2 times half 1, so 2.
template <class F> double gauss_legendre(double lower, double upper, F &&f) {
    const double middle = 0.5 * (lower + upper);
    const double half = 0.5 * (upper - lower);
    double sum = 0;
    for (std::size_t i = 0; i < gauss_abscissas.size(); ++i) {
        sum += gauss_weights[i] *
               (f(middle - half * gauss_abscissas[i]) + f(middle + half * gauss_abscissas[i]));
    }
    return sum * half;
}

// The comparison is false for NaN, so NaN counts as not positive.
bool finite_positive(double x) {
    return std::isfinite(x) && x > 0;
}

// The feed's power inside theta, up to a constant factor: 1 - cos^(2q+2)(theta/2).
double feed_power_inside(double q, double theta) {
    // Near theta = 0, cos(theta/2) is close to 1, so 1 - cos^p would cancel; log then expm1 keeps
    // the precision. At theta = pi the cosine is tiny but nonzero, so the log stays finite and the
    // result is 1.
    return -std::expm1((2 * q + 2) * std::log(std::cos(0.5 * theta)));
}

// The diameters and the feed's full subtended angle (degrees) of a request.
void check_geometry(double D, double Ds, double feed_angle) {
    // Each test is negated so that a NaN input also throws.
    if (!finite_positive(D)) throw InputError("diameter", "not a positive number");
    if (!finite_positive(Ds)) throw InputError("sub_diameter", "not a positive number");
    if (!(Ds < D)) throw InputError("sub_diameter", "not smaller than the diameter");
    if (!(feed_angle > 0 && feed_angle < 180))
        throw InputError("feed_angle", "not between 0 and 180 degrees");
}

} // namespace

// Validates the target, lays out panel bounds from Ds/2 to D/2, and fits the table spline when
// there is one. It then fills cumulative_[k] with the power from bounds_[k] out to D/2, so
// cumulative_ descends from total() to 0.
AperturePower::AperturePower(const ApertureTarget &target, double diameter, double sub_diameter)
    : target_(target), inner_(sub_diameter / 2), outer_(diameter / 2) {
    switch (target.kind) {
    case ApertureTarget::Kind::Uniform:
    case ApertureTarget::Kind::Taper:
        // The edge level must not exceed the centre level, so edge_db may not be above 0 dB.
        if (target.kind == ApertureTarget::Kind::Taper &&
            !(std::isfinite(target.edge_db) && target.edge_db <= 0))
            throw InputError("target", "the edge level must be a finite number of dB, at most 0");
        // 65 equal bounds; for example D = 10 and Ds = 2 give panels of 4/64 = 0.0625 from radius
        // 1 to 5.
        for (std::size_t i = 0; i <= target_panels; ++i) {
            bounds_.push_back(inner_ + (outer_ - inner_) * static_cast<double>(i) /
                                           static_cast<double>(target_panels));
        }
        break;
    case ApertureTarget::Kind::Table: {
        const auto &rows = target.rows;
        if (rows.size() < 2) throw InputError("target", "a table needs at least two rows");
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!std::isfinite(rows[i].radius) || !std::isfinite(rows[i].amplitude_db))
                throw InputError("target", "row " + std::to_string(i + 1) + ": not a number");
            // Strictly ascending radii are needed by the spline fit and by the binary searches
            // over the bounds.
            if (i > 0 && !(rows[i].radius > rows[i - 1].radius))
                throw InputError("target", "row " + std::to_string(i + 1) + ": radii must ascend");
        }
        // Absolute slack; for D = 10 it is 1e-8, so a row at 0.99999999 still covers inner radius
        // 1.
        const double slack = table_slack * diameter;
        if (rows.front().radius > inner_ + slack || rows.back().radius < outer_ - slack)
            throw InputError("target", "the table does not cover the radii from Ds/2 to D/2");
        for (const TargetRow &row : rows) {
            x_.push_back(row.radius);
            y_.push_back(row.amplitude_db);
        }
        b_.assign(x_.size(), 0);
        c_.assign(x_.size(), 0);
        d_.assign(x_.size(), 0);
        // Fills the b, c, d coefficients that evaluate_spline uses in amplitude.
        fit_spline<double>(x_, y_, b_, c_, d_);
        // Panels on the knots, so that each is one smooth spline piece.
        bounds_.push_back(inner_);
        // Only interior knots become bounds; the strict tests keep a knot that equals an edge from
        // adding a zero-width panel.
        for (const double r : x_)
            if (r > inner_ && r < outer_) bounds_.push_back(r);
        bounds_.push_back(outer_);
        break;
    }
    }
    cumulative_.assign(bounds_.size(), 0);
    const auto density = [this](double r) {
        const double a = amplitude(r);
        return a * a * r;
    };
    // Runs from the last panel inward; cumulative_.back() stays 0, and each entry adds its panel
    // to the one outside it.
    for (std::size_t k = bounds_.size() - 1; k-- > 0;) {
        cumulative_[k] = cumulative_[k + 1] + gauss_legendre(bounds_[k], bounds_[k + 1], density);
    }
    // A target whose amplitude is zero or overflows everywhere gives no usable power mapping.
    if (!finite_positive(total()))
        throw InputError("target", "the target puts no power on the aperture");
}

double AperturePower::amplitude(double radius) const {
    switch (target_.kind) {
    case ApertureTarget::Kind::Uniform:
        return 1;
    case ApertureTarget::Kind::Taper: {
        // Converts the dB edge level to an amplitude ratio, and s = (r/R)^2. For -10 dB, the edge
        // is 0.316. At r = R/2 (s = 0.25), the parabolic form gives 0.316 + 0.684 * 0.75 = 0.829
        // and the Gaussian gives 0.316^0.25 = 0.75.
        const double edge = std::pow(10.0, target_.edge_db / 20);
        const double s = (radius / outer_) * (radius / outer_);
        return target_.form == TaperForm::Gaussian ? std::pow(edge, s)
                                                   : edge + (1 - edge) * (1 - s);
    }
    case ApertureTarget::Kind::Table: {
        // The spline interpolates dB values, so the result is converted back to a linear
        // amplitude.
        const double db = evaluate_spline<double>(x_, y_, b_, c_, d_, radius).s;
        return std::pow(10.0, db / 20);
    }
    }
    return 0;
}

// Finds the panel whose upper bound lies above radius and adds that panel's partial integral to
// the cumulative power beyond it. The index clamp makes radius = D/2 give cumulative_.back() plus
// a zero-length integral (0), and radius = Ds/2 give the whole first panel, that is, total().
double AperturePower::outer_power(double radius) const {
    radius = std::clamp(radius, inner_, outer_);
    const auto upper = std::upper_bound(bounds_.begin(), bounds_.end(), radius);
    const auto k = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(
        upper - bounds_.begin(), 1, static_cast<std::ptrdiff_t>(bounds_.size()) - 1));
    return cumulative_[k] + gauss_legendre(radius, bounds_[k], [this](double r) {
               const double a = amplitude(r);
               return a * a * r;
           });
}

// Bracketed Newton solve of outer_power(r) = fraction * total(). Because d(outer_power)/dr = -a^2
// r, the Newton step is r + excess / (a^2 r). A step that leaves the bracket, or is NaN where a =
// 0, is replaced by bisection.
double AperturePower::radius_of(double fraction) const {
    const double power = std::clamp(fraction, 0.0, 1.0) * total();
    // The panel holding that power: cumulative_ descends with the bound.
    const auto first_below = std::partition_point(cumulative_.begin(), cumulative_.end(),
                                                  [power](double c) { return c > power; });
    // Chooses k so that cumulative_[k] > power >= cumulative_[k + 1]. Fraction 0 selects the last
    // panel (start at D/2), and fraction 1 selects the first (start at Ds/2).
    const auto k = static_cast<std::size_t>(
        std::clamp<std::ptrdiff_t>(first_below - cumulative_.begin(), 1,
                                   static_cast<std::ptrdiff_t>(cumulative_.size()) - 1) -
        1);
    double lo = bounds_[k], hi = bounds_[k + 1];
    const double span = cumulative_[k] - cumulative_[k + 1];
    // The initial guess interpolates linearly in power across the panel.
    double r = span > 0 ? lo + (hi - lo) * (cumulative_[k] - power) / span : lo;
    for (int i = 0; i < inversion_steps; ++i) {
        const double excess = outer_power(r) - power; // decreases with r
        (excess > 0 ? lo : hi) = r;
        const double a = amplitude(r);
        double next = r + excess / (a * a * r);
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        const double step = next - r;
        r = next;
        // Convergence is measured against the outer radius: 1e-16 of D/2.
        if (std::fabs(step) <= inversion_converged * outer_) break;
    }
    return r;
}

// Thins the knots of the slope spline. A node closer than the spacing to the last kept knot is
// dropped; the last node instead replaces that knot, unless it is the only knot so far. For a span
// of 1, knots stay at least about 2.44e-4 apart. The nodes must be non-empty and ascend in radius.
ShapedMeridian::ShapedMeridian(std::vector<Node> nodes) : nodes_(std::move(nodes)) {
    // The slopes' spline on nodes at least curvature_knot_spacing of the span apart (the
    // synthesis crowds nodes where the mapping is flat, and a spline over nearly coincident
    // knots has no meaningful second derivative); the last node always.
    const double spacing = curvature_knot_spacing * (nodes_.back().radius - nodes_.front().radius);
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const Node &n = nodes_[i];
        const bool last = i + 1 == nodes_.size();
        if (!x_.empty() && n.radius - x_.back() < spacing) {
            if (!last) continue;
            if (x_.size() > 1) {
                x_.pop_back();
                y_.pop_back();
            }
        }
        x_.push_back(n.radius);
        y_.push_back(n.slope);
    }
    b_.assign(x_.size(), 0);
    c_.assign(x_.size(), 0);
    d_.assign(x_.size(), 0);
    fit_spline<double>(x_, y_, b_, c_, d_);
}

// Returns i with nodes_[i].radius <= radius < nodes_[i + 1].radius, clamped to 0 through size - 2,
// so radius = outer_radius falls in the last piece. The meridian needs at least two nodes.
std::size_t ShapedMeridian::piece(double radius) const {
    const auto upper = std::upper_bound(nodes_.begin(), nodes_.end(), radius,
                                        [](double r, const Node &n) { return r < n.radius; });
    return static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(
               upper - nodes_.begin(), 1, static_cast<std::ptrdiff_t>(nodes_.size()) - 1)) -
           1;
}

double ShapedMeridian::height(double radius) const {
    radius = std::clamp(radius, inner_radius(), outer_radius());
    const std::size_t i = piece(radius);
    const Node &a = nodes_[i];
    const Node &b = nodes_[i + 1];
    const double h = b.radius - a.radius;
    const double t = (radius - a.radius) / h;
    // Standard cubic Hermite basis on t in [0, 1]. The slope terms are scaled by h because the
    // node slopes are dz/drho, not dz/dt; t = 0 returns a.height and t = 1 returns b.height.
    const double h00 = (1 + 2 * t) * (1 - t) * (1 - t);
    const double h10 = t * (1 - t) * (1 - t);
    const double h01 = t * t * (3 - 2 * t);
    const double h11 = t * t * (t - 1);
    return h00 * a.height + h10 * h * a.slope + h01 * b.height + h11 * h * b.slope;
}

double ShapedMeridian::slope(double radius) const {
    radius = std::clamp(radius, inner_radius(), outer_radius());
    const std::size_t i = piece(radius);
    const Node &a = nodes_[i];
    const Node &b = nodes_[i + 1];
    const double h = b.radius - a.radius;
    const double t = (radius - a.radius) / h;
    // Radius derivatives of the basis. h01' equals -h00', hence the height difference, and h
    // cancels from the slope terms; t = 0 returns a.slope and t = 1 returns b.slope.
    const double d00 = 6 * t * (t - 1) / h;
    const double d10 = (1 - t) * (1 - 3 * t);
    const double d11 = t * (3 * t - 2);
    return d00 * (a.height - b.height) + d10 * a.slope + d11 * b.slope;
}

double ShapedMeridian::curvature(double radius) const {
    const SplinePoint<double> p = evaluate_spline<double>(
        x_, y_, b_, c_, d_, std::clamp(radius, inner_radius(), outer_radius()));
    // The spline runs through the slopes, so p.s is z' and p.sp is z''.
    return p.sp / std::pow(1 + p.s * p.s, 1.5);
}

ShapedDesign synthesise(const ShapingRequest &request) {
    const double D = request.diameter;
    const double Ds = request.sub_diameter;
    // Half the full feed angle in radians; a feed_angle of 120 gives theta0 = pi/3.
    const double theta0 = request.feed_angle / 2 * (std::numbers::pi / 180);
    const double h = request.feed_height;
    check_geometry(D, Ds, request.feed_angle);
    if (!(std::isfinite(request.beamwidth) && request.beamwidth != 0))
        throw InputError("beamwidth", "not a number other than zero");
    const double q = cosine_power_exponent(request.beamwidth, request.level, 1);
    // The cosine-power formulas need a finite, non-negative exponent.
    if (!(std::isfinite(q) && q >= 0))
        throw InputError("level", "gives no cosine-power feed with this beamwidth");
    if (!std::isfinite(h)) throw InputError("feed_height", "not a number");

    const AperturePower aperture(request.target, D, Ds);
    // Normalises the feed's cumulative power so the mapping runs from 0 on the axis to 1 at the
    // rim.
    const double feed_on_sub = feed_power_inside(q, theta0);

    // The rim ray fixes the common path: feed -> rim (Ds/2, z) -> inner edge (-Ds/2, 0).
    const double rim_distance = (Ds / 2) / std::sin(theta0);
    const double rim_z = h + rim_distance * std::cos(theta0);
    const double path = rim_distance + std::hypot(Ds, rim_z);

    struct Trace {
        double sx, sz, mx, mz, vx, vz, ell;
    };
    // Points of the ray at angle theta with feed distance r: subreflector at (sx, sz) with
    // sx >= 0, main reflector at (mx, mz) with mx = -rho_m, direction v from one to the other.
    const auto trace = [&](double theta, double r) {
        Trace t{};
        t.sx = r * std::sin(theta);
        t.sz = h + r * std::cos(theta);
        // At or beyond the rim angle the ray lands exactly on the inner edge, without inverting
        // the power integral.
        const double rho_m = theta >= theta0
                                 ? Ds / 2
                                 : aperture.radius_of(feed_power_inside(q, theta) / feed_on_sub);
        const double k = path - r;
        const double dx = rho_m + t.sx;
        t.mx = -rho_m;
        // From |M - S| = k + mz (the path r + |M - S| - mz equals path); squaring gives dx^2 +
        // sz^2 - k^2 = 2 mz (k + sz).
        t.mz = (dx * dx + t.sz * t.sz - k * k) / (2 * (k + t.sz));
        t.ell = k + t.mz;
        t.vx = -dx / t.ell;
        t.vz = (t.mz - t.sz) / t.ell;
        return t;
    };
    const auto derivative = [&](double theta, double r) {
        const Trace t = trace(theta, r);
        const double st = std::sin(theta);
        const double ct = std::cos(theta);
        const double along = t.vx * st + t.vz * ct;  // u . v
        const double across = t.vx * ct - t.vz * st; // u_theta . v
        // u = (sin, cos) and u_theta = (cos, -sin), so along and across are the dot products in
        // the reflection ODE.
        return r * across / (1 - along);
    };

    // RK4 from the rim to the axis.
    const std::size_t n = integration_steps;
    std::vector<double> r(n + 1);
    std::vector<double> theta(n + 1);
    // Starts at the rim, where the distance is fixed by the geometry, and steps toward the axis
    // with a negative theta step.
    r[n] = rim_distance;
    for (std::size_t i = 0; i <= n; ++i)
        theta[i] = theta0 * static_cast<double>(i) / static_cast<double>(n);
    for (std::size_t i = n; i > 0; --i) {
        const double t1 = theta[i];
        const double step = theta[i - 1] - t1;
        const double k1 = derivative(t1, r[i]);
        const double k2 = derivative(t1 + step / 2, r[i] + step / 2 * k1);
        const double k3 = derivative(t1 + step / 2, r[i] + step / 2 * k2);
        const double k4 = derivative(t1 + step, r[i] + step * k3);
        r[i - 1] = r[i] + step / 6 * (k1 + 2 * k2 + 2 * k3 + k4);
        // A non-positive or non-finite distance means the subreflector curve cannot be continued
        // down to the axis.
        if (!finite_positive(r[i - 1]))
            throw InputError("target", "the subreflector cannot reach the axis in front of the "
                                       "feed for this target with this feed");
    }

    ShapedDesign design;
    design.request = request;
    design.feed_q = q;
    design.half_angle = theta0;
    design.path_length = path;
    design.rays.reserve(n + 1);
    for (std::size_t i = 0; i <= n; ++i) {
        const Trace t = trace(theta[i], r[i]);
        // Each retraced ray must have a positive leg to the main reflector, travel downward (vz <
        // 0) and give a finite main height.
        if (!(t.ell > 0 && t.vz < 0 && std::isfinite(t.mz)))
            throw InputError("target", "the rays from the subreflector cannot fall onto the "
                                       "main reflector for this target with this feed and "
                                       "geometry");
        const double ux = std::sin(theta[i]);
        const double uz = std::cos(theta[i]);
        ShapedRay ray;
        ray.feed_angle = theta[i];
        ray.sub_radius = t.sx;
        ray.sub_height = t.sz;
        // Normal of the subreflector along u - v; of the main reflector along v - z^.
        ray.sub_slope = -(ux - t.vx) / (uz - t.vz);
        ray.main_radius = -t.mx;
        ray.main_height = t.mz;
        // The main radius is -x, so the slope -n_x/n_z of n = v - z^ changes sign: -vx / (1 - vz).
        ray.main_slope = -t.vx / (1 - t.vz);
        // Recomputes r + |M - S| - mz from the stored points; path_error keeps the largest
        // deviation from path.
        const double recomputed = r[i] + std::hypot(t.mx - t.sx, t.mz - t.sz) - t.mz;
        design.path_error = std::max(design.path_error, std::fabs(recomputed - path));
        design.rays.push_back(ray);
    }
    design.rays.front().sub_radius = 0; // on the axis
    design.rays.back().main_radius = Ds / 2;

    // Subreflector radii grow with theta and must strictly ascend. Main nodes are taken in reverse
    // ray order, because the main radius falls as theta grows, so they start at Ds/2.
    std::vector<ShapedMeridian::Node> sub_nodes, main_nodes;
    for (std::size_t i = 0; i <= n; ++i) {
        const ShapedRay &a = design.rays[i];
        if (i > 0 && !(a.sub_radius > design.rays[i - 1].sub_radius))
            throw InputError("target", "the subreflector folds over for this target with this "
                                       "feed");
        sub_nodes.push_back({a.sub_radius, a.sub_height, a.sub_slope});
        const ShapedRay &b = design.rays[n - i];
        main_nodes.push_back({b.main_radius, b.main_height, b.main_slope});
    }
    design.sub = ShapedMeridian(std::move(sub_nodes));
    design.main = ShapedMeridian(std::move(main_nodes));

    // Feed power inside theta0 over its power inside pi, the whole pattern; the result is at most
    // 0 dB.
    design.spillover_db = 10 * std::log10(feed_on_sub / feed_power_inside(q, std::numbers::pi));
    double amplitude_integral = 0;
    double power_integral = 0;
    // 256 equal panels of the lit annulus, independent of AperturePower's panels.
    constexpr std::size_t panels = 256;
    for (std::size_t k = 0; k < panels; ++k) {
        const double a = Ds / 2 + (D - Ds) / 2 * static_cast<double>(k) / panels;
        const double b = Ds / 2 + (D - Ds) / 2 * static_cast<double>(k + 1) / panels;
        amplitude_integral +=
            gauss_legendre(a, b, [&](double x) { return aperture.amplitude(x) * x; });
        power_integral += gauss_legendre(a, b, [&](double x) {
            const double v = aperture.amplitude(x);
            return v * v * x;
        });
    }
    // For a uniform target this is (R^2 - r^2)/R^2; with Ds/D = 0.1 that is 0.99, about -0.044 dB.
    design.taper_db = 10 * std::log10(amplitude_integral * amplitude_integral /
                                      ((D / 2) * (D / 2) / 2 * power_integral));
    return design;
}

// Runs the classical design routines in single precision. Throws InputError("focal_length") when
// the axis-offset search does not converge or the feed height is not finite.
double classical_feed_height(double focal_length, double diameter, double sub_diameter,
                             double feed_angle) {
    check_geometry(diameter, sub_diameter, feed_angle);
    float fd = -static_cast<float>(feed_angle);
    float theta0 = 0;
    convert_fd(fd, theta0);
    const auto F = static_cast<float>(focal_length);
    const auto D = static_cast<float>(diameter);
    const auto Ds = static_cast<float>(sub_diameter);
    // The negated test also rejects NaN.
    if (!(std::isfinite(F) && F > 0)) throw InputError("focal_length", "not a positive number");
    RootSearch how = RootSearch::Converged;
    const float d = solve_axis_offset(F, D, Ds, theta0, how);
    if (how != RootSearch::Converged)
        throw InputError("focal_length", "no classical design with this focal length");
    const Design g = design_equations(F, D, Ds, fd, d);
    if (!std::isfinite(g.vf))
        throw InputError("focal_length", "no classical design with this "
                                         "focal length");
    return g.vf;
}

namespace {

// A number filling the whole text; nothing otherwise.
std::optional<double> read_number(std::string_view text) {
    // strtod needs a null-terminated string, which a string_view does not guarantee.
    const std::string copy(text);
    char *end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // Rejects empty text, trailing characters ("3x" stops at 'x') and infinities or NaN; strtod
    // itself skips leading whitespace.
    if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<ApertureTarget> named_target(std::string_view text) {
    // A default ApertureTarget is the uniform kind.
    if (text == "uniform") return ApertureTarget{};
    constexpr std::string_view prefix = "taper:";
    if (!text.starts_with(prefix)) return std::nullopt;
    text.remove_prefix(prefix.size());
    // Splits the edge level from an optional form. "taper:-12:gaussian" gives -12 dB Gaussian, and
    // "taper:-12" (no colon, npos) reads the whole rest as the level and keeps the parabolic
    // default. The level's range is checked by AperturePower.
    const std::size_t colon = text.find(':');
    ApertureTarget target;
    target.kind = ApertureTarget::Kind::Taper;
    const std::optional<double> edge = read_number(text.substr(0, colon));
    if (!edge) throw InputError("target", "the taper's edge level is not a number of dB");
    target.edge_db = *edge;
    if (colon != std::string_view::npos) {
        const std::string_view form = text.substr(colon + 1);
        if (form == "gaussian")
            target.form = TaperForm::Gaussian;
        else if (form != "parabolic")
            throw InputError("target", "the taper's form is neither parabolic nor gaussian");
    }
    return target;
}

// Reads one row per line. Commas, tabs and carriage returns become blanks, blank or '#' lines are
// skipped, and each remaining line must hold exactly two numbers; "1.0,\t-3" gives radius 1 and -3
// dB. Order, count and coverage are checked by AperturePower.
ApertureTarget table_target(std::string_view text) {
    ApertureTarget target;
    target.kind = ApertureTarget::Kind::Table;
    std::size_t line_number = 0;
    while (!text.empty()) {
        ++line_number;
        const std::size_t end = text.find('\n');
        std::string line(text.substr(0, end));
        // The last line need not end with a newline.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        std::replace(line.begin(), line.end(), ',', ' ');
        std::replace(line.begin(), line.end(), '\t', ' ');
        std::replace(line.begin(), line.end(), '\r', ' ');
        const std::size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos || line[first] == '#') continue;
        std::vector<double> values;
        std::size_t at = first;
        while (at < line.size()) {
            const std::size_t stop = std::min(line.find(' ', at), line.size());
            const std::optional<double> value =
                read_number(std::string_view(line).substr(at, stop - at));
            if (!value) {
                // Emptying the values makes the count check below throw for this line.
                values.clear();
                break;
            }
            values.push_back(*value);
            at = line.find_first_not_of(' ', stop);
            if (at == std::string::npos) at = line.size();
        }
        if (values.size() != 2)
            throw InputError("target", "line " + std::to_string(line_number) +
                                           ": expected radius and amplitude in dB");
        target.rows.push_back({values[0], values[1]});
    }
    return target;
}

// Equally spaced radii, with the last row set exactly to the outer radius so rounding cannot clamp
// it. For count 3 over radii 1 to 5: 1, 3, 5.
std::vector<MeridianRow> meridian_table(const ShapedMeridian &meridian, std::size_t count) {
    std::vector<MeridianRow> rows;
    count = std::max<std::size_t>(count, 2);
    const double inner = meridian.inner_radius();
    const double outer = meridian.outer_radius();
    for (std::size_t i = 0; i < count; ++i) {
        const double r = i + 1 == count ? outer
                                        : inner + (outer - inner) * static_cast<double>(i) /
                                                      static_cast<double>(count - 1);
        rows.push_back({r, meridian.height(r), meridian.slope(r), meridian.curvature(r)});
    }
    return rows;
}

// Walks ray pairs from the rim toward the axis, so the middles ascend as upper_bound needs. Each
// density is the feed power between two feed angles over the ring between their main radii. It is
// sampled by linear interpolation, normalised to the peak and expressed in dB as a power ratio.
std::vector<ApertureSample> achieved_aperture(const ShapedDesign &design, std::size_t count) {
    const std::vector<ShapedRay> &rays = design.rays;
    const double q = design.feed_q;
    // Power per area between neighbouring rays, at the middle of their main radii; the main
    // radius falls as the feed angle grows.
    std::vector<double> middle, density;
    for (std::size_t i = rays.size() - 1; i-- > 0;) {
        const ShapedRay &a = rays[i + 1];
        const ShapedRay &b = rays[i];
        // Ring area divided by pi; the factor cancels when dividing by the peak. b has the smaller
        // feed angle, so it has the larger main radius.
        const double area = (b.main_radius * b.main_radius - a.main_radius * a.main_radius) / 2;
        const double power =
            feed_power_inside(q, a.feed_angle) - feed_power_inside(q, b.feed_angle);
        middle.push_back((a.main_radius + b.main_radius) / 2);
        density.push_back(power / area);
    }
    const double peak = *std::max_element(density.begin(), density.end());
    std::vector<ApertureSample> samples;
    count = std::max<std::size_t>(count, 2);
    const double inner = design.request.sub_diameter / 2;
    const double outer = design.request.diameter / 2;
    for (std::size_t i = 0; i < count; ++i) {
        const double r =
            inner + (outer - inner) * static_cast<double>(i) / static_cast<double>(count - 1);
        // Linear between the middles, the end values beyond them.
        const auto upper = std::upper_bound(middle.begin(), middle.end(), r);
        double value = 0;
        if (upper == middle.begin()) {
            value = density.front();
        } else if (upper == middle.end()) {
            value = density.back();
        } else {
            // With middles 2 and 3, densities 0.5 and 1.0 and r = 2.5: f = 0.5, value 0.75.
            const std::size_t k = static_cast<std::size_t>(upper - middle.begin());
            const double f = (r - middle[k - 1]) / (middle[k] - middle[k - 1]);
            value = density[k - 1] + f * (density[k] - density[k - 1]);
        }
        samples.push_back({r, 10 * std::log10(value / peak)});
    }
    return samples;
}

} // namespace ringfocus::shaping
