// The feed model: a voltage pattern cos^q(theta/2) of the feed angle theta, its
// spillover past the subreflector, the aperture amplitude it produces, and the
// amplitude-taper loss of that amplitude.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "ringfocus/analysis/aperture.hpp"
#include "ringfocus/analysis/solve.hpp"

namespace ringfocus {

// Largest point count taper_loss takes (the size of its work table).
inline constexpr std::size_t taper_loss_capacity = 1001;

// Cosine-power exponent q of a feed whose pattern is |level| dB down at half the
// beamwidth (degrees) off its axis; m multiplies the angle (1 for the feed model). A
// quarter beamwidth with a negative cosine gives q = 0. A beamwidth of 0 divides by zero.
float cosine_power_exponent(float beamwidth, float level, std::int32_t m);

// Spillover loss in dB of the pattern cos^q(theta/2) at the subreflector's rim, the
// feed half subtended angle theta0.
float spillover_loss(float theta0, float q);

// Aperture amplitude E = cos^q(theta/2) a over the aperture table, normalised to peak 1.
// An amplitude without a positive peak is left as computed.
std::array<float, aperture_rows> aperture_amplitude(const ApertureTable &table, float q);

// Amplitude-taper loss in dB of the amplitude amp(r) of a circular aperture, relative to
// uniform illumination of the whole circle out to the largest radius; the region inside
// r[0] counts as dark. r and amp have the same length, at most taper_loss_capacity (a longer
// table is outside the contract and gives NaN).
float taper_loss(std::span<const float> r, std::span<const float> amp);

// One feed on a solved design: what a feed evaluation and every row of a loss sweep
// compute.
struct FeedEvaluation {
    float beamwidth = 0; // degrees, as given
    float level = 0;     // dB, as given
    float q = 0;         // cosine-power exponent
    float spillover = 0; // dB
    float taper = 0;     // dB
    // Aperture amplitude on the design's aperture radii, peak 1.
    std::array<float, aperture_rows> amplitude{};
};

// Exponent, spillover at the design's feed half subtended angle, aperture amplitude and
// taper. A beamwidth of 0 divides by zero and gives the non-finite values that follow.
FeedEvaluation evaluate_feed(const SolvedDesign &solved, float beamwidth, float level);

} // namespace ringfocus
