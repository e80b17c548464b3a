// What a new user meets at the edges of the range, through the batch command line and the
// dialogue: angles behind the dish, and designs whose edge angle passes 90 degrees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support.hpp"

namespace ringfocus::cli_test {
namespace {

const std::string backward_sentence =
    "Angles beyond 90 degrees left out: the aperture pattern covers the forward half-space only";

// A 1.2 m Ku-band dish in millimetres, its feed, and the frequency of the angle pattern.
std::vector<std::string> ku_dish(std::string command, std::vector<std::string> rest) {
    std::vector<std::string> args{std::move(command),
                                  "--focal-length",
                                  "720",
                                  "--diameter",
                                  "1200",
                                  "--sub-diameter",
                                  "125",
                                  "--feed-angle",
                                  "130",
                                  "--beamwidth",
                                  "130",
                                  "--level",
                                  "11"};
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
}

std::string first_word(const std::string &line) {
    const std::size_t begin = line.find_first_not_of(' ');
    if (begin == std::string::npos) return "";
    return line.substr(begin, line.find(' ', begin) - begin);
}

bool has(const nlohmann::json &warnings, const std::string &text) {
    return std::find(warnings.begin(), warnings.end(), text) != warnings.end();
}

// The aperture radiates forward only: 180 degrees is behind the dish, not a second axis.
// Rows beyond 90 degrees are left out with the sentence among the warnings; the forward
// rows are those of a forward-only series.
TEST(AnglesBehindTheDish, PatternLeavesThemOutAndSaysSo) {
    const CommandRun both =
        run_command(ku_dish("pattern", {"--angle", "80:180:5", "--frequency", "12", "--unit", "mm",
                                        "--gain", "--format", "json"}));
    ASSERT_EQ(both.status, 0) << both.err;
    const CommandRun forward =
        run_command(ku_dish("pattern", {"--angle", "80:90:5", "--frequency", "12", "--unit", "mm",
                                        "--gain", "--format", "json"}));
    ASSERT_EQ(forward.status, 0) << forward.err;
    const auto b = nlohmann::json::parse(both.out);
    const auto f = nlohmann::json::parse(forward.out);
    EXPECT_EQ(b["rows"], f["rows"]);
    ASSERT_EQ(b["rows"].size(), 3U);
    EXPECT_EQ(b["rows"].back()["angle_deg"], 90.0);
    EXPECT_TRUE(has(b["warnings"], backward_sentence)) << b["warnings"];
    EXPECT_FALSE(has(f["warnings"], backward_sentence)) << f["warnings"];
}

// The text output, as the listing: the sentence once, right after the table (the read-offs'
// summary follows the listing's records).
TEST(AnglesBehindTheDish, TextSaysSoOnceAfterTheTable) {
    const CommandRun run = run_command(
        ku_dish("pattern", {"--angle=-180:180:45", "--frequency", "12", "--unit", "mm"}));
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines = lines_of(run.out);
    const auto summary = std::find_if(lines.begin(), lines.end(), [](const std::string &line) {
        return line.starts_with(" Read-offs");
    });
    ASSERT_NE(summary, lines.end());
    ASSERT_NE(summary, lines.begin());
    lines.erase(summary - 1, lines.end()); // with the blank line before it
    ASSERT_GE(lines.size(), 6U);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), " " + backward_sentence), 1);
    EXPECT_EQ(lines.back(), " " + backward_sentence);
    // -90, -45, 0, 45, 90 and nothing else.
    const std::vector<std::string> rows(lines.end() - 6, lines.end() - 1);
    EXPECT_EQ(rows.front().substr(0, 12), "    -90.0000");
    EXPECT_EQ(rows.back().substr(0, 12), "     90.0000");
    EXPECT_EQ(lines[lines.size() - 7], " Pattern Angle  Amplitude dB");
}

// The dialogue's angle table: the rows beyond 90 degrees are left out and the sentence
// follows the table once, on the console and in the listing (the console shows a record
// without its first column).
TEST(AnglesBehindTheDish, DialogueLeavesThemOutAndSaysSoOnce) {
    const DialogueRun run = run_dialogue("edge.lst\n10\n30\n3\n0.4\nn\nn\nn\nn\nn\n"
                                         "y\n128 10\nn\ny\n12\n1\n80 100 5\ny\nn\nn\nn\n0\n0\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto ends_with = [](const std::string &line, const std::string &end) {
        return line.ends_with(end);
    };
    for (const std::string &text : {run.console, run.files.files.at("edge.lst")}) {
        const std::vector<std::string> lines = lines_of(text);
        const auto heading = std::find_if(lines.begin(), lines.end(), [&](const std::string &l) {
            return ends_with(l, "Pattern Angle  Amplitude dB");
        });
        ASSERT_NE(heading, lines.end()) << text;
        ASSERT_GE(lines.end() - heading, 5);
        EXPECT_EQ(first_word(heading[1]), "80.0000");
        EXPECT_EQ(first_word(heading[2]), "85.0000");
        EXPECT_EQ(first_word(heading[3]), "90.0000");
        EXPECT_TRUE(ends_with(heading[4], backward_sentence)) << heading[4];
        EXPECT_EQ(
            std::count_if(lines.begin(), lines.end(),
                          [&](const std::string &l) { return ends_with(l, backward_sentence); }),
            1);
        EXPECT_EQ(text.find("95.0000"), std::string::npos);
    }
}

// Physical optics' GO column keeps its place beside every angle: null beyond 90 degrees.
TEST(AnglesBehindTheDish, PhysicalOpticsGoColumnIsNullThere) {
    const CommandRun run = run_command({"po",          "--focal-length",
                                        "12",          "--diameter",
                                        "36",          "--sub-diameter",
                                        "4",           "--fd",
                                        "0.4",         "--beamwidth",
                                        "128",         "--level=-10",
                                        "--frequency", "12",
                                        "--unit",      "in",
                                        "--angle",     "80:100:10",
                                        "--format",    "json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto doc = nlohmann::json::parse(run.out);
    const nlohmann::json &go = doc["go"]["pattern"];
    ASSERT_EQ(go.size(), 3U);
    EXPECT_TRUE(go[0]["gain_dbi"].is_number());
    EXPECT_TRUE(go[1]["gain_dbi"].is_number());
    EXPECT_TRUE(go[2]["gain_dbi"].is_null());
    EXPECT_TRUE(has(doc["warnings"], backward_sentence)) << doc["warnings"];
}

// A frequency typed in hertz makes the 1.2 m dish 4.8e10 wavelengths across: refused, naming
// the flag, the value and the unit it wants. A megahertz typed as 0.001 makes it 1200 mm over
// a wavelength of 299.79 m, 0.004 wavelengths: computed, with both reflectors named in the
// warnings.
TEST(Frequency, TypedInHertzIsRefusedWithTheUnit) {
    const CommandRun run = run_command(
        ku_dish("pattern", {"--angle", "0:1:1", "--frequency", "12e9", "--unit", "mm"}));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("--frequency"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("\"12e9\""), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("the frequency is in GHz"), std::string::npos) << run.err;
}

// A frequency of zero or below has no wavelength: refused as the physical optics refuses it,
// where the angle pattern once gave -Infinity or the pattern of +12 GHz.
TEST(Frequency, ZeroOrNegativeIsRefused) {
    for (const char *frequency : {"0", "-12"}) {
        const CommandRun run = run_command(
            ku_dish("pattern",
                    {"--angle", "0:1:1", std::string("--frequency=") + frequency, "--unit", "mm"}));
        EXPECT_EQ(run.status, 2) << frequency;
        EXPECT_EQ(run.out, "") << frequency;
        EXPECT_NE(run.err.find("--frequency"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("must be a positive number"), std::string::npos) << run.err;
    }
}

TEST(Frequency, FarTooLowIsWarnedOfForBothReflectors) {
    const CommandRun run =
        run_command(ku_dish("pattern", {"--angle", "0:1:1", "--frequency", "0.001", "--unit", "mm",
                                        "--format", "json"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto warnings = nlohmann::json::parse(run.out)["warnings"];
    const auto starting = [&](const std::string &start) {
        return std::count_if(warnings.begin(), warnings.end(), [&](const nlohmann::json &w) {
            return w.get<std::string>().starts_with(start);
        });
    };
    EXPECT_EQ(starting("the main reflector is 0.004 wavelengths across, under 10"), 1) << warnings;
    EXPECT_EQ(starting("the subreflector is 0.000417 wavelengths across, under 2"), 1) << warnings;
}

// A design whose edge angle passes 90 degrees: its subreflector's top would lie 137 m above
// the vertex of a 6 m dish. `design` reports it with the rim warning; every computation
// built on it refuses it with the reason, status 2 and nothing on standard output.
struct BuiltOnDesign {
    std::string name;
    std::vector<std::string> rest;
};

void PrintTo(const BuiltOnDesign &c, std::ostream *os) {
    *os << c.name;
}

std::vector<std::string> past_90(const BuiltOnDesign &c) {
    std::vector<std::string> args{c.name, "--focal-length", "1.8", "--diameter",
                                  "6",    "--sub-diameter", "0.9", "--feed-angle",
                                  "120"};
    args.insert(args.end(), c.rest.begin(), c.rest.end());
    return args;
}

class EdgeAnglePast90Test : public testing::TestWithParam<BuiltOnDesign> {};

TEST_P(EdgeAnglePast90Test, IsRefusedWithTheReason) {
    const CommandRun run = run_command(past_90(GetParam()));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.files.files.empty());
    EXPECT_NE(run.err.find("edge angle of 90 degrees or more"), std::string::npos) << run.err;
}

const BuiltOnDesign built_on_design[] = {
    {"feed", {"--beamwidth", "128", "--level", "10"}},
    {"pattern", {"--beamwidth", "128", "--level", "10", "--u", "0:1:1"}},
    {"sweep", {"--beamwidth", "100:120:10", "--level", "10"}},
    {"machining", {"--diameters", "0:0.9:0.3"}},
    {"export", {"--sub-profile", "s.prf", "--points", "0:0.9:3"}},
    {"po", {"--beamwidth", "128", "--level", "10", "--frequency", "1", "--unit", "m"}},
    {"cad", {"--unit", "m", "--out", "dish"}},
};

INSTANTIATE_TEST_SUITE_P(Cli, EdgeAnglePast90Test, testing::ValuesIn(built_on_design),
                         [](const auto &info) { return info.param.name; });

TEST(EdgeAnglePast90, DesignStillReportsItWithTheWarning) {
    const CommandRun run = run_command(past_90({"design", {"--format", "json"}}));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto doc = nlohmann::json::parse(run.out);
    EXPECT_TRUE(has(doc["warnings"], "Warning: main reflector rim at or beyond its focal plane"))
        << doc["warnings"];
}

} // namespace
} // namespace ringfocus::cli_test
