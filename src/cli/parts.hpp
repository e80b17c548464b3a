// Pieces several commands share: the design's records, the feed flags and the feed's
// JSON fields, and where a design's warnings go in each format.
#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "cli/output.hpp"
#include "ringfocus/analysis/feed.hpp"
#include "ringfocus/analysis/solve.hpp"

namespace ringfocus::cli {

// What the dialogue writes to its listing for a design, in its order: the banner, a
// root-search warning, the dimension report and a rim warning.
void design_records(CommandOutput &output, const SolvedDesign &solved);

// JSON: the design under "design" in the head; CSV: the design's warnings, which the
// caller hands to finish() (JSON keeps them under "design", text among its records).
std::vector<std::string> put_design(CommandOutput &output, const SolvedDesign &solved);

// --beamwidth BW --level L: the feed as given.
struct FeedOptions {
    std::string beamwidth;
    std::string level;
};
void add_feed_options(CLI::App *command, FeedOptions &options);

// The beamwidth in degrees and the level in dB; throws UsageError for a value that is not a
// number, and the library's InputError for a beamwidth of 0 (check_beamwidth).
struct FeedRequest {
    float beamwidth = 0;
    float level = 0;
};
[[nodiscard]] FeedRequest feed_request(const FeedOptions &options);

// The feed quantities (feed_quantities) as fields, non-finite ones null and noted.
[[nodiscard]] nlohmann::json feed_fields(const FeedEvaluation &feed, NullNotes &notes);

} // namespace ringfocus::cli
