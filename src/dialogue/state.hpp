// Everything a dialogue run keeps: its stored answers and what it last computed.
// Nothing is cleared between designs: each value starts at 0 and keeps what it last
// received, so that a null answer keeps the last value of the same question.
#pragma once

#include <cstdint>
#include <string>

#include "ringfocus/analysis/feed.hpp"
#include "ringfocus/analysis/series.hpp"
#include "ringfocus/export/export.hpp"
#include "ringfocus/analysis/solve.hpp"

namespace ringfocus {

// The analysis questions' stored answers.
struct AnalysisAnswers {
    float beamwidth = 0, level = 0; // of the feed evaluation
    Series u;
    float frequency = 0;
    Series angle;
    std::int32_t sweep_mode = 0;
    float sweep_fixed = 0; // fixed level (mode 1) or fixed beamwidth (mode 2)
    Series sweep;
};

struct RunState {
    std::string listing_name;

    float F = 0;  // main-reflector focal length
    float D = 0;  // main diameter
    float Ds = 0; // subreflector diameter
    float fd = 0; // the f/D answer; after the design the effective f/D

    // Stored answers shared by the machining table and the export files, and the one
    // length unit code of every unit menu.
    DiameterSeries series;
    std::int32_t unit = 0;
    AnalysisAnswers answers;

    SolvedDesign solved;     // the current design
    FeedEvaluation feed;     // the last feed evaluation
    float reference_max = 0; // of the U-space tables since the last feed evaluation
};

} // namespace ringfocus
