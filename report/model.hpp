// A design of the listing recomputed with the program's own library: the f/D answer
// that reproduces the banner and the dimension report, the root search, the design
// equations, the subreflector profile, the aperture table, and the feed evaluations.
// What the recomputation finds is compared with what the listing shows.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "analysis/aperture.hpp"
#include "geometry/solve.hpp"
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

// std::nullopt when the listing does not show the beamwidth or the level.
std::optional<FeedModel> model_feed(const DesignModel &model, const FeedEvaluation &feed);

} // namespace ringfocus::report
