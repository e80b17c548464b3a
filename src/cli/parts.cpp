/*
 * Shared steps for the commands that analyse a design and feed. design_records writes a solved
 * design's listing records. put_design places the design in the output according to the format.
 * add_feed_options registers the two required feed flags, and feed_request parses and checks them.
 * feed_fields turns the feed quantities into JSON fields. In the shown commands, add_feed_options
 * runs at registration, and feed_request runs at the start of a command's run, before the output
 * is opened.
 */
#include "cli/parts.hpp"

#include "cli/options.hpp"
#include "ringfocus/analysis/requests.hpp"
#include "ringfocus/analysis/warnings.hpp"
#include "ringfocus/records/reports.hpp"

namespace ringfocus::cli {

void design_records(CommandOutput &output, const SolvedDesign &solved) {
    output.records(banner_records(solved));
    // The root-search warning goes between the banner and the dimension report, and the rim
    // warning goes after the report, so any warning sits next to the records it concerns.
    if (const auto warning = root_search_warning(solved.search, solved.design.d))
        output.records(warning_records(*warning));
    output.records(dimension_records(solved));
    if (const auto warning = rim_warning(solved.design)) output.records(warning_records(*warning));
}

std::vector<std::string> put_design(CommandOutput &output, const SolvedDesign &solved) {
    if (output.format() == Format::Json) output.head()["design"] = design_json(solved);
    if (output.format() == Format::Csv) return solved.warnings;
    // Text and JSON get an empty list, so for them the caller's warnings start out empty.
    return {};
}

void add_feed_options(CLI::App *command, FeedOptions &options) {
    command
        ->add_option("--beamwidth", options.beamwidth,
                     "the feed's beamwidth in degrees (not 0), at the level --level")
        ->type_name("BW")
        ->required();
    command
        ->add_option("--level", options.level,
                     "the level in dB (its sign does not matter) at which --beamwidth is taken")
        ->type_name("L")
        ->required();
}

FeedRequest feed_request(const FeedOptions &options) {
    FeedRequest request;
    request.beamwidth = parse_number("--beamwidth", options.beamwidth);
    check_beamwidth(request.beamwidth);
    request.level = parse_number("--level", options.level);
    return request;
}

nlohmann::json feed_fields(const FeedEvaluation &feed, NullNotes &notes) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto &[name, value] : feed_quantities(feed))
        out[std::string(name)] = notes.number(name, value);
    return out;
}

} // namespace ringfocus::cli
