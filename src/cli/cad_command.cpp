// ringfocus cad: both reflectors as STEP solids (or surfaces), STL meshes and DXF profiles,
// through the CAD library (src/cad/occt/write_cad.hpp). Built only with OpenCASCADE.
#include <memory>
#include <string>

#include "cli/commands.hpp"
#include "cli/options.hpp"
#include "cli/parts.hpp"
#include "ringfocus/analysis/warnings.hpp"
#include "ringfocus/cad/occt/write_cad.hpp"

namespace ringfocus::cli {
namespace {

struct CadCommand {
    DesignOptions design;
    std::string unit;
    std::string prefix;
    std::string formats = "step,stl,dxf";
    std::string thickness;
    std::string tolerance;
    OutputOptions output;
};

// The flag and the text given for what a refusal names.
struct Given {
    const char *flag;
    const std::string *text;
};

Given given(const CadCommand &o, cad::CadSubject subject) {
    switch (subject) {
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

UsageError usage_error(const CadCommand &o, const cad::CadRefusal &refusal) {
    const Given g = given(o, refusal.subject());
    if (g.flag == nullptr) return UsageError(refusal.what());
    return UsageError(usage_message(g.flag, *g.text, refusal.what()));
}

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

void run(const CadCommand &o, const CommandContext &context) {
    const DesignInput input = design_input(o.design);
    cad::CadOptions options;
    options.prefix = o.prefix;
    try {
        options.unit = parse_length_unit(o.unit);
        options.formats = cad::parse_formats(o.formats);
        if (!o.thickness.empty()) options.thickness = parse_number("--thickness", o.thickness);
        if (!o.tolerance.empty()) options.tolerance = parse_number("--tolerance", o.tolerance);
        cad::check_options(options);
    } catch (const cad::CadRefusal &refusal) {
        throw usage_error(o, refusal);
    }
    const SolvedDesign solved = solve_design(input);
    require_edge_angles_below_90(solved.design);
    cad::CadReport report;
    try {
        report = cad::write_cad(solved.design, options);
    } catch (const cad::CadRefusal &refusal) {
        throw usage_error(o, refusal);
    }

    CommandOutput output = context.open_output(o.output);
    design_records(output, solved);
    const std::vector<std::string> warnings = put_design(output, solved);
    const std::string unit(unit_name(options.unit));
    output.text_records(
        Records{{" CAD files in " + std::string(unit_words(options.unit)) + ", within " +
                 cad::length_text(report.tolerance) + " of the surfaces" +
                 (report.thickness > 0 ? ", shells " + cad::length_text(report.thickness) + " thick"
                                       : ", surfaces only")},
                false});
    nlohmann::json written = nlohmann::json::array();
    if (output.format() == Format::Csv) {
        output.begin_table("files", {"reflector", "format", "file", "triangles"});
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
        output.text_records(Records{{line}, false});
        nlohmann::json entry{{"reflector", file.part == cad::Part::Subreflector ? "sub" : "main"},
                             {"format", format},
                             {"file", file.path.string()}};
        if (file.format == cad::CadFormat::Stl) entry["triangles"] = file.triangles;
        written.push_back(entry);
        output.csv_line({file.part == cad::Part::Subreflector ? "sub" : "main", format,
                         file.path.string(), std::to_string(file.triangles)});
    }
    if (output.format() == Format::Json) {
        output.head()["cad"] = {{"unit", unit},
                                {"tolerance", report.tolerance},
                                {"thickness", report.thickness},
                                {"files", written}};
    }
    output.finish(warnings);
}

} // namespace

void add_cad_command(CLI::App &app, CommandContext &context) {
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
                     "(default 1e-6 of the main diameter)")
        ->type_name("TOL");
    add_output_options(command, options->output);
    context.on_run(command, [options, &context] { run(*options, context); });
}

} // namespace ringfocus::cli
