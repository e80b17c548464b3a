// Solving a design: the one sequence from the four inputs to every quantity the rest of
// the program works on. The dialogue, the batch commands, the report tool, the tests and
// the benchmarks all solve a design through solve_design.
#pragma once

#include <string>
#include <vector>

#include "ringfocus/analysis/aperture.hpp"
#include "ringfocus/geometry/design.hpp"
#include "ringfocus/geometry/profile.hpp"

namespace ringfocus {

struct DesignInput {
    float focal_length = 0; // F
    float diameter = 0;     // D
    float sub_diameter = 0; // Ds
    // > 0: the effective f/D; < 0: minus the feed's full subtended angle in degrees.
    // 0 makes no design (the dialogue asks again); solve_design does not check it.
    float fd_answer = 0;
};

struct SolvedDesign {
    DesignInput input;
    float theta0 = 0; // feed half subtended angle of the f/D conversion (the banner's)
    RootSearch search = RootSearch::Converged; // how the axis-offset search ended
    Design design;               // design.d is the axis offset, design.fd the effective f/D
    SubreflectorProfile profile; // profile.highest is the vertex to the subreflector's top
    ApertureMapping mapping;     // aperture radius to feed angle
    ApertureTable aperture;      // radii, feed angles and amplitude factors
    bool rim_beyond_focal_plane = false;
    // The texts of the root-search and rim warnings, in that order; empty for a sound
    // design.
    std::vector<std::string> warnings;
};

// The f/D conversion, the axis-offset search, the design equations, the subreflector
// profile and the aperture mapping and table, each in single precision in the order the
// dialogue has always formed them. Degenerate inputs are solved as well and give the
// non-finite values they produce.
SolvedDesign solve_design(const DesignInput &input);

} // namespace ringfocus
