// The gain-against-sidelobes trade-off of a shaped design: for a list of edge tapers of the
// target aperture distribution, the geometric-optics efficiency, the spillover and the first
// sidelobe of the aperture each synthesis achieves.
//
// Method.
// - Each edge level is synthesised as a tapered target of the form asked for, with the rest
//   of the request unchanged (a level of 0 dB is the uniform aperture).
// - The achieved aperture amplitude is taken from the synthesised rays: the feed's power
//   between rays `ray_group` apart over the aperture area between their main-reflector radii,
//   its square root placed at the middle of the two radii, linear between those middles and
//   constant from the outermost middles to the lit annulus' edges. The hole is dark.
// - Its far field is the geometric-optics aperture pattern, the Hankel transform
//       E(u) = integral a(rho) J0(u rho / R) rho d rho,   u = k R sin(angle off the axis),
//   R = D/2, integrated by 8-point Gauss-Legendre on panels whose bounds are the amplitude's
//   nodes and `hankel_panels` equal divisions of the lit annulus (so each panel is smooth and
//   short against the Bessel function's period for the u searched).
// - The first sidelobe is the first local maximum of |E| after its first local minimum:
//   |E| is scanned in steps of `sidelobe_scan_step` in u from 0, and the maximum found is
//   refined by golden-section search to `sidelobe_u_tolerance`.
//
// Reported figures.
// - spillover_db: as the synthesis reports it (the feed's power on the subreflector).
// - taper_db: the target's amplitude efficiency, as the synthesis reports it.
// - efficiency: the product of both as power ratios (geometric-optics aperture efficiency,
//   relative to uniform illumination of the whole circle of diameter D); efficiency_db its dB.
// - sidelobe_db: |E| at the first sidelobe over |E(0)|, in dB; sidelobe_u its u.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "ringfocus/shaping/synthesis.hpp"

namespace ringfocus::shaping {

// Precision of the pattern and of the sidelobe search.
inline constexpr std::size_t ray_group = 32;         // rays per amplitude sample
inline constexpr std::size_t hankel_panels = 256;    // equal divisions of the lit annulus
inline constexpr double sidelobe_scan_step = 0.05;   // in u
inline constexpr double sidelobe_scan_limit = 200;   // in u: the search gives up beyond
inline constexpr double sidelobe_u_tolerance = 1e-9; // in u

// A rotationally symmetric aperture amplitude, linear between nodes of ascending radius and
// constant from the end nodes to the lit annulus' edges, zero outside [inner, outer].
struct ApertureAmplitude {
    double inner = 0, outer = 0;
    std::vector<double> radius, amplitude; // linear amplitude, any reference
};

// The first sidelobe of the aperture's pattern: level in dB relative to the pattern's value
// on the axis and its u = k outer sin(angle). Throws InputError("aperture") when the
// amplitude is empty or has no sidelobe up to sidelobe_scan_limit.
struct Sidelobe {
    double level_db = 0, u = 0;
};
Sidelobe first_sidelobe(const ApertureAmplitude &aperture);

// The achieved aperture amplitude of a design, as described at the top.
ApertureAmplitude achieved_amplitude(const ShapedDesign &design);

struct TradeoffRow {
    double edge_db = 0;
    double efficiency = 0, efficiency_db = 0;
    double spillover_db = 0, taper_db = 0;
    double sidelobe_db = 0, sidelobe_u = 0;
};

// The edge levels start, start + step, ... up to stop (inclusive within step / 1000).
// Throws InputError("tradeoff") for a level above 0 dB, a zero step, a step that moves away
// from stop, or more than 1001 levels.
std::vector<double> edge_levels(double start, double stop, double step);

// One row per edge level: `request` with its target replaced by a taper of that level and
// form. Throws the synthesis' InputError for a level the feed cannot supply.
std::vector<TradeoffRow> edge_taper_tradeoff(const ShapingRequest &request, TaperForm form,
                                             std::span<const double> levels);

} // namespace ringfocus::shaping
