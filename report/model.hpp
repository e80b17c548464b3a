// A design of the listing recomputed with the program's own library: the f/D answer
// that reproduces the banner and the dimension report, the root search, the design
// equations, the subreflector profile, the aperture table, and the feed evaluations.
// What the recomputation finds is compared with what the listing shows.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ringfocus/analysis/aperture.hpp"
#include "ringfocus/analysis/solve.hpp"
#include "listing.hpp"

namespace ringfocus::report {

struct DesignModel {
    float fd_answer = 0; // the answer to the f/D question: an f/D, or minus an angle
    SolvedDesign solved; // the design solved from the listed inputs and that answer
    // Quantities whose recomputed value differs from the listing's, one sentence each.
    std::vector<std::string> differences;
};

// std::nullopt, with the reason in `why`, when the listing does not show the inputs
// (a field of asterisks) or shows an f/D of zero.
std::optional<DesignModel> model_design(const DesignListing &listing, std::string &why);

struct FeedModel {
    float q = 0;            // cosine-power exponent
    float spillover = 0;    // dB
    float taper = 0;        // dB
    float rim_level = 0;    // feed pattern at the subreflector's rim, dB below its peak
    ApertureTable aperture; // of the design
    std::array<float, aperture_rows> amplitude{}; // aperture amplitude of this feed, peak 1
    std::vector<std::string> differences;
};

// The subreflector's meridian conic at radius |u| from the axis: its signed radius of
// curvature (positive where it bends upward, as the machining table's), in double
// precision from the conic itself, or std::nullopt outside the tabulated profile.
std::optional<double> conic_radius_of_curvature(const Design &design,
                                                const SubreflectorProfile &profile, double u);

// The machining table's curvature is the second derivative of a natural cubic spline,
// which is zero at both end knots whatever the conic does; its influence shrinks by a
// factor of about 2 - sqrt(3) = 0.27 per knot interval, so within this many intervals of
// an end (and beyond the ends) the table's radius is the spline's, not the conic's.
inline constexpr std::size_t spline_end_intervals = 3;
bool in_spline_end_zone(const SubreflectorProfile &profile, double u);

// std::nullopt when the listing does not show the beamwidth or the level.
std::optional<FeedModel> model_feed(const DesignModel &model, const FeedEvaluation &feed);

} // namespace ringfocus::report
