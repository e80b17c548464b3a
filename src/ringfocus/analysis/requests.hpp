// The checks of a design and a feed as a batch face asks for them: each rule once, for the
// command line and the Python module alike. The dialogue keeps its own course (it asks
// again, or ends), so these rules are the dialogue's answers turned into refusals.
//
// A refusal is an InputError whose field names the input: focal_length, sub_diameter, fd,
// feed_angle, beamwidth.
#pragma once

#include <optional>

#include <cstdint>
#include <string>

#include "ringfocus/analysis/series.hpp"
#include "ringfocus/analysis/solve.hpp"

namespace ringfocus {

// A design as a face gives it: F, D, Ds and exactly one of the effective f/D and the feed's
// full subtended angle in degrees.
struct DesignRequest {
    float focal_length = 0;
    float diameter = 0;
    float sub_diameter = 0;
    std::optional<float> fd;
    std::optional<float> feed_angle;
};

// The dialogue's answers for the request. Refuses a focal length or subreflector diameter
// that is not positive (the dialogue ends, or makes no design), an f/D or feed angle that is
// not positive, and both or neither of them. The feed angle goes to the design as the
// dialogue's negative f/D answer.
[[nodiscard]] DesignInput design_input(const DesignRequest &request);

// Refuses a feed beamwidth of 0 (its exponent would divide by zero; the dialogue asks again).
void check_beamwidth(float beamwidth);

// The rows of a series that a batch face tabulates, counted by `rule`: refuses
// (InputError(field)) a series of more than max_rows rows, and one that gives no row (a
// step of 0, or a step running away from the stop). The dialogue keeps its rule: there such
// a series prints its heading and no row.
[[nodiscard]] std::int32_t table_rows(const Series &series, RowRule rule, const std::string &field);

} // namespace ringfocus
