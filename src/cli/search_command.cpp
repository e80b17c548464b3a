// ringfocus search: the ring-focus design of highest aperture efficiency for a main diameter
// and a feed, with the trade-off against subreflector diameter and feed angle. Built only
// with the design search (NLopt).
#ifdef RINGFOCUS_HAVE_SEARCH

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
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

// Holds each flag's text exactly as typed; an empty string means the flag was not given.
// search_request parses these only after CLI11 has finished, so every refusal can quote the text.
struct SearchCommand {
    std::string diameter;
    FeedOptions feed;
    std::string sub_diameter;
    std::string focal_length;
    std::string feed_angle;
    std::string frequency;
    std::string unit;
    std::string min_sub_wavelengths;
    std::string objective;
    std::string sub_fraction, focal_ratio, rim_level, max_length, max_depth, feed_position;
    OutputOptions output;
};

// The text a flag was given as, for messages.
std::optional<SearchRange> range_option(const std::string &flag, const std::string &text) {
    // An ungiven flag leaves the bound unset in the request.
    if (text.empty()) return std::nullopt;
    // The text is the MIN:MAX that the option's type name shows; parse_bounds reads it and refuses
    // it under `flag`.
    const Bounds b = parse_bounds(flag, text);
    return SearchRange{b.min, b.max};
}

// The request the flags describe, its bounds checked; throws UsageError.
SearchRequest search_request(const SearchCommand &o) {
    SearchRequest request;
    // --diameter is marked required on the command, so CLI11 refuses the command before this point
    // if the flag is missing.
    request.diameter = parse_number("--diameter", o.diameter);
    // Only the beamwidth and level of the parsed feed go into the search request.
    const FeedRequest feed = feed_request(o.feed);
    request.beamwidth = feed.beamwidth;
    request.level = feed.level;
    request.sub_diameter = range_option("--sub-diameter", o.sub_diameter);
    request.focal_length = range_option("--focal-length", o.focal_length);
    request.feed_angle_deg = range_option("--feed-angle", o.feed_angle);
    // --frequency and --unit come as a pair: each one without the other is refused. When the pair
    // is given, its lengths are read in --unit.
    if (!o.frequency.empty()) {
        if (o.unit.empty()) throw UsageError("--unit is required with --frequency");
        request.frequency_ghz = parse_number("--frequency", o.frequency);
        request.unit = parse_length_unit(o.unit);
    } else if (!o.unit.empty()) {
        throw UsageError(usage_message("--unit", o.unit, "belongs to --frequency"));
    }
    request.sub_fraction = range_option("--sub-fraction", o.sub_fraction);
    request.focal_ratio = range_option("--focal-ratio", o.focal_ratio);
    request.constraints.rim_level_db = range_option("--rim-level", o.rim_level);
    request.constraints.feed_position = range_option("--feed-position", o.feed_position);
    if (!o.max_length.empty())
        request.constraints.max_length = parse_number("--max-length", o.max_length);
    if (!o.max_depth.empty())
        request.constraints.max_depth = parse_number("--max-depth", o.max_depth);
    // "po" selects physical optics. An empty text or "go" leaves the request's objective as it is.
    // Any other text is refused.
    if (o.objective == "po") {
        request.objective = SearchObjective::PhysicalOptics;
    } else if (!o.objective.empty() && o.objective != "go") {
        throw UsageError(usage_message("--objective", o.objective, "must be go or po"));
    }
    if (!o.min_sub_wavelengths.empty())
        request.min_sub_wavelengths = parse_number("--min-sub-wavelengths", o.min_sub_wavelengths);
    (void)resolve_bounds(request);
    return request;
}

// The command line's flag of a request's variable.
std::string flag_of(const std::string &field) {
    // There is no exceptions table here, so every field maps mechanically: "sub_diameter" becomes
    // "--sub-diameter".
    std::string flag = "--" + field;
    std::replace(flag.begin(), flag.end(), '_', '-');
    return flag;
}

// A gain or loss in dB, or null.
nlohmann::json optional_db(const std::optional<double> &db) {
    // A side of a sensitivity with no loss is written as JSON null rather than as a number.
    return db ? nlohmann::json(*db) : nlohmann::json(nullptr);
}

// Where the optimum lies and what changed of the bounds, as text lines.
std::vector<std::string> optimum_lines(const SearchRequest &request, const SearchResult &result) {
    std::vector<std::string> lines;
    // Three decimals: 0.1234 becomes "0.123".
    const auto db = [](double x) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", x);
        return std::string(text);
    };
    // result.best is non-null here, because run refuses a result without a best design before it
    // calls this function.
    if (request.objective == SearchObjective::PhysicalOptics && result.best->gain_dbi) {
        std::string line =
            " Physical optics: gain on the axis " + db(*result.best->gain_dbi) + " dBi";
        // The comparison with the geometric-optics optimum is added only when the search returned
        // that optimum together with its gain.
        if (result.go_optimum && result.go_optimum->gain_dbi)
            line += "; the geometric-optics optimum (Ds " +
                    shortest_float_text(result.go_optimum->sub_diameter) + ", F " +
                    shortest_float_text(result.go_optimum->focal_length) + ") has " +
                    db(*result.go_optimum->gain_dbi) + " dBi";
        lines.push_back(line);
    }
    lines.push_back(" Feed level at the subreflector rim: " + db(result.best->rim_level_db) +
                    " dB below its peak");
    if (request.objective == SearchObjective::PhysicalOptics) {
        lines.push_back(" Physical optics trade-off: best gain against subreflector diameter");
        lines.push_back("   Subr. diam.  Focal length  Feed angle  Efficiency   Gain (dBi)");
        for (const Candidate &c : result.tradeoff) {
            char row[96];
            // The field widths add up to 65 characters, well inside `row`. A candidate without a
            // gain shows 0.000.
            std::snprintf(row, sizeof row, "%14.4f%14.4f%12.2f%12.4f%13.3f",
                          static_cast<double>(c.sub_diameter), static_cast<double>(c.focal_length),
                          static_cast<double>(c.feed_angle_deg), static_cast<double>(c.efficiency),
                          c.gain_dbi.value_or(0.0));
            lines.emplace_back(row);
        }
    }
    std::string active = " Optimum at: ";
    // Each active bound is named by side and flag, for example "upper bound of --focal-length",
    // and the names are joined by ", ".
    if (result.active.empty()) active += "no bound";
    for (std::size_t i = 0; i < result.active.size(); ++i)
        active += (i > 0 ? ", " : "") + std::string(result.active[i].upper ? "upper" : "lower") +
                  " bound of " + flag_of(result.active[i].field);
    lines.push_back(active);
    std::string loss = " Loss at -5 % / +5 % (dB):";
    // Every entry ends with ';'.
    for (const Sensitivity &s : result.sensitivity)
        loss += " " + flag_of(s.field) + " " + (s.loss_down_db ? db(*s.loss_down_db) : "none") +
                " / " + (s.loss_up_db ? db(*s.loss_up_db) : "none") + ";";
    // Removes only the last ';'; with no sensitivities, nothing was appended, and popping would
    // cut the ':' from the heading.
    if (!result.sensitivity.empty()) loss.pop_back();
    lines.push_back(loss);
    for (const std::string &w : result.warnings) lines.push_back(" Warning: " + w);
    return lines;
}

// Each float figure goes through notes.number under its JSON key. The gain_dbi key is present only
// when the candidate has a gain.
nlohmann::json candidate_json(const Candidate &c, NullNotes &notes) {
    nlohmann::json row = nlohmann::json::object();
    row["sub_diameter"] = notes.number("sub_diameter", c.sub_diameter);
    row["focal_length"] = notes.number("focal_length", c.focal_length);
    row["feed_angle_deg"] = notes.number("feed_angle_deg", c.feed_angle_deg);
    row["spillover_db"] = notes.number("spillover_db", c.spillover);
    row["taper_db"] = notes.number("taper_db", c.taper);
    row["efficiency_db"] = notes.number("efficiency_db", c.efficiency);
    if (c.gain_dbi) row["gain_dbi"] = *c.gain_dbi;
    return row;
}

// The column order matches the row vector built in run; the physical-optics objective appends
// gain_dbi last.
const Columns candidate_columns{"sub_diameter", "focal_length", "feed_angle_deg",
                                "spillover_db", "taper_db",     "efficiency_db"};

// Parses and checks the request, runs the search, and stops if there is no best design. It then
// solves the best candidate as a full design for the listing and the feed evaluation, and only
// after that opens the output.
void run(const SearchCommand &options, const CommandContext &context) {
    const SearchRequest request = search_request(options);
    const SearchResult result = search_design(request);
    if (!result.best) {
        // The output is not opened yet, so a failed search writes no partial document.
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
    // The text format adds the rejections by reason, where the optimum lies, and for
    // physical optics the gains.
    std::vector<std::string> text{"", " " + search_counts_text(result)};
    for (const std::string &line : optimum_lines(request, result)) text.push_back(line);
    output.text_records(Records{text, false});

    if (output.format() == Format::Json) {
        // The JSON "best" object is the solved design's own JSON plus the candidate's search
        // figures.
        nlohmann::json best_json = design_json(solved);
        best_json["feed_angle_deg"] = output.number("feed_angle_deg", best.feed_angle_deg);
        best_json["spillover_db"] = output.number("spillover_db", best.spillover);
        best_json["taper_db"] = output.number("taper_db", best.taper);
        best_json["efficiency_db"] = output.number("efficiency_db", best.efficiency);
        // rim_level_db is written directly, not through output.number like the other figures.
        best_json["rim_level_db"] = best.rim_level_db;
        if (best.gain_dbi) best_json["gain_dbi"] = *best.gain_dbi;
        nlohmann::json &head = output.head();
        head["objective"] = request.objective == SearchObjective::PhysicalOptics ? "po" : "go";
        head["best"] = best_json;
        if (result.go_optimum)
            head["go_optimum"] = candidate_json(*result.go_optimum, output.notes());
        nlohmann::json active = nlohmann::json::array();
        for (const ActiveBound &a : result.active) active.push_back(flag_of(a.field));
        head["active"] = active;
        nlohmann::json sensitivity = nlohmann::json::object();
        for (const Sensitivity &s : result.sensitivity)
            sensitivity[flag_of(s.field)] = {{"loss_down_db", optional_db(s.loss_down_db)},
                                             {"loss_up_db", optional_db(s.loss_up_db)}};
        head["sensitivity"] = sensitivity;
        head["evaluations"] = result.evaluations;
        nlohmann::json rejected = nlohmann::json::object();
        rejected["total"] = result.rejected.total();
        // Index 0 is left out; each other verdict's count goes under its key, next to the total.
        for (std::size_t v = 1; v < candidate_verdicts; ++v)
            rejected[std::string(verdict_key(static_cast<CandidateVerdict>(v)))] =
                result.rejected.by_verdict[v];
        head["rejected"] = rejected;
        nlohmann::json sweep = nlohmann::json::array();
        for (const Candidate &c : result.feed_angle_sweep)
            sweep.push_back(candidate_json(c, output.notes()));
        head["feed_angle_sweep"] = sweep;
    }
    // The trade-off; physical optics adds each row's gain (in single precision, as a column).
    const bool po = request.objective == SearchObjective::PhysicalOptics;
    Columns columns = candidate_columns;
    if (po) columns.push_back("gain_dbi");
    output.begin_table("tradeoff", columns);
    for (const Candidate &c : result.tradeoff) {
        std::vector<float> row{c.sub_diameter, c.focal_length, c.feed_angle_deg,
                               c.spillover,    c.taper,        c.efficiency};
        // A missing gain enters the table as 0, as it does in the text trade-off.
        if (po) row.push_back(static_cast<float>(c.gain_dbi.value_or(0.0)));
        output.row(std::span<const float>(row));
    }
    std::vector<std::string> warnings = result.warnings;
    // For CSV, the solved design's warnings come before the search's own warnings; other formats
    // pass only the search's warnings here.
    if (output.format() == Format::Csv)
        warnings.insert(warnings.begin(), solved.warnings.begin(), solved.warnings.end());
    output.finish(warnings);
}

} // namespace

void add_search_command(CLI::App &app, CommandContext &context) {
    // The options are shared with the run callback, so they outlive this function; CLI11 writes
    // the flag texts into them while it parses.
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
    command
        ->add_option("--objective", options->objective,
                     "what the search maximises: go, the geometric-optics efficiency (default), "
                     "or po, the physical-optics gain on the axis (needs --frequency and --unit)")
        ->type_name("go|po");
    command
        ->add_option("--sub-fraction", options->sub_fraction,
                     "bounds of the subreflector diameter as a fraction of D (blockage)")
        ->type_name("MIN:MAX");
    command->add_option("--focal-ratio", options->focal_ratio, "bounds of F/D")
        ->type_name("MIN:MAX");
    command
        ->add_option("--rim-level", options->rim_level,
                     "the feed's level at the subreflector's rim, dB below its peak (edge taper)")
        ->type_name("MIN:MAX");
    command
        ->add_option("--max-length", options->max_length,
                     "largest axial length, main vertex plane to the subreflector's top")
        ->type_name("L");
    command->add_option("--max-depth", options->max_depth, "largest main reflector depth")
        ->type_name("L");
    command
        ->add_option("--feed-position", options->feed_position,
                     "bounds of the feed's phase centre above the main vertex plane")
        ->type_name("MIN:MAX");
    add_output_options(command, options->output);
    // The run receives the options only after CLI11 has filled them.
    context.on_run(command, [options, &context] { run(*options, context); });
}

} // namespace ringfocus::cli

#endif
