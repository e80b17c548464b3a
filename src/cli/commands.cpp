/*
 * Helpers shared by the batch commands. One adds the --format and --listing options, one opens a
 * command's output with its listing file through the run's file system, and one registers every
 * subcommand. When the CAD or search command is built without its library, that command is left
 * out and a note is appended to the help footer.
 */
#include "cli/commands.hpp"

namespace ringfocus::cli {

void add_output_options(CLI::App *command, OutputOptions &options) {
    add_format_option(*command, options.format);
    add_listing_option(*command, options.listing_name);
}

CommandOutput CommandContext::open_output(const OutputOptions &options) const {
    std::optional<RecordFile> listing;
    // The listing file opens only when a name is given, through the context's file system, and
    // before the command prints anything.
    if (!options.listing_name.empty()) listing.emplace(files_->open(options.listing_name));
    return CommandOutput(*out_, *err_, options.format, std::move(listing));
}

// The commands are registered in the order the help lists them.
void add_commands(CLI::App &app, CommandContext &context) {
    add_design_command(app, context);
    add_machining_command(app, context);
    add_feed_command(app, context);
    add_pattern_command(app, context);
    add_sweep_command(app, context);
    add_export_command(app, context);
    add_po_command(app, context);
    add_shape_command(app, context);
#ifdef RINGFOCUS_HAVE_CAD
    add_cad_command(app, context);
#else
    app.footer(app.get_footer() + "\nThe cad command (STEP, STL and DXF files of both reflectors) "
                                  "is not built: OpenCASCADE was not found.");
#endif
#ifdef RINGFOCUS_HAVE_SEARCH
    add_search_command(app, context);
#else
    app.footer(app.get_footer() + "\nThe design search (search) is not part of this build: NLopt "
                                  "(Debian: libnlopt-cxx-dev) was not found when it was built.");
#endif
}

} // namespace ringfocus::cli
