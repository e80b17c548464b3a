/*
 * Turns a batch face's design request into the dialogue's answers, and refuses with an InputError
 * naming the field what the dialogue would answer by asking again or ending. design_input checks
 * the f/D and feed-angle choice first, then F and Ds, then the chosen value. table_rows counts a
 * series' rows, and check_beamwidth refuses a zero beamwidth.
 */
#include "ringfocus/analysis/requests.hpp"

#include "ringfocus/common/error.hpp"

namespace ringfocus {

DesignInput design_input(const DesignRequest &request) {
    if (request.fd && request.feed_angle)
        throw InputError("feed_angle", "is given with an f/D: give only one of them");
    if (!request.fd && !request.feed_angle)
        throw InputError("fd", "is required, or the feed angle instead");
    // Written as a negated comparison so that NaN fails it along with zero and negative values.
    if (!(request.focal_length > 0.0F))
        throw InputError("focal_length", "must be positive (0 or less ends the dialogue)");
    if (!(request.sub_diameter > 0.0F))
        throw InputError("sub_diameter", "must be positive (0 or less makes no design)");
    DesignInput input;
    input.focal_length = request.focal_length;
    input.diameter = request.diameter;
    input.sub_diameter = request.sub_diameter;
    // Only one of fd and feed_angle holds a value here, because both and neither were refused
    // above.
    if (request.fd) {
        if (!(*request.fd > 0.0F))
            throw InputError("fd", "must be positive (a feed angle is given as the feed angle)");
        input.fd_answer = *request.fd;
    } else {
        if (!(*request.feed_angle > 0.0F)) throw InputError("feed_angle", "must be positive");
        // The dialogue's answer for a feed angle: minus the full subtended angle.
        input.fd_answer = -*request.feed_angle;
    }
    return input;
}

std::int32_t table_rows(const Series &series, RowRule rule, const std::string &field) {
    const auto count = row_count(series.start, series.stop, series.step, rule);
    // row_count gives no value when the series would exceed max_rows. A zero count is refused
    // separately below, which the dialogue itself allows.
    if (!count)
        throw InputError(field, "makes more than " + std::to_string(max_rows) +
                                    " rows; choose a larger step");
    if (*count == 0)
        throw InputError(field, "gives no row: the step must be other than 0 and lead from "
                                "START to STOP");
    return *count;
}

void check_beamwidth(float beamwidth) {
    if (beamwidth == 0.0F) throw InputError("beamwidth", "must not be zero");
}

} // namespace ringfocus
