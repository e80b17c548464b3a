#include "ringfocus/analysis/quantities.hpp"

namespace ringfocus {

std::array<NamedValue, 13> design_quantities(const SolvedDesign &solved) {
    const DesignInput &input = solved.input;
    const Design &g = solved.design;
    // The angles as the banner and the dimension report form them.
    const float half_angle_deg = solved.theta0 / degree;
    const float tilt_deg = g.tau / degree;
    return {{
        {"focal_length", input.focal_length},
        {"diameter", input.diameter},
        {"sub_diameter", input.sub_diameter},
        {"feed_half_angle_deg", half_angle_deg},
        {"axis_offset", g.d},
        {"effective_fd", g.fd},
        {"main_vertex_to_feed", g.vf},
        {"feed_to_subreflector", g.fs},
        {"main_reflector_depth", g.depth},
        {"vertex_to_subreflector_top", solved.profile.highest},
        {"axis_tilt_deg", tilt_deg},
        {"ellipse_2c", g.c2},
        {"eccentricity", g.e},
    }};
}

std::array<NamedValue, 5> feed_quantities(const FeedEvaluation &feed) {
    return {{
        {"beamwidth_deg", feed.beamwidth},
        {"level_db", feed.level},
        {"exponent_q", feed.q},
        {"spillover_db", feed.spillover},
        {"taper_db", feed.taper},
    }};
}

} // namespace ringfocus
