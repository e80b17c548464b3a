// The po command's system figures: the antenna noise temperature and G/T against
// elevation, and the check of the pattern against a regulator's sidelobe envelope.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "cli/output.hpp"
#include "ringfocus/layout/layout.hpp"
#include "ringfocus/physics/po.hpp"
#include "ringfocus/system/masks.hpp"
#include "ringfocus/system/noise.hpp"

namespace ringfocus::cli {

struct PoSystemOptions {
    std::string elevation, ground_temperature, zenith_opacity, receiver_temperature, loss_db;
    std::string mask;
    bool mask_total = false;
};

// --elevation, --ground-temperature, --zenith-opacity, --receiver-temperature, --loss-db,
// --mask, --mask-total.
void add_po_system_options(CLI::App *command, PoSystemOptions &options);

// What the flags ask, read and checked before the analysis runs.
struct PoSystemRequest {
    std::optional<system::NoiseRequest> noise;
    std::optional<system::Mask> mask;
    bool mask_total = false;
};
PoSystemRequest po_system_request(const PoSystemOptions &options, float frequency_ghz);

struct PoSystemFigures {
    std::optional<system::NoiseTable> noise;
    std::optional<system::MaskCheck> mask;
};
// The figures of the analysis' result; `diameter` the aperture's, in the design's unit.
PoSystemFigures po_system_figures(const PoSystemRequest &request, const physics::PoResult &result,
                                  double diameter);

// JSON: "noise" and "mask" in the document's head.
void put_po_system_json(CommandOutput &output, const PoSystemRequest &request,
                        const PoSystemFigures &figures);
// The records of the listing and the text format; for CSV, the noise table when there is
// one (the document's only table then).
void put_po_system_records(CommandOutput &output, const PoSystemRequest &request,
                           const PoSystemFigures &figures);
// CSV: the mask's verdict as a note on standard error.
std::vector<std::string> po_system_notes(const PoSystemFigures &figures);

// A mask check as JSON's "mask" (polarisation "co" or "total"), as the listing's records, and
// as one line of a note; for po and for the GO estimate of pattern.
nlohmann::json mask_json(const system::MaskCheck &check, std::string_view polarisation);
Records mask_records(const system::MaskCheck &check);
std::string mask_note(const system::MaskCheck &check);

} // namespace ringfocus::cli
