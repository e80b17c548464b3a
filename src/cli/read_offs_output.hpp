// The read-offs of a pattern in each format: a JSON object, a summary after the text
// output's table, a section after the CSV table. The names and values are the core's
// (read_off_quantities); nothing is read off here.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "cli/output.hpp"
#include "ringfocus/analysis/quantities.hpp"

namespace ringfocus::cli {

// {name: value or null, ..., "not_covered": {name: reason, ...}}; a value is written as the
// shortest decimal of its double.
[[nodiscard]] nlohmann::json read_offs_json(std::span<const NamedReadOff> read_offs);

// The text summary: a blank line, `title`, then one line a read-off, its name and value or
// "not covered" with the reason.
[[nodiscard]] Records read_offs_text(std::span<const NamedReadOff> read_offs,
                                     std::string_view title);

// CSV: after the table, a blank line, the header `leading` + read_off,value,reason once
// (`first`), then one line a read-off, `leading_values` first.
void read_offs_csv(CommandOutput &output, std::span<const NamedReadOff> read_offs,
                   std::span<const std::string_view> leading,
                   std::span<const std::string> leading_values, bool first);

} // namespace ringfocus::cli
