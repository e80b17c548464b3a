// ringfocus shape: a shaped ring-focus dual reflector synthesised for the aperture
// distribution asked for, its meridians as tables, and the figures of its geometric optics.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.hpp"
#include "cli/options.hpp"
#include "cli/parts.hpp"
#include "ringfocus/export/shaped_files.hpp"
#include "ringfocus/shaping/synthesis.hpp"
#include "ringfocus/shaping/tradeoff.hpp"

namespace ringfocus::cli {
namespace {

// Flag texts as typed. `target`, `rows` and `profile_points` start with their defaults, which are
// parsed like typed values. The three design dimensions are not marked required with CLI11; run
// checks them instead.
struct ShapeCommand {
    std::string diameter, sub_diameter, feed_angle;
    FeedOptions feed;
    std::string target = "uniform";
    std::string focal_length, feed_height;
    std::string rows = "51";
    std::string tradeoff;
    std::string machining; // sub or main
    std::string sub_profile, main_profile;
    std::string profile_points = "101";
    OutputOptions output;
};

// Rows of each table: at least the two ends, at most this many.
constexpr std::int32_t most_rows = 10001;

// The shortest text that reads back as the same double.
std::string shortest(double value) {
    // std::to_chars with no format gives the shortest text that reads back to the same double, and
    // 32 characters hold any double written this way.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

// {"rows": [{r, z, slope, curvature}, ...]}, with radius written as r and height as z.
nlohmann::json meridian_json(const std::vector<shaping::MeridianRow> &table) {
    nlohmann::json rows = nlohmann::json::array();
    for (const shaping::MeridianRow &row : table)
        rows.push_back({{"r", row.radius},
                        {"z", row.height},
                        {"slope", row.slope},
                        {"curvature", row.curvature}});
    return {{"rows", std::move(rows)}};
}

// Formats up to four doubles into one line. Callers pass 0 for values their layout does not use,
// and printf ignores the extra arguments. A line longer than 127 characters is cut.
std::string line(const char *layout, double a, double b, double c, double d) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, layout, a, b, c, d);
    return buffer;
}

shaping::ApertureTarget read_target(const std::string &text) {
    // Named targets are tried first, so a file whose name parses as a target is never read.
    if (std::optional<shaping::ApertureTarget> named = shaping::named_target(text)) return *named;
    // Binary mode hands the file's bytes to table_target unchanged.
    std::ifstream in(text, std::ios::binary);
    if (!in)
        throw UsageError(usage_message("--target", text,
                                       "is neither uniform, taper:EDGE_DB[:FORM] nor a "
                                       "readable file"));
    std::ostringstream contents;
    contents << in.rdbuf();
    return shaping::table_target(contents.str());
}

// The trade-off: the edge taper swept as START:STOP:STEP in dB, the taper's form that of
// --target when it names a taper (parabolic otherwise).
void run_tradeoff(const ShapeCommand &options, const shaping::ShapingRequest &request,
                  const CommandContext &context) {
    std::vector<std::string> parts;
    std::size_t begin = 0;
    // Splits on every colon: "3:15:1" gives {"3", "15", "1"}, while "3:15" gives two parts and
    // "1:2:3:4" gives four, and both are refused.
    for (std::size_t colon; (colon = options.tradeoff.find(':', begin)) != std::string::npos;
         begin = colon + 1)
        parts.push_back(options.tradeoff.substr(begin, colon - begin));
    parts.push_back(options.tradeoff.substr(begin));
    if (parts.size() != 3)
        throw UsageError(usage_message("--tradeoff", options.tradeoff, "is not START:STOP:STEP"));
    // All three parts are refused under --tradeoff, and edge_levels turns them into the list of
    // edge tapers.
    const std::vector<double> levels = shaping::edge_levels(parse_number("--tradeoff", parts[0]),
                                                            parse_number("--tradeoff", parts[1]),
                                                            parse_number("--tradeoff", parts[2]));
    // A taper target gives its own form; uniform and file targets fall back to parabolic on a
    // pedestal.
    const shaping::TaperForm form = request.target.kind == shaping::ApertureTarget::Kind::Taper
                                        ? request.target.form
                                        : shaping::TaperForm::ParabolicOnPedestal;
    const std::vector<shaping::TradeoffRow> rows =
        shaping::edge_taper_tradeoff(request, form, levels);

    CommandOutput output = context.open_output(options.output);
    const auto text = [&output](const std::string &s) {
        // Each line is rendered under the layout "A" plus its length, for example "A12" for a
        // 12-character line.
        output.records(render("A" + std::to_string(s.size()), {s}));
    };
    text(form == shaping::TaperForm::Gaussian ? " Shaped design against the Gaussian edge taper"
                                              : " Shaped design against the parabolic edge taper");
    text("   Edge dB  Efficiency  Effic. dB  Spillover dB   Taper dB  Sidelobe dB  Sidelobe u");
    for (const shaping::TradeoffRow &row : rows) {
        char buffer[160];
        // The widths add up to 83 characters, inside the 160-character buffer.
        std::snprintf(buffer, sizeof buffer, "%10.3f%12.5f%11.4f%14.4f%11.4f%13.3f%12.4f",
                      row.edge_db, row.efficiency, row.efficiency_db, row.spillover_db,
                      row.taper_db, row.sidelobe_db, row.sidelobe_u);
        text(buffer);
    }
    // JSON adds the rows under "tradeoff" in the head, and CSV adds a header and one line per row
    // in shortest form.
    if (output.format() == Format::Json) {
        nlohmann::json list = nlohmann::json::array();
        for (const shaping::TradeoffRow &row : rows)
            list.push_back({{"edge_db", row.edge_db},
                            {"efficiency", row.efficiency},
                            {"efficiency_db", row.efficiency_db},
                            {"spillover_db", row.spillover_db},
                            {"taper_db", row.taper_db},
                            {"sidelobe_db", row.sidelobe_db},
                            {"sidelobe_u", row.sidelobe_u}});
        output.head()["tradeoff"] = {
            {"form", form == shaping::TaperForm::Gaussian ? "gaussian" : "parabolic"},
            {"rows", std::move(list)}};
    } else if (output.format() == Format::Csv) {
        output.csv_line({"edge_db", "efficiency", "efficiency_db", "spillover_db", "taper_db",
                         "sidelobe_db", "sidelobe_u"});
        for (const shaping::TradeoffRow &row : rows)
            output.csv_line({shortest(row.edge_db), shortest(row.efficiency),
                             shortest(row.efficiency_db), shortest(row.spillover_db),
                             shortest(row.taper_db), shortest(row.sidelobe_db),
                             shortest(row.sidelobe_u)});
    }
    output.finish();
}

void run(const ShapeCommand &options, const CommandContext &context) {
    // The three design dimensions are checked before anything is parsed, so the first missing one
    // is named.
    for (const auto &[flag, value] : {std::pair{"--diameter", &options.diameter},
                                      std::pair{"--sub-diameter", &options.sub_diameter},
                                      std::pair{"--feed-angle", &options.feed_angle}})
        if (value->empty()) throw UsageError(std::string(flag) + " is required");
    if (!options.focal_length.empty() && !options.feed_height.empty())
        throw UsageError("--focal-length and --feed-height exclude each other");
    const FeedRequest feed = feed_request(options.feed);
    shaping::ShapingRequest request;
    request.diameter = parse_number("--diameter", options.diameter);
    request.sub_diameter = parse_number("--sub-diameter", options.sub_diameter);
    request.feed_angle = parse_number("--feed-angle", options.feed_angle);
    request.beamwidth = feed.beamwidth;
    request.level = feed.level;
    const std::int32_t rows = parse_whole_number("--rows", options.rows);
    // 10001 in the message is most_rows.
    if (rows < 2 || rows > most_rows)
        throw UsageError(usage_message("--rows", options.rows, "must be from 2 to 10001"));
    // The target is read before the trade-off branch, so a taper target passes its form to the
    // trade-off.
    request.target = read_target(options.target);
    // The feed where the classical twin of focal length F (default D/3) has it.
    if (!options.feed_height.empty()) {
        request.feed_height = parse_number("--feed-height", options.feed_height);
    } else {
        // With no focal length given, F is D/3: for D = 3, F is 1.
        const double focal_length = options.focal_length.empty()
                                        ? request.diameter / 3
                                        : parse_number("--focal-length", options.focal_length);
        request.feed_height = shaping::classical_feed_height(
            focal_length, request.diameter, request.sub_diameter, request.feed_angle);
    }

    // The trade-off replaces the design: --machining, the profile files and --profile-points are
    // not looked at on this path.
    if (!options.tradeoff.empty()) {
        run_tradeoff(options, request, context);
        return;
    }
    // The default of Sub is used only when --machining is given, since only the machining path
    // reads `machined`.
    Reflector machined = Reflector::Sub;
    if (!options.machining.empty()) {
        if (options.machining != "sub" && options.machining != "main")
            throw UsageError(
                usage_message("--machining", options.machining, "is neither sub nor main"));
        machined = options.machining == "sub" ? Reflector::Sub : Reflector::Main;
    }
    const std::int32_t profile_points =
        parse_whole_number("--profile-points", options.profile_points);
    if (profile_points < 1 || profile_points > max_profile_points)
        throw UsageError(
            usage_message("--profile-points", options.profile_points, "must be from 1 to 9999"));

    const shaping::ShapedDesign design = shaping::synthesise(request);
    // Every file opens before anything is written.
    std::vector<std::pair<Reflector, RecordFile>> files;
    for (const auto &[reflector, name] : {std::pair{Reflector::Sub, &options.sub_profile},
                                          {Reflector::Main, &options.main_profile}})
        if (!name->empty()) files.emplace_back(reflector, RecordFile(context.files().open(*name)));
    // rows is at least 2 here, so the cast keeps its value.
    const auto count = static_cast<std::size_t>(rows);
    const std::vector<shaping::MeridianRow> sub = shaping::meridian_table(design.sub, count);
    const std::vector<shaping::MeridianRow> main = shaping::meridian_table(design.main, count);
    const std::vector<shaping::ApertureSample> aperture = shaping::achieved_aperture(design, count);

    CommandOutput output = context.open_output(options.output);
    const auto text = [&output](const std::string &s) {
        output.records(render("A" + std::to_string(s.size()), {s}));
    };
    text(" Shaped ring-focus dual reflector");
    // Two values for two conversions; the zeros fill the unused arguments.
    text(line("   Feed height          =%14.6f   q =%9.3f", design.request.feed_height,
              design.feed_q, 0, 0));
    text(line("   Spillover (dB)       =%14.4f", design.spillover_db, 0, 0, 0));
    text(line("   Taper (dB)           =%14.4f", design.taper_db, 0, 0, 0));
    text(line("   Path length          =%14.6f   error =%10.3e", design.path_length,
              design.path_error, 0, 0));
    // Each profile file takes one record per line from the writer's callback, and is flushed once
    // its profile is complete.
    for (auto &[reflector, file] : files) {
        RecordFile &target = file;
        const DiameterSeries points = shaped_diameters(reflector, design, profile_points);
        shaped_profile_file_records(reflector, design, points, [&target](const std::string &l) {
            target.put(Records{{l}, false});
        });
        target.flush();
    }
    // Sub is listed before main, in the same order the files were opened.
    for (const auto &[reflector, name] : {std::pair{Reflector::Sub, &options.sub_profile},
                                          {Reflector::Main, &options.main_profile}})
        if (!name->empty())
            text(std::string(reflector == Reflector::Sub ? " Subreflector" : " Main reflector") +
                 " profile file: " + *name + ", " + std::to_string(profile_points) + " points");
    if (!options.machining.empty()) {
        // The machining table samples the chosen reflector at --rows diameters. Afterwards the
        // path finishes and returns, so the meridians and the aperture are not listed.
        const std::vector<ShapedMachiningRow> table =
            shaped_machining_rows(machined, design, shaped_diameters(machined, design, rows));
        text(machined == Reflector::Sub ? " Subreflector machining" : " Main reflector machining");
        text("      Diameter         Depth  Radius of curvature");
        for (const ShapedMachiningRow &row : table)
            text(line("%14.6f%14.6f%21.6f", row.diameter, row.depth, row.radius_of_curvature, 0));
        if (output.format() == Format::Json) {
            nlohmann::json list = nlohmann::json::array();
            for (const ShapedMachiningRow &row : table)
                list.push_back({{"diameter", row.diameter},
                                {"depth", row.depth},
                                {"radius_of_curvature", row.radius_of_curvature}});
            // "reflector" repeats the flag's text, "sub" or "main".
            output.head()["machining"] = {{"reflector", options.machining},
                                          {"rows", std::move(list)}};
        } else if (output.format() == Format::Csv) {
            output.csv_line({"diameter", "depth", "radius_of_curvature"});
            for (const ShapedMachiningRow &row : table)
                output.csv_line({shortest(row.diameter), shortest(row.depth),
                                 shortest(row.radius_of_curvature)});
        }
        output.finish();
        return;
    }
    for (const auto &[title, table] :
         {std::pair{" Subreflector", &sub}, {" Main reflector", &main}}) {
        text(title);
        text("        Radius        Height         Slope     Curvature");
        for (const shaping::MeridianRow &row : *table)
            text(
                line("%14.6f%14.6f%14.6f%14.6f", row.radius, row.height, row.slope, row.curvature));
    }
    text(" Aperture");
    text("        Radius  Amplitude dB");
    for (const shaping::ApertureSample &s : aperture)
        text(line("%14.6f%14.4f", s.radius, s.amplitude_db, 0, 0));

    if (output.format() == Format::Json) {
        nlohmann::json &head = output.head();
        // The feed lies on the axis, at the chosen or derived height.
        head["feed_position"] = {{"r", 0.0}, {"z", design.request.feed_height}};
        head["feed_q"] = design.feed_q;
        head["sub"] = meridian_json(sub);
        head["main"] = meridian_json(main);
        nlohmann::json samples = nlohmann::json::array();
        for (const shaping::ApertureSample &s : aperture)
            samples.push_back({{"r", s.radius}, {"amplitude_db", s.amplitude_db}});
        head["aperture"] = {{"rows", std::move(samples)}};
        head["spillover_db"] = design.spillover_db;
        head["taper_db"] = design.taper_db;
        head["path_length"] = design.path_length;
        head["path_error"] = design.path_error;
    } else if (output.format() == Format::Csv) {
        // CSV writes one table for both meridians, with the part column telling "sub" rows from
        // "main" rows; the aperture samples are not in it.
        output.csv_line({"part", "r", "z", "slope", "curvature"});
        for (const auto &[part, table] : {std::pair{"sub", &sub}, {"main", &main}})
            for (const shaping::MeridianRow &row : *table)
                output.csv_line({part, shortest(row.radius), shortest(row.height),
                                 shortest(row.slope), shortest(row.curvature)});
    }
    output.finish();
}

} // namespace

void add_shape_command(CLI::App &app, CommandContext &context) {
    // The options are shared with the run callback, so they outlive this function while CLI11
    // fills them.
    auto options = std::make_shared<ShapeCommand>();
    CLI::App *command = app.add_subcommand(
        "shape", "a shaped ring-focus dual reflector for the aperture distribution asked for");
    // Not marked required, unlike search's --diameter; run refuses it when missing.
    command->add_option("--diameter", options->diameter, "main reflector diameter D")
        ->type_name("D");
    command->add_option("--sub-diameter", options->sub_diameter, "subreflector diameter Ds")
        ->type_name("DS");
    command
        ->add_option("--feed-angle", options->feed_angle,
                     "the feed's full subtended angle at the subreflector's rim, degrees")
        ->type_name("DEG");
    add_feed_options(command, options->feed);
    command
        ->add_option("--target", options->target,
                     "aperture distribution: uniform (default), taper:EDGE_DB[:parabolic|"
                     ":gaussian], or a file of radius and dB rows")
        ->type_name("TARGET");
    command
        ->add_option("--focal-length", options->focal_length,
                     "the feed where the classical design of this focal length has it "
                     "(default D/3)")
        ->type_name("F");
    command
        ->add_option("--feed-height", options->feed_height,
                     "the feed's height above the main reflector's inner edge")
        ->type_name("H");
    command->add_option("--rows", options->rows, "rows of each table (default 51)")->type_name("N");
    command
        ->add_option("--tradeoff", options->tradeoff,
                     "instead of the design: efficiency, spillover and first sidelobe for edge "
                     "tapers START:STOP:STEP dB (the form of --target's taper, else parabolic)")
        ->type_name("START:STOP:STEP");
    command
        ->add_option("--machining", options->machining,
                     "instead of the meridians: the machining table (depth, radius of "
                     "curvature) of the sub or main reflector at --rows diameters")
        ->type_name("sub|main");
    command
        ->add_option("--sub-profile", options->sub_profile, "write the subreflector's profile file")
        ->type_name("FILE");
    command
        ->add_option("--main-profile", options->main_profile,
                     "write the main reflector's profile file")
        ->type_name("FILE");
    command
        ->add_option("--profile-points", options->profile_points,
                     "points of each profile file (default 101)")
        ->type_name("N");
    add_output_options(command, options->output);
    context.on_run(command, [options, &context] { run(*options, context); });
}

} // namespace ringfocus::cli
