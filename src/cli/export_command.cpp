// ringfocus export: profile files and spline-reflector object files of both reflectors,
// the files the dialogue writes after its " Ticra output ...? " and " CHAMP ...? "
// questions.
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "cli/commands.hpp"
#include "cli/options.hpp"
#include "cli/parts.hpp"
#include "io/disk_files.hpp"
#include "ringfocus/analysis/warnings.hpp"
#include "ringfocus/export/export.hpp"
#include "ringfocus/records/reports.hpp"

namespace ringfocus::cli {
namespace {

// One kind of file, in the order the dialogue offers them.
struct FileKind {
    // The name gives both flags of a kind: --NAME for the file and --NAME-points for its own
    // diameters.
    const char *name; // of the file's flag, and its kind in the output
    Reflector reflector;
    bool object; // a spline-reflector object file, else a profile file
    const char *help;
};
// Index i of this array matches ExportCommand::files[i]. Files are requested, opened, written and
// reported in this order.
constexpr std::array<FileKind, 4> file_kinds{{
    {"sub-profile", Reflector::Sub, false, "profile file of the subreflector"},
    {"sub-object", Reflector::Sub, true, "spline-reflector object file of the subreflector"},
    {"main-profile", Reflector::Main, false, "profile file of the main reflector"},
    {"main-object", Reflector::Main, true, "spline-reflector object file of the main reflector"},
}};

// Raw text of a kind's two flags; an empty name means that file was not asked for.
struct FileOptions {
    std::string name;
    std::string points;
};

struct ExportCommand {
    DesignOptions design;
    std::array<FileOptions, file_kinds.size()> files;
    std::string points;
    std::string unit;
    OutputOptions output;
};

// A file to write, read from its flags.
struct FileRequest {
    const FileKind *kind;
    std::string name;
    DiameterSeries points;
};

// A file's own -points flag takes precedence over --points. Example: --sub-profile a.txt with
// --points 1:10:5 and no --sub-profile-points takes its diameters from --points. A file with
// neither flag is refused.
std::vector<FileRequest> file_requests(const ExportCommand &o) {
    std::vector<FileRequest> out;
    for (std::size_t i = 0; i < file_kinds.size(); ++i) {
        const FileKind &kind = file_kinds[i];
        const FileOptions &file = o.files[i];
        if (file.name.empty()) continue;
        const std::string flag = std::string("--") + kind.name;
        const std::string points_flag = flag + "-points";
        const bool own_points = !file.points.empty();
        if (!own_points && o.points.empty())
            throw UsageError(
                usage_message(flag, file.name, "needs " + points_flag + " or --points"));
        // A profile file writes its count in four digits.
        const std::int32_t most = kind.object ? max_points : max_profile_points;
        const PointsOption points = own_points ? parse_points(points_flag, file.points, most)
                                               : parse_points("--points", o.points, most);
        DiameterSeries series{points.start, points.stop, 0.0F, points.count};
        set_point_step(series);
        out.push_back(FileRequest{&kind, file.name, series});
    }
    // A -points flag without its file is refused only after every given file has passed the checks
    // of the first loop.
    for (std::size_t i = 0; i < file_kinds.size(); ++i) {
        if (o.files[i].name.empty() && !o.files[i].points.empty())
            throw UsageError(
                usage_message(std::string("--") + file_kinds[i].name + "-points", o.files[i].points,
                              std::string("is given without --") + file_kinds[i].name));
    }
    // Giving no file at all is a usage error.
    if (out.empty())
        throw UsageError("give at least one of --sub-profile, --sub-object, --main-profile and "
                         "--main-object");
    return out;
}

// Every file is checked before any is opened (opening makes a file): its folder exists and
// takes files, and it is no folder itself. Deliberately not through the command's file
// system: a file system in memory has every folder.
void check_place(const FileSystem &files, const std::string &name) {
    // Only a real disk is checked.
    if (dynamic_cast<const DiskFileSystem *>(&files) == nullptr) return;
    std::error_code error;
    const std::filesystem::path path(name);
    // The error_code overload does not throw: a path that does not exist is not a folder, and the
    // check goes on.
    if (std::filesystem::is_directory(path, error))
        throw RunAbort("cannot open file \"" + name + "\": it is a folder");
    // A bare name such as "out.txt" has no parent, so the current folder is checked for write and
    // search permission.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        throw RunAbort("cannot open file \"" + name + "\": " + std::strerror(errno));
}

// A usage error in the design options, the file flags or the unit is raised before the design is
// solved and before any file is opened.
void run(const ExportCommand &options, const CommandContext &context) {
    const DesignInput design_given = design_input(options.design);
    const std::vector<FileRequest> files = file_requests(options);
    bool any_object = false;
    for (const FileRequest &file : files) any_object = any_object || file.kind->object;
    LengthUnit unit = LengthUnit::Inch;
    // --unit is required when any object file is asked for and refused when none is; the unit is
    // passed only to object_file_records.
    if (any_object) {
        if (options.unit.empty()) throw UsageError("--unit is required for an object file");
        unit = parse_length_unit(options.unit);
    } else if (!options.unit.empty()) {
        throw UsageError(usage_message("--unit", options.unit, "belongs to an object file"));
    }
    const SolvedDesign solved = solve_design(design_given);
    require_edge_angles_below_90(solved.design);

    // Every file opens before anything is written, and none opens before all can.
    for (const FileRequest &file : files) check_place(context.files(), file.name);
    // opened[i] is the file for files[i].
    std::vector<RecordFile> opened;
    for (const FileRequest &file : files) opened.emplace_back(context.files().open(file.name));
    CommandOutput output = context.open_output(options.output);
    design_records(output, solved);
    const std::vector<std::string> warnings = put_design(output, solved);
    nlohmann::json written = nlohmann::json::array();
    if (output.format() == Format::Csv) output.begin_table("files", {"kind", "file", "points"});
    for (std::size_t i = 0; i < files.size(); ++i) {
        const FileRequest &file = files[i];
        RecordFile &target = opened[i];
        // Each line a writer produces goes to its file as one record.
        const RecordSink sink = [&target](const std::string &line) {
            target.put(Records{{line}, false});
        };
        if (file.kind->object) {
            object_file_records(file.kind->reflector, solved, file.points, unit, sink);
        } else {
            profile_file_records(file.kind->reflector, solved, file.points, sink);
        }
        // Each file is flushed before its line is reported.
        target.flush();
        const std::string count = std::to_string(file.points.count);
        output.text_records(Records{
            {" " + std::string(file.kind->help) + ": " + file.name + ", " + count + " points"},
            false});
        // Each JSON entry gives the file's kind, name and point count; the list goes into the head
        // under "files".
        written.push_back(
            {{"kind", file.kind->name}, {"file", file.name}, {"points", file.points.count}});
        output.csv_line({file.kind->name, file.name, count});
    }
    if (output.format() == Format::Json) output.head()["files"] = written;
    output.finish(warnings);
}

} // namespace

void add_export_command(CLI::App &app, CommandContext &context) {
    auto options = std::make_shared<ExportCommand>();
    CLI::App *command = app.add_subcommand(
        "export", "profile and spline-reflector object files of both reflectors");
    add_design_options(command, options->design);
    // Example: the main-object entry adds --main-object and --main-object-points.
    for (std::size_t i = 0; i < file_kinds.size(); ++i) {
        const FileKind &kind = file_kinds[i];
        const std::string flag = std::string("--") + kind.name;
        command->add_option(flag, options->files[i].name, std::string("write the ") + kind.help)
            ->type_name("FILE");
        command
            ->add_option(flag + "-points", options->files[i].points,
                         "its diameters: START:STOP and the number of points (else --points)")
            ->type_name("START:STOP:COUNT");
    }
    command
        ->add_option("--points", options->points,
                     "diameters of every file without its own -points flag")
        ->type_name("START:STOP:COUNT");
    command->add_option("--unit", options->unit, "length unit of the object files")
        ->type_name("in|ft|mm|m");
    add_output_options(command, options->output);
    // The action holds context by reference, so the context must outlive the parse and the run.
    context.on_run(command, [options, &context] { run(*options, context); });
}

} // namespace ringfocus::cli
