// The batch commands: each is a subcommand of the program with its options, and an action
// that computes through the library and prints. One file per command,
// <name>_command.cpp, defines add_<name>_command; add_commands calls them all.
#pragma once

#include <functional>
#include <map>
#include <ostream>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/output.hpp"
#include "io/streams.hpp"

namespace ringfocus::cli {

// --format and --listing, on every command.
struct OutputOptions {
    Format format = Format::Text;
    std::string listing_name;
};
void add_output_options(CLI::App *command, OutputOptions &options);

// What the commands share: the streams and files of the run, and the action of each
// command, run once the arguments have been read and the command is known.
class CommandContext {
  public:
    CommandContext(std::ostream &out, std::ostream &err, FileSystem &files)
        : out_(&out), err_(&err), files_(&files) {}

    [[nodiscard]] FileSystem &files() const { return *files_; }

    // Registers what `command` does. The action reads its options (throwing UsageError for
    // a bad value) before it writes anything.
    void on_run(const CLI::App *command, std::function<void()> action) {
        actions_[command] = std::move(action);
    }
    // The action of the command chosen; nullptr when it has none.
    [[nodiscard]] const std::function<void()> *action(const CLI::App *command) const {
        const auto it = actions_.find(command);
        return it == actions_.end() ? nullptr : &it->second;
    }

    // The output of a command, with its listing file opened when one is asked for.
    [[nodiscard]] CommandOutput open_output(const OutputOptions &options) const;

  private:
    std::ostream *out_;
    std::ostream *err_;
    FileSystem *files_;
    std::map<const CLI::App *, std::function<void()>> actions_;
};

void add_design_command(CLI::App &app, CommandContext &context);
void add_machining_command(CLI::App &app, CommandContext &context);
void add_feed_command(CLI::App &app, CommandContext &context);
void add_pattern_command(CLI::App &app, CommandContext &context);
void add_sweep_command(CLI::App &app, CommandContext &context);
void add_export_command(CLI::App &app, CommandContext &context);
void add_po_command(CLI::App &app, CommandContext &context);
void add_shape_command(CLI::App &app, CommandContext &context);
#ifdef RINGFOCUS_HAVE_CAD
void add_cad_command(CLI::App &app, CommandContext &context);
#endif
#ifdef RINGFOCUS_HAVE_SEARCH
void add_search_command(CLI::App &app, CommandContext &context);
#endif

// Every command, in the order --help lists them; without the CAD library the help's footer
// says that the cad command is absent.
void add_commands(CLI::App &app, CommandContext &context);

} // namespace ringfocus::cli
