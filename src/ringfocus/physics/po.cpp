// The PO analysis of a reflector system and of a ring-focus design; see po.hpp.
#include "ringfocus/physics/po.hpp"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ringfocus/analysis/requests.hpp"
#include "ringfocus/analysis/rows.hpp"
#include "ringfocus/analysis/series.hpp"
#include "ringfocus/common/error.hpp"
#include "ringfocus/common/units.hpp"
#include "ringfocus/physics/constants.hpp"

namespace ringfocus::physics {
namespace {

// Far-field panels of the power integral per lobe width wavelength / D: one panel of 8
// Gauss-Legendre nodes spans two lobes (the sphere's power then agrees with twice as many
// panels to 1e-5 on the 10-wavelength design of the tests).
constexpr double power_panels_per_lobe = 0.5;
// Azimuthal nodes of the |a_x| integral of the taper.
constexpr std::size_t taper_azimuth_nodes = 64;

// Ten times log10 of a power ratio, so 2 gives about 3.01 dB; a ratio of 0 gives minus infinity
// and a negative one NaN, which callers either guard or pass on.
double to_db(double ratio) {
    return 10.0 * std::log10(ratio);
}

// Gain of a far-field coefficient over a power: the field is given times e^{-jkr}/r, so |field|^2
// / 2 eta is the radiation intensity per steradian, and 4 pi times it over the power is the gain;
// a field that is exactly 1 when the power is 4 pi / (2 eta) gives gain 1, 0 dBi.
double gain_db(Complex field, double feed_power) {
    const double intensity = std::norm(field) / (2.0 * free_space_impedance);
    const double gain = 4.0 * pi * intensity / feed_power;
    // A zero field, or a NaN gain (which fails the comparison), yields zero_field_dbi rather than
    // minus infinity, and no gain is reported below that floor.
    return gain > 0.0 ? std::max(to_db(gain), zero_field_dbi) : zero_field_dbi;
}

// Aperture integrals of the main reflector's currents (see po.hpp): taper and cross-polar
// efficiency as ratios.
struct ApertureEfficiency {
    // Both are ratios, not dB; a uniform a_x over the whole disc of `diameter` gives taper 1, and
    // A = -C (no a_y anywhere) gives cross_polar 1.
    double taper = 0, cross_polar = 0;
};

// Accumulates, over the main reflector's nodes, the integral of |a_x| (numerically over azimuth)
// and those of |a_x|^2 and |a_y|^2 (in closed form), then forms taper = (integral of |a_x|)^2 /
// (disc area times integral of |a_x|^2) and cross_polar = co / (co + cross).
ApertureEfficiency aperture_efficiency(const SurfaceCurrents &main, double diameter) {
    double magnitude = 0, co_power = 0, cross_power = 0;
    for (std::size_t i = 0; i < main.nodes.size(); ++i) {
        const SurfaceNode &n = main.nodes[i];
        const Complex A = main.a[i];
        const Complex C = main.c[i];
        // a_x = (A cos^2 - C sin^2) / |n_z|, a_y = (A + C) sin cos / |n_z|; dA = rho |n_z| ds dphi.
        double turn = 0;
        // |a_x| has no closed azimuthal form, so it is summed with the trapezoid rule on 64
        // equally spaced angles over the turn; the |n_z| of a_x and of dA cancel here.
        for (std::size_t q = 0; q < taper_azimuth_nodes; ++q) {
            const double phi =
                2.0 * pi * static_cast<double>(q) / static_cast<double>(taper_azimuth_nodes);
            const double cc = std::cos(phi) * std::cos(phi);
            turn += std::abs(A * cc - C * (1.0 - cc));
        }
        turn *= 2.0 * pi / static_cast<double>(taper_azimuth_nodes);
        // The meridian weight times rho: with the turn's 2 pi / 64 step this is the area element
        // of the integral of |a_x|.
        const double along = n.weight * n.rho;
        const double nz = std::fabs(n.n_z);
        magnitude += along * turn;
        // Azimuthal integrals of cos^4 and sin^4 are each 3 pi / 4 and of cos^2 sin^2 pi / 4, so
        // |A cos^2 - C sin^2|^2 integrates to 3 pi/4 (|A|^2 + |C|^2) - pi/2 Re(A C*); one |n_z| of
        // dA cancels one of the squared 1/|n_z|.
        co_power +=
            along / nz *
            (0.75 * pi * (std::norm(A) + std::norm(C)) - 0.5 * pi * (A * std::conj(C)).real());
        // |a_y|^2 carries cos^2 sin^2, whose turn integral is pi / 4.
        cross_power += along / nz * 0.25 * pi * std::norm(A + C);
    }
    // The full disc of the aperture diameter, even though the main reflector's nodes start at a
    // nonzero radius.
    const double area = pi * diameter * diameter / 4.0;
    return {magnitude * magnitude / (area * co_power), co_power / (co_power + cross_power)};
}

// Polar angle and plane side of a pattern angle (degrees): a negative angle is the other
// half of the plane.
struct Direction {
    double theta = 0;
    bool other_half = false;
};

// std::remainder folds any angle into [-180, 180]: 190 becomes -170, so theta is 170 degrees on
// the other half; -30 gives theta 30 degrees on the other half.
Direction direction_of(double angle_deg) {
    const double a = std::remainder(angle_deg, 360.0); // [-180, 180]
    const bool negative = a < 0.0;
    return {std::fabs(a) * degree, negative};
}

// The angles of the settings' series, checked (see PoSettings) before any computation.
std::vector<double> pattern_angles(const PoSettings &settings) {
    // The series fields are checked even when angles are listed one by one, so a non-finite start,
    // stop or step is refused either way.
    if (!std::isfinite(settings.angle_start) || !std::isfinite(settings.angle_stop) ||
        !std::isfinite(settings.angle_step))
        throw InputError("angle_deg", "must be finite numbers");
    for (const double phi : settings.planes_deg)
        if (!std::isfinite(phi)) throw InputError("planes_deg", "must be finite numbers");
    // Angles given one by one.
    if (!settings.angles_deg.empty()) {
        for (const double a : settings.angles_deg)
            if (!std::isfinite(a)) throw InputError("angle_deg", "must be finite numbers");
        if (settings.angles_deg.size() > static_cast<std::size_t>(max_rows))
            throw InputError("angle_deg", "has more than " + std::to_string(max_rows) + " angles");
        // A given list is returned as it stands: unsorted and with repeats, each becoming its own
        // pattern row.
        return settings.angles_deg;
    }
    // A series.
    std::vector<double> angles;
    // A step that is not positive, or a stop below the start, gives no angles rather than an
    // error.
    if (!(settings.angle_step > 0.0 && settings.angle_stop >= settings.angle_start)) return angles;
    // The number of steps, not of angles; the 1e-9 keeps the stop when the division lands just
    // below an integer: start 0, stop 0.3, step 0.1 gives 2.9999999999999996, which floors to 3
    // with the margin and 2 without, so the angles are 0, 0.1, 0.2, 0.3.
    const double count =
        std::floor((settings.angle_stop - settings.angle_start) / settings.angle_step + 1e-9);
    // count + 1 angles are made, so count < max_rows keeps them at most max_rows.
    if (!(count < static_cast<double>(max_rows)))
        throw InputError("angle_deg", "makes more than " + std::to_string(max_rows) + " angles");
    for (std::size_t i = 0; i <= static_cast<std::size_t>(count); ++i)
        angles.push_back(settings.angle_start + static_cast<double>(i) * settings.angle_step);
    return angles;
}

} // namespace

// Stores a series as start, step and a stop recomputed from its row count, so pattern_angles
// rebuilds exactly that many angles: with count 1 the stop equals the start and one angle results.
void set_pattern_angles(PoSettings &settings, const Series &series) {
    const std::optional<std::int32_t> rows =
        row_count(series.start, series.stop, series.step, RowRule::Table);
    // An empty optional is taken as too many rows, and the settings stay as they were.
    if (!rows)
        throw InputError("angles", "makes more than " + std::to_string(max_rows) +
                                       " rows; choose a larger step");
    const std::int32_t count = *rows;
    settings.angle_start = series.start;
    // With no rows the step becomes 0 and the stop lands one step below the start, either of which
    // makes pattern_angles return no angles.
    settings.angle_step = count > 0 ? static_cast<double>(series.step) : 0.0;
    settings.angle_stop = static_cast<double>(series.start) +
                          static_cast<double>(count - 1) * static_cast<double>(series.step);
}

double wavelength_in_unit(double frequency_ghz, LengthUnit unit) {
    // An enumerator beyond the four units (a cast code) names no length.
    (void)length_unit_of_code(static_cast<std::int32_t>(unit));
    // Keeps zero, negative, NaN and infinite frequencies out of the division below.
    if (!(frequency_ghz > 0.0 && std::isfinite(frequency_ghz)))
        throw InputError("frequency_ghz", "must be a positive number");
    // The wavelength in the chosen length unit, the frequency scaled to that unit by unit_metres.
    return speed_of_light / (frequency_ghz * static_cast<double>(unit_metres(unit)));
}

namespace {

// The currents of solve_currents; without `with_power` the main reflector's field is its
// magnetic part only and the power arriving there is not found (left 0).
PoSolution currents_of(const ReflectorSystem &system, double wavelength, double sampling,
                       unsigned threads, bool with_power) {
    PoSolution s;
    s.k = 2.0 * pi / wavelength;
    s.feed = system.feed;
    // The sphere's power of the feed alone; every gain below is divided by it, so zero or a
    // non-finite value is refused before any current is found.
    s.feed_power = feed_power(system.feed);
    if (!(s.feed_power > 0.0 && std::isfinite(s.feed_power)))
        throw InputError("feed", "radiates no finite power");
    // Panel length along the generating curves: sampling 2 halves it and doubles the nodes.
    const double panel = wavelength / (panels_per_wavelength * sampling);

    // Fields of the feed's far-field form at each node, the power through the surface from its lit
    // side, and PO currents lit only where a node's normal faces the feed's position on the axis.
    const auto feed_currents = [&](std::vector<SurfaceNode> nodes, double &intercepted) {
        std::vector<FieldSample> fields(nodes.size());
        for (std::size_t i = 0; i < nodes.size(); ++i)
            fields[i] = feed_field(system.feed, s.k, nodes[i].rho, nodes[i].z);
        intercepted = intercepted_power(nodes, fields);
        return po_currents(std::move(nodes), fields, &system.feed.z);
    };

    std::vector<SurfaceNode> main_nodes = sample_curve(system.main, panel);
    if (system.sub) {
        std::vector<SurfaceNode> sub_nodes = sample_curve(*system.sub, panel);
        // The near field's cost is one azimuthal sum per pair of sub and main nodes, so a count
        // beyond max_near_field_pairs is refused before any work, in double to avoid integer
        // overflow.
        if (static_cast<double>(sub_nodes.size()) * static_cast<double>(main_nodes.size()) >
            max_near_field_pairs)
            throw InputError("frequency_ghz",
                             "asks for more than 1e8 node pairs of the near field: lower "
                             "the frequency or the sampling");
        s.sub = feed_currents(std::move(sub_nodes), s.first_intercepted);
        // The main reflector is illuminated by the subreflector's currents only.
        const std::vector<FieldSample> fields =
            with_power ? near_field(*s.sub, s.k, main_nodes, sampling, threads)
                       : near_magnetic_field(*s.sub, s.k, main_nodes, sampling, threads);
        if (with_power) s.main_intercepted = intercepted_power(main_nodes, fields);
        // No source point is given, so every main node carries current.
        s.main = po_currents(std::move(main_nodes), fields);
    } else {
        s.main = feed_currents(std::move(main_nodes), s.first_intercepted);
        // With no subreflector the main reflector intercepts the feed directly, and both
        // intercepted powers are the same.
        s.main_intercepted = s.first_intercepted;
    }
    return s;
}

} // namespace

PoSolution solve_currents(const ReflectorSystem &system, double wavelength, double sampling,
                          unsigned threads) {
    return currents_of(system, wavelength, sampling, threads, true);
}

// Boresight gain over the feed's power, without the main reflector's electric field or intercepted
// power, neither of which the gain needs; bad arguments raise std::invalid_argument, not
// InputError.
double on_axis_gain_dbi(const ReflectorSystem &system, double wavelength, double sampling,
                        unsigned threads) {
    if (!(wavelength > 0.0 && std::isfinite(wavelength)))
        throw std::invalid_argument("wavelength not a positive number");
    if (!(sampling > 0.0 && std::isfinite(sampling)))
        throw std::invalid_argument("sampling factor not a positive number");
    const PoSolution s = currents_of(system, wavelength, sampling, threads, false);
    return gain_db(total_far_field(s, 0.0).theta_part, s.feed_power);
}

// Feed, main and (when present) subreflector far fields added as complex coefficients, all with
// the phase reference at the origin and the same k.
FarField total_far_field(const PoSolution &solution, double theta) {
    FarField total = feed_far_field(solution.feed, solution.k, theta);
    const FarField main = far_field(solution.main, solution.k, theta);
    total.theta_part += main.theta_part;
    total.phi_part += main.phi_part;
    if (solution.sub) {
        const FarField sub = far_field(*solution.sub, solution.k, theta);
        total.theta_part += sub.theta_part;
        total.phi_part += sub.phi_part;
    }
    return total;
}

PoResult analyse_system(const ReflectorSystem &system, double wavelength,
                        const PoSettings &settings) {
    if (!(wavelength > 0.0 && std::isfinite(wavelength)))
        throw InputError("wavelength", "must be a positive number");
    if (!(settings.sampling > 0.0 && std::isfinite(settings.sampling)))
        throw InputError("sampling", "must be a positive number");
    // The angles are checked before the currents, so bad settings are refused before the costly
    // solve.
    const std::vector<double> angles = pattern_angles(settings);
    PoSolution s = solve_currents(system, wavelength, settings.sampling, settings.threads);
    PoResult result;
    result.wavelength = wavelength;

    // Power over the far-field sphere: E_theta = T cos(phi), E_phi = P sin(phi), so the
    // azimuthal integral of |E|^2 is pi (|T|^2 + |P|^2).
    const double lobe = wavelength / system.aperture_diameter;
    // Panels over 0 to pi scale with D / wavelength: D = 10 wavelengths gives pi / 0.1 times 0.5 =
    // 15.7, so 16 panels.
    const auto panels =
        static_cast<std::size_t>(std::ceil(pi / lobe * power_panels_per_lobe * settings.sampling));
    std::vector<double> thetas, weights;
    for (std::size_t p = 0; p < panels; ++p) {
        gauss_panel(pi * static_cast<double>(p) / static_cast<double>(panels),
                    pi * static_cast<double>(p + 1) / static_cast<double>(panels),
                    [&](double t, double w) {
                        thetas.push_back(t);
                        weights.push_back(w);
                    });
    }
    std::vector<double> sphere_terms(thetas.size());
    // Each node's term goes into its own slot and the sum is taken afterwards in order, so the
    // total does not depend on the thread count.
    parallel_for(thetas.size(), settings.threads, [&](std::size_t i) {
        const FarField f = total_far_field(s, thetas[i]);
        sphere_terms[i] =
            weights[i] * std::sin(thetas[i]) * (std::norm(f.theta_part) + std::norm(f.phi_part));
    });
    double sphere = 0;
    for (const double t : sphere_terms) sphere += t;
    const double radiated = pi / (2.0 * free_space_impedance) * sphere;
    // Near 1 when PO conserves power; power_balance_warning reports it when it is not.
    result.radiated_over_feed_power = radiated / s.feed_power;

    // Boresight: the co-polar field there is T(0).
    const Complex boresight = total_far_field(s, 0.0).theta_part;
    result.gain_dbi = gain_db(boresight, s.feed_power);
    // Gain divides by the feed's power, directivity by the power actually radiated, so the two
    // differ by radiated_over_feed_power.
    result.directivity_dbi = gain_db(boresight, radiated);

    // The disc's directivity (pi D / wavelength)^2 in dB: D = 10 wavelengths gives 986.96, about
    // 29.94 dB.
    const double ideal = to_db(std::pow(pi * system.aperture_diameter / wavelength, 2));
    PoEfficiency &e = result.efficiency;
    e.aperture_db = result.gain_dbi - ideal;
    e.spillover_sub_db = to_db(s.first_intercepted / s.feed_power);
    // The share of the power reaching the subreflector that then reaches the main reflector; 0 dB
    // with no subreflector.
    e.spillover_main_db = system.sub ? to_db(s.main_intercepted / s.first_intercepted) : 0.0;
    const ApertureEfficiency ap = aperture_efficiency(s.main, system.aperture_diameter);
    e.taper_db = to_db(ap.taper);
    e.cross_polar_db = to_db(ap.cross_polar);
    // The remainder, so the five terms add up exactly to the aperture efficiency.
    e.diffraction_db =
        e.aperture_db - e.spillover_sub_db - e.spillover_main_db - e.taper_db - e.cross_polar_db;

    // Patterns: the far field depends on |angle| only, the planes on phi analytically.
    std::map<double, std::size_t> distinct;
    // A map keyed by theta merges repeated and plus-or-minus angles, so each distinct polar
    // angle's far field is found once; indices follow the map's ascending order.
    for (const double a : angles) distinct.emplace(direction_of(a).theta, 0);
    std::vector<double> distinct_thetas;
    for (auto &[theta, index] : distinct) {
        index = distinct_thetas.size();
        distinct_thetas.push_back(theta);
    }
    std::vector<FarField> fields(distinct_thetas.size());
    parallel_for(distinct_thetas.size(), settings.threads,
                 [&](std::size_t i) { fields[i] = total_far_field(s, distinct_thetas[i]); });
    for (const double phi_deg : settings.planes_deg) {
        PoPlane plane;
        plane.phi_deg = phi_deg;
        for (const double a : angles) {
            const Direction d = direction_of(a);
            const FarField &f = fields[distinct.at(d.theta)];
            // The other half of the plane: both cos and sin change sign (exactly, so the
            // pattern is even to the last bit).
            const double side = d.other_half ? -1.0 : 1.0;
            // Ludwig 3 in the plane phi: at phi = 0 co is T and cross 0; at phi = 90 co is -P and
            // cross 0; at phi = 45 cross is (T + P)/2, zero only when P = -T.
            const double cp = side * std::cos(phi_deg * degree);
            const double sp = side * std::sin(phi_deg * degree);
            const Complex e_theta = f.theta_part * cp;
            const Complex e_phi = f.phi_part * sp;
            // Ludwig 3, x polarisation.
            const Complex co = e_theta * cp - e_phi * sp;
            const Complex cross = e_theta * sp + e_phi * cp;
            plane.rows.push_back({a, gain_db(co, s.feed_power), gain_db(cross, s.feed_power)});
        }
        result.planes.push_back(std::move(plane));
    }
    // Last use of s, which is moved into the shared result.
    result.currents = std::make_shared<const PoSolution>(std::move(s));
    return result;
}

// Builds the two generating curves of a ring-focus design from its float quantities; theta0 is
// only a start for the rim search and is not checked.
ReflectorSystem ring_focus_system(const Design &g, FeedPattern pattern) {
    for (const float quantity : {g.F, g.D, g.Ds, g.d, g.vf, g.a2})
        if (!std::isfinite(quantity))
            throw InputError("design", "has a quantity that is not a finite number");
    if (!(g.F > 0.0F && g.Ds > 0.0F && g.D > g.Ds))
        throw InputError("design", "needs F and Ds positive and D larger than Ds for "
                                   "physical optics");
    const double F = g.F;
    const double D = g.D;
    const double Ds = g.Ds;
    const double d = g.d;
    // With this offset the main curve's inner edge, rho = Ds/2, gives x = inner and so z = 0.
    const double offset = d + Ds / 2.0; // the focus ring's radius
    const double inner = Ds + d;        // the main reflector's inner edge in the meridian frame
    // The height of the main parabola's focus in x = rho + offset.
    const double focus_z = F - inner * inner / (4.0 * F);
    const double feed_z = g.vf;
    const double wr = offset; // focus minus feed
    const double wz = focus_z - feed_z;
    const double c2 = wr * wr + wz * wz; // (2c)^2
    const double K = g.a2;

    ReflectorSystem system;
    system.feed = Feed{std::move(pattern), feed_z, 1};
    system.aperture_diameter = D;

    // Main reflector: z = ((rho + offset)^2 - inner^2) / 4F.
    const double span = (D - Ds) / 2.0;
    // CurvePoint holds rho, z and their derivatives with respect to t; t runs from 0 at the inner
    // edge (rho = Ds/2) to 1 at the rim (rho = D/2).
    system.main.point = [=](double t) {
        const double rho = Ds / 2.0 + t * span;
        const double x = rho + offset;
        return CurvePoint{rho, (x * x - inner * inner) / (4.0 * F), span, span * x / (2.0 * F)};
    };
    system.main.lit_side = -1; // the normal (dz, -drho) points down; the lit side is up

    // Subreflector in polar form about the feed: r(theta) = (4c^2 - K^2) / 2(u.w - K),
    // u = (sin theta, cos theta), w = focus - feed.
    const auto radius = [=](double theta) {
        // Blows up where u.w = K and turns negative beyond, which the checks after the rim search
        // catch.
        return (c2 - K * K) / (2.0 * (wr * std::sin(theta) + wz * std::cos(theta) - K));
    };
    const auto rho_at = [&](double theta) { return radius(theta) * std::sin(theta); };
    // The rim angle: rho = Ds/2, found by bisection from the design's half-angle upward.
    double hi = g.theta0 > 0 ? static_cast<double>(g.theta0) : 0.5;
    // Grows the bracket by 5 % up to 60 times (1.05^60 is about 18.7) until rho reaches Ds/2 with
    // a positive radius; the bisection then assumes rho rising from 0 over [0, hi].
    for (int i = 0; i < 60 && !(rho_at(hi) >= Ds / 2.0 && radius(hi) > 0); ++i) hi *= 1.05;
    double lo = 0.0;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (rho_at(mid) < Ds / 2.0 ? lo : hi) = mid;
    }
    const double rim = 0.5 * (lo + hi);
    // The conic must reach the rim on one branch: distances positive and finite, the radius
    // rising from the axis to the rim.
    constexpr int checks = 64;
    double previous_rho = -1.0;
    // 65 samples from the axis to the rim: each radius finite and positive, each rho above the one
    // before (the first, 0, above -1).
    for (int i = 0; i <= checks; ++i) {
        const double theta = rim * i / checks;
        const double r = radius(theta);
        const double rho = rho_at(theta);
        if (!(std::isfinite(r) && r > 0.0 && rho > previous_rho))
            throw InputError("design", "has a subreflector whose conic does not reach its rim");
        previous_rho = rho;
    }
    // Catches a bracket that never reached Ds/2, where the bisection converges to hi instead of
    // the rim.
    if (!(std::fabs(previous_rho - Ds / 2.0) <= 1e-9 * Ds))
        throw InputError("design", "has a subreflector whose conic does not reach its rim");
    const auto sub_point = [=](double t) {
        const double theta = t * rim;
        const double st = std::sin(theta);
        const double ct = std::cos(theta);
        const double denominator = wr * st + wz * ct - K;
        const double r = (c2 - K * K) / (2.0 * denominator);
        // dr/dtheta of the polar conic; both derivatives are scaled by rim since theta = t times
        // rim.
        const double dr = -(c2 - K * K) * (wr * ct - wz * st) / (2.0 * denominator * denominator);
        return CurvePoint{r * st, feed_z + r * ct, rim * (dr * st + r * ct),
                          rim * (dr * ct - r * st)};
    };
    GeneratingCurve sub{sub_point, 1};
    const CurvePoint middle = sub_point(0.5);
    // Normal taken as (dz, -drho), the main curve's convention; if at mid-curve it points away
    // from the feed's position, the lit side is the other one.
    if (middle.dz * (0.0 - middle.rho) - middle.drho * (feed_z - middle.z) < 0) sub.lit_side = -1;
    system.sub = sub;
    return system;
}

// Paraboloid z = rho^2 / 4f with its vertex at the origin and the feed at its focus, looking
// toward -z; t runs from the axis to the rim.
ReflectorSystem focus_fed_paraboloid(double focal_length, double diameter, FeedPattern pattern) {
    ReflectorSystem system;
    system.feed = Feed{std::move(pattern), focal_length, -1};
    system.aperture_diameter = diameter;
    const double half = diameter / 2.0;
    system.main.point = [=](double t) {
        const double rho = t * half;
        return CurvePoint{rho, rho * rho / (4.0 * focal_length), half,
                          half * rho / (2.0 * focal_length)};
    };
    system.main.lit_side = -1;
    return system;
}

std::optional<std::string> measured_table_warning(const std::vector<FeedTableRow> &rows) {
    // A table that is empty or reaches 180 degrees cuts nothing off, so it gets no warning.
    if (rows.empty() || rows.back().angle_deg >= 180.0) return std::nullopt;
    double peak = -std::numeric_limits<double>::infinity();
    for (const FeedTableRow &row : rows) peak = std::max({peak, row.e_plane_db, row.h_plane_db});
    const FeedTableRow &last = rows.back();
    // How far the last row's stronger plane lies below the strongest value of either plane: peak 0
    // dB with a last row of -12 and -15 dB gives 12.
    const double below = peak - std::max(last.e_plane_db, last.h_plane_db);
    if (below >= measured_table_cut_db) return std::nullopt;
    std::ostringstream out;
    out << std::setprecision(4) << "the measured feed table stops at " << last.angle_deg
        << " degrees, " << below << " dB below its peak: the feed is taken to radiate nothing "
        << "beyond, which may leave out power that matters";
    return out.str();
}

std::optional<std::string> power_balance_warning(double radiated_over_feed_power,
                                                 double sub_wavelengths) {
    // A ratio of 1.03 is 0.03 from balance and warns when that exceeds power_balance_tolerance.
    if (std::fabs(radiated_over_feed_power - 1.0) <= power_balance_tolerance) return std::nullopt;
    std::ostringstream out;
    out << std::setprecision(4) << "physical optics radiates " << radiated_over_feed_power
        << " times the feed's power: the subreflector, " << std::setprecision(3) << sub_wavelengths
        << " wavelengths across, is too small for it to conserve power within 1 %, and gain and "
           "directivity differ by as much";
    return out.str();
}

PoResult physical_optics(const SolvedDesign &solved, const FeedChoice &feed,
                         const PoSettings &settings) {
    // The beamwidth is checked before the GO evaluation and the pattern that depend on it.
    check_beamwidth(feed.beamwidth);
    const double lambda = wavelength_in_unit(settings.frequency_ghz, settings.unit);
    const FeedEvaluation go = evaluate_feed(solved, feed.beamwidth, feed.level);
    // A measured table replaces the cosine-power pattern for PO, while go still holds the
    // cosine-power model's q, spillover and taper.
    const FeedPattern pattern =
        feed.measured ? FeedPattern::measured(*feed.measured) : FeedPattern::cosine_power(go.q);
    PoResult result = analyse_system(ring_focus_system(solved.design, pattern), lambda, settings);
    result.go.spillover_db = go.spillover;
    result.go.taper_db = go.taper;
    const AnglePatternHeader header =
        angle_pattern_header(solved, go, static_cast<float>(settings.frequency_ghz), settings.unit);
    result.go.directivity_db = header.directivity;
    // The GO pattern at the planes' angles, with the directivity added. With a measured feed
    // it stays the pattern of the cosine-power feed whose spillover and taper are above:
    // GO's aperture distribution comes from that model only.
    const std::vector<double> angles = pattern_angles(settings);
    std::vector<float> go_angles(angles.size());
    for (std::size_t i = 0; i < angles.size(); ++i) go_angles[i] = static_cast<float>(angles[i]);
    result.go.pattern.reserve(go_angles.size());
    // Rows arrive through the callback in angle order; the returned count is kept as
    // backward_rows.
    result.go.backward_rows =
        angle_pattern_rows(solved, go, header, go_angles, false, [&](const PatternRow &row) {
            result.go.pattern.push_back({row.abscissa, row.amplitude_db});
        });
    if (feed.measured) {
        if (auto warning = measured_table_warning(*feed.measured))
            result.warnings.push_back(std::move(*warning));
    }
    // Ds and the wavelength share the design's unit, so the ratio is a count of wavelengths.
    const double sub_wavelengths = static_cast<double>(solved.design.Ds) / lambda;
    if (auto warning = power_balance_warning(result.radiated_over_feed_power, sub_wavelengths))
        result.warnings.push_back(std::move(*warning));
    return result;
}

// Splits the rows into parallel angle, co and cross columns and passes zero_field_dbi, the floor
// of gain_db, as the level of a field that is zero.
PatternReadOffs plane_read_offs(const PoPlane &plane) {
    std::vector<double> angle, co, cross;
    for (const PoPatternRow &row : plane.rows) {
        angle.push_back(row.angle_deg);
        co.push_back(row.co_db);
        cross.push_back(row.cross_db);
    }
    return pattern_read_offs(angle, co, cross, zero_field_dbi);
}

} // namespace ringfocus::physics
