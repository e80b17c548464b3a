// Everything a run keeps. Nothing is cleared between designs: each value starts at 0
// and keeps what it last received, stored answers included.
#pragma once

#include <cstdint>
#include <string>

#include "analysis/analysis.hpp"
#include "geometry/design.hpp"
#include "geometry/profile.hpp"

namespace ringfocus {

struct RunState {
    std::string listing_name;

    float F = 0;      // main-reflector focal length
    float D = 0;      // main diameter
    float Ds = 0;     // subreflector diameter
    float fd = 0;     // the f/D answer; after conversion the effective f/D
    float theta0 = 0; // feed half subtended angle of the conversion
    RaySet ray{};     // trial offset, D, Ds, F, theta0

    Design design;
    SubreflectorProfile profile;
    Analysis analysis; // aperture table, feed results and the analysis's stored answers

    // Stored answers shared by the machining table and the export files, and the one
    // length unit code of every unit menu.
    DiameterSeries series;
    std::int32_t unit = 0;
};

} // namespace ringfocus
