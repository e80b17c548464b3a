// Antenna noise temperature and G/T; see noise.hpp.
#include "ringfocus/system/noise.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <string>

#include "ringfocus/common/constants.hpp"
#include "ringfocus/common/error.hpp"
#include "ringfocus/physics/fields.hpp"
#include "ringfocus/physics/surface.hpp"

namespace ringfocus::system {
namespace {

using precise::degree;
using precise::pi;

// Zenith attenuation (dB) of the standard atmosphere at sea level against frequency (GHz);
// see default_zenith_opacity.
struct OpacityPoint {
    double ghz, db;
};
// The frequencies ascend, which the find_if in default_zenith_opacity relies on.
constexpr std::array<OpacityPoint, 20> zenith_attenuation{{
    {1, 0.034},  {2, 0.036}, {4, 0.039}, {6, 0.042}, {8, 0.046}, {10, 0.052}, {12, 0.062},
    {14, 0.077}, {16, 0.10}, {18, 0.15}, {20, 0.22}, {22, 0.29}, {24, 0.25},  {26, 0.21},
    {28, 0.20},  {30, 0.20}, {35, 0.24}, {40, 0.33}, {45, 0.55}, {50, 1.5},
}};

// Decibels per neper of power: 10 log10(e).
constexpr double db_per_neper = 4.342944819032518;

// Steps of the half-power search per lobe, and bisections after it.
constexpr double half_power_steps_per_lobe = 20.0;
// Fifty halvings shrink the bracket left by the step search by a factor of 2^-50.
constexpr int half_power_bisections = 50;

// Gauss panels of the sky's arc of azimuth: halving toward the horizon, where the
// atmosphere's brightness changes fastest.
constexpr int sky_panels = 7;

// The negated test rejects NaN as well as negative and infinite values.
void check_temperature(double value, const char *field) {
    if (!(std::isfinite(value) && value >= 0.0))
        throw InputError(field, "not a finite number of at least 0");
}

// The sky's brightness where the sine of the elevation is s (> 0).
double sky_of_sine(const SkyModel &model, double s) {
    // Transmission along the slant path is exp(-tau / sin el). Example: tau = 0.1 at 30 degrees (s
    // = 0.5) gives exp(-0.2), about 0.819. The atmosphere emits the absorbed share, and the cosmic
    // background arrives attenuated.
    const double transmission =
        model.zenith_opacity > 0.0 ? std::exp(-model.zenith_opacity / s) : 1.0;
    return model.atmosphere_k * (1.0 - transmission) + model.cosmic_k * transmission;
}

} // namespace

double default_zenith_opacity(double frequency_ghz) {
    if (!(frequency_ghz >= zenith_attenuation.front().ghz &&
          frequency_ghz <= zenith_attenuation.back().ghz))
        throw InputError("zenith_opacity",
                         "no default outside 1 to 50 GHz: give the zenith opacity in nepers");
    // The search starts at the second point so upper always has a predecessor, and the range check
    // above guarantees a match. Example: 11 GHz lies halfway between 10 and 12 GHz, giving 0.057
    // dB, about 0.0131 nepers.
    const auto upper = std::find_if(zenith_attenuation.begin() + 1, zenith_attenuation.end(),
                                    [&](const OpacityPoint &p) { return p.ghz >= frequency_ghz; });
    const OpacityPoint &b = *upper;
    const OpacityPoint &a = *std::prev(upper);
    const double t = (frequency_ghz - a.ghz) / (b.ghz - a.ghz);
    return (a.db + t * (b.db - a.db)) / db_per_neper;
}

double brightness(const SkyModel &model, double elevation) {
    const double s = std::sin(elevation);
    // At or below the horizon the ground temperature is seen.
    return s > 0.0 ? sky_of_sine(model, s) : model.ground_k;
}

// The theta range [0, pi] is split at main_beam and rear so that no Gauss panel straddles a region
// edge, and each region is split into panels no wider than noise_panel_lobes lobes. The weight
// includes sin(theta) for the solid angle.
SphereSamples sample_sphere(const AxialField &field, const NoiseRegions &regions, double lobe,
                            unsigned threads) {
    SphereSamples samples;
    samples.regions = regions;
    std::array<double, 4> edges{0.0, regions.main_beam, regions.rear, pi};
    std::sort(edges.begin(), edges.end());
    const double widest = noise_panel_lobes * lobe;
    for (std::size_t r = 0; r + 1 < edges.size(); ++r) {
        const double span = edges[r + 1] - edges[r];
        // Sorting and skipping empty spans handle rear equal to main_beam, or either edge at 0 or
        // pi.
        if (!(span > 0.0)) continue;
        // Example: a region 2.5 widths wide gets ceil(2.5) = 3 panels.
        const auto panels = static_cast<std::size_t>(std::ceil(span / widest));
        for (std::size_t p = 0; p < panels; ++p)
            physics::gauss_panel(
                edges[r] + span * static_cast<double>(p) / static_cast<double>(panels),
                edges[r] + span * static_cast<double>(p + 1) / static_cast<double>(panels),
                [&](double theta, double w) {
                    samples.theta.push_back(theta);
                    samples.weight.push_back(w * std::sin(theta));
                });
    }
    samples.t2.resize(samples.theta.size());
    samples.p2.resize(samples.theta.size());
    // The vectors are sized before the parallel loop, so each call writes only its own element.
    physics::parallel_for(samples.theta.size(), threads, [&](std::size_t i) {
        const physics::FarField f = field(samples.theta[i]);
        samples.t2[i] = std::norm(f.theta_part);
        samples.p2[i] = std::norm(f.phi_part);
    });
    return samples;
}

// Steps outward in lobe / 20 until the azimuthal mean power falls to half its axial value, then
// bisects the last step. The main beam is main_beam_half_power_angles times that angle. The rear
// edge is the off-axis angle of the line from the subreflector rim to the main rim, never below
// the main beam.
NoiseRegions noise_regions(const physics::PoSolution &solution) {
    const auto rim = [](const physics::SurfaceCurrents &c) {
        return *std::max_element(c.nodes.begin(), c.nodes.end(),
                                 [](const physics::SurfaceNode &a, const physics::SurfaceNode &b) {
                                     return a.rho < b.rho;
                                 });
    };
    const physics::SurfaceNode main_rim = rim(solution.main);
    // 2 pi / k is the wavelength, so lobe is wavelength over diameter in radians.
    const double lobe = 2.0 * pi / solution.k / (2.0 * main_rim.rho);
    // Half power of the azimuthal mean (|T|^2 + |P|^2) / 2 against its value on the axis.
    const auto mean_power = [&](double theta) {
        const physics::FarField f = physics::total_far_field(solution, theta);
        return 0.5 * (std::norm(f.theta_part) + std::norm(f.phi_part));
    };
    const double half = 0.5 * mean_power(0.0);
    const double step = lobe / half_power_steps_per_lobe;
    double lo = 0.0, hi = step;
    while (hi < pi && mean_power(hi) > half) {
        lo = hi;
        hi += step;
    }
    // If the power never falls to half before pi, hi is clamped and the bisection stays within [0,
    // pi].
    hi = std::min(hi, pi);
    // lo stays above half power and hi at or below it.
    for (int i = 0; i < half_power_bisections; ++i) {
        const double mid = 0.5 * (lo + hi);
        (mean_power(mid) > half ? lo : hi) = mid;
    }
    NoiseRegions regions;
    regions.main_beam = std::min(main_beam_half_power_angles * 0.5 * (lo + hi), pi);
    regions.rear = regions.main_beam;
    if (solution.sub) {
        const physics::SurfaceNode sub_rim = rim(*solution.sub);
        const double toward = std::atan2(main_rim.rho - sub_rim.rho, main_rim.z - sub_rim.z);
        regions.rear = std::max(regions.main_beam, toward);
    }
    return regions;
}

// Each theta ring weighs |T|^2 by cos^2 phi and |P|^2 by sin^2 phi, so the full circle integrates
// to pi(A + B), the total used to normalise. The ground arc is done in closed form and the sky arc
// by quadrature.
NoiseRow antenna_temperature(const SphereSamples &samples, const SkyModel &model,
                             double elevation_deg) {
    const double e = elevation_deg * degree;
    const double sin_e = std::sin(e);
    const double cos_e = std::cos(e);
    double total = 0, sky = 0, ground_main = 0, ground_sub = 0, main_beam = 0;
    for (std::size_t i = 0; i < samples.theta.size(); ++i) {
        const double theta = samples.theta[i];
        const double A = samples.t2[i];
        const double B = samples.p2[i];
        const double w = samples.weight[i];
        total += w * pi * (A + B);
        // sin(el) = c0 + s cos(phi); the sky where cos(phi) > x, for |phi| < phi0.
        const double c0 = std::cos(theta) * sin_e;
        const double s = std::sin(theta) * cos_e;
        // phi0 is the half-width in phi of the arc above the horizon. Example: at 0 elevation c0 =
        // 0, so phi0 = pi/2 and half the ring sees sky.
        double phi0 = 0;
        if (s > 0.0) {
            const double x = -c0 / s;
            phi0 = x <= -1.0 ? pi : x >= 1.0 ? 0.0 : std::acos(x);
        } else {
            // s is zero only at theta = 0 or pi or at 90 degrees elevation, where the elevation
            // does not depend on phi.
            phi0 = c0 > 0.0 ? pi : 0.0;
        }
        // Ground on [phi0, 2 pi - phi0], in closed form.
        const double h = 0.5 * std::sin(2.0 * phi0);
        const double ground = model.ground_k * (A * (pi - phi0 - h) + B * (pi - phi0 + h));
        // Sky on [-phi0, phi0]: twice [0, phi0].
        double sky_turn = 0;
        double lower = 0.0;
        for (int p = 0; p < sky_panels && phi0 > 0.0; ++p) {
            // The panels end at phi0/2, 3 phi0/4, and so on, halving towards phi0; the seventh
            // ends at phi0 with width phi0/64.
            const double upper =
                p + 1 == sky_panels ? phi0 : phi0 * (1.0 - std::ldexp(1.0, -(p + 1)));
            physics::gauss_panel(lower, upper, [&](double phi, double wp) {
                const double c = std::cos(phi);
                const double sine = c0 + s * c;
                // A sine at or below zero can come only from rounding at the arc's end.
                // atmosphere_k is the limit of sky_of_sine there when zenith_opacity > 0.
                const double t = sine > 0.0 ? sky_of_sine(model, sine) : model.atmosphere_k;
                // The factor 2 covers the mirror half [-phi0, 0].
                sky_turn += 2.0 * wp * (A * c * c + B * (1.0 - c * c)) * t;
            });
            lower = upper;
        }
        // In the main beam, sky and ground are summed together. Beyond it, ground up to rear is
        // counted as ground_sub and the rest as ground_main.
        if (theta <= samples.regions.main_beam) {
            main_beam += w * (sky_turn + ground);
        } else {
            sky += w * sky_turn;
            (theta <= samples.regions.rear ? ground_sub : ground_main) += w * ground;
        }
    }
    NoiseRow row;
    row.elevation_deg = elevation_deg;
    // A pattern with no power leaves all temperatures at zero.
    if (!(total > 0.0)) return row;
    row.sky_k = sky / total;
    row.ground_main_k = ground_main / total;
    row.ground_sub_k = ground_sub / total;
    row.main_beam_k = main_beam / total;
    row.antenna_temperature_k = row.sky_k + row.ground_main_k + row.ground_sub_k + row.main_beam_k;
    return row;
}

double system_temperature(double antenna_k, const Receiver &receiver) {
    const double L = std::pow(10.0, receiver.loss_db / 10.0);
    // Example: a 1 dB loss gives L of about 1.259, adding 0.259 times loss_temperature_k and
    // scaling the receiver temperature by 1.259.
    return antenna_k + (L - 1.0) * loss_temperature_k + L * receiver.temperature_k;
}

double g_over_t_db(double gain_dbi, double system_k) {
    return gain_dbi - 10.0 * std::log10(system_k);
}

void check_noise_request(const NoiseRequest &request) {
    for (const double e : request.elevations_deg)
        if (!(std::isfinite(e) && e >= 0.0 && e <= 90.0))
            throw InputError("elevation", "each elevation must lie from 0 to 90 degrees");
    check_temperature(request.model.ground_k, "ground_temperature");
    check_temperature(request.model.zenith_opacity, "zenith_opacity");
    check_temperature(request.receiver.temperature_k, "receiver_temperature");
    // A negative loss is rejected along with the temperatures.
    check_temperature(request.receiver.loss_db, "loss_db");
}

NoiseTable noise_table(const physics::PoResult &result, const NoiseRequest &request,
                       unsigned threads) {
    check_noise_request(request);
    if (!result.currents) throw InputError("result", "holds no solved currents");
    const physics::PoSolution &solution = *result.currents;
    // The pattern's own average, over the feed's power.
    const double balance = result.radiated_over_feed_power;
    const NoiseRegions regions = noise_regions(solution);
    double diameter = 0;
    for (const physics::SurfaceNode &n : solution.main.nodes)
        diameter = std::max(diameter, 2.0 * n.rho);
    // lobe uses the largest main-reflector node radius, matching noise_regions.
    const double lobe = 2.0 * pi / solution.k / diameter;
    const SphereSamples samples =
        sample_sphere([&](double theta) { return physics::total_far_field(solution, theta); },
                      regions, lobe, threads);
    NoiseTable table{regions, {}};
    for (const double e : request.elevations_deg) {
        NoiseRow row = antenna_temperature(samples, request.model, e);
        for (double *t : {&row.sky_k, &row.ground_main_k, &row.ground_sub_k, &row.main_beam_k,
                          &row.antenna_temperature_k})
            *t *= balance;
        row.system_temperature_k = system_temperature(row.antenna_temperature_k, request.receiver);
        row.g_over_t_db = g_over_t_db(result.gain_dbi, row.system_temperature_k);
        table.rows.push_back(row);
    }
    return table;
}

} // namespace ringfocus::system
