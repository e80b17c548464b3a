// The shape command as a user meets it: a JSON run whose tables describe reflectors that
// send the feed's rays out parallel with equal paths, the aperture it reports against the
// target, and refusals with the flag, the value and the reason, status 2.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "support.hpp"

namespace ringfocus::cli_test {
namespace {

std::vector<std::string> shape_args(std::vector<std::string> rest, std::string sub = "3") {
    std::vector<std::string> args{"shape",  "--diameter",   "30",     "--sub-diameter",
                                  sub,      "--feed-angle", "128.02", "--beamwidth",
                                  "128.02", "--level=-10"};
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
}

// Mirror image of the direction (x, z) about the line of slope s, z = s x.
void reflect(double &x, double &z, double s) {
    const double length = std::hypot(1.0, s);
    const double nx = -s / length, nz = 1 / length;
    const double dot = x * nx + z * nz;
    x -= 2 * dot * nx;
    z -= 2 * dot * nz;
}

TEST(ShapeCommand, TablesSendEveryAxialRayBackToTheFeedWithEqualPaths) {
    const CommandRun run = run_command(shape_args({"--format", "json", "--rows", "201"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json out = nlohmann::json::parse(run.out);
    const double feed_z = out["feed_position"]["z"];
    const double path_length = out["path_length"];
    const auto &sub = out["sub"]["rows"];
    const auto &main = out["main"]["rows"];
    // A ray coming down the axis onto each main reflector row, reflected by that row's slope
    // (the main reflector lies at x = -r), crosses the axis to the subreflector's table
    // (cubic Hermite pieces between rows 0.0075 apart), where the table's slope must send it
    // to the feed, its path the common one. Tolerances 1e-5 rad and 1e-7 D: near its outer
    // edge the main reflector's slope varies as the square root of the distance from the
    // edge, and the table's slopes there come from the synthesis' interpolation.
    for (const auto &row : main) {
        const double rho = row["r"], mz = row["z"];
        double dx = 0, dz = -1;
        reflect(dx, dz, -double(row["slope"]));
        ASSERT_GT(dx, 0);
        const auto ray_z = [&](double r) { return mz + dz * (r + rho) / dx; };
        // The subreflector's table as cubic Hermite pieces through its rows and slopes.
        const auto at = [&](double r) {
            std::size_t k = 0;
            while (k + 2 < sub.size() && double(sub[k + 1]["r"]) < r) ++k;
            const double r0 = sub[k]["r"], h = double(sub[k + 1]["r"]) - r0;
            const double z0 = sub[k]["z"], z1 = sub[k + 1]["z"];
            const double m0 = double(sub[k]["slope"]) * h, m1 = double(sub[k + 1]["slope"]) * h;
            const double t = (r - r0) / h;
            const double z = (2 * t * t * t - 3 * t * t + 1) * z0 +
                             (t * t * t - 2 * t * t + t) * m0 + (-2 * t * t * t + 3 * t * t) * z1 +
                             (t * t * t - t * t) * m1;
            const double slope = ((6 * t * t - 6 * t) * (z0 - z1) + (3 * t * t - 4 * t + 1) * m0 +
                                  (3 * t * t - 2 * t) * m1) /
                                 h;
            return std::pair{z, slope};
        };
        // Bisection for the crossing over the whole table.
        // (The outer edge's ray meets the subreflector's tip: lo stays at 0.)
        double lo = 0, hi = sub.back()["r"];
        const bool above_at_lo = at(lo).first >= ray_z(lo);
        for (int i = 0; i < 100; ++i) {
            const double middle = (lo + hi) / 2;
            ((at(middle).first >= ray_z(middle)) == above_at_lo ? lo : hi) = middle;
        }
        const double sx = (lo + hi) / 2;
        const auto [sz, slope] = at(sx);
        double ux = dx, uz = dz;
        reflect(ux, uz, slope);
        EXPECT_NEAR(std::atan2(ux, uz), std::atan2(-sx, feed_z - sz), 1e-5) << rho;
        const double path = std::hypot(sx, sz - feed_z) + std::hypot(sx + rho, sz - mz) - mz;
        EXPECT_NEAR(path, path_length, 1e-7 * 30) << rho;
    }
    EXPECT_LT(double(out["path_error"]), 1e-12 * 30);
}

TEST(ShapeCommand, ReportedApertureFollowsTheTaperAskedFor) {
    // A parabolic taper of -10 dB at the edge: (C + (1 - C)(1 - (r/R)^2)) relative to the
    // lit annulus' inner edge, within 0.01 dB.
    const CommandRun run =
        run_command(shape_args({"--format", "json", "--target", "taper:-10:parabolic"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json out = nlohmann::json::parse(run.out);
    const double edge = std::pow(10.0, -10.0 / 20);
    const auto amplitude = [edge](double r) { return edge + (1 - edge) * (1 - r * r / 225); };
    for (const auto &row : out["aperture"]["rows"]) {
        const double r = row["r"];
        EXPECT_NEAR(double(row["amplitude_db"]), 20 * std::log10(amplitude(r) / amplitude(1.5)),
                    0.01)
            << r;
    }
}

struct Refused {
    std::string name;
    std::vector<std::string> rest;
    std::string message; // the line on standard error
    std::string sub = "3";
};

void PrintTo(const Refused &c, std::ostream *os) {
    *os << c.name;
}

class ShapeCommandRefuses : public testing::TestWithParam<Refused> {};

TEST_P(ShapeCommandRefuses, WithTheFlagValueAndReason) {
    const CommandRun run = run_command(shape_args(GetParam().rest, GetParam().sub));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "ringfocus shape: " + GetParam().message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeCommandRefuses,
    testing::Values(
        Refused{"TaperAboveCentre",
                {"--target", "taper:3"},
                "--target: \"taper:3\" the edge level must be a finite number of dB, at most 0"},
        Refused{"UnknownForm",
                {"--target", "taper:-10:cosine"},
                "--target: \"taper:-10:cosine\" the taper's form is neither parabolic nor "
                "gaussian"},
        Refused{"FeedBelowTheRays",
                {"--feed-height", "0"},
                "--target: the rays from the subreflector cannot fall onto the main reflector "
                "for this target with this feed and geometry"},
        Refused{
            "SubAsLargeAsMain", {}, "--sub-diameter: \"30\" not smaller than the diameter", "30"},
        Refused{"BothFeedPlacements",
                {"--feed-height", "7", "--focal-length", "10"},
                "--focal-length and --feed-height exclude each other"}),
    [](const auto &info) { return info.param.name; });

} // namespace
} // namespace ringfocus::cli_test
