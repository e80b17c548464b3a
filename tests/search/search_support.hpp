// Shared pieces of the design-search tests: candidates evaluated the way a run solves a
// design and evaluates a feed, and a dense grid over the same bounds.
#pragma once

#include <cmath>
#include <cstdint>

#include "analysis/analysis.hpp"
#include "analysis/aperture.hpp"
#include "analysis/feed.hpp"
#include "geometry/design.hpp"
#include "geometry/profile.hpp"
#include "search/design_search.hpp"

namespace ringfocus::testing {

// The feed of a search.
struct Feed {
    float diameter, beamwidth, level;
};

// A candidate through the steps of a run: the f/D answer minus the feed angle, the axis
// offset, the design, the profile, the aperture mapping and the feed evaluation.
inline Candidate run_candidate(const Feed &feed, float sub_diameter, float focal_length,
                               float feed_angle) {
    float fd = -feed_angle;
    float theta0 = 0.0F;
    convert_fd(fd, theta0);
    RaySet set{0.0F, feed.diameter, sub_diameter, focal_length, theta0};
    RootSearch how = RootSearch::Converged;
    const float d = solve_axis_offset(set, how);
    const Design design = design_equations(focal_length, feed.diameter, sub_diameter, fd, d);
    const SubreflectorProfile profile = tabulate_profile(design);
    Analysis analysis;
    analysis.mapping.build(design);
    fill_aperture_table(analysis.mapping, design.D, design.Ds, analysis.aperture);
    evaluate_feed(analysis, design.theta0, feed.beamwidth, feed.level);
    Candidate c;
    c.sub_diameter = sub_diameter;
    c.focal_length = focal_length;
    c.feed_angle_deg = feed_angle;
    c.spillover = analysis.spillover;
    c.taper = analysis.taper;
    c.efficiency = analysis.spillover + analysis.taper;
    const Judgement judged = judge_candidate(how, design, profile.highest, c.spillover, c.taper);
    c.verdict = judged.verdict;
    c.shortfall = judged.shortfall;
    return c;
}

inline CandidateEvaluator run_evaluator(const Feed &feed) {
    return [feed](double ds, double f, double angle) {
        return run_candidate(feed, static_cast<float>(ds), static_cast<float>(f),
                             static_cast<float>(angle));
    };
}

} // namespace ringfocus::testing
