// ringfocus machining: the subreflector's depth and radius of curvature against diameter.
#include <memory>

#include "cli/commands.hpp"
#include "cli/options.hpp"
#include "cli/parts.hpp"
#include "ringfocus/analysis/rows.hpp"
#include "ringfocus/analysis/warnings.hpp"
#include "ringfocus/records/reports.hpp"

namespace ringfocus::cli {
namespace {

// diameters stays text until run, where parse_series reads it under the Machining row rule and
// turns the library's refusals into usage errors.
struct MachiningCommand {
    DesignOptions design;
    std::string diameters;
    OutputOptions output;
};

// All parsing and solving come before open_output, so a bad flag or design throws before anything
// is written.
void run(const MachiningCommand &options, const CommandContext &context) {
    const DesignInput input = design_input(options.design);
    const SeriesOption diameters =
        parse_series("--diameters", options.diameters, RowRule::Machining);
    const SolvedDesign solved = solve_design(input);
    require_edge_angles_below_90(solved.design);
    CommandOutput output = context.open_output(options.output);
    design_records(output, solved);
    // put_design fills the JSON head, which begin_table writes, so it must run first; its warnings
    // are held until finish.
    const std::vector<std::string> warnings = put_design(output, solved);
    output.records(machining_heading_records());
    output.begin_table("rows", {"diameter", "depth", "radius_of_curvature"});
    // machining_rows calls back once per row of the series; records sends the row to the listing
    // and the text format, and row sends it to JSON or CSV.
    machining_rows(solved, diameters.series, [&](const MachiningRow &row) {
        output.records(machining_row_records(row));
        output.row({row.diameter, row.depth, row.radius_of_curvature});
    });
    output.finish(warnings);
}

} // namespace

// The callback's shared_ptr copy keeps the options alive after this returns; context is held by
// reference and must outlive the app.
void add_machining_command(CLI::App &app, CommandContext &context) {
    auto options = std::make_shared<MachiningCommand>();
    CLI::App *command = app.add_subcommand(
        "machining", "the subreflector's depth and radius of curvature against diameter");
    add_design_options(command, options->design);
    command
        ->add_option("--diameters", options->diameters,
                     "subreflector diameters of the table's rows (--diameter is the main "
                     "reflector's)")
        ->type_name("START:STOP:STEP")
        ->required();
    add_output_options(command, options->output);
    context.on_run(command, [options, &context] { run(*options, context); });
}

} // namespace ringfocus::cli
