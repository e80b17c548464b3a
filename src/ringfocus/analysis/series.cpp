#include "ringfocus/analysis/series.hpp"

namespace ringfocus {

std::optional<std::int32_t> row_count(float start, float stop, float step, RowRule rule) {
    if (step == 0.0F) return 0;
    double rows = 0.0;
    if (rule == RowRule::Machining) {
        const float quotient = (stop - start) / step;
        rows = quotient + 1.3F;
    } else {
        rows =
            (static_cast<double>(stop) - static_cast<double>(start)) / static_cast<double>(step) +
            static_cast<double>(1.4F);
    }
    if (!(rows < 1.0)) {
        if (rows >= static_cast<double>(max_rows) + 1.0) return std::nullopt;
        return static_cast<std::int32_t>(rows); // truncation toward zero
    }
    return 0; // below one row, or not a number: no rows
}

} // namespace ringfocus
