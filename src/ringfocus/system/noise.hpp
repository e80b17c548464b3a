// Antenna noise temperature and G/T of an antenna whose physical-optics pattern is known
// over the whole sphere.
//
// Method. The antenna's far field has the form of a body of revolution fed by an x-polarised
// feed, E_theta = T(theta) cos(phi), E_phi = P(theta) sin(phi) (physics/fields.hpp): the two
// principal planes T and P give the power pattern |T|^2 cos^2 + |P|^2 sin^2 everywhere. The
// antenna, its axis turned up to the elevation e in the plane phi = 0 (the E-plane
// vertical), sees a direction (theta, phi) of its own frame at the elevation
//     sin(el) = cos(theta) sin(e) + sin(theta) cos(e) cos(phi)
// above a flat horizon. The antenna temperature is the power pattern weighted by the
// brightness there, integrated over the sphere, over the feed's power: the pattern's own
// average (antenna_temperature, where a uniform brightness T0 gives T0 for any pattern)
// times the power balance, the power radiated over the feed's (noise_table). A uniform T0
// so gives T0 times the balance, consistent with the gain the same analysis reports: PO's
// small imbalance on a small subreflector shows in both alike.
//
// Brightness. Above the horizon, a plane-parallel atmosphere of zenith opacity tau (nepers)
// and mean temperature Tm over the cosmic background Tc:
//     T_sky(el) = Tm (1 - exp(-tau / sin el)) + Tc exp(-tau / sin el);
// below it the ground, a black body at Tg (no reflection of the sky).
//
// Quadrature. theta by 8-point Gauss-Legendre panels of at most noise_panel_lobes lobes
// (wavelength / D), with panel edges on the region boundaries below; for each theta the
// azimuth splits where the cone crosses the horizon: the ground's arc in closed form, the
// sky's arc by Gauss panels graded toward the horizon.
//
// Split of the result (each a temperature; the four add up to the antenna temperature).
// The pattern's polar angle theta from the axis falls into three regions:
//   main beam        theta <= 2.5 times the half-power angle (a cone of 2.5 half-power
//                    beamwidths across, the radio-astronomer's main beam);
//   subreflector     up to the direction from the subreflector's rim to the main
//     spillover      reflector's rim: where the feed's field passing the subreflector goes;
//   main spillover   beyond it, behind the main reflector's rim: where the subreflector's
//                    field passing the main reflector goes (with no subreflector, all of
//                    the pattern outside the main beam).
// main_beam_k is what the main beam sees, sky or ground; sky_k the sky seen outside it;
// ground_main_k and ground_sub_k the ground seen through the two spillover regions.
//
// Everything in double precision; angles in degrees at the interface.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "ringfocus/physics/po.hpp"

namespace ringfocus::system {

// Cosmic microwave background, K (Fixsen 2009, 2.72548 K).
inline constexpr double cosmic_background_k = 2.725;
// Mean radiating temperature of the atmosphere, K: the usual 275 K of a 290 K surface
// (Tm about 1.12 Ts - 50 K).
inline constexpr double default_atmosphere_k = 275.0;
// Ground temperature, K (the standard reference temperature).
inline constexpr double default_ground_k = 290.0;
// Physical temperature of a loss ahead of the receiver, K.
inline constexpr double loss_temperature_k = 290.0;
// Main beam cone: this many half-power angles from the axis.
inline constexpr double main_beam_half_power_angles = 2.5;
// Width of a theta panel of the sphere's quadrature, in lobes wavelength / D.
inline constexpr double noise_panel_lobes = 1.0;

// The brightness around the antenna.
struct SkyModel {
    double zenith_opacity = 0; // nepers
    double atmosphere_k = default_atmosphere_k;
    double cosmic_k = cosmic_background_k;
    double ground_k = default_ground_k;
};

// The default zenith opacity (nepers) at a frequency of 1 to 50 GHz: the total zenith
// attenuation of a standard atmosphere at sea level (7.5 g/m^3 of water vapour at the
// ground), rounded values read from ITU-R P.676's curve of zenith attenuation, within
// about 20 % of the recommendation's model, interpolated linearly in frequency. Throws
// InputError("zenith_opacity") outside 1 to 50 GHz, where it must be given.
double default_zenith_opacity(double frequency_ghz);

// Brightness temperature in the direction of elevation el (radians), K.
double brightness(const SkyModel &model, double elevation);

// The polar-angle boundaries of the split (radians): main beam up to main_beam, the
// subreflector's spillover up to rear, the main reflector's beyond.
struct NoiseRegions {
    double main_beam = 0, rear = 0;
};

// The far field as the two principal-plane functions T(theta), P(theta).
using AxialField = std::function<physics::FarField(double theta)>;

// The pattern sampled at the nodes of the sphere's quadrature: polar angle, weight
// (quadrature weight times sin theta), |T|^2 and |P|^2.
struct SphereSamples {
    NoiseRegions regions;
    std::vector<double> theta, weight, t2, p2;
};

// Samples the field on panels no wider than noise_panel_lobes * lobe (radians) with panel
// edges at the regions' boundaries; `threads` as physics::parallel_for.
SphereSamples sample_sphere(const AxialField &field, const NoiseRegions &regions, double lobe,
                            unsigned threads);

// The regions of a solved antenna: the half-power angle searched on the pattern (the
// azimuthal mean of the power), the rims from the outermost nodes of the curves.
NoiseRegions noise_regions(const physics::PoSolution &solution);

struct NoiseRow {
    double elevation_deg = 0;
    double antenna_temperature_k = 0, sky_k = 0, ground_main_k = 0, ground_sub_k = 0,
           main_beam_k = 0;
    double system_temperature_k = 0, g_over_t_db = 0;
};

// The antenna temperature and its split at the elevation (degrees, 0 to 90). The system
// figures of the row are left at zero.
NoiseRow antenna_temperature(const SphereSamples &samples, const SkyModel &model,
                             double elevation_deg);

// A receiver behind a loss: its noise temperature (K) and the loss (dB) between the
// antenna and it, the loss at loss_temperature_k.
struct Receiver {
    double temperature_k = 0, loss_db = 0;
};

// The system temperature at the antenna's terminals, K:
//     Tsys = Ta + (L - 1) T_loss + L T_rx,  L = 10^(loss_db / 10).
double system_temperature(double antenna_k, const Receiver &receiver);

// G/T in dB/K: the gain (dBi) minus 10 log10 of the system temperature.
double g_over_t_db(double gain_dbi, double system_k);

// The whole table: elevations (degrees) checked (each finite, 0 to 90, else
// InputError("elevation")), the model's temperatures and opacity checked (finite, not
// negative: InputError("ground_temperature"), InputError("zenith_opacity")), the
// receiver's (InputError("receiver_temperature"), InputError("loss_db")); then each row with
// its system temperature and G/T for the gain.
struct NoiseRequest {
    std::vector<double> elevations_deg;
    SkyModel model;
    Receiver receiver;
};
struct NoiseTable {
    NoiseRegions regions;
    std::vector<NoiseRow> rows;
};
// The table of an analysis' result (its solved currents, gain and power balance).
NoiseTable noise_table(const physics::PoResult &result, const NoiseRequest &request,
                       unsigned threads);

// The checks of noise_table alone, for the faces to refuse before a long analysis.
void check_noise_request(const NoiseRequest &request);

} // namespace ringfocus::system
