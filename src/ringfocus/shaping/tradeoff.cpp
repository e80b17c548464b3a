/*
 * Computes the gain-against-sidelobe trade-off of shaped designs. edge_taper_tradeoff runs
 * synthesise once per edge level. achieved_amplitude turns each design's rays into a
 * piecewise-linear aperture amplitude, and first_sidelobe evaluates that amplitude's pattern and
 * finds its first sidelobe. hankel_sum builds the pattern once per aperture as a fixed set of
 * weighted J0 terms, so each evaluation of E(u) during the scan and the golden-section refinement
 * is only a sum over those terms. edge_levels builds the list of levels the trade-off is run over.
 */
#include "ringfocus/shaping/tradeoff.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "ringfocus/common/error.hpp"

namespace ringfocus::shaping {
namespace {

// 8-point Gauss-Legendre on [-1, 1], symmetric half.
constexpr std::array<double, 4> abscissas{0.1834346424956498049, 0.5255324099163289858,
                                          0.7966664774136267396, 0.9602898564975362317};
// Only the positive half of the symmetric rule is stored: hankel_sum uses each abscissa with both
// signs, and both points share the weight, which gives the 8 points per panel.
constexpr std::array<double, 4> weights{0.3626837833783619830, 0.3137066458778872873,
                                        0.2223810344533744706, 0.1012285362903762591};

// Power of the feed cos^2q(theta/2) inside theta, up to a constant factor.
double feed_power_inside(double q, double theta) {
    // The integral of cos^2q(t/2) sin t over [0, theta] is proportional to 1 -
    // cos^(2q+2)(theta/2). Using expm1 of the logarithm keeps precision when theta is small and
    // the result is near zero. The difference of two calls gives the power between two feed
    // angles.
    return -std::expm1((2 * q + 2) * std::log(std::cos(0.5 * theta)));
}

// Interpolates linearly between nodes and holds the end values beyond the first and last node;
// upper_bound needs the radii ascending. Example: radius {1, 3}, amplitude {2, 4}, r = 2 gives k =
// 1, f = 0.5 and a result of 3.
double amplitude_at(const ApertureAmplitude &a, double r) {
    const auto upper = std::upper_bound(a.radius.begin(), a.radius.end(), r);
    if (upper == a.radius.begin()) return a.amplitude.front();
    if (upper == a.radius.end()) return a.amplitude.back();
    const auto k = static_cast<std::size_t>(upper - a.radius.begin());
    // upper_bound returns the first node strictly above r, so radius[k-1] <= r < radius[k]. That
    // puts f in [0, 1) and keeps the denominator positive even with repeated radii.
    const double f = (r - a.radius[k - 1]) / (a.radius[k] - a.radius[k - 1]);
    return a.amplitude[k - 1] + f * (a.amplitude[k] - a.amplitude[k - 1]);
}

// The aperture's pattern as sum_j c_j J0(u t_j), t_j = rho_j / outer.
struct HankelSum {
    // t holds each quadrature point's radius over outer, and c holds weight times half-width times
    // amplitude times radius; both are filled in step and stay the same length.
    std::vector<double> t, c;
    [[nodiscard]] double operator()(double u) const {
        double sum = 0;
        // ::j0 is the order-zero Bessel function of the first kind from the C math library. At u =
        // 0 each term equals c_j, so the axial value is the sum of c.
        for (std::size_t j = 0; j < t.size(); ++j) sum += c[j] * ::j0(u * t[j]);
        return sum;
    }
};

// The panel bounds are the equal divisions plus each node strictly inside the annulus, so the
// linear pieces never straddle a panel. Each panel adds 8 terms; with no interior nodes that is
// 256 panels and 2048 terms.
HankelSum hankel_sum(const ApertureAmplitude &a) {
    std::vector<double> bounds;
    for (std::size_t i = 0; i <= hankel_panels; ++i)
        bounds.push_back(a.inner + (a.outer - a.inner) * static_cast<double>(i) /
                                       static_cast<double>(hankel_panels));
    for (const double r : a.radius)
        if (r > a.inner && r < a.outer) bounds.push_back(r);
    std::sort(bounds.begin(), bounds.end());
    HankelSum sum;
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        const double mid = 0.5 * (bounds[i] + bounds[i + 1]);
        const double half = 0.5 * (bounds[i + 1] - bounds[i]);
        // A node that coincides with a division gives a duplicate bound, and the resulting
        // zero-length panel is skipped.
        if (half <= 0) continue;
        for (std::size_t k = 0; k < abscissas.size(); ++k)
            for (const double sign : {-1.0, 1.0}) {
                const double r = mid + sign * half * abscissas[k];
                sum.t.push_back(r / a.outer);
                // half is the Jacobian from [-1, 1] to the panel and r is the rho of rho d rho.
                // The missing constant factors only scale E and cancel in the ratio to E(0).
                sum.c.push_back(weights[k] * half * amplitude_at(a, r) * r);
            }
    }
    return sum;
}

} // namespace

Sidelobe first_sidelobe(const ApertureAmplitude &aperture) {
    // The negated comparisons also reject NaN radii.
    if (aperture.radius.empty() || aperture.radius.size() != aperture.amplitude.size() ||
        !(aperture.outer > aperture.inner) || !(aperture.inner >= 0))
        throw InputError("aperture", "needs a lit annulus and at least one amplitude");
    const HankelSum pattern = hankel_sum(aperture);
    const auto magnitude = [&pattern](double u) { return std::abs(pattern(u)); };
    const double axis = magnitude(0);
    // Scan for the first local minimum, then the local maximum after it.
    bool past_minimum = false;
    double before = axis, here = magnitude(sidelobe_scan_step);
    for (double u = sidelobe_scan_step; u < sidelobe_scan_limit; u += sidelobe_scan_step) {
        const double after = magnitude(u + sidelobe_scan_step);
        // before, here and after are |E| at u - step, u and u + step. The minimum test uses <=
        // before and < after, and the maximum test mirrors it, so a flat stretch is passed before
        // it counts.
        if (!past_minimum && here <= before && here < after) past_minimum = true;
        if (past_minimum && here >= before && here > after) {
            // Golden-section search for the maximum in [u - step, u + step].
            const double ratio = 0.5 * (std::sqrt(5.0) - 1);
            // The bracket spans the two scan intervals around the sampled maximum, so it holds the
            // peak when |E| has a single maximum there.
            double a = u - sidelobe_scan_step, b = u + sidelobe_scan_step;
            // The golden split lets each step reuse one interior point and evaluate only one new
            // one, shrinking the bracket by about 0.618. Going from a width of 0.1 down to 1e-9
            // takes about 39 steps.
            double x1 = b - ratio * (b - a), x2 = a + ratio * (b - a);
            double f1 = magnitude(x1), f2 = magnitude(x2);
            while (b - a > sidelobe_u_tolerance) {
                if (f1 > f2) {
                    b = x2, x2 = x1, f2 = f1;
                    x1 = b - ratio * (b - a), f1 = magnitude(x1);
                } else {
                    a = x1, x1 = x2, f1 = f2;
                    x2 = a + ratio * (b - a), f2 = magnitude(x2);
                }
            }
            const double peak = 0.5 * (a + b);
            // This is 20 log10 of an amplitude ratio, so a peak at a tenth of the axial value
            // gives -20 dB.
            return {20 * std::log10(magnitude(peak) / axis), peak};
        }
        before = here, here = after;
    }
    // Reached when no maximum follows a minimum before u passes sidelobe_scan_limit.
    throw InputError("aperture", "has no sidelobe in its pattern's first " +
                                     std::to_string(static_cast<int>(sidelobe_scan_limit)) +
                                     " units of u");
}

// Walks the rays from the last towards the first, ray_group at a time, so the node radii come out
// ascending as amplitude_at needs. The area is the integral of rho d rho between the two main
// radii. Constant factors do not matter because the amplitude reference is free.
ApertureAmplitude achieved_amplitude(const ShapedDesign &design) {
    const std::vector<ShapedRay> &rays = design.rays;
    ApertureAmplitude a;
    a.inner = design.request.sub_diameter / 2;
    a.outer = design.request.diameter / 2;
    // Rays run from the axial ray (main radius D/2) to the rim ray (Ds/2): walk them backwards
    // so the radii ascend.
    std::size_t i = rays.size() - 1;
    while (i > 0) {
        // Near the first ray j clamps to 0, so the final group may be shorter. Example: with 100
        // rays, i goes 99, 67, 35, 3, 0, giving four nodes, the last spanning 3 rays.
        const std::size_t j = i >= ray_group ? i - ray_group : 0;
        const ShapedRay &inner = rays[i];
        const ShapedRay &outer = rays[j];
        const double area =
            (outer.main_radius * outer.main_radius - inner.main_radius * inner.main_radius) / 2;
        // The subtraction order gives a positive power when the inner ray's feed angle is the
        // larger, as follows from the ray order described above.
        const double power = feed_power_inside(design.feed_q, inner.feed_angle) -
                             feed_power_inside(design.feed_q, outer.feed_angle);
        a.radius.push_back(0.5 * (inner.main_radius + outer.main_radius));
        a.amplitude.push_back(std::sqrt(power / area));
        i = j;
    }
    return a;
}

std::vector<double> edge_levels(double start, double stop, double step) {
    if (!std::isfinite(start) || !std::isfinite(stop) || !std::isfinite(step))
        throw InputError("tradeoff", "needs finite levels and step");
    if (start > 0 || stop > 0) throw InputError("tradeoff", "edge levels must be at most 0 dB");
    if (step == 0 && start != stop) throw InputError("tradeoff", "step must not be zero");
    // A negative ratio means the step points away from stop.
    if (step != 0 && (stop - start) / step < 0)
        throw InputError("tradeoff", "step must move from the first level towards the last");
    // count is the number of steps, with a thousandth of a step of slack so that rounding does not
    // drop the last level. Example: start 0, stop -20, step -2.5 gives count 8 and nine levels
    // from 0 to -20; a zero step with start == stop gives one level.
    const double count = step == 0 ? 0 : std::floor((stop - start) / step + 1e-3);
    if (count > 1000) throw InputError("tradeoff", "asks for more than 1001 levels");
    std::vector<double> levels;
    for (int i = 0; i <= static_cast<int>(count); ++i)
        levels.push_back(std::min(0.0, start + step * i));
    return levels;
}

// Each level runs a full synthesis and sidelobe search in turn, and the rows keep the order of
// levels. A level of 0 or above leaves the target value-initialised.
std::vector<TradeoffRow> edge_taper_tradeoff(const ShapingRequest &request, TaperForm form,
                                             std::span<const double> levels) {
    std::vector<TradeoffRow> rows;
    for (const double level : levels) {
        ShapingRequest asked = request;
        asked.target = {};
        if (level < 0) {
            asked.target.kind = ApertureTarget::Kind::Taper;
            asked.target.edge_db = level;
            asked.target.form = form;
        }
        const ShapedDesign design = synthesise(asked);
        const Sidelobe sidelobe = first_sidelobe(achieved_amplitude(design));
        TradeoffRow row;
        row.edge_db = level;
        row.spillover_db = design.spillover_db;
        row.taper_db = design.taper_db;
        // Adding the dB figures multiplies the power ratios. Example: -0.5 dB spillover and -1 dB
        // taper give -1.5 dB and an efficiency of about 0.708.
        row.efficiency_db = design.spillover_db + design.taper_db;
        row.efficiency = std::pow(10.0, row.efficiency_db / 10);
        row.sidelobe_db = sidelobe.level_db;
        row.sidelobe_u = sidelobe.u;
        rows.push_back(row);
    }
    return rows;
}

} // namespace ringfocus::shaping
