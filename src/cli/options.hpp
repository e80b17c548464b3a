// The options batch commands share: the design flags, numbers, series, bounds and length
// units as the command line gives them, and the usage errors they raise.
//
// Every value arrives as text and is read here, so that each fault is reported the same
// way: one line naming the flag and the value. Numbers are read by the dialogue's own
// rules (parse_real), so an answer typed in the dialogue and the same text given as a flag
// are the same float.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "ringfocus/analysis/series.hpp"
#include "ringfocus/analysis/solve.hpp"
#include "ringfocus/common/units.hpp"

namespace ringfocus::cli {

// A bad argument: the message names the flag and the value. The command writes nothing
// and exits with status 2.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// "FLAG: \"VALUE\" WHAT" — the one line of a usage error; control bytes of the value are
// shown as \xHH.
[[nodiscard]] std::string usage_message(std::string_view flag, std::string_view value,
                                        std::string_view what);

// The design flags as given.
struct DesignOptions {
    std::string focal_length;
    std::string diameter;
    std::string sub_diameter;
    std::string fd;         // effective f/D
    std::string feed_angle; // the feed's full subtended angle in degrees
};

// --focal-length F --diameter D --sub-diameter DS, and exactly one of --fd X and
// --feed-angle DEG.
void add_design_options(CLI::App *command, DesignOptions &options);

// The design the flags describe: the numbers read here, the design's rules checked by the
// library (ringfocus::design_input, which throws InputError).
[[nodiscard]] DesignInput design_input(const DesignOptions &options);
// Solves the design the flags describe.
[[nodiscard]] SolvedDesign solve(const DesignOptions &options);

// A number by the dialogue's rules; throws UsageError naming the flag.
[[nodiscard]] float parse_number(std::string_view flag, std::string_view text);
// A whole number by the dialogue's rules; throws UsageError naming the flag.
[[nodiscard]] std::int32_t parse_whole_number(std::string_view flag, std::string_view text);
// Whether the text has the form of a series (it holds a colon).
[[nodiscard]] bool looks_like_series(std::string_view text);

// A series START:STOP:STEP with its row count by `rule`; throws UsageError for a text of
// another form, and for what the library's table_rows refuses: more than max_rows rows, or
// no row (the dialogue would print a heading alone).
struct SeriesOption {
    Series series;
    std::int32_t count = 0;
};
[[nodiscard]] SeriesOption parse_series(std::string_view flag, std::string_view text, RowRule rule);

// START:STOP:COUNT: diameters of an export file, at most `most` points (max_profile_points
// for a profile file, max_points for an object file).
struct PointsOption {
    float start = 0;
    float stop = 0;
    std::int32_t count = 0;
};
[[nodiscard]] PointsOption parse_points(std::string_view flag, std::string_view text,
                                        std::int32_t most);

// MIN:MAX, MIN <= MAX.
struct Bounds {
    float min = 0;
    float max = 0;
};
[[nodiscard]] Bounds parse_bounds(std::string_view flag, std::string_view text);

} // namespace ringfocus::cli
