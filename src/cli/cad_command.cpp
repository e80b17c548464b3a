// ringfocus cad: both reflectors as STEP solids (or surfaces), STL meshes and DXF profiles,
// through the CAD library (ringfocus/cad/write_cad.hpp). Built only with OpenCASCADE.
#include <signal.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include "cli/commands.hpp"
#include "cli/options.hpp"
#include "cli/parts.hpp"
#include "ringfocus/analysis/warnings.hpp"
#include "ringfocus/cad/output_files.hpp"
#include "ringfocus/cad/write_cad.hpp"

namespace ringfocus::cli {
namespace {

// The options as CLI11 stores them. The numbers and the unit stay as text until run reads them, so
// an empty thickness or tolerance means the flag was not given, and a refusal can quote exactly
// what was typed.
struct CadCommand {
    DesignOptions design;
    std::string unit;
    std::string prefix;
    std::string formats = "step,stl,dxf";
    std::string thickness;
    std::string tolerance;
    bool large_mesh = false;
    OutputOptions output;
};

// The flag and the text given for what a refusal names.
struct Given {
    const char *flag;
    // Points into the CadCommand it was made from, so a Given must not outlive those options.
    const std::string *text;
};

// Maps the subject of a refusal to the flag and text that caused it. A refusal about the design
// itself has no flag, so both pointers come back null.
Given given(const CadCommand &o, cad::CadSubject subject) {
    switch (subject) {
    case cad::CadSubject::Unit:
        return {"--unit", &o.unit};
    case cad::CadSubject::Formats:
        return {"--formats", &o.formats};
    case cad::CadSubject::Thickness:
        return {"--thickness", &o.thickness};
    case cad::CadSubject::Tolerance:
        return {"--tolerance", &o.tolerance};
    case cad::CadSubject::Prefix:
        return {"--out", &o.prefix};
    case cad::CadSubject::Design:
        break;
    }
    return {nullptr, nullptr};
}

// Example: a unit refusal with --unit cm gives usage_message("--unit", "cm", reason). A Design
// refusal, or any subject given() does not map, keeps only the refusal's own message.
UsageError usage_error(const CadCommand &o, const cad::CadRefusal &refusal) {
    const Given g = given(o, refusal.subject());
    if (g.flag == nullptr) return UsageError(refusal.what());
    return UsageError(usage_message(g.flag, *g.text, refusal.what()));
}

// While the files are written, an interrupt, a termination or a hang-up removes the run's
// unfinished files before it ends the program as it would have.
void remove_and_end(int signal_number) {
    // The handler is reset to SIG_DFL before the signal is raised again, so the second delivery
    // ends the process instead of re-entering this function.
    cad::remove_unfinished_files();
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

// While an object of this class lives, SIGINT, SIGTERM and SIGHUP run remove_and_end, and its
// destructor puts back whatever handlers were there before. It cannot be copied, so exactly one
// object restores the saved actions.
class RemoveOnSignals {
  public:
    RemoveOnSignals() {
        // With the struct zeroed, no flags are set, and the empty mask blocks no other signal
        // while the handler runs.
        struct sigaction action {};
        action.sa_handler = remove_and_end;
        sigemptyset(&action.sa_mask);
        // saved_[i] receives the action that was in force for signals[i], which is what the
        // destructor restores.
        for (std::size_t i = 0; i < signals.size(); ++i)
            ::sigaction(signals[i], &action, &saved_[i]);
    }
    ~RemoveOnSignals() {
        for (std::size_t i = 0; i < signals.size(); ++i)
            ::sigaction(signals[i], &saved_[i], nullptr);
    }
    RemoveOnSignals(const RemoveOnSignals &) = delete;
    RemoveOnSignals &operator=(const RemoveOnSignals &) = delete;

  private:
    // The size 3 must match saved_; the two arrays are walked with the same index.
    static constexpr std::array<int, 3> signals{SIGINT, SIGTERM, SIGHUP};
    std::array<struct sigaction, 3> saved_{};
};

// A number as typed: the text read in double precision, once the program's own rule for a
// number has taken it (which also takes a Fortran exponent, 1D-3).
double typed_number(const char *flag, const std::string &text) {
    // The returned value is discarded: the program's number rule only vets the text. The value
    // actually used is read again below in double precision.
    static_cast<void>(parse_number(flag, text));
    std::string c_form = text;
    // Both letter cases become 'e' so strtod reads a Fortran exponent. Example: "2.5D-2" becomes
    // "2.5e-2", which gives 0.025.
    std::replace(c_form.begin(), c_form.end(), 'D', 'e');
    std::replace(c_form.begin(), c_form.end(), 'd', 'e');
    return std::strtod(c_form.c_str(), nullptr);
}

// The file kind as worded in the text report. The empty string is reached only for a value outside
// the three formats.
const char *kind_text(cad::CadFormat format) {
    switch (format) {
    case cad::CadFormat::Step:
        return "STEP model";
    case cad::CadFormat::Stl:
        return "STL mesh";
    case cad::CadFormat::Dxf:
        return "DXF profile";
    }
    return "";
}

// All options are parsed and checked before the design is solved. The output is opened only after
// write_cad returns, so a refused option or a refusal during writing leaves standard output empty,
// and each refusal is turned into a usage error naming its flag.
void run(const CadCommand &o, const CommandContext &context) {
    const DesignInput input = design_input(o.design);
    cad::CadOptions options;
    options.prefix = o.prefix;
    try {
        options.unit = parse_length_unit(o.unit);
        options.formats = cad::parse_formats(o.formats);
        if (!o.thickness.empty()) options.thickness = typed_number("--thickness", o.thickness);
        if (!o.tolerance.empty()) options.tolerance = typed_number("--tolerance", o.tolerance);
        options.large_mesh = o.large_mesh;
        cad::check_options(options);
    } catch (const cad::CadRefusal &refusal) {
        throw usage_error(o, refusal);
    }
    const SolvedDesign solved = solve_design(input);
    // Both checks run before any CAD file is written.
    require_edge_angles_below_90(solved.design);
    cad::CadReport report;
    try {
        // The signal handlers are in place only for this block. They are installed just before
        // write_cad and restored when it returns or throws.
        const RemoveOnSignals cleanup;
        report = cad::write_cad(solved.design, options);
    } catch (const cad::CadRefusal &refusal) {
        throw usage_error(o, refusal);
    }

    CommandOutput output = context.open_output(o.output);
    design_records(output, solved);
    const std::vector<std::string> warnings = put_design(output, solved);
    const std::string unit(unit_name(options.unit));
    // Example: a report thickness of 0 prints ", surfaces only"; any positive thickness prints its
    // value as the shell thickness.
    output.text_records(
        Records{{" CAD files in " + std::string(unit_words(options.unit)) + ", within " +
                 cad::length_text(report.tolerance) + " of the surfaces" +
                 (report.thickness > 0 ? ", shells " + cad::length_text(report.thickness) + " thick"
                                       : ", surfaces only")},
                false});
    nlohmann::json written = nlohmann::json::array();
    if (output.format() == Format::Csv) {
        // The CSV table always has a triangles column and fills it for every file, while the text
        // and JSON forms give triangles only for STL files.
        output.begin_table("files", {"reflector", "format", "file", "triangles", "bytes"});
    }
    for (const cad::CadFile &file : report.files) {
        const std::string reflector =
            file.part == cad::Part::Subreflector ? "subreflector" : "main reflector";
        const std::string format(cad::format_extension(file.format));
        std::string line = " " + std::string(kind_text(file.format)) + " of the " + reflector +
                           ": " + file.path.string();
        if (file.format == cad::CadFormat::Stl) {
            line += ", " + std::to_string(file.triangles) + " triangles";
        }
        line += ", " + std::to_string(file.bytes) + " bytes";
        output.text_records(Records{{line}, false});
        // JSON names the reflectors "sub" and "main", where the text form uses the full words.
        nlohmann::json entry{{"reflector", file.part == cad::Part::Subreflector ? "sub" : "main"},
                             {"format", format},
                             {"file", file.path.string()}};
        if (file.format == cad::CadFormat::Stl) entry["triangles"] = file.triangles;
        entry["bytes"] = file.bytes;
        written.push_back(entry);
        output.csv_line({file.part == cad::Part::Subreflector ? "sub" : "main", format,
                         file.path.string(), std::to_string(file.triangles),
                         std::to_string(file.bytes)});
    }
    if (output.format() == Format::Json) {
        // Only JSON output collects the files under "cad", together with the tolerance and
        // thickness the report says were used.
        output.head()["cad"] = {{"unit", unit},
                                {"tolerance", report.tolerance},
                                {"thickness", report.thickness},
                                {"files", written}};
    }
    // The warnings are those put_design returned for the solved design.
    output.finish(warnings);
}

} // namespace

void add_cad_command(CLI::App &app, CommandContext &context) {
    // The options live in a shared_ptr because CLI11 writes into its members during parsing and
    // the stored action reads them later, after this function has returned.
    auto options = std::make_shared<CadCommand>();
    CLI::App *command =
        app.add_subcommand("cad", "both reflectors as STEP solids, STL meshes and DXF profiles");
    add_design_options(command, options->design);
    command->add_option("--unit", options->unit, "length unit of the design, declared in the files")
        ->type_name("in|ft|mm|m")
        ->required();
    command
        ->add_option("--out", options->prefix,
                     "writes PREFIX-sub.step, PREFIX-main.step, PREFIX-sub.stl, ...")
        ->type_name("PREFIX")
        ->required();
    command->add_option("--formats", options->formats, "the files to write (default step,stl,dxf)")
        ->type_name("step,stl,dxf");
    command
        ->add_option("--thickness", options->thickness,
                     "each reflector a solid shell this thick behind its reflecting surface "
                     "(default: the surfaces alone)")
        ->type_name("T");
    command
        ->add_option("--tolerance", options->tolerance,
                     "largest distance of any surface point from the exact surface "
                     "(default 0.01 mm in the design's unit)")
        ->type_name("TOL");
    command->add_flag("--large-mesh", options->large_mesh,
                      "allows an STL mesh of up to 20,000,000 triangles (about 1 GB); without it "
                      "a mesh of over 2,000,000 (about 100 MB) is refused");
    add_output_options(command, options->output);
    // The action holds context by reference, so the context must outlive the parse and the run.
    context.on_run(command, [options, &context] { run(*options, context); });
}

} // namespace ringfocus::cli
