// The po command's noise temperature, G/T and sidelobe envelope; see po_system.hpp.
#include "cli/po_system.hpp"

#include <cmath>
#include <sstream>
#include <utility>

#include "cli/options.hpp"
#include "ringfocus/common/constants.hpp"
#include "ringfocus/layout/layout.hpp"
#include "ringfocus/layout/schema.hpp"

namespace ringfocus::cli {
namespace {

// A non-finite double becomes null, because JSON cannot hold it.
nlohmann::json number(double value) {
    return std::isfinite(value) ? nlohmann::json(value) : nlohmann::json(nullptr);
}

// An empty text means the flag was absent and gives the default. Otherwise the text must parse:
// "0.5" gives 0.5, and text that is not a number is rejected by parse_number.
double given_or(const std::string &text, std::string_view flag, double otherwise) {
    return text.empty() ? otherwise : static_cast<double>(parse_number(flag, text));
}

} // namespace

// None of these flags is required. Their defaults are applied in po_system_request, and the help
// texts state them.
void add_po_system_options(CLI::App *command, PoSystemOptions &options) {
    command
        ->add_option("--elevation", options.elevation,
                     "antenna noise temperature and G/T at the elevations START:STOP:STEP in "
                     "degrees (0 to 90)")
        ->type_name("START:STOP:STEP");
    command
        ->add_option("--ground-temperature", options.ground_temperature,
                     "ground brightness temperature in K (default 290)")
        ->type_name("K");
    command
        ->add_option("--zenith-opacity", options.zenith_opacity,
                     "the atmosphere's zenith opacity in nepers (default: a standard "
                     "atmosphere at the frequency, 1 to 50 GHz)")
        ->type_name("NP");
    command
        ->add_option("--receiver-temperature", options.receiver_temperature,
                     "receiver (LNA) noise temperature in K for the system temperature and G/T "
                     "(default 0)")
        ->type_name("K");
    command
        ->add_option("--loss-db", options.loss_db,
                     "loss between the antenna and the receiver in dB, at 290 K (default 0)")
        ->type_name("DB");
    command
        ->add_option("--mask", options.mask,
                     "check the pattern's planes against a sidelobe envelope: s465 or s580")
        ->type_name("s465|s580");
    // Selects total rather than co-polar gain for the check, and the JSON polarisation field
    // follows it.
    command->add_flag("--mask-total", options.mask_total,
                      "hold the total (co- plus cross-polar) gain against the envelope");
}

// The mask does not depend on elevations. The four noise-model flags are rejected without
// --elevation, so a request carries noise only when elevations were given.
PoSystemRequest po_system_request(const PoSystemOptions &options, float frequency_ghz) {
    PoSystemRequest request;
    if (!options.mask.empty()) request.mask = system::mask_of_name(options.mask);
    request.mask_total = options.mask_total;
    if (options.elevation.empty()) {
        // The noise model's flags mean nothing without the elevations.
        const std::pair<std::string_view, const std::string *> model_flags[] = {
            {"--ground-temperature", &options.ground_temperature},
            {"--zenith-opacity", &options.zenith_opacity},
            {"--receiver-temperature", &options.receiver_temperature},
            {"--loss-db", &options.loss_db}};
        // The first of these flags that was given, in this order, is the one reported.
        for (const auto &[flag, text] : model_flags)
            if (!text->empty()) throw UsageError(usage_message(flag, *text, "needs --elevation"));
        return request;
    }
    system::NoiseRequest noise;
    const SeriesOption series = parse_series("--elevation", options.elevation, RowRule::Table);
    // Each elevation is computed as start plus i times step in double, rather than by adding up
    // steps, so error does not build up. For example, 10:30:10 with a count of 3 gives 10, 20 and
    // 30.
    for (std::int32_t i = 0; i < series.count; ++i)
        noise.elevations_deg.push_back(static_cast<double>(series.series.start) +
                                       i * static_cast<double>(series.series.step));
    noise.model.ground_k =
        given_or(options.ground_temperature, "--ground-temperature", system::default_ground_k);
    // The default opacity depends on the frequency, which is why this function takes
    // frequency_ghz.
    noise.model.zenith_opacity =
        options.zenith_opacity.empty()
            ? system::default_zenith_opacity(frequency_ghz)
            : static_cast<double>(parse_number("--zenith-opacity", options.zenith_opacity));
    noise.receiver.temperature_k =
        given_or(options.receiver_temperature, "--receiver-temperature", 0.0);
    noise.receiver.loss_db = given_or(options.loss_db, "--loss-db", 0.0);
    // The check runs only after every default has been filled in, so it sees the values that will
    // actually be used.
    system::check_noise_request(noise);
    request.noise = std::move(noise);
    return request;
}

// Only the requested parts are computed, and each stays empty otherwise. The diameter goes only to
// the mask check.
PoSystemFigures po_system_figures(const PoSystemRequest &request, const physics::PoResult &result,
                                  double diameter) {
    PoSystemFigures figures;
    if (request.noise)
        figures.noise = system::noise_table(result, *request.noise, 2);
    if (request.mask)
        figures.mask = system::check_po_mask(*request.mask, result, diameter, request.mask_total);
    return figures;
}

// The noise entry records the model inputs actually used, defaults included, so the JSON shows
// them even when the flags were not given.
void put_po_system_json(CommandOutput &output, const PoSystemRequest &request,
                        const PoSystemFigures &figures) {
    nlohmann::json &head = output.head();
    if (figures.noise) {
        const system::NoiseRequest &n = *request.noise;
        nlohmann::json rows = nlohmann::json::array();
        for (const system::NoiseRow &r : figures.noise->rows)
            rows.push_back({{"elevation_deg", number(r.elevation_deg)},
                            {"antenna_temperature_k", number(r.antenna_temperature_k)},
                            {"sky_k", number(r.sky_k)},
                            {"ground_main_k", number(r.ground_main_k)},
                            {"ground_sub_k", number(r.ground_sub_k)},
                            {"main_beam_k", number(r.main_beam_k)},
                            {"system_temperature_k", number(r.system_temperature_k)},
                            {"g_over_t_db", number(r.g_over_t_db)}});
        head["noise"] = {
            {"zenith_opacity", number(n.model.zenith_opacity)},
            {"atmosphere_k", number(n.model.atmosphere_k)},
            {"cosmic_k", number(n.model.cosmic_k)},
            {"ground_temperature_k", number(n.model.ground_k)},
            {"receiver_temperature_k", number(n.receiver.temperature_k)},
            {"loss_db", number(n.receiver.loss_db)},
            {"main_beam_deg", number(figures.noise->regions.main_beam / precise::degree)},
            {"rows", std::move(rows)}};
    }
    // The polarisation label follows mask_total: "total" when it is set, otherwise "co".
    if (figures.mask) head["mask"] = mask_json(*figures.mask, request.mask_total ? "total" : "co");
}

// Also called by the pattern command with "co" for its GO check. Every number goes through number,
// so non-finite margins become null.
nlohmann::json mask_json(const system::MaskCheck &m, std::string_view polarisation) {
    nlohmann::json violations = nlohmann::json::array();
    for (const system::MaskViolation &v : m.violations)
        violations.push_back({{"phi_deg", number(v.phi_deg)},
                              {"angle_deg", number(v.angle_deg)},
                              {"level_dbi", number(v.level_dbi)},
                              {"envelope_dbi", number(v.envelope_dbi)}});
    return {{"name", std::string(system::mask_name(m.mask))},
            {"polarisation", std::string(polarisation)},
            {"pass", m.pass},
            {"diameter_in_wavelengths", number(m.diameter_in_wavelengths)},
            {"margin_db", number(m.margin_db)},
            {"margin_deg", number(m.margin_deg)},
            {"margin_phi_deg", number(m.margin_phi_deg)},
            {"fraction_below", number(m.fraction_below)},
            {"peaks", m.peaks},
            {"violations", std::move(violations)}};
}

// Renders the summary block, then adds the violation heading and rows only when there are
// violations.
Records mask_records(const system::MaskCheck &m) {
    Records out = render(
        schema::mask_block,
        {system::mask_name(m.mask), std::string_view(m.pass ? "PASS" : "FAIL"),
         static_cast<float>(m.diameter_in_wavelengths), static_cast<float>(m.margin_db),
         static_cast<float>(m.margin_deg), static_cast<float>(m.margin_phi_deg),
         static_cast<float>(m.fraction_below), static_cast<std::int32_t>(m.violations.size())});
    const auto add = [&](const Records &more) {
        out.lines.insert(out.lines.end(), more.lines.begin(), more.lines.end());
        // The combined Records takes the open state of the last piece appended, so it continues
        // the way its final rendered line does.
        out.open = more.open;
    };
    if (!m.violations.empty()) add(render(schema::mask_violation_heading));
    for (const system::MaskViolation &v : m.violations)
        add(render(schema::mask_violation_row,
                   {static_cast<float>(v.phi_deg), static_cast<float>(v.angle_deg),
                    static_cast<float>(v.level_dbi), static_cast<float>(v.envelope_dbi)}));
    return out;
}

// Uses default stream formatting for the doubles. For example: "envelope s465: fail, smallest
// margin -1.5 dB at 12 deg in plane 0 deg, 2 of 9 sidelobe peaks above".
std::string mask_note(const system::MaskCheck &m) {
    std::ostringstream note;
    note << "envelope " << system::mask_name(m.mask) << ": " << (m.pass ? "pass" : "fail")
         << ", smallest margin " << m.margin_db << " dB at " << m.margin_deg << " deg in plane "
         << m.margin_phi_deg << " deg, " << m.violations.size() << " of " << m.peaks
         << " sidelobe peaks above";
    return note.str();
}

void put_po_system_records(CommandOutput &output, const PoSystemRequest &request,
                           const PoSystemFigures &figures) {
    // The noise heading and rows become listing records in every format.
    if (figures.noise) {
        const system::NoiseRequest &n = *request.noise;
        output.records(render(schema::noise_heading, {static_cast<float>(n.model.zenith_opacity),
                                                      static_cast<float>(n.model.ground_k),
                                                      static_cast<float>(n.receiver.temperature_k),
                                                      static_cast<float>(n.receiver.loss_db)}));
        // In po, the pattern table is skipped for CSV when noise is present, so this is that CSV's
        // only table.
        if (output.format() == Format::Csv)
            output.begin_table("noise", {"elevation_deg", "antenna_temperature_k", "sky_k",
                                         "ground_main_k", "ground_sub_k", "main_beam_k",
                                         "system_temperature_k", "g_over_t_db"});
        for (const system::NoiseRow &r : figures.noise->rows) {
            const float values[] = {static_cast<float>(r.elevation_deg),
                                    static_cast<float>(r.antenna_temperature_k),
                                    static_cast<float>(r.sky_k),
                                    static_cast<float>(r.ground_main_k),
                                    static_cast<float>(r.ground_sub_k),
                                    static_cast<float>(r.main_beam_k),
                                    static_cast<float>(r.system_temperature_k),
                                    static_cast<float>(r.g_over_t_db)};
            output.records(render(schema::noise_row, {values[0], values[1], values[2], values[3],
                                                      values[4], values[5], values[6], values[7]}));
            // Rows are written to the table only for CSV, matching the table begun above.
            if (output.format() == Format::Csv) output.row(std::span<const float>(values));
        }
    }
    // Mask records follow the noise records.
    if (figures.mask) output.records(mask_records(*figures.mask));
}

// Only the mask gives a note. In CSV, the noise figures already have their own table.
std::vector<std::string> po_system_notes(const PoSystemFigures &figures) {
    std::vector<std::string> notes;
    if (figures.mask) notes.push_back(mask_note(*figures.mask));
    return notes;
}

} // namespace ringfocus::cli
