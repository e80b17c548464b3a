/*
 * Pairs each reported quantity with its fixed name, so that values read back by name match what
 * the listings print. Design and feed quantities come in fixed-size arrays in report order.
 * Pattern read-offs come in a vector whose abscissa names end in _deg or _u, depending on the
 * axis, with a cross-polar entry added only on request.
 */
#include "ringfocus/analysis/quantities.hpp"

namespace ringfocus {

std::array<NamedValue, 13> design_quantities(const SolvedDesign &solved) {
    const DesignInput &input = solved.input;
    const Design &g = solved.design;
    // The angles as the banner and the dimension report form them.
    const float half_angle_deg = solved.theta0 / degree;
    const float tilt_deg = g.tau / degree;
    // The first three come from the input as given and the rest from the solved design, in the
    // order the banner and dimension report print them.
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

std::vector<NamedReadOff> read_off_quantities(const PatternReadOffs &r, PatternAxis axis,
                                              bool cross_polar) {
    const bool deg = axis == PatternAxis::Angle;
    // The three level figures keep one name on either axis because they are in dB.
    std::vector<NamedReadOff> out{
        {deg ? "half_power_beamwidth_deg" : "half_power_beamwidth_u", r.half_power_beamwidth},
        {deg ? "beamwidth_10db_deg" : "beamwidth_10db_u", r.beamwidth_10db},
        {deg ? "first_null_deg" : "first_null_u", r.first_null},
        {"first_sidelobe_db", r.first_sidelobe_db},
        {deg ? "first_sidelobe_deg" : "first_sidelobe_u", r.first_sidelobe_at},
        {"peak_sidelobe_db", r.peak_sidelobe_db},
        {deg ? "peak_sidelobe_deg" : "peak_sidelobe_u", r.peak_sidelobe_at},
        {deg ? "pointing_deg" : "pointing_u", r.pointing},
    };
    // Appended last, so the vector holds eight entries without cross-polar data and nine with it.
    if (cross_polar) out.push_back({"peak_cross_polar_db", r.peak_cross_polar_db});
    return out;
}

} // namespace ringfocus
