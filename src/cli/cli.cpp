#include "cli/cli.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/commands.hpp"
#include "cli/options.hpp"
#include "cli/refusals.hpp"
#include "io/disk_files.hpp"
#include "io/quoting.hpp"
#include "ringfocus/common/error.hpp"

namespace ringfocus {
namespace {

constexpr std::string_view program_name = "ringfocus";

// A usage error is one line, "ringfocus[ COMMAND]: MESSAGE": any line break of a message
// becomes a blank.
void report_usage_error(std::ostream &err, std::string message, std::string_view command = {}) {
    std::replace(message.begin(), message.end(), '\n', ' ');
    while (!message.empty() && message.back() == ' ') message.pop_back();
    err << program_name << (command.empty() ? "" : " ") << command << ": " << message << '\n';
    err.flush();
}

void write_help(std::ostream &out, const std::string &help) {
    out << help;
    if (!help.empty() && help.back() != '\n') out << '\n';
    out.flush();
}

// A run that failed on the way (a file that cannot be written, a failure of the library):
// one line, exit status 1.
int report_failure(std::ostream &out, std::ostream &err, std::string_view what) {
    out.flush();
    err << program_name << ": " << escaped(what) << '\n';
    err.flush();
    return 1;
}

// Edits (insertions, deletions, substitutions) from one word to another.
std::size_t edit_distance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] =
                std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0U : 1U)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// What is wrong with the flags of a command before they are read: a flag the command does
// not have (named with the closest one it has), and a flag that takes a value followed by
// another flag instead ("--out --formats=dxf" must not write files named "--formats=dxf").
// A value starting with one dash (-10) is a value.
std::optional<std::string> flag_fault(const CLI::App &command,
                                      std::span<const std::string_view> args) {
    const auto options = command.get_options();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--") break;
        if (!arg.starts_with("--")) continue;
        const std::string name(arg.substr(0, arg.find('=')));
        const CLI::Option *option = nullptr;
        for (const CLI::Option *candidate : options)
            if (candidate->check_lname(name.substr(2))) option = candidate;
        if (option == nullptr) {
            std::string closest;
            std::size_t best = 0;
            for (const CLI::Option *candidate : options)
                for (const std::string &known : candidate->get_lnames()) {
                    const std::size_t d = edit_distance(name.substr(2), known);
                    if (closest.empty() || d < best) {
                        closest = "--" + known;
                        best = d;
                    }
                }
            std::string message = escaped(name) + " is no flag of this command";
            if (!closest.empty() && best <= std::max<std::size_t>(2, name.size() / 3))
                message += " (did you mean " + closest + "?)";
            return message;
        }
        const bool takes_value = option->get_expected_min() > 0 && option->get_type_size() > 0;
        if (takes_value && name.size() == arg.size()) {
            if (i + 1 == args.size()) continue; // CLI11 reports the missing value
            if (args[i + 1].starts_with("--"))
                return name + " needs a value, and \"" + escaped(args[i + 1]) +
                       "\" is a flag (write " + name + "=VALUE for a value that starts with --)";
            ++i;
        }
    }
    return std::nullopt;
}

int run_command_line(std::span<const std::string_view> args, std::ostream &out, std::ostream &err,
                     FileSystem &files) {
    CLI::App app("Designs displaced-axis (\"ring-focus\") dual-reflector antennas. Without "
                 "arguments it asks its questions on the console; with a command it computes "
                 "and prints.",
                 std::string(program_name));
    app.set_version_flag("--version", std::string(program_name) + " " RINGFOCUS_VERSION);
    app.require_subcommand(1);
    cli::CommandContext context(out, err, files);
    cli::add_commands(app, context);
    // After the commands, which would inherit it.
    app.footer("Run 'ringfocus COMMAND --help' for the options of a command.");

    // A first argument that is no flag names the command.
    if (!args.empty() && !args.front().starts_with('-')) {
        const auto commands = app.get_subcommands([](const CLI::App *) { return true; });
        const bool known = std::any_of(commands.begin(), commands.end(), [&](const CLI::App *c) {
            return c->check_name(std::string(args.front()));
        });
        if (!known) {
            report_usage_error(err, "\"" + std::string(args.front()) +
                                        "\" is no command (see ringfocus --help)");
            return 2;
        }
        const CLI::App *command = app.get_subcommand(std::string(args.front()));
        if (const auto fault = flag_fault(*command, args.subspan(1))) {
            report_usage_error(err, *fault, command->get_name());
            return 2;
        }
    }
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp &) {
        write_help(out, app.help());
        return 0;
    } catch (const CLI::CallForAllHelp &) {
        write_help(out, app.help("", CLI::AppFormatMode::All));
        return 0;
    } catch (const CLI::CallForVersion &version) {
        out << version.what() << '\n';
        out.flush();
        return 0;
    } catch (const CLI::ParseError &error) {
        report_usage_error(err, error.what());
        return 2;
    }

    const CLI::App *command = app.get_subcommands().front();
    const std::function<void()> *action = context.action(command);
    try {
        if (action != nullptr) (*action)();
        return 0;
    } catch (const cli::UsageError &error) {
        report_usage_error(err, error.what(), command->get_name());
        return 2;
    } catch (const InputError &error) {
        // The library refused an input: the one translation of its field into a flag.
        report_usage_error(err, cli::refusal_message(*command, error), command->get_name());
        return 2;
    }
}

// Everything a run printed reaches standard output, or the run fails: a full disk, a
// device that refuses (> /dev/full) or a closed pipe ends it with one line and status 1.
int checked_output(int status, std::ostream &out, std::ostream &err) {
    errno = 0;
    out.flush();
    if (out) return status;
    // The system's reason when this flush failed; an earlier failed write left none.
    const int reason = errno;
    out.clear();
    std::string what = "cannot write standard output";
    if (reason != 0) what += std::string(": ") + std::strerror(reason);
    return report_failure(out, err, what);
}

} // namespace

int run_cli(std::span<const std::string_view> args, std::ostream &out, std::ostream &err,
            FileSystem &files) {
    // Whatever else ends a command ends it with one line and status 1: no input aborts the
    // program.
    try {
        return checked_output(run_command_line(args, out, err, files), out, err);
    } catch (const RunAbort &abort) {
        return report_failure(out, err, abort.what());
    } catch (const std::bad_alloc &) {
        return report_failure(out, err, "out of memory");
    } catch (const std::exception &error) {
        return report_failure(out, err, error.what());
    } catch (...) {
        return report_failure(out, err, "an unknown failure");
    }
}

int run_cli(int argc, const char *const *argv, std::ostream &out, std::ostream &err) {
    const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
    DiskFileSystem files;
    return run_cli(args, out, err, files);
}

} // namespace ringfocus
