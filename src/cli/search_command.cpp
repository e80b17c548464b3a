// ringfocus search: the ring-focus design of highest aperture efficiency for a main diameter
// and a feed, with the trade-off against subreflector diameter and feed angle. Built only
// with the design search (NLopt).
#ifdef RINGFOCUS_HAVE_SEARCH

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.hpp"
#include "cli/options.hpp"
#include "cli/parts.hpp"
#include "io/streams.hpp"
#include "ringfocus/analysis/feed.hpp"
#include "ringfocus/records/reports.hpp"
#include "ringfocus/search/design_search.hpp"
#include "ringfocus/search/search_listing.hpp"

namespace ringfocus::cli {
namespace {

struct SearchCommand {
    std::string diameter;
    FeedOptions feed;
    std::string sub_diameter;
    std::string focal_length;
    std::string feed_angle;
    std::string frequency;
    std::string unit;
    std::string min_sub_wavelengths;
    OutputOptions output;
};

// The text a flag was given as, for messages.
std::optional<SearchRange> range_option(const std::string &flag, const std::string &text) {
    if (text.empty()) return std::nullopt;
    const Bounds b = parse_bounds(flag, text);
    return SearchRange{b.min, b.max};
}

// The request the flags describe, its bounds checked; throws UsageError.
SearchRequest search_request(const SearchCommand &o) {
    SearchRequest request;
    request.diameter = parse_number("--diameter", o.diameter);
    const FeedRequest feed = feed_request(o.feed);
    request.beamwidth = feed.beamwidth;
    request.level = feed.level;
    request.sub_diameter = range_option("--sub-diameter", o.sub_diameter);
    request.focal_length = range_option("--focal-length", o.focal_length);
    request.feed_angle_deg = range_option("--feed-angle", o.feed_angle);
    if (!o.frequency.empty()) {
        if (o.unit.empty()) throw UsageError("--unit is required with --frequency");
        request.frequency_ghz = parse_number("--frequency", o.frequency);
        request.unit = parse_length_unit(o.unit);
    } else if (!o.unit.empty()) {
        throw UsageError(usage_message("--unit", o.unit, "belongs to --frequency"));
    }
    if (!o.min_sub_wavelengths.empty())
        request.min_sub_wavelengths = parse_number("--min-sub-wavelengths", o.min_sub_wavelengths);
    (void)resolve_bounds(request);
    return request;
}

nlohmann::json candidate_json(const Candidate &c, NullNotes &notes) {
    nlohmann::json row = nlohmann::json::object();
    row["sub_diameter"] = notes.number("sub_diameter", c.sub_diameter);
    row["focal_length"] = notes.number("focal_length", c.focal_length);
    row["feed_angle_deg"] = notes.number("feed_angle_deg", c.feed_angle_deg);
    row["spillover_db"] = notes.number("spillover_db", c.spillover);
    row["taper_db"] = notes.number("taper_db", c.taper);
    row["efficiency_db"] = notes.number("efficiency_db", c.efficiency);
    return row;
}

const Columns candidate_columns{"sub_diameter", "focal_length", "feed_angle_deg",
                                "spillover_db", "taper_db",     "efficiency_db"};

void run(const SearchCommand &options, const CommandContext &context) {
    const SearchRequest request = search_request(options);
    const SearchResult result = search_design(request);
    if (!result.best) {
        throw RunAbort(no_design_message(result));
    }
    const Candidate &best = *result.best;
    const SolvedDesign solved = solve_design(candidate_design(request.diameter, best));
    const FeedEvaluation feed = evaluate_feed(solved, request.beamwidth, request.level);

    CommandOutput output = context.open_output(options.output);
    // The listing of the best design as the dialogue writes it for a feed evaluation, then
    // the search's own records.
    design_records(output, solved);
    output.records(aperture_heading_records());
    output.records(feed_line_records(feed));
    output.records(feed_loss_records(feed));
    output.records(Records{search_listing_records(result), false});
    // The text format adds the rejections by reason.
    output.text_records(Records{{"", " " + search_counts_text(result)}, false});

    if (output.format() == Format::Json) {
        nlohmann::json best_json = design_json(solved);
        best_json["feed_angle_deg"] = output.number("feed_angle_deg", best.feed_angle_deg);
        best_json["spillover_db"] = output.number("spillover_db", best.spillover);
        best_json["taper_db"] = output.number("taper_db", best.taper);
        best_json["efficiency_db"] = output.number("efficiency_db", best.efficiency);
        nlohmann::json &head = output.head();
        head["best"] = best_json;
        head["evaluations"] = result.evaluations;
        nlohmann::json rejected = nlohmann::json::object();
        rejected["total"] = result.rejected.total();
        for (std::size_t v = 1; v < candidate_verdicts; ++v)
            rejected[std::string(verdict_key(static_cast<CandidateVerdict>(v)))] =
                result.rejected.by_verdict[v];
        head["rejected"] = rejected;
        nlohmann::json sweep = nlohmann::json::array();
        for (const Candidate &c : result.feed_angle_sweep)
            sweep.push_back(candidate_json(c, output.notes()));
        head["feed_angle_sweep"] = sweep;
    }
    output.begin_table("tradeoff", candidate_columns);
    for (const Candidate &c : result.tradeoff)
        output.row(
            {c.sub_diameter, c.focal_length, c.feed_angle_deg, c.spillover, c.taper, c.efficiency});
    output.finish(output.format() == Format::Csv ? solved.warnings : std::vector<std::string>{});
}

} // namespace

void add_search_command(CLI::App &app, CommandContext &context) {
    auto options = std::make_shared<SearchCommand>();
    CLI::App *command = app.add_subcommand(
        "search", "the design of highest aperture efficiency for a main diameter and a feed, "
                  "with the trade-off against subreflector diameter and feed angle");
    command->add_option("--diameter", options->diameter, "main reflector diameter D")
        ->type_name("D")
        ->required();
    add_feed_options(command, options->feed);
    command
        ->add_option("--sub-diameter", options->sub_diameter,
                     "bounds of the subreflector diameter (default 0.05 D to 0.25 D)")
        ->type_name("MIN:MAX");
    command
        ->add_option("--focal-length", options->focal_length,
                     "bounds of the main reflector focal length (default 0.25 D to 0.6 D)")
        ->type_name("MIN:MAX");
    command
        ->add_option("--feed-angle", options->feed_angle,
                     "bounds of the feed's full subtended angle in degrees (default 60 to 200)")
        ->type_name("MIN:MAX");
    command
        ->add_option("--frequency", options->frequency,
                     "frequency in GHz: raises the lower bound of the subreflector diameter to "
                     "--min-sub-wavelengths wavelengths")
        ->type_name("GHZ");
    command->add_option("--unit", options->unit, "length unit of the dimensions, with --frequency")
        ->type_name("in|ft|mm|m");
    command
        ->add_option("--min-sub-wavelengths", options->min_sub_wavelengths,
                     "least subreflector diameter in wavelengths, with --frequency (default 5)")
        ->type_name("N");
    add_output_options(command, options->output);
    context.on_run(command, [options, &context] { run(*options, context); });
}

} // namespace ringfocus::cli

#endif
