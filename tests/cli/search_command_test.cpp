// ringfocus search on the command line: the printed best reproduces through ringfocus feed
// digit for digit; its listing is the dialogue's listing of that design and feed followed by
// the search's records; no buildable design and bad bounds are refused with their statuses.
#ifdef RINGFOCUS_HAVE_SEARCH

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/output.hpp"
#include "ringfocus/search/design_search.hpp"
#include "support.hpp"

namespace ringfocus::cli_test {
namespace {

using nlohmann::json;

// The issue's case: a 36 in dish, a feed of 128 degrees at -10 dB, 12 GHz.
const std::vector<std::string> issue_case{"search",      "--diameter",  "36", "--beamwidth", "128",
                                          "--level=-10", "--frequency", "12", "--unit",      "in"};

std::vector<std::string> with(std::vector<std::string> args,
                              std::initializer_list<std::string> more) {
    args.insert(args.end(), more);
    return args;
}

// The shortest text of a JSON number read as a float: what a user copies from the output.
std::string text_of(const json &number) {
    return cli::shortest_float_text(number.get<float>());
}

// One search of the issue's case for the whole test program (it takes a second).
const CommandRun &issue_json() {
    static const CommandRun run =
        run_command(with(issue_case, {"--format", "json", "--listing", "search.lst"}));
    return run;
}

TEST(SearchCommand, BestReproducesThroughTheFeedCommand) {
    const CommandRun &search = issue_json();
    ASSERT_EQ(search.status, 0) << search.err;
    const json doc = json::parse(search.out);
    const json &best = doc.at("best");
    for (const char *key :
         {"focal_length", "diameter", "sub_diameter", "feed_half_angle_deg", "axis_offset",
          "effective_fd", "main_vertex_to_feed", "feed_to_subreflector", "main_reflector_depth",
          "vertex_to_subreflector_top", "axis_tilt_deg", "ellipse_2c", "eccentricity", "warnings",
          "feed_angle_deg", "spillover_db", "taper_db", "efficiency_db"})
        EXPECT_TRUE(best.contains(key)) << key;
    EXPECT_TRUE(best.at("warnings").empty());
    EXPECT_EQ(best.at("efficiency_db").get<float>(),
              best.at("spillover_db").get<float>() + best.at("taper_db").get<float>());
    EXPECT_GT(doc.at("evaluations").get<int>(), 0);
    EXPECT_EQ(doc.at("tradeoff").size(), tradeoff_rows);
    ASSERT_TRUE(doc.at("rejected").contains("total"));

    // The feed angle printed is the full subtended angle of the design's half angle.
    EXPECT_NEAR(best.at("feed_angle_deg").get<float>(),
                2.0F * best.at("feed_half_angle_deg").get<float>(), 0.01F);

    const CommandRun feed =
        run_command({"feed", "--focal-length", text_of(best.at("focal_length")), "--diameter", "36",
                     "--sub-diameter", text_of(best.at("sub_diameter")), "--feed-angle",
                     text_of(best.at("feed_angle_deg")), "--beamwidth", "128", "--level=-10",
                     "--format", "json"});
    ASSERT_EQ(feed.status, 0) << feed.err;
    const json again = json::parse(feed.out);
    EXPECT_EQ(again.at("spillover_db"), best.at("spillover_db"));
    EXPECT_EQ(again.at("taper_db"), best.at("taper_db"));
    for (const auto &[key, value] : again.at("design").items())
        EXPECT_EQ(best.at(key), value) << key;
}

// The listing: the dialogue's listing for the best design with a feed evaluation, then the
// search's own records.
TEST(SearchCommand, ListingIsTheDialoguesThenTheSearchsRecords) {
    const CommandRun &search = issue_json();
    ASSERT_EQ(search.status, 0) << search.err;
    const json best = json::parse(search.out).at("best");
    const std::string angle = text_of(best.at("feed_angle_deg"));
    const DialogueRun dialogue =
        run_dialogue("run.lst\n" + text_of(best.at("focal_length")) + "\n36\n" +
                     text_of(best.at("sub_diameter")) + "\n-" + angle +
                     "\nn\nn\nn\nn\nn\ny\n128 -10\nn\nn\nn\nn\n0\n0\n");
    ASSERT_EQ(dialogue.status, 0) << dialogue.err;
    const std::vector<std::string> expected = lines_of(dialogue.files.files.at("run.lst"));
    const std::vector<std::string> got = lines_of(search.files.files.at("search.lst"));
    ASSERT_GT(got.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), got.begin()));
    const std::vector<std::string> rest(got.begin() + static_cast<std::ptrdiff_t>(expected.size()),
                                        got.end());
    ASSERT_GE(rest.size(), 3U);
    EXPECT_EQ(rest[1].rfind(" Design search: evaluations", 0), 0U) << rest[1];
    EXPECT_EQ(rest[2], " Design search trade-off: best efficiency against subreflector diameter");
}

TEST(SearchCommand, CsvIsTheTradeoffTable) {
    const CommandRun run = run_command(with(issue_case, {"--format", "csv"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 1 + tradeoff_rows);
    EXPECT_EQ(lines[0],
              "sub_diameter,focal_length,feed_angle_deg,spillover_db,taper_db,efficiency_db");
}

// Feed angles of 1 to 3 degrees put the feed below the main vertex in every design.
TEST(SearchCommand, NoBuildableDesignIsAnErrorWithStatusOne) {
    const CommandRun run =
        run_command(with(issue_case, {"--feed-angle", "1:3", "--listing", "x.lst"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("no buildable design"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("feed not between main vertex and subreflector"), std::string::npos)
        << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
    EXPECT_TRUE(run.files.files.empty());
}

// Physical optics as the objective, on a dish of 24 wavelengths whose feed angle is held by
// its upper bound: the printed design and feed through ringfocus po give the printed gain to
// the last bit, for the best and for the geometric-optics optimum; the bound is named.
TEST(SearchCommand, PhysicalOpticsOptimumReproducesThroughThePoCommand) {
    const CommandRun search = run_command(
        {"search", "--diameter", "600", "--beamwidth", "130", "--level=-11", "--frequency", "12",
         "--unit", "mm", "--feed-angle", "60:100", "--objective", "po", "--format", "json"});
    ASSERT_EQ(search.status, 0) << search.err;
    const json doc = json::parse(search.out);
    EXPECT_EQ(doc.at("objective"), "po");
    const json &active = doc.at("active");
    EXPECT_NE(std::find(active.begin(), active.end(), "--feed-angle"), active.end()) << active;
    for (const char *flag : {"--sub-diameter", "--focal-length", "--feed-angle"})
        EXPECT_TRUE(doc.at("sensitivity").contains(flag)) << flag;
    ASSERT_EQ(doc.at("tradeoff").size(), po_tradeoff_rows);
    EXPECT_TRUE(doc.at("tradeoff")[0].contains("gain_dbi"));
    const json &best = doc.at("best");
    const json &go = doc.at("go_optimum");
    EXPECT_GE(best.at("gain_dbi").get<double>(), go.at("gain_dbi").get<double>());
    for (const json *design : {&best, &go}) {
        const CommandRun po = run_command({"po",
                                           "--focal-length",
                                           text_of(design->at("focal_length")),
                                           "--diameter",
                                           "600",
                                           "--sub-diameter",
                                           text_of(design->at("sub_diameter")),
                                           "--feed-angle",
                                           text_of(design->at("feed_angle_deg")),
                                           "--beamwidth",
                                           "130",
                                           "--level=-11",
                                           "--frequency",
                                           "12",
                                           "--unit",
                                           "mm",
                                           "--angle",
                                           "0:1:1",
                                           "--format",
                                           "json"});
        ASSERT_EQ(po.status, 0) << po.err;
        EXPECT_EQ(json::parse(po.out).at("gain_dbi").get<double>(),
                  design->at("gain_dbi").get<double>());
    }
}

// A lower bound typed and then raised to five wavelengths (24.98 mm at 12 GHz) is said, in
// the document's warnings and in the text.
TEST(SearchCommand, RaisedBoundIsSaid) {
    const std::vector<std::string> args{
        "search", "--diameter", "1200", "--beamwidth",    "130",    "--level", "11", "--frequency",
        "12",     "--unit",     "mm",   "--sub-diameter", "100:200"};
    const CommandRun doc = run_command(with(args, {"--format", "json"}));
    ASSERT_EQ(doc.status, 0) << doc.err;
    const json warnings = json::parse(doc.out).at("warnings");
    ASSERT_EQ(warnings.size(), 1U) << warnings;
    const std::string said = warnings[0].get<std::string>();
    EXPECT_NE(said.find("100"), std::string::npos) << said;
    EXPECT_NE(said.find("124.9"), std::string::npos) << said;
    const CommandRun text = run_command(args);
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find(" Warning: " + said), std::string::npos) << text.out;
}

// An edge-taper range the free optimum (22 dB at the rim) lies outside of: the best's level
// at the rim lies within the range, and the range is named as holding it.
TEST(SearchCommand, RimLevelConstraintIsMetAndNamed) {
    const CommandRun run = run_command({"search", "--diameter", "36", "--beamwidth", "128",
                                        "--level=-10", "--rim-level", "10:15", "--format", "json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const json doc = json::parse(run.out);
    const double rim = doc.at("best").at("rim_level_db").get<double>();
    EXPECT_GE(rim, 10.0);
    EXPECT_LE(rim, 15.0);
    const json &active = doc.at("active");
    EXPECT_NE(std::find(active.begin(), active.end(), "--rim-level"), active.end()) << active;
}

TEST(SearchCommand, PhysicalOpticsWithoutFrequencyIsRefused) {
    const CommandRun run = run_command(
        {"search", "--diameter", "600", "--beamwidth", "130", "--level=-11", "--objective", "po"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("--objective"), std::string::npos) << run.err;
}

struct BadArguments {
    std::string name;
    std::vector<std::string> more;
    std::string flag;
};

void PrintTo(const BadArguments &c, std::ostream *os) {
    *os << c.name;
}

const BadArguments bad_arguments[] = {
    {"SubDiameterMinAboveMax", {"--sub-diameter", "5:4"}, "--sub-diameter"},
    {"FocalLengthNegative", {"--focal-length=-20:-10"}, "--focal-length"},
    {"FeedAngleFromZero", {"--feed-angle", "0:90"}, "--feed-angle"},
    {"FeedAngleFullTurn", {"--feed-angle", "60:360"}, "--feed-angle"},
    {"FeedAngleNotARange", {"--feed-angle", "60"}, "--feed-angle"},
    {"WavelengthsNegative", {"--min-sub-wavelengths=-1"}, "--min-sub-wavelengths"},
    {"RaisedBoundAboveMax", {"--sub-diameter", "1:2"}, "--min-sub-wavelengths"},
    {"ObjectiveUnknown", {"--objective", "gain"}, "--objective"},
    {"MaxLengthNegative", {"--max-length=-1"}, "--max-length"},
    {"FocalRatioBeyondTheBounds", {"--focal-ratio", "0.7:0.8"}, "--focal-ratio"},
    {"RimLevelMinAboveMax", {"--rim-level", "15:10"}, "--rim-level"},
};

class SearchBadArguments : public testing::TestWithParam<BadArguments> {};

TEST_P(SearchBadArguments, RefusedWithStatusTwoNamingTheFlag) {
    std::vector<std::string> args = issue_case;
    args.insert(args.end(), GetParam().more.begin(), GetParam().more.end());
    args.insert(args.end(), {"--listing", "y.lst"});
    const CommandRun bad = run_command(args);
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find(GetParam().flag), std::string::npos) << bad.err;
    EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;
    EXPECT_FALSE(bad.files.files.contains("y.lst"));
}

INSTANTIATE_TEST_SUITE_P(Cases, SearchBadArguments, testing::ValuesIn(bad_arguments),
                         [](const auto &info) { return info.param.name; });

} // namespace
} // namespace ringfocus::cli_test

#endif
