/*
 * Runs the one solving sequence for a design. It converts the f/D answer, searches the axis
 * offset, and then builds the design equations, the subreflector profile, the aperture mapping and
 * the aperture table. Last, it collects the warnings.
 */
#include "ringfocus/analysis/solve.hpp"

#include "ringfocus/analysis/warnings.hpp"

namespace ringfocus {

SolvedDesign solve_design(const DesignInput &input) {
    SolvedDesign solved;
    solved.input = input;
    const float F = input.focal_length;
    const float D = input.diameter;
    const float Ds = input.sub_diameter;

    float fd = input.fd_answer;
    convert_fd(fd, solved.theta0);
    const float d = solve_axis_offset(F, D, Ds, solved.theta0, solved.search);

    solved.design = design_equations(F, D, Ds, fd, d);
    solved.profile = tabulate_profile(solved.design);
    // The mapping is built from the finished design before fill_aperture_table reads it.
    solved.mapping.build(solved.design);
    fill_aperture_table(solved.mapping, D, Ds, solved.aperture);

    solved.rim_beyond_focal_plane = rim_beyond_focal_plane(solved.design);
    // The root-search warning is pushed before the rim warning, the order the warnings field
    // states.
    if (auto warning = root_search_warning(solved.search, d)) solved.warnings.push_back(*warning);
    if (auto warning = rim_warning(solved.design)) solved.warnings.push_back(*warning);
    return solved;
}

} // namespace ringfocus
