// ringfocus po: the physical-optics analysis of a design and feed, beside its
// geometric-optics figures.
#include <cmath>
#include <memory>
#include <optional>

#include "cli/commands.hpp"
#include "cli/options.hpp"
#include "cli/parts.hpp"
#include "cli/po_system.hpp"
#include "cli/read_offs_output.hpp"
#include "ringfocus/analysis/warnings.hpp"
#include "ringfocus/layout/schema.hpp"
#include "ringfocus/physics/feed_pattern.hpp"
#include "ringfocus/physics/po.hpp"
#include "ringfocus/records/reports.hpp"

namespace ringfocus::cli {
namespace {

// --angle defaults to the full circle in 0.1 degree steps, so an angle series is always present.
// --frequency and --unit have no default and are checked for emptiness in run rather than marked
// required.
struct PoCommand {
    DesignOptions design;
    FeedOptions feed;
    std::string frequency;
    std::string unit;
    std::string angle = "-180:180:0.1";
    std::string feed_pattern;
    PoSystemOptions system;
    OutputOptions output;
};

// JSON has no NaN or infinity, so a non-finite value is written as null.
nlohmann::json number(double value) {
    return std::isfinite(value) ? nlohmann::json(value) : nlohmann::json(nullptr);
}

// A level of a plane's pattern: null for no value, and for a field of zero.
nlohmann::json level(double dbi) {
    // A level at or below physics::zero_field_dbi is treated as a zero field and written as null.
    // A NaN fails the comparison, so it is null too.
    return dbi > physics::zero_field_dbi ? number(dbi) : nlohmann::json(nullptr);
}

// The read-offs of every plane: a summary per plane after the text, a section after the
// CSV table (JSON holds them in each plane). A CSV whose one table is the noise table has no
// pattern to read off.
void put_read_offs(CommandOutput &output, const std::vector<physics::PoPlane> &planes,
                   bool csv_holds_the_pattern) {
    // first is true only for the first plane and is cleared after every plane, including when no
    // CSV section is written.
    bool first = true;
    for (const physics::PoPlane &plane : planes) {
        const std::vector<NamedReadOff> named =
            read_off_quantities(physics::plane_read_offs(plane), PatternAxis::Angle, true);
        // The same phi text appears in the text title and in the CSV leading column, so the two
        // always agree.
        const std::string phi = shortest_double_text(plane.phi_deg);
        output.text_records(read_offs_text(named, "Read-offs, plane phi = " + phi +
                                                      " deg, levels relative to the axis"));
        const std::string_view leading[] = {"phi_deg"};
        const std::string values[] = {phi};
        // When the noise table is asked for, the CSV gets no read-off sections, while the text
        // summaries are still written.
        if (csv_holds_the_pattern) read_offs_csv(output, named, leading, values, first);
        first = false;
    }
}

// The GO pattern's value beside row `i` of a plane (every plane has the pattern's angles).
float go_db(const physics::PoResult &r, std::size_t i) {
    // The GO value is matched by row index, so it lines up with the plane's row only because each
    // plane uses the pattern's angles. at throws if a plane has more rows than the GO pattern.
    return static_cast<float>(r.go.pattern.at(i).db);
}

// The GO pattern as JSON: single-precision values, as the angle pattern's own table writes
// them; a non-finite gain is null and counted among the notes.
nlohmann::json go_pattern_json(const std::vector<physics::GoPatternRow> &pattern,
                               NullNotes &notes) {
    nlohmann::json rows = nlohmann::json::array();
    for (const physics::GoPatternRow &row : pattern) {
        // The cast to float comes before the finiteness test, so the value that is tested is the
        // value that is written.
        const auto db = static_cast<float>(row.db);
        if (!std::isfinite(db)) notes.row_value("go.pattern.gain_dbi");
        rows.push_back({{"angle_deg", json_number(static_cast<float>(row.angle_deg))},
                        {"gain_dbi", json_number(db)}});
    }
    return rows;
}

// Parses every flag and reads any measured feed file, then solves the design and runs physical
// optics, all before open_output. It then writes the design, the PO summary, warnings, planes,
// noise and mask figures, and read-offs, in that order.
void run(const PoCommand &options, const CommandContext &context) {
    const DesignInput design_given = design_input(options.design);
    const FeedRequest feed_given = feed_request(options.feed);
    // Both are required here because physical optics always needs a frequency and a unit, unlike
    // pattern's U-space mode.
    if (options.frequency.empty()) throw UsageError("--frequency is required");
    if (options.unit.empty()) throw UsageError("--unit is required");
    const float frequency = parse_number("--frequency", options.frequency);
    const LengthUnit unit = parse_length_unit(options.unit);
    const SeriesOption angles = parse_series("--angle", options.angle, RowRule::Table);
    physics::FeedChoice feed{feed_given.beamwidth, feed_given.level, std::nullopt};
    // The file is read only when the flag is given. Otherwise measured stays nullopt.
    if (!options.feed_pattern.empty())
        feed.measured = physics::read_feed_table_file(options.feed_pattern);

    physics::PoSettings settings;
    settings.frequency_ghz = frequency;
    settings.unit = unit;
    physics::set_pattern_angles(settings, angles.series);

    // Built before the design is solved, so a noise flag given without --elevation is rejected
    // early.
    const PoSystemRequest system_request = po_system_request(options.system, frequency);

    const SolvedDesign solved = solve_design(design_given);
    require_edge_angles_below_90(solved.design);
    const std::vector<std::string> frequency_notes = frequency_warnings(solved, frequency, unit);
    const physics::PoResult r = physics::physical_optics(solved, feed, settings);
    const PoSystemFigures system_figures = po_system_figures(system_request, r, solved.design.D);
    const physics::PoEfficiency &e = r.efficiency;

    CommandOutput output = context.open_output(options.output);
    design_records(output, solved);
    // Eleven values in the block's field order: PO directivity and gain, the six efficiency terms,
    // then the GO spillover, taper and directivity.
    output.records(
        render(schema::po_block,
               {static_cast<float>(r.directivity_dbi), static_cast<float>(r.gain_dbi),
                static_cast<float>(e.spillover_sub_db), static_cast<float>(e.spillover_main_db),
                static_cast<float>(e.taper_db), static_cast<float>(e.cross_polar_db),
                static_cast<float>(e.diffraction_db), static_cast<float>(e.aperture_db),
                static_cast<float>(r.go.spillover_db), static_cast<float>(r.go.taper_db),
                static_cast<float>(r.go.directivity_db)}));
    std::vector<std::string> warnings = put_design(output, solved);
    // Copied rather than moved, because frequency_notes is const.
    for (const std::string &text : frequency_notes) {
        output.text_records(warning_records("Warning: " + text));
        warnings.push_back(text);
    }
    // Text output only: the listing keeps the records the report reads.
    output.text_records(render("' Power balance (radiated/feed)',F10.4",
                               {static_cast<float>(r.radiated_over_feed_power)}));
    // Warnings from the physical-optics run follow the frequency warnings, as text records and in
    // the warnings list.
    for (const std::string &text : r.warnings) {
        output.text_records(warning_records("Warning: " + text));
        warnings.push_back(text);
    }
    // Only a warning here, with no backward-angles record, whereas pattern writes both.
    if (r.go.backward_rows > 0) warnings.emplace_back(backward_angles_left_out);
    if (output.format() == Format::Json) {
        nlohmann::json &head = output.head();
        head["frequency_ghz"] = output.number("frequency_ghz", frequency);
        head["unit"] = std::string(unit_name(unit));
        head["wavelength"] = number(r.wavelength);
        head["directivity_dbi"] = number(r.directivity_dbi);
        head["gain_dbi"] = number(r.gain_dbi);
        head["power_balance"] = number(r.radiated_over_feed_power);
        head["efficiency"] = {{"spillover_sub_db", number(e.spillover_sub_db)},
                              {"spillover_main_db", number(e.spillover_main_db)},
                              {"taper_db", number(e.taper_db)},
                              {"cross_polar_db", number(e.cross_polar_db)},
                              {"diffraction_db", number(e.diffraction_db)},
                              {"aperture_db", number(e.aperture_db)}};
        head["go"] = {{"spillover_db", number(r.go.spillover_db)},
                      {"taper_db", number(r.go.taper_db)},
                      // With the feed's spillover and taper in it, the figure is a gain.
                      {"gain_dbi", number(r.go.directivity_db)},
                      {"pattern", go_pattern_json(r.go.pattern, output.notes())}};
        nlohmann::json planes = nlohmann::json::array();
        // In JSON, each plane is written both into the listing records and into the head's planes
        // array.
        for (const physics::PoPlane &plane : r.planes) {
            // The listing holds the planes whatever the format.
            output.records(render(schema::po_plane_heading, {static_cast<float>(plane.phi_deg)}));
            nlohmann::json rows = nlohmann::json::array();
            for (std::size_t i = 0; i < plane.rows.size(); ++i) {
                const physics::PoPatternRow &row = plane.rows[i];
                output.records(
                    render(schema::po_row,
                           {static_cast<float>(row.angle_deg), static_cast<float>(row.co_db),
                            static_cast<float>(row.cross_db), go_db(r, i)}));
                rows.push_back({{"angle_deg", number(row.angle_deg)},
                                {"co_db", level(row.co_db)},
                                {"cross_db", level(row.cross_db)}});
            }
            const std::vector<NamedReadOff> named =
                read_off_quantities(physics::plane_read_offs(plane), PatternAxis::Angle, true);
            // The read-offs are nested in each plane here, which is why put_read_offs writes none
            // for JSON.
            planes.push_back({{"phi_deg", plane.phi_deg},
                              {"read_offs", read_offs_json(named)},
                              {"rows", std::move(rows)}});
        }
        head["planes"] = std::move(planes);
        put_po_system_json(output, system_request, system_figures);
    } else {
        // With the noise asked for, CSV's one table is the noise table.
        if (!(output.format() == Format::Csv && system_figures.noise))
            output.begin_table("rows", {"phi_deg", "angle_deg", "co_db", "cross_db", "go_db"});
        for (const physics::PoPlane &plane : r.planes) {
            output.records(render(schema::po_plane_heading, {static_cast<float>(plane.phi_deg)}));
            for (std::size_t i = 0; i < plane.rows.size(); ++i) {
                const physics::PoPatternRow &row = plane.rows[i];
                // phi leads the CSV row. The listing row drops it, since po_plane_heading already
                // carries it.
                const float values[] = {
                    static_cast<float>(plane.phi_deg), static_cast<float>(row.angle_deg),
                    static_cast<float>(row.co_db), static_cast<float>(row.cross_db), go_db(r, i)};
                output.records(
                    render(schema::po_row, {values[1], values[2], values[3], values[4]}));
                // The same condition as above, so rows are never written without their table being
                // begun.
                if (!(output.format() == Format::Csv && system_figures.noise))
                    output.row(std::span<const float>(values));
            }
        }
    }
    // Written in every format after the pattern, so the listing ends with the noise and mask
    // blocks.
    put_po_system_records(output, system_request, system_figures);
    // The flag only decides whether read_offs_csv is called. The text summaries are unaffected.
    put_read_offs(output, r.planes, !system_figures.noise);
    // A copy, so the warnings list stays as collected. For CSV, the mask note is added because CSV
    // gets no other place for the mask result.
    std::vector<std::string> notes = warnings;
    if (output.format() == Format::Csv)
        for (std::string &note : po_system_notes(system_figures)) notes.push_back(std::move(note));
    output.finish(notes);
}

} // namespace

// As with pattern, the options live in a shared_ptr captured by value in the run callback.
void add_po_command(CLI::App &app, CommandContext &context) {
    auto options = std::make_shared<PoCommand>();
    CLI::App *command = app.add_subcommand(
        "po", "physical optics: gain, efficiency breakdown and co/cross-polar patterns beside GO");
    add_design_options(command, options->design);
    add_feed_options(command, options->feed);
    command->add_option("--frequency", options->frequency, "frequency in GHz")->type_name("GHZ");
    command->add_option("--unit", options->unit, "length unit of the design")
        ->type_name("in|ft|mm|m");
    command
        ->add_option("--angle", options->angle, "pattern angles in degrees (default -180:180:0.1)")
        ->type_name("START:STOP:STEP");
    command
        ->add_option("--feed-pattern", options->feed_pattern,
                     "measured feed pattern: angle deg, E-plane dB, H-plane dB [, phase deg]")
        ->type_name("FILE");
    add_po_system_options(command, options->system);
    add_output_options(command, options->output);
    context.on_run(command, [options, &context] { run(*options, context); });
}

} // namespace ringfocus::cli
