// ringfocus sweep: spillover and taper losses over a series of feed beamwidths at a fixed
// level, or of levels at a fixed beamwidth.
#include <memory>

#include "cli/commands.hpp"
#include "cli/options.hpp"
#include "cli/parts.hpp"
#include "ringfocus/analysis/requests.hpp"
#include "ringfocus/analysis/rows.hpp"
#include "ringfocus/analysis/warnings.hpp"
#include "ringfocus/records/reports.hpp"

namespace ringfocus::cli {
namespace {

// The flag values stay as text here, because either flag may hold a single number or a
// START:STOP:STEP series, and sweep_request decides only later which of the two varies.
struct SweepCommand {
    DesignOptions design;
    std::string beamwidth;
    std::string level;
    OutputOptions output;
};

// The mode names the quantity that varies; fixed holds the value of the other flag.
struct SweepRequest {
    SweepMode mode = SweepMode::Beamwidth;
    float fixed = 0;
    SeriesOption series;
};

// The flag given as a series is varied, the other one is fixed.
SweepRequest sweep_request(const SweepCommand &o) {
    const bool beamwidths = looks_like_series(o.beamwidth);
    const bool levels = looks_like_series(o.level);
    // The equality rejects both bad cases at once. If both flags are series, both are true; if
    // neither is, both are false. For example, --beamwidth 10:20:2 with --level 10 gives true and
    // false, which selects Beamwidth mode with fixed = 10.
    if (beamwidths == levels)
        throw UsageError(usage_message("--level", o.level,
                                       beamwidths
                                           ? "is a series as --beamwidth is: vary only one"
                                           : "is not a series and --beamwidth \"" + o.beamwidth +
                                                 "\" neither: vary one as START:STOP:STEP"));
    SweepRequest request;
    if (beamwidths) {
        request.mode = SweepMode::Beamwidth;
        request.fixed = parse_number("--level", o.level);
        request.series = parse_series("--beamwidth", o.beamwidth, RowRule::Table);
    } else {
        request.mode = SweepMode::Level;
        request.fixed = parse_number("--beamwidth", o.beamwidth);
        // Only in this branch is the beamwidth a single number, so only here is it passed to
        // check_beamwidth.
        check_beamwidth(request.fixed);
        request.series = parse_series("--level", o.level, RowRule::Table);
    }
    return request;
}

void run(const SweepCommand &options, const CommandContext &context) {
    // Both flags are parsed and checked before the design is solved, so a usage error ends the
    // command before any solving. The output is opened only after the design has passed
    // require_edge_angles_below_90.
    const DesignInput design_given = design_input(options.design);
    const SweepRequest sweep = sweep_request(options);
    const SolvedDesign solved = solve_design(design_given);
    require_edge_angles_below_90(solved.design);

    CommandOutput output = context.open_output(options.output);
    design_records(output, solved);
    output.records(aperture_heading_records());
    const std::vector<std::string> warnings = put_design(output, solved);
    // Only JSON output names the varied quantity in its head.
    if (output.format() == Format::Json)
        output.head()["vary"] = sweep.mode == SweepMode::Beamwidth ? "beamwidth" : "level";
    output.records(sweep_heading_records(sweep.mode, sweep.fixed));
    // The column order must match the order of the values written by output.row below.
    output.begin_table("rows",
                       {"beamwidth_deg", "level_db", "spillover_db", "taper_db", "total_db"});
    // Each row that sweep_rows produces is written twice, as records and as a table row.
    sweep_rows(solved, sweep.mode, sweep.fixed, sweep.series.series, [&](const SweepRow &row) {
        output.records(sweep_row_records(sweep.mode, row));
        output.row({row.beamwidth, row.level, row.spillover, row.taper, row.total});
    });
    // The warnings gathered by put_design are handed over only when the output is finished.
    output.finish(warnings);
}

} // namespace

void add_sweep_command(CLI::App &app, CommandContext &context) {
    // The options live on a shared_ptr because CLI11 fills their fields while parsing. The run
    // callback then holds a copy of the pointer, so the options outlive this function.
    auto options = std::make_shared<SweepCommand>();
    CLI::App *command = app.add_subcommand(
        "sweep", "illumination losses over feed beamwidths at a fixed level, or over levels at "
                 "a fixed beamwidth");
    add_design_options(command, options->design);
    // Both flags are required; which one varies is decided by sweep_request.
    command
        ->add_option("--beamwidth", options->beamwidth,
                     "feed beamwidth in degrees: fixed, or the series to vary")
        ->type_name("BW|START:STOP:STEP")
        ->required();
    command
        ->add_option("--level", options->level,
                     "beamwidth level in dB: fixed, or the series to vary")
        ->type_name("L|START:STOP:STEP")
        ->required();
    add_output_options(command, options->output);
    // The context is captured by reference, so it must outlive the parsed app.
    context.on_run(command, [options, &context] { run(*options, context); });
}

} // namespace ringfocus::cli
