// The po command: its listing holds the same records whatever the format of standard
// output, so that ringfocus-report draws the planes of a JSON run as of a text run; and its
// GO pattern is the one the pattern command prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support.hpp"

namespace ringfocus::cli_test {
namespace {

// The design, feed, frequency and angles of every run here.
const std::vector<std::string> &analysis_args() {
    static const std::vector<std::string> args{"--focal-length",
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
                                               "12",
                                               "--unit",
                                               "in",
                                               "--angle",
                                               "-1:1:0.5"};
    return args;
}

// One po run for each format, run once for all the tests that read it.
const CommandRun &po_run(const std::string &format) {
    static std::map<std::string, CommandRun> runs;
    auto found = runs.find(format);
    if (found == runs.end()) {
        std::vector<std::string> args{"po"};
        args.insert(args.end(), analysis_args().begin(), analysis_args().end());
        for (const char *a : {"--format", format.c_str(), "--listing", "po.lst"})
            args.emplace_back(a);
        found = runs.emplace(format, run_command(args)).first;
    }
    return found->second;
}

TEST(PoCommand, ListingHoldsThePlanesWhateverTheFormat) {
    const CommandRun &text = po_run("text");
    ASSERT_EQ(text.status, 0) << text.err;
    const std::string &listing = text.files.files.at("po.lst");
    // Three planes of five angles each.
    std::size_t planes = 0;
    for (std::size_t at = listing.find(" Plane phi ="); at != std::string::npos;
         at = listing.find(" Plane phi =", at + 1))
        ++planes;
    EXPECT_EQ(planes, 3U);
    for (const std::string format : {"json", "csv"}) {
        const CommandRun &run = po_run(format);
        ASSERT_EQ(run.status, 0) << format << ": " << run.err;
        EXPECT_EQ(run.files.files.at("po.lst"), listing) << format;
    }
}

// The GO pattern beside PO is the angle pattern with its directivity that `ringfocus
// pattern --gain` prints for the same design, feed, frequency and angles, digit for digit:
// in the JSON document's go.pattern, and in every plane's go_db column of the CSV table.
TEST(PoCommand, GoPatternIsThePatternCommands) {
    std::vector<std::string> args{"pattern"};
    args.insert(args.end(), analysis_args().begin(), analysis_args().end());
    for (const char *a : {"--gain", "--format", "json"}) args.emplace_back(a);
    const CommandRun pattern = run_command(args);
    ASSERT_EQ(pattern.status, 0) << pattern.err;
    const nlohmann::json expected = nlohmann::json::parse(pattern.out)["rows"];
    ASSERT_EQ(expected.size(), 5U);

    const CommandRun &json = po_run("json");
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json go = nlohmann::json::parse(json.out)["go"]["pattern"];
    ASSERT_EQ(go.size(), expected.size());
    for (std::size_t i = 0; i < go.size(); ++i) {
        EXPECT_EQ(go[i]["angle_deg"].dump(), expected[i]["angle_deg"].dump()) << i;
        EXPECT_EQ(go[i]["gain_dbi"].dump(), expected[i]["gain_dbi"].dump()) << i;
    }

    const CommandRun &csv = po_run("csv");
    ASSERT_EQ(csv.status, 0) << csv.err;
    // The table ends at the first blank line (the read-offs follow it).
    std::vector<std::string> lines = lines_of(csv.out);
    lines.erase(std::find(lines.begin(), lines.end(), ""), lines.end());
    ASSERT_EQ(lines.size(), 1 + 3 * expected.size());
    EXPECT_EQ(lines[0], "phi_deg,angle_deg,co_db,cross_db,go_db");
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const std::string &line = lines[k];
        EXPECT_EQ(line.substr(line.rfind(',') + 1),
                  expected[(k - 1) % expected.size()]["gain_dbi"].dump())
            << line;
    }
}

// The power balance is the ratio of gain to directivity (both are the boresight intensity,
// over the feed's power and over the radiated power), to the digits JSON keeps (1e-12
// relative); it is warned of, naming the subreflector in wavelengths, exactly when it
// departs from 1 by more than 1 %.
TEST(PoCommand, PowerBalanceIsGainOverDirectivityAndWarnedOfBeyondOnePercent) {
    const CommandRun &json = po_run("json");
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json doc = nlohmann::json::parse(json.out);
    const double balance = doc["power_balance"].get<double>();
    const double ratio = std::pow(
        10.0, (doc["gain_dbi"].get<double>() - doc["directivity_dbi"].get<double>()) / 10.0);
    EXPECT_NEAR(balance, ratio, 1e-12 * ratio);
    const nlohmann::json &warnings = doc["warnings"];
    const bool warned = std::any_of(warnings.begin(), warnings.end(), [](const nlohmann::json &w) {
        const std::string text = w.get<std::string>();
        return text.starts_with("physical optics radiates") &&
               text.find("wavelengths across") != std::string::npos;
    });
    EXPECT_EQ(warned, std::fabs(balance - 1.0) > 0.01) << balance << " " << warnings;
}

// A measured feed table that stops short of 180 degrees: what is assumed beyond it is said
// when its last row is within 30 dB of its peak, and not when the table runs to 180 or ends
// deep below its peak. The table is a cos^q(theta/2) pattern of q = 20 in dB (its level at
// theta is 20 q log10(cos(theta/2))), tabulated every 10 degrees up to the case's last angle.
struct TableCase {
    const char *name;
    double last_deg;
    bool warned;
};

class MeasuredTableTest : public testing::TestWithParam<TableCase> {};

TEST_P(MeasuredTableTest, SaysWhatIsAssumedBeyondItsLastAngle) {
    const TableCase c = GetParam();
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / (std::string("ringfocus-feed-") + c.name);
    {
        std::ofstream out(path);
        for (double angle = 0; angle <= c.last_deg; angle += 10) {
            const double db = 20.0 * 20.0 * std::log10(std::cos(angle * std::numbers::pi / 360.0));
            out << angle << ' ' << db << ' ' << db << '\n';
        }
    }
    const CommandRun run = run_command({"po",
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
                                        "6",
                                        "--unit",
                                        "in",
                                        "--angle",
                                        "0:0:1",
                                        "--feed-pattern",
                                        path.string(),
                                        "--format",
                                        "json"});
    std::filesystem::remove(path);
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json warnings = nlohmann::json::parse(run.out)["warnings"];
    const bool warned = std::any_of(warnings.begin(), warnings.end(), [](const nlohmann::json &w) {
        return w.get<std::string>().find("taken to radiate nothing beyond") != std::string::npos;
    });
    EXPECT_EQ(warned, c.warned) << warnings;
}

// q = 20 is 0.66 dB down at 10 degrees, 10.8 dB at 40, 60.2 dB at 90, 120.4 dB at 120.
const TableCase table_cases[] = {
    {"stops_at_40", 40, true},
    {"stops_at_120", 120, false},
    {"runs_to_180", 180, false},
};

INSTANTIATE_TEST_SUITE_P(PoCommand, MeasuredTableTest, testing::ValuesIn(table_cases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace ringfocus::cli_test
