// The po command's noise temperature, G/T and sidelobe envelope as a user meets them: the
// JSON document's figures hold together, CSV's noise table and the listing's rows carry the
// same numbers, and the total gain is held against the envelope when asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support.hpp"

namespace ringfocus::cli_test {
namespace {

std::vector<std::string> po_args(std::vector<std::string> rest) {
    std::vector<std::string> args{"po",
                                  "--focal-length",
                                  "12",
                                  "--diameter",
                                  "36",
                                  "--sub-diameter",
                                  "4",
                                  "--fd",
                                  "0.4",
                                  "--beamwidth",
                                  "128",
                                  "--level=-10",
                                  "--frequency",
                                  "4",
                                  "--unit",
                                  "in",
                                  "--angle",
                                  "-60:60:0.5",
                                  "--elevation",
                                  "10:90:40",
                                  "--receiver-temperature",
                                  "50",
                                  "--loss-db",
                                  "0.3"};
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
}

const CommandRun &run_of(const std::string &format, const std::string &mask_flag = "") {
    static std::map<std::string, CommandRun> runs;
    const std::string key = format + mask_flag;
    auto found = runs.find(key);
    if (found == runs.end()) {
        std::vector<std::string> rest{"--mask", "s465", "--format", format, "--listing", "po.lst"};
        if (!mask_flag.empty()) rest.push_back(mask_flag);
        found = runs.emplace(key, run_command(po_args(rest))).first;
    }
    return found->second;
}

// Each row: the split adds up to the antenna temperature; the system temperature is the
// antenna's plus the loss at 290 K plus the receiver behind the loss; G/T is the gain over
// it. Float output: agreement to 1e-4 relative.
TEST(PoSystem, JsonNoiseRowsHoldTogether) {
    const CommandRun &run = run_of("json");
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json doc = nlohmann::json::parse(run.out);
    const nlohmann::json &rows = doc.at("noise").at("rows");
    ASSERT_EQ(rows.size(), 3U);
    const double gain = doc.at("gain_dbi").get<double>();
    const double L = std::pow(10.0, 0.03);
    for (const nlohmann::json &row : rows) {
        const double ta = row.at("antenna_temperature_k").get<double>();
        const double parts = row.at("sky_k").get<double>() + row.at("ground_main_k").get<double>() +
                             row.at("ground_sub_k").get<double>() +
                             row.at("main_beam_k").get<double>();
        EXPECT_NEAR(parts, ta, 1e-4 * ta);
        const double tsys = row.at("system_temperature_k").get<double>();
        EXPECT_NEAR(tsys, ta + (L - 1.0) * 290.0 + L * 50.0, 1e-4 * tsys);
        EXPECT_NEAR(row.at("g_over_t_db").get<double>(), gain - 10.0 * std::log10(tsys), 1e-3);
    }
    // Looking toward the horizon sees more ground than looking up.
    EXPECT_GT(rows[0].at("antenna_temperature_k").get<double>(),
              rows[2].at("antenna_temperature_k").get<double>());
}

// The mask's verdict agrees with its own violations and margin, as the envelope defines
// them: every listed peak lies above its envelope, s465 fails exactly when the margin is
// negative.
TEST(PoSystem, JsonMaskIsConsistent) {
    const CommandRun &run = run_of("json");
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json mask = nlohmann::json::parse(run.out).at("mask");
    EXPECT_EQ(mask.at("name"), "s465");
    for (const nlohmann::json &v : mask.at("violations"))
        EXPECT_GT(v.at("level_dbi").get<double>(), v.at("envelope_dbi").get<double>());
    EXPECT_EQ(mask.at("pass").get<bool>(), mask.at("margin_db").get<double>() >= 0.0);
    EXPECT_GE(std::fabs(mask.at("margin_deg").get<double>()), 1.0);
}

// The total gain is at least the co-polar gain, so its margin is no larger.
TEST(PoSystem, TotalGainMarginIsNoLarger) {
    const CommandRun &co = run_of("json");
    const CommandRun &total = run_of("json", "--mask-total");
    ASSERT_EQ(total.status, 0) << total.err;
    const nlohmann::json a = nlohmann::json::parse(co.out).at("mask");
    const nlohmann::json b = nlohmann::json::parse(total.out).at("mask");
    EXPECT_EQ(b.at("polarisation"), "total");
    EXPECT_LE(b.at("margin_db").get<double>(), a.at("margin_db").get<double>());
}

// CSV's table is the noise table, with JSON's numbers; the mask's verdict is a note on
// standard error; the listing is the same whatever the format.
TEST(PoSystem, CsvAndListingCarryTheSameNumbers) {
    const CommandRun &json = run_of("json");
    const CommandRun &csv = run_of("csv");
    const CommandRun &text = run_of("text");
    ASSERT_EQ(csv.status, 0) << csv.err;
    ASSERT_EQ(text.status, 0) << text.err;
    const nlohmann::json rows = nlohmann::json::parse(json.out).at("noise").at("rows");
    const std::vector<std::string> lines = lines_of(csv.out);
    ASSERT_EQ(lines.size(), 1 + rows.size());
    EXPECT_EQ(lines[0], "elevation_deg,antenna_temperature_k,sky_k,ground_main_k,ground_sub_k,"
                        "main_beam_k,system_temperature_k,g_over_t_db");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::istringstream in(lines[i + 1]);
        std::string field;
        std::vector<double> values;
        while (std::getline(in, field, ',')) values.push_back(std::stod(field));
        ASSERT_EQ(values.size(), 8U);
        EXPECT_FLOAT_EQ(values[1], rows[i].at("antenna_temperature_k").get<double>());
        EXPECT_FLOAT_EQ(values[7], rows[i].at("g_over_t_db").get<double>());
    }
    EXPECT_NE(csv.err.find("envelope s465: "), std::string::npos) << csv.err;
    const std::string &listing = text.files.files.at("po.lst");
    EXPECT_EQ(csv.files.files.at("po.lst"), listing);
    EXPECT_EQ(json.files.files.at("po.lst"), listing);
    EXPECT_NE(listing.find(" Antenna noise: zenith opacity"), std::string::npos);
    EXPECT_NE(listing.find(" Sidelobe envelope s465: "), std::string::npos);
}

// The GO pattern held against S.465-6 by `pattern --mask`: the smallest margin is the one the
// test finds itself from the rows and the envelope's own formula (D/lambda = 36 in at 12 GHz,
// 36.6 wavelengths: phi_min = max(2, 114 (D/lambda)^-1.09) degrees), and the document says it
// is an estimate without diffraction. The listing stays the dialogue's: no mask records.
TEST(PatternMask, GoEstimateHasTheMarginOfTheEnvelopesFormula) {
    const CommandRun run = run_command(
        {"pattern",    "--focal-length", "12",          "--diameter",  "36",     "--sub-diameter",
         "4",          "--fd",           "0.4",         "--beamwidth", "128",    "--level=-10",
         "--angle",    "0:60:0.25",      "--frequency", "12",          "--unit", "in",
         "--gain",     "--mask",         "s465",        "--format",    "json",   "--listing",
         "pattern.lst"});
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json doc = nlohmann::json::parse(run.out);
    const nlohmann::json &mask = doc.at("mask");
    EXPECT_NE(mask.at("estimate").get<std::string>().find("without diffraction"),
              std::string::npos);
    const double wavelength = doc.at("wavelength").get<double>();
    const double d = 36.0 / wavelength;
    EXPECT_NEAR(mask.at("diameter_in_wavelengths").get<double>(), d, 1e-4 * d);
    const double phi_min = std::max(2.0, 114.0 * std::pow(d, -1.09));
    double margin = 1e300;
    for (const nlohmann::json &row : doc.at("rows")) {
        const double angle = row.at("angle_deg").get<double>();
        if (angle < phi_min) continue;
        const double envelope = angle <= 48.0 ? 32.0 - 25.0 * std::log10(angle) : -10.0;
        margin = std::min(margin, envelope - row.at("gain_dbi").get<double>());
    }
    // Rows are single-precision values printed shortest: agreement to 1e-4 dB.
    EXPECT_NEAR(mask.at("margin_db").get<double>(), margin, 1e-4);
    EXPECT_EQ(mask.at("pass").get<bool>(), margin >= 0.0);
    EXPECT_EQ(run.files.files.count("pattern.lst"), 1U);
    EXPECT_EQ(run.files.files.at("pattern.lst").find("Sidelobe envelope"), std::string::npos);
}

TEST(PatternMask, RefusedOutsideTheAnglePatternOrUnknown) {
    const std::vector<std::string> design{"pattern", "--focal-length", "12",  "--diameter",
                                          "36",      "--sub-diameter", "4",   "--fd",
                                          "0.4",     "--beamwidth",    "128", "--level=-10"};
    auto with = [&](std::vector<std::string> rest) {
        std::vector<std::string> args = design;
        args.insert(args.end(), rest.begin(), rest.end());
        return run_command(args);
    };
    const CommandRun u = with({"--u", "0:3:0.5", "--mask", "s465"});
    EXPECT_EQ(u.status, 2);
    EXPECT_NE(u.err.find("--mask"), std::string::npos) << u.err;
    const CommandRun unknown =
        with({"--angle", "0:10:1", "--frequency", "12", "--unit", "in", "--mask", "s999"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("--mask"), std::string::npos) << unknown.err;
    EXPECT_EQ(unknown.out, "");
}

} // namespace
} // namespace ringfocus::cli_test
