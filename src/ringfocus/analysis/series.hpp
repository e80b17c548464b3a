// Arithmetic series of abscissas entered as start, stop, step: machining diameters, U
// values, pattern angles and sweep values.
#pragma once

#include <cstdint>
#include <optional>

namespace ringfocus {

// No table has more rows than this: a larger count would be a typing mistake that fills
// the console and the disk.
inline constexpr std::int32_t max_rows = 100000;

// How the row count is formed: the integer part of (stop - start)/step plus a constant.
enum class RowRule {
    Machining, // + 1.3, single precision
    Table,     // + 1.4, double precision (patterns and loss sweep)
};

// The row count of a series. A step of 0 gives no rows, and so does a count below one or
// not a number; std::nullopt when the series has more than max_rows rows.
std::optional<std::int32_t> row_count(float start, float stop, float step, RowRule rule);

struct Series {
    float start = 0;
    float stop = 0;
    float step = 0;

    // Row i's abscissa (0-based), formed as every table forms it.
    [[nodiscard]] float at(std::int32_t i) const { return static_cast<float>(i) * step + start; }
};

} // namespace ringfocus
