// ringfocus pattern: the radiation pattern of a design and feed, against
// U = sin(theta) D / wavelength or against angle.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.hpp"
#include "cli/options.hpp"
#include "cli/parts.hpp"
#include "cli/po_system.hpp"
#include "cli/read_offs_output.hpp"
#include "ringfocus/analysis/rows.hpp"
#include "ringfocus/analysis/warnings.hpp"
#include "ringfocus/records/reports.hpp"
#include "ringfocus/system/masks.hpp"

namespace ringfocus::cli {
namespace {

// What a mask check of the GO pattern says of itself.
constexpr std::string_view go_mask_estimate =
    "Envelope held against the geometric-optics pattern: an estimate without diffraction";

// The flag texts exactly as CLI11 stores them. An empty string means the flag was not given, which
// is how pattern_request tells which flags were used.
struct PatternCommand {
    DesignOptions design;
    FeedOptions feed;
    std::string u;
    std::string angle;
    std::string frequency;
    std::string unit;
    bool gain = false;
    std::string mask;
    OutputOptions output;
};

// What the flags ask for, read before anything is computed.
struct PatternRequest {
    // True when --u was given. The series then holds U values, and frequency, unit and mask keep
    // their defaults.
    bool u_space = false;
    SeriesOption series;
    float frequency = 0;
    LengthUnit unit = LengthUnit::Inch;
    std::optional<system::Mask> mask; // the GO angle pattern held against an envelope
};

// Checks how the flags combine before parsing any value: exactly one of --u and --angle, and
// --frequency, --unit, --gain and --mask only with --angle, where the first two are required. For
// example, --u 0:5:0.1 together with --unit mm throws a UsageError naming --unit, and the series
// is never parsed.
PatternRequest pattern_request(const PatternCommand &o) {
    const bool has_u = !o.u.empty();
    const bool has_angle = !o.angle.empty();
    if (has_u && has_angle)
        throw UsageError(
            usage_message("--angle", o.angle, "given with --u \"" + o.u + "\": give only one"));
    if (!has_u && !has_angle) throw UsageError("--u or --angle is required");
    PatternRequest request;
    request.u_space = has_u;
    if (has_u) {
        if (!o.frequency.empty())
            throw UsageError(usage_message("--frequency", o.frequency, "belongs to --angle"));
        if (!o.unit.empty())
            throw UsageError(usage_message("--unit", o.unit, "belongs to --angle"));
        if (o.gain) throw UsageError("--gain belongs to --angle");
        if (!o.mask.empty())
            throw UsageError(usage_message("--mask", o.mask, "belongs to --angle"));
        // U-space needs nothing more, so the angle-only fields are left unset.
        request.series = parse_series("--u", o.u, RowRule::Table);
        return request;
    }
    if (o.frequency.empty()) throw UsageError("--frequency is required with --angle");
    if (o.unit.empty()) throw UsageError("--unit is required with --angle");
    request.series = parse_series("--angle", o.angle, RowRule::Table);
    request.frequency = parse_number("--frequency", o.frequency);
    request.unit = parse_length_unit(o.unit);
    // A mask name is resolved here, so an unknown name fails before the design is solved.
    if (!o.mask.empty()) request.mask = system::mask_of_name(o.mask);
    return request;
}

// The read-offs of the table: a summary after the text, "read_offs" after the JSON rows, a
// section after the CSV table.
void put_read_offs(CommandOutput &output, std::span<const double> abscissas,
                   std::span<const double> levels, PatternAxis axis) {
    // The abscissas and levels are parallel lists, filled row by row by run, so index i in one
    // matches index i in the other.
    const std::vector<NamedReadOff> named =
        read_off_quantities(pattern_read_offs(abscissas, levels), axis, false);
    output.text_records(read_offs_text(
        named, axis == PatternAxis::U ? "Read-offs against U, levels relative to the axis"
                                      : "Read-offs in degrees, levels relative to the axis"));
    if (output.format() == Format::Json) output.tail()["read_offs"] = read_offs_json(named);
    // Called in every format with no leading columns. The last argument is true, as for the first
    // plane in po, because this table has only one set of read-offs.
    read_offs_csv(output, named, {}, {}, true);
}

// Every step that can reject input comes before open_output: the design, feed and pattern flags,
// the solve and the edge-angle check. The records then follow in the listing's order: design,
// aperture heading, feed line and loss, then the chosen pattern.
void run(const PatternCommand &options, const CommandContext &context) {
    const DesignInput design_given = design_input(options.design);
    const FeedRequest feed_given = feed_request(options.feed);
    const PatternRequest pattern = pattern_request(options);
    const SolvedDesign solved = solve_design(design_given);
    require_edge_angles_below_90(solved.design);
    const FeedEvaluation feed = evaluate_feed(solved, feed_given.beamwidth, feed_given.level);
    std::vector<std::string> frequency_notes;
    // Frequency warnings apply only to the angle pattern, the only mode that takes a frequency and
    // unit.
    if (!pattern.u_space)
        frequency_notes = frequency_warnings(solved, pattern.frequency, pattern.unit);

    CommandOutput output = context.open_output(options.output);
    design_records(output, solved);
    output.records(aperture_heading_records());
    output.records(feed_line_records(feed));
    output.records(feed_loss_records(feed));
    // For CSV this returns the design's warnings. Later warnings are appended, and the whole list
    // goes to finish at the end.
    std::vector<std::string> warnings = put_design(output, solved);
    if (output.format() == Format::Json) output.head()["feed"] = feed_fields(feed, output.notes());
    // The rows as read off afterwards.
    std::vector<double> abscissas, levels;
    // Writes one table row and keeps its abscissa and level, so that put_read_offs and the mask
    // check later work from the same values that were written.
    const auto row = [&](const PatternRow &r) {
        output.row({r.abscissa, r.amplitude_db});
        abscissas.push_back(r.abscissa);
        levels.push_back(r.amplitude_db);
    };

    if (pattern.u_space) {
        output.records(u_space_heading_records());
        output.begin_table("rows", {"u", "amplitude_db"});
        // A fresh feed evaluation: no U-space table before this one.
        float reference_max = -5000.0F;
        // Each U row goes both to the listing records and to the table.
        u_space_rows(feed, solved, pattern.series.series, reference_max, [&](const PatternRow &r) {
            output.records(u_space_row_records(r));
            row(r);
        });
    } else {
        // The dialogue never writes these: text output only, beside the JSON and CSV
        // warnings.
        for (std::string &text : frequency_notes) {
            output.text_records(warning_records("Warning: " + text));
            // Moved, because frequency_notes is not read again.
            warnings.push_back(std::move(text));
        }
        const AnglePatternHeader header =
            angle_pattern_header(solved, feed, pattern.frequency, pattern.unit);
        output.records(
            angle_pattern_header_records(solved, pattern.unit, pattern.frequency, header));
        // Without --gain, the levels are normalised to the axis and the column is amplitude_db.
        // With --gain, the column is gain_dbi and the without-diffraction records come first.
        const bool normalized = !options.gain;
        if (!normalized) output.records(without_diffraction_records());
        output.records(angle_pattern_heading_records());
        if (output.format() == Format::Json) {
            nlohmann::json &head = output.head();
            head["frequency_ghz"] = output.number("frequency_ghz", pattern.frequency);
            head["unit"] = std::string(unit_name(pattern.unit));
            head["wavelength"] = output.number("wavelength", header.wavelength);
            // With the feed's spillover and taper in it, the figure is a gain.
            head["gain_dbi"] = output.number("gain_dbi", header.directivity);
            head["normalized"] = normalized;
        }
        output.begin_table("rows", {"angle_deg", normalized ? "amplitude_db" : "gain_dbi"});
        // The return value counts the angles the rows left out. Any non-zero count adds one record
        // and one warning, however many angles were left out.
        const std::int32_t left_out = angle_pattern_rows(
            solved, feed, header, pattern.series.series, normalized, [&](const PatternRow &r) {
                output.records(angle_pattern_row_records(r));
                row(r);
            });
        if (left_out > 0) {
            output.records(backward_angles_records());
            warnings.emplace_back(backward_angles_left_out);
        }
        if (pattern.mask) {
            // The GO pattern as a gain in dBi, one plane (it is the same in every plane).
            system::MaskPlane plane;
            // The mask check takes one plane built from the collected rows, in the order they were
            // written.
            plane.angle_deg.assign(abscissas.begin(), abscissas.end());
            for (const double level : levels)
                plane.level_dbi.push_back(normalized ? level + header.directivity : level);
            const system::MaskCheck check = system::check_mask(
                *pattern.mask,
                static_cast<double>(solved.design.D) / static_cast<double>(header.wavelength),
                std::span<const system::MaskPlane>(&plane, 1));
            // An estimate: geometric optics has no diffraction, so no sidelobes of the edges.
            // Text and JSON only: the listing stays the dialogue's.
            output.text_records(warning_records(std::string(go_mask_estimate)));
            output.text_records(mask_records(check));
            if (output.format() == Format::Json) {
                nlohmann::json mask = mask_json(check, "co");
                mask["estimate"] = std::string(go_mask_estimate);
                output.tail()["mask"] = std::move(mask);
            }
            // For CSV, the mask result reaches the output only as mask_note's one-line summary
            // among the warnings.
            if (output.format() == Format::Csv) warnings.push_back(mask_note(check));
        }
    }
    // Runs after both branches, so read-offs always come from exactly the rows that were written.
    put_read_offs(output, abscissas, levels, pattern.u_space ? PatternAxis::U : PatternAxis::Angle);
    // finish comes last, after every warning has been collected.
    output.finish(warnings);
}

} // namespace

// The options live in a shared_ptr that the run callback captures by value. This keeps them alive
// after this function returns, while CLI11 writes the parsed flag texts into them.
void add_pattern_command(CLI::App &app, CommandContext &context) {
    auto options = std::make_shared<PatternCommand>();
    CLI::App *command = app.add_subcommand(
        "pattern", "the radiation pattern against U = sin(theta) D/wavelength, or against angle");
    add_design_options(command, options->design);
    add_feed_options(command, options->feed);
    // None of the pattern flags is marked required, because which ones are needed depends on the
    // mode, and pattern_request enforces that.
    command->add_option("--u", options->u, "U values, relative to the pattern's largest value")
        ->type_name("START:STOP:STEP");
    command->add_option("--angle", options->angle, "angles in degrees")
        ->type_name("START:STOP:STEP");
    command->add_option("--frequency", options->frequency, "frequency in GHz (with --angle)")
        ->type_name("GHZ");
    command
        ->add_option("--unit", options->unit,
                     "the length unit of the dimensions (with --angle): in, ft, mm or m")
        ->type_name("in|ft|mm|m");
    command
        ->add_option("--mask", options->mask,
                     "hold the pattern (as a gain) against a sidelobe envelope, an estimate "
                     "without diffraction (with --angle)")
        ->type_name("s465|s580");
    // A plain flag, so it is false unless given. pattern_request rejects it in U-space.
    command->add_flag("--gain", options->gain,
                      "add the directivity (with --angle); without it the pattern is "
                      "normalised to the axis");
    add_output_options(command, options->output);
    context.on_run(command, [options, &context] { run(*options, context); });
}

} // namespace ringfocus::cli
