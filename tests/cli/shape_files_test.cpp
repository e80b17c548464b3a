// The shape command's trade-off, machining table and profile files as a user meets them: the
// trade-off's figures against the feed's power and the hole's area, the machining table's
// radii of curvature against its own depths, the profile files against the design's
// meridians, and refusals with the flag, the value and the reason, status 2.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "support.hpp"

namespace ringfocus::cli_test {
namespace {

std::vector<std::string> shape(std::vector<std::string> rest) {
    std::vector<std::string> args{"shape",  "--diameter",   "30",     "--sub-diameter",
                                  "3",      "--feed-angle", "128.02", "--beamwidth",
                                  "128.02", "--level=-10"};
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
}

TEST(ShapeTradeoff, EfficiencyAndSidelobesFallWithTheEdgeTaper) {
    const CommandRun run = run_command(shape({"--format", "json", "--tradeoff", "0:-20:-5"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json out = nlohmann::json::parse(run.out);
    const auto &rows = out["tradeoff"]["rows"];
    ASSERT_EQ(rows.size(), 5U);
    // The feed's share on the subreflector, 1 - cos^(2q+2)(theta0/2) with q from -10 dB at
    // the rim; the uniform aperture loses only the hole, 1 - (Ds/D)^2 (within 1e-4 relative:
    // the numbers are read in single precision).
    const double half = 64.01 * std::numbers::pi / 180;
    const double q = -10.0 / (20 * std::log10(std::cos(half / 2)));
    const double spill = 1 - std::pow(std::cos(half / 2), 2 * q + 2);
    EXPECT_NEAR(double(rows[0]["edge_db"]), 0, 0);
    EXPECT_NEAR(double(rows[0]["efficiency"]), spill * 0.99, 1e-4);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_NEAR(double(rows[i]["edge_db"]), -5.0 * static_cast<double>(i), 1e-12);
        EXPECT_NEAR(double(rows[i]["spillover_db"]), 10 * std::log10(spill), 1e-4);
        if (i == 0) continue;
        EXPECT_LT(double(rows[i]["efficiency"]), double(rows[i - 1]["efficiency"]));
        EXPECT_LT(double(rows[i]["sidelobe_db"]), double(rows[i - 1]["sidelobe_db"]));
    }
}

TEST(ShapeMachining, RadiusOfCurvatureFollowsTheDepths) {
    // The curvature z'' / (1 + z'^2)^(3/2) from central differences of the table's depths
    // (rows 0.001875 apart; the differences' own error, largest where the curvature
    // climbs towards the rim, is about 1e-4 of it) against the reported radius, within 1e-3 of the
    // largest curvature.
    const CommandRun run =
        run_command(shape({"--format", "json", "--machining", "sub", "--rows", "801"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json out = nlohmann::json::parse(run.out);
    const auto &rows = out["machining"]["rows"];
    ASSERT_EQ(rows.size(), 801U);
    std::vector<double> d, z, reported;
    for (const auto &row : rows) {
        d.push_back(double(row["diameter"]) / 2);
        z.push_back(row["depth"]);
        const double radius = row["radius_of_curvature"];
        reported.push_back(radius == 0 ? 0 : 1 / radius);
    }
    EXPECT_NEAR(d.front(), 0, 1e-12);
    EXPECT_NEAR(d.back(), 1.5, 1e-6);
    double largest = 0, worst = 0;
    for (std::size_t i = 1; i + 1 < d.size(); ++i) {
        const double h = d[i + 1] - d[i];
        const double slope = (z[i + 1] - z[i - 1]) / (2 * h);
        const double second = (z[i + 1] - 2 * z[i] + z[i - 1]) / (h * h);
        const double kappa = second / std::pow(1 + slope * slope, 1.5);
        largest = std::max(largest, std::fabs(kappa));
        worst = std::max(worst, std::fabs(kappa - reported[i]));
    }
    EXPECT_LT(worst, 1e-3 * largest);
}

TEST(ShapeProfiles, FilesCarryTheMeridiansOfTheDesign) {
    const CommandRun run =
        run_command(shape({"--format", "json", "--rows", "101", "--sub-profile", "sub.prf",
                           "--main-profile", "main.prf", "--profile-points", "101"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json out = nlohmann::json::parse(run.out);
    for (const auto &[name, part, title] :
         {std::tuple{"sub.prf", "sub",
                     " Displaced axis subreflector inner dia:    0.000 outer:    3.000"},
          std::tuple{"main.prf", "main",
                     " Displaced axis reflector inner dia:    3.000 outer:   30.000"}}) {
        ASSERT_TRUE(run.files.files.contains(name)) << name;
        std::istringstream file(run.files.files.at(name));
        std::string line;
        // Records end in CR LF.
        std::getline(file, line);
        EXPECT_EQ(line, title + std::string("\r"));
        std::getline(file, line);
        EXPECT_EQ(line.substr(0, 4), " 101") << line;
        // Each point against the meridian's table row at the same radius, within single
        // precision.
        const auto &rows = out[part]["rows"];
        double r = 0, z = 0;
        std::size_t k = 0;
        while (file >> r >> z) {
            ASSERT_LT(k, rows.size());
            EXPECT_NEAR(r, double(rows[k]["r"]), 1e-6 * 15) << name << " " << k;
            EXPECT_NEAR(z, double(rows[k]["z"]), 1e-6 * 15) << name << " " << k;
            ++k;
        }
        EXPECT_EQ(k, 101U) << name;
    }
}

struct Refused {
    std::string name;
    std::vector<std::string> rest;
    std::string message; // the line on standard error
};

void PrintTo(const Refused &c, std::ostream *os) {
    *os << c.name;
}

class ShapeFilesRefuse : public testing::TestWithParam<Refused> {};

TEST_P(ShapeFilesRefuse, WithTheFlagValueAndReason) {
    const CommandRun run = run_command(shape(GetParam().rest));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "ringfocus shape: " + GetParam().message + "\n");
    EXPECT_TRUE(run.files.files.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeFilesRefuse,
    testing::Values(
        Refused{"TradeoffNotARange",
                {"--tradeoff", "-10"},
                "--tradeoff: \"-10\" is not START:STOP:STEP"},
        Refused{"TradeoffStepAway",
                {"--tradeoff", "0:-10:1"},
                "--tradeoff: \"0:-10:1\" step must move from the first level towards the last"},
        Refused{"MachiningOfNothing",
                {"--machining", "feed"},
                "--machining: \"feed\" is neither sub nor main"},
        Refused{"NoProfilePoints",
                {"--sub-profile", "a.prf", "--profile-points", "0"},
                "--profile-points: \"0\" must be from 1 to 9999"}),
    [](const auto &info) { return info.param.name; });

} // namespace
} // namespace ringfocus::cli_test
