// The batch command line's refusals as a user meets them, the program run as a process:
// an input the library refuses ends the run with status 2 and one line naming the flag and
// the value as typed; nothing reaches standard output and no file is written, although a
// listing is asked for in every case.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/process.hpp"

namespace ringfocus::e2e {
namespace {

const std::vector<std::string> design{"--focal-length", "12", "--diameter", "36",
                                      "--sub-diameter", "4",  "--fd",       "0.4"};
const std::vector<std::string> po_feed{"--beamwidth", "128",    "--level", "-10",     "--frequency",
                                       "12",          "--unit", "in",      "--angle", "0:1:1"};

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Refusal {
    const char *name;
    std::vector<std::string> args;
    std::string first_line; // the one line on standard error, whole
};

void PrintTo(const Refusal &r, std::ostream *os) {
    *os << r.name;
}

Outcome run_args(const fs::path &folder, const std::vector<std::string> &args) {
    std::string command = shell_quote(program.string());
    for (const std::string &arg : args) command += " " + shell_quote(arg);
    return run_in(folder, command);
}

class RefusedAsAProcess : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedAsAProcess, StatusTwoOneLineNothingWritten) {
    const TempDir folder;
    std::vector<std::string> args = GetParam().args;
    args.insert(args.begin() + 1, {"--listing", "run.lst"});
    const Outcome run = run_args(folder.path(), args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.console, "");
    EXPECT_EQ(run.diagnostics, GetParam().first_line + "\n");
    EXPECT_TRUE(files_below(folder.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedAsAProcess,
    ::testing::Values(
        // A subreflector wider than the main reflector: no antenna for physical optics.
        Refusal{"PoDesignWithoutAnAntenna",
                joined({"po", "--focal-length", "12", "--diameter", "3", "--sub-diameter", "4",
                        "--fd", "0.4"},
                       po_feed),
                "ringfocus po: design needs F and Ds positive and D larger than Ds for "
                "physical optics"},
        // cos(0.001 deg / 4) rounds to 1 in single precision: no finite exponent.
        Refusal{
            "PoBeamwidthWithoutAPattern",
            joined(joined({"po"}, design), {"--beamwidth", "0.001", "--level", "-10", "--frequency",
                                            "12", "--unit", "in", "--angle", "0:1:1"}),
            "ringfocus po: --beamwidth: \"0.001\" and level give no feed pattern "
            "cos^q(theta/2) with a finite q at least 0"},
        Refusal{"PoFrequencyZero",
                joined(joined({"po"}, design), {"--beamwidth", "128", "--level", "-10",
                                                "--frequency", "0", "--unit", "in"}),
                "ringfocus po: --frequency: \"0\" must be a positive number"},
        // A file that never ends is refused after the bound, not read into memory.
        Refusal{"PoFeedPatternThatNeverEnds",
                joined(joined({"po"}, design), joined(po_feed, {"--feed-pattern", "/dev/zero"})),
                "ringfocus po: --feed-pattern: \"/dev/zero\" is larger than 1048576 bytes"},
        Refusal{"PoFeedPatternMissing",
                joined(joined({"po"}, design), joined(po_feed, {"--feed-pattern", "none.txt"})),
                "ringfocus po: --feed-pattern: \"none.txt\" cannot be opened"},
        Refusal{"DesignFdZero",
                {"design", "--focal-length", "12", "--diameter", "36", "--sub-diameter", "4",
                 "--fd", "0"},
                "ringfocus design: --fd: \"0\" must be positive (a feed angle is given as the feed "
                "angle)"},
        // A typing error is named with the closest flag the command has.
        Refusal{"MisspeltFlag",
                {"design", "--focal-lenght", "720", "--diameter", "36", "--sub-diameter", "4",
                 "--fd", "0.4"},
                "ringfocus design: --focal-lenght is no flag of this command (did you mean "
                "--focal-length?)"},
        // A flag without its value does not take the next flag as its value (no listing
        // named "--format=json" is written).
        Refusal{"FlagTakenAsAValue",
                joined(joined({"design"}, design), {"--listing", "--format=json"}),
                "ringfocus design: --listing needs a value, and \"--format=json\" is a flag "
                "(write --listing=VALUE for a value that starts with --)"},
        // A series that gives no row, or runs away from its stop, is refused.
        Refusal{"SeriesWithAZeroStep",
                joined(joined({"pattern"}, design),
                       {"--beamwidth", "100", "--level", "12", "--u", "0:1:0"}),
                "ringfocus pattern: --u: \"0:1:0\" gives no row: the step must be other than 0 "
                "and lead from START to STOP"},
        Refusal{"SeriesRunningTheWrongWay",
                joined(joined({"machining"}, design), {"--diameters", "1:0:1"}),
                "ringfocus machining: --diameters: \"1:0:1\" gives no row: the step must be "
                "other than 0 and lead from START to STOP"},
        Refusal{"FeedBeamwidthZero",
                joined(joined({"feed"}, design), {"--beamwidth", "0", "--level", "12"}),
                "ringfocus feed: --beamwidth: \"0\" must not be zero"}),
    [](const ::testing::TestParamInfo<Refusal> &info) { return std::string(info.param.name); });

// Standard output that cannot be written (a device that is always full): every command,
// in every format, ends with status 1 and says why, instead of exiting 0 with its output
// lost.
struct FullOutput {
    const char *name;
    std::vector<std::string> args;
};

void PrintTo(const FullOutput &c, std::ostream *os) {
    *os << c.name;
}

class StandardOutputFull : public ::testing::TestWithParam<FullOutput> {};

TEST_P(StandardOutputFull, StatusOneWithTheReason) {
    const TempDir folder;
    std::string command = shell_quote(program.string());
    for (const std::string &arg : GetParam().args) command += " " + shell_quote(arg);
    const Outcome run = run_in(folder.path(), command, {}, " > /dev/full");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.diagnostics.rfind("ringfocus: cannot write standard output", 0), 0U)
        << run.diagnostics;
    EXPECT_EQ(std::count(run.diagnostics.begin(), run.diagnostics.end(), '\n'), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, StandardOutputFull,
    ::testing::Values(
        FullOutput{"Design", joined({"design"}, design)},
        FullOutput{"DesignJson", joined(joined({"design"}, design), {"--format", "json"})},
        FullOutput{"Machining", joined(joined({"machining"}, design), {"--diameters", "0:4:1"})},
        FullOutput{"FeedCsv", joined(joined({"feed"}, design),
                                     {"--beamwidth", "100", "--level", "12", "--format", "csv"})},
        FullOutput{"PatternJson",
                   joined(joined({"pattern"}, design), {"--beamwidth", "100", "--level", "12",
                                                        "--u", "0:3:1", "--format", "json"})},
        FullOutput{"Sweep", joined(joined({"sweep"}, design),
                                   {"--beamwidth", "50:150:25", "--level", "12"})},
        FullOutput{"Export", joined(joined({"export"}, design),
                                    {"--sub-profile", "s.prf", "--points", "0:4:3"})},
        FullOutput{"Po", joined(joined({"po"}, design), po_feed)}, FullOutput{"Help", {"--help"}},
        FullOutput{"Version", {"--version"}}),
    [](const ::testing::TestParamInfo<FullOutput> &info) { return std::string(info.param.name); });

} // namespace
} // namespace ringfocus::e2e
