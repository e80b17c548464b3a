// Shared pieces of the design-search tests: the feed of a search and its candidates through
// the library's feed path.
#pragma once

#include "ringfocus/search/design_search.hpp"

namespace ringfocus::testing {

// The feed of a search.
struct Feed {
    float diameter, beamwidth, level;
};

inline Candidate run_candidate(const Feed &feed, float sub_diameter, float focal_length,
                               float feed_angle) {
    return evaluate_candidate(feed.diameter, feed.beamwidth, feed.level, sub_diameter, focal_length,
                              feed_angle);
}

inline CandidateEvaluator run_evaluator(const Feed &feed) {
    return [feed](double ds, double f, double angle) {
        return run_candidate(feed, static_cast<float>(ds), static_cast<float>(f),
                             static_cast<float>(angle));
    };
}

} // namespace ringfocus::testing
