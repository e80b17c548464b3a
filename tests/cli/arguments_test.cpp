// Bad arguments, --help and --version of the batch command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "support.hpp"

namespace ringfocus::cli_test {
namespace {

// The design figures shared by most cases. f/D is left out so that each case can give it, swap it
// for --feed-angle or omit it.
const std::vector<std::string> design_flags{"--focal-length", "12", "--diameter", "36",
                                            "--sub-diameter", "4"};

// Builds the arguments in a fixed order: the command, the shared design figures, the f/D part,
// then the case's own flags. For example, with_design("design", {"--focal", "3"}) gives design
// --focal-length 12 --diameter 36 --sub-diameter 4 --fd 0.4 --focal 3. Passing {} as fd leaves f/D
// out entirely. Passing {"--fd"} with an empty rest leaves --fd as the last argument, with no
// value after it.
std::vector<std::string> with_design(std::string command, std::vector<std::string> rest,
                                     std::vector<std::string> fd = {"--fd", "0.4"}) {
    std::vector<std::string> args{std::move(command)};
    args.insert(args.end(), design_flags.begin(), design_flags.end());
    args.insert(args.end(), fd.begin(), fd.end());
    // The case's flags come last, so they follow the design figures on the command line.
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
}

// A po run with the flags added (a later --frequency or --unit replaces the first).
std::vector<std::string> po_with(std::vector<std::string> rest) {
    // The level is written with "=" so that its minus sign stays in the same argument as the flag.
    std::vector<std::string> args{"--beamwidth", "128", "--level=-10", "--angle", "0:1:1"};
    // The search looks only for --frequency. When a case brings its own frequency, both the
    // default frequency and the default unit are left out, so such a case must give --unit as
    // well, as zenith_opacity_no_default does with "--frequency 60 --unit in".
    const bool own_frequency = std::find(rest.begin(), rest.end(), "--frequency") != rest.end();
    if (!own_frequency) args.insert(args.end(), {"--frequency", "4", "--unit", "in"});
    args.insert(args.end(), rest.begin(), rest.end());
    // The po flags go in as the rest, so the default --fd 0.4 applies.
    return with_design("po", args);
}

// One refused command line and what its error message must contain.
struct BadArguments {
    // This is used as the test name by the instantiation below, so it has to be a valid test name:
    // letters, digits and underscores.
    std::string name;
    std::vector<std::string> args;
    std::string flag;  // the message names it
    std::string value; // and this value (empty: a flag without value)
};

// Prints only the case name, so a failing case is reported by name rather than as raw bytes.
void PrintTo(const BadArguments &c, std::ostream *os) {
    *os << c.name;
}

class BadArgumentsTest : public testing::TestWithParam<BadArguments> {};

// One line on standard error naming the flag and the value, exit status 2, nothing on
// standard output and no file opened (a listing file is asked for in every case).
TEST_P(BadArgumentsTest, OneLineNamingFlagAndValueStatusTwoNothingWritten) {
    // The arguments are copied because the listing flag is inserted into them. Cases that start
    // with a flag, such as no_command, get no listing flag.
    std::vector<std::string> args = GetParam().args;
    // Right after the command, so that a flag missing its value stays the last argument.
    if (!args.empty() && args[0].front() != '-')
        args.insert(args.begin() + 1, {"--listing", "run.lst"});
    const CommandRun run = run_command(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // This covers the listing file too: it must not be created when the arguments are refused.
    EXPECT_TRUE(run.files.files.empty());
    ASSERT_FALSE(run.err.empty());
    // Exactly one newline, and it is the last character, so the message is a single line.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.err.back(), '\n');
    // rfind with position 0 returns 0 only when the message starts with the program name.
    EXPECT_EQ(run.err.rfind("ringfocus", 0), 0U) << run.err;
    EXPECT_NE(run.err.find(GetParam().flag), std::string::npos) << run.err;
    // An empty value means the flag has none to quote, so only the flag name is checked.
    if (!GetParam().value.empty()) {
        // The value must appear wrapped in double quotes, for example "abc" for --fd abc.
        EXPECT_NE(run.err.find('"' + GetParam().value + '"'), std::string::npos) << run.err;
    }
}

// Cases that change one of the shared design figures, such as focal_length_zero or
// beyond_single_precision, spell out the whole line, because with_design always adds
// --focal-length 12. The series cases use the START:STOP:STEP form, and the too-long ones ask for
// more entries than the program accepts; for example, 0:100001:1 is a sweep of 100002 beamwidths.
const BadArguments bad_arguments[] = {
    // Flags missing, unknown or without their value.
    {"missing_focal_length",
     {"design", "--diameter", "36", "--sub-diameter", "4", "--fd", "0.4"},
     "--focal-length",
     ""},
    {"unknown_flag", with_design("design", {"--focal", "3"}), "--focal", ""},
    {"flag_without_value", with_design("design", {}, {"--fd"}), "--fd", ""},
    {"no_command", {"--format", "json"}, "subcommand", ""},
    {"unknown_command", {"draw"}, "draw", ""},
    {"unknown_format", with_design("design", {"--format", "xml"}), "--format", ""},
    // Values that are not numbers.
    {"not_a_number", with_design("design", {}, {"--fd", "abc"}), "--fd", "abc"},
    {"malformed_exponent", with_design("design", {}, {"--feed-angle", "1e"}), "--feed-angle", "1e"},
    {"beyond_single_precision",
     {"design", "--focal-length", "1e99", "--diameter", "36", "--sub-diameter", "4", "--fd", "0.4"},
     "--focal-length",
     "1e99"},
    // The f/D answer.
    {"fd_and_feed_angle", with_design("design", {}, {"--fd", "0.4", "--feed-angle", "100"}),
     "--feed-angle", "100"},
    {"neither_fd_nor_feed_angle", with_design("design", {}, {}), "--fd", ""},
    {"fd_zero", with_design("design", {}, {"--fd", "0"}), "--fd", "0"},
    {"feed_angle_zero", with_design("design", {}, {"--feed-angle", "0"}), "--feed-angle", "0"},
    {"focal_length_zero",
     {"design", "--focal-length", "0", "--diameter", "36", "--sub-diameter", "4", "--fd", "0.4"},
     "--focal-length",
     "0"},
    {"sub_diameter_negative",
     {"design", "--focal-length", "12", "--diameter", "36", "--sub-diameter", "-4", "--fd", "0.4"},
     "--sub-diameter",
     "-4"},
    // Series.
    {"series_of_two_parts", with_design("machining", {"--diameters", "0:6"}), "--diameters", "0:6"},
    {"series_part_not_a_number",
     with_design("pattern", {"--beamwidth", "100", "--level", "12", "--u", "0:x:1"}), "--u",
     "0:x:1"},
    {"u_table_too_long",
     with_design("pattern", {"--beamwidth", "100", "--level", "12", "--u", "0:100000:0.5"}), "--u",
     "0:100000:0.5"},
    {"machining_table_too_long", with_design("machining", {"--diameters", "0:1:0.000001"}),
     "--diameters", "0:1:0.000001"},
    {"sweep_too_long", with_design("sweep", {"--beamwidth", "0:100001:1", "--level", "12"}),
     "--beamwidth", "0:100001:1"},
    // The feed.
    {"beamwidth_zero", with_design("feed", {"--beamwidth", "0", "--level", "12"}), "--beamwidth",
     "0"},
    {"fixed_sweep_beamwidth_zero",
     with_design("sweep", {"--beamwidth", "0", "--level", "-6:-18:-6"}), "--beamwidth", "0"},
    {"sweep_two_series", with_design("sweep", {"--beamwidth", "50:150:25", "--level", "-6:-18:-6"}),
     "--level", "-6:-18:-6"},
    {"sweep_no_series", with_design("sweep", {"--beamwidth", "100", "--level", "12"}), "--level",
     "12"},
    {"level_missing", with_design("feed", {"--beamwidth", "100"}), "--level", ""},
    // Patterns.
    {"pattern_u_and_angle",
     with_design("pattern", {"--beamwidth", "100", "--level", "12", "--u", "0:3:1", "--angle",
                             "0:2:1", "--frequency", "20", "--unit", "mm"}),
     "--angle", "0:2:1"},
    {"pattern_neither_u_nor_angle", with_design("pattern", {"--beamwidth", "100", "--level", "12"}),
     "--u", ""},
    {"angle_without_frequency",
     with_design("pattern",
                 {"--beamwidth", "100", "--level", "12", "--angle", "0:2:1", "--unit", "mm"}),
     "--frequency", ""},
    {"unknown_unit",
     with_design("pattern", {"--beamwidth", "100", "--level", "12", "--angle", "0:2:1",
                             "--frequency", "20", "--unit", "cm"}),
     "--unit", "cm"},
    // Export.
    {"export_without_files", with_design("export", {"--points", "0:6:4"}), "--sub-profile", ""},
    {"export_file_without_points", with_design("export", {"--sub-profile", "sub.prf"}),
     "--sub-profile", "sub.prf"},
    {"export_too_many_points",
     with_design("export", {"--sub-profile", "sub.prf", "--points", "0:6:100001"}), "--points",
     "0:6:100001"},
    // A profile file writes its point count in four digits, as the dialogue refuses more.
    {"profile_file_too_many_points",
     with_design("export", {"--main-profile", "main.prf", "--main-profile-points", "6:36:10000"}),
     "--main-profile-points", "6:36:10000"},
    {"object_file_without_unit",
     with_design("export", {"--main-object", "main.obj", "--points", "6:36:4"}), "--unit", ""},
    // The po command's system figures, refused before the analysis.
    {"elevation_above_zenith", po_with({"--elevation", "0:95:5"}), "--elevation", "0:95:5"},
    {"ground_temperature_negative", po_with({"--elevation", "90:90:1", "--ground-temperature=-1"}),
     "--ground-temperature", "-1"},
    {"zenith_opacity_negative", po_with({"--elevation", "90:90:1", "--zenith-opacity=-0.1"}),
     "--zenith-opacity", "-0.1"},
    {"zenith_opacity_no_default",
     po_with({"--elevation", "90:90:1", "--frequency", "60", "--unit", "in"}), "--zenith-opacity",
     ""},
    {"receiver_temperature_not_a_number",
     po_with({"--elevation", "90:90:1", "--receiver-temperature", "warm"}),
     "--receiver-temperature", "warm"},
    {"loss_negative", po_with({"--elevation", "90:90:1", "--loss-db=-0.5"}), "--loss-db", "-0.5"},
    {"mask_unknown", po_with({"--mask", "s999"}), "--mask", "s999"},
    {"receiver_without_elevation", po_with({"--receiver-temperature", "50"}),
     "--receiver-temperature", "50"},
};

// The third argument names each instantiated test after its case.
INSTANTIATE_TEST_SUITE_P(Cli, BadArgumentsTest, testing::ValuesIn(bad_arguments),
                         [](const testing::TestParamInfo<BadArguments> &info) {
                             // This name also appears in the failure output through PrintTo.
                             return info.param.name;
                         });

// Only checks that each command name occurs somewhere in the help text on standard output.
TEST(Help, ListsEveryCommandAndExitsZero) {
    const CommandRun run = run_command({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    for (const char *command : {"design", "machining", "feed", "pattern", "sweep", "export", "po"})
        EXPECT_NE(run.out.find(command), std::string::npos) << command;
}

// These are exact substrings, so they also fix the placeholder shown after each flag.
TEST(Help, PhysicalOpticsNamesItsValuesAsThePatternDoes) {
    const CommandRun run = run_command({"po", "--help"});
    EXPECT_EQ(run.status, 0);
    for (const char *shown :
         {"--frequency GHZ", "--unit in|ft|mm|m", "--angle START:STOP:STEP", "--feed-pattern FILE"})
        EXPECT_NE(run.out.find(shown), std::string::npos) << shown << "\n" << run.out;
}

// Each command's own help must list at least these flags, exit with 0 and leave standard error
// empty.
TEST(Help, OfEachCommandListsItsFlags) {
    struct Case {
        const char *command;
        std::vector<std::string> flags;
    } cases[] = {
        {"design",
         {"--focal-length", "--diameter", "--sub-diameter", "--fd", "--feed-angle", "--format",
          "--listing"}},
        {"machining", {"--diameters", "--format"}},
        {"feed", {"--beamwidth", "--level"}},
        {"pattern", {"--u", "--angle", "--frequency", "--unit", "--gain"}},
        {"sweep", {"--beamwidth", "--level"}},
        {"export",
         {"--sub-profile", "--sub-object", "--main-profile", "--main-object", "--points",
          "--unit"}},
        {"po",
         {"--beamwidth", "--level", "--frequency", "--unit", "--angle", "--feed-pattern",
          "--elevation", "--ground-temperature", "--zenith-opacity", "--receiver-temperature",
          "--loss-db", "--mask", "--mask-total"}},
    };
    for (const Case &c : cases) {
        // The --help flag comes after the command, so it asks for that command's help rather than
        // the general help.
        const CommandRun run = run_command({c.command, "--help"});
        EXPECT_EQ(run.status, 0) << c.command;
        EXPECT_EQ(run.err, "") << c.command;
        for (const std::string &flag : c.flags)
            EXPECT_NE(run.out.find(flag), std::string::npos) << c.command << " " << flag;
    }
}

// The version text must begin with the program name followed by a space.
TEST(Version, NamesTheProgram) {
    const CommandRun run = run_command({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("ringfocus ", 0), 0U) << run.out;
    EXPECT_EQ(run.err, "");
}

} // namespace
} // namespace ringfocus::cli_test
