// ringfocus design: the dimension report of a design.
#include <memory>

#include "cli/commands.hpp"
#include "cli/options.hpp"
#include "cli/parts.hpp"
#include "ringfocus/records/reports.hpp"

namespace ringfocus::cli {
namespace {

// The options CLI11 fills in for the design command.
struct DesignCommand {
    DesignOptions design;
    OutputOptions output;
};

// The text report comes from design_records alone. For JSON, the head is replaced by the design's
// fields. For CSV, the output is a one-row table: for example, three quantities give three columns
// and a single row of their three values.
void run(const DesignCommand &options, const CommandContext &context) {
    const SolvedDesign solved = solve(options.design);
    CommandOutput output = context.open_output(options.output);
    design_records(output, solved);
    if (output.format() == Format::Json) {
        output.head() = design_fields(solved, output.notes());
    } else if (output.format() == Format::Csv) {
        const auto quantities = design_quantities(solved);
        Columns columns;
        std::vector<float> values;
        for (const NamedValue &quantity : quantities) {
            columns.push_back(quantity.name);
            values.push_back(quantity.value);
        }
        output.begin_table("design", columns);
        output.row(values);
    }
    output.finish(solved.warnings);
}

} // namespace

void add_design_command(CLI::App &app, CommandContext &context) {
    // The options are kept in a shared_ptr so the stored action can read them after this function
    // returns.
    auto options = std::make_shared<DesignCommand>();
    CLI::App *command = app.add_subcommand("design", "solve a design and print its dimensions");
    add_design_options(command, options->design);
    add_output_options(command, options->output);
    context.on_run(command, [options, &context] { run(*options, context); });
}

} // namespace ringfocus::cli
