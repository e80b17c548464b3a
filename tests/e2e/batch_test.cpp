// The batch command line of the real program, one command of each kind: in a fresh folder,
// the files it writes equal those the dialogue writes there for the same answers (a command
// without analysis leaves out the heading with which the dialogue opens the analysis of
// every design); a bad argument writes nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>

#include <nlohmann/json.hpp>

#include "support/process.hpp"

namespace ringfocus::e2e {
namespace {

// Standard input is /dev/null, so any question the program asks meets end of input at once. Output
// and errors go into a separate temporary folder so they never appear among the run folder's
// files, which the tests compare with files_below.
Outcome run_batch(const fs::path &folder, const std::vector<std::string> &args) {
    const TempDir io;
    std::string cmd = "cd " + shell_quote(folder.string()) + " && " + shell_quote(program.string());
    for (const std::string &arg : args) cmd += " " + shell_quote(arg);
    cmd += " < /dev/null > " + shell_quote((io.path() / "out").string()) + " 2> " +
           shell_quote((io.path() / "err").string());
    const int raw = std::system(cmd.c_str());
    Outcome out;
    // If the shell did not exit normally, the status stays at the value Outcome starts with.
    if (WIFEXITED(raw)) out.status = WEXITSTATUS(raw);
    out.console = slurp(io.path() / "out");
    out.diagnostics = slurp(io.path() / "err");
    return out;
}

// Pairs a batch command with the dialogue answers that must leave the same files in a fresh
// folder.
struct BatchCase {
    std::string name;
    std::string answers; // the dialogue's, from the listing name on
    std::vector<std::string> args;
    bool analysis = true; // false: no feed, pattern or sweep
};

void PrintTo(const BatchCase &c, std::ostream *os) {
    *os << c.name;
}

// The dialogue's fourth answer, -100, is the design that the flags give as --feed-angle 100; the
// tests expect both to write equal files.
const std::string design_answers = "run.lst\n24\n60\n6\n-100\n";
const std::vector<std::string> design_flags{"--focal-length", "24",     "--diameter",   "60",
                                            "--sub-diameter", "6",      "--feed-angle", "100",
                                            "--listing",      "run.lst"};
// Four noes turn down the export steps; two zeros then end the run.
const std::string no_exports = "n\nn\nn\nn\n";
const std::string end = "0\n0\n";

// The subcommand name comes first, then the shared design flags, then the flags of the case.
std::vector<std::string> command(std::string name, std::vector<std::string> flags) {
    std::vector<std::string> args{std::move(name)};
    args.insert(args.end(), design_flags.begin(), design_flags.end());
    args.insert(args.end(), flags.begin(), flags.end());
    return args;
}

// Each case answers yes only at the step its command performs. For sweep, the dialogue declines
// machining, exports and feed, then gives 2, 100 and the levels -6 -18 -6, which --level=-6:-18:-6
// states as start:stop:step.
const BatchCase batch_cases[] = {
    {"design", design_answers + "n\n" + no_exports + "n\nn\n" + end,
     command("design", {"--format", "json"}), false},
    {"machining", design_answers + "y\n0 6 1\n" + no_exports + "n\nn\n" + end,
     command("machining", {"--diameters", "0:6:1", "--format", "csv"}), false},
    {"feed", design_answers + "n\n" + no_exports + "y\n100 12\nn\nn\nn\nn\n" + end,
     command("feed", {"--beamwidth", "100", "--level", "12"})},
    {"pattern",
     design_answers + "n\n" + no_exports + "y\n100 12\nn\ny\n20\n3\n0 2 1\nn\nn\nn\nn\n" + end,
     command("pattern", {"--beamwidth", "100", "--level", "12", "--angle", "0:2:1", "--frequency",
                         "20", "--unit", "mm", "--gain", "--format", "json"})},
    {"sweep", design_answers + "n\n" + no_exports + "n\ny\n2\n100\n-6 -18 -6\n" + end,
     command("sweep", {"--beamwidth", "100", "--level=-6:-18:-6"})},
    {"export", design_answers + "n\ny\nsub.prf\n0 6 4\nn\nn\ny\nmain.obj\n3\n6 60 3\nn\nn\n" + end,
     command("export", {"--sub-profile", "sub.prf", "--sub-profile-points", "0:6:4",
                        "--main-object", "main.obj", "--points", "6:60:3", "--unit", "mm"}),
     false},
};

class BatchTest : public testing::TestWithParam<BatchCase> {};

// Both runs must succeed; only then are the two file lists compared, and then each file's bytes.
TEST_P(BatchTest, WritesTheDialoguesFiles) {
    const TempDir dialogue_folder;
    const Outcome dialogue = run_program(dialogue_folder.path(), GetParam().answers);
    ASSERT_EQ(dialogue.status, 0) << dialogue.diagnostics;
    const TempDir batch_folder;
    const Outcome batch = run_batch(batch_folder.path(), GetParam().args);
    ASSERT_EQ(batch.status, 0) << batch.diagnostics;
    EXPECT_EQ(batch.diagnostics, "");
    EXPECT_FALSE(batch.console.empty());
    const std::vector<fs::path> files = files_below(dialogue_folder.path());
    ASSERT_EQ(files_below(batch_folder.path()), files);
    const std::string analysis_heading = "\r\n Aperture distribution calculations\r\n";
    for (const fs::path &file : files) {
        std::string expected = slurp(dialogue_folder.path() / file);
        // The dialogue always opens the analysis heading after a design, but a command without
        // analysis never writes it. The assertion keeps the test from cutting off other bytes if
        // the listing ends differently.
        if (!GetParam().analysis && file == "run.lst") {
            ASSERT_TRUE(expected.ends_with(analysis_heading));
            expected.resize(expected.size() - analysis_heading.size());
        }
        const std::string actual = slurp(batch_folder.path() / file);
        EXPECT_EQ(actual, expected) << file << "\n" << diff(expected, actual);
    }
}

INSTANTIATE_TEST_SUITE_P(Batch, BatchTest, testing::ValuesIn(batch_cases),
                         [](const testing::TestParamInfo<BatchCase> &info) {
                             return info.param.name;
                         });

// No --listing is given, so the JSON on standard output is the only result and the folder must
// stay empty.
TEST(Batch, DocumentedDesignExampleGivesTheListingsAxisOffset) {
    const TempDir folder;
    const Outcome run =
        run_batch(folder.path(), {"design", "--focal-length", "12", "--diameter", "36",
                                  "--sub-diameter", "4", "--fd", "0.4", "--format", "json"});
    ASSERT_EQ(run.status, 0) << run.diagnostics;
    const auto document = nlohmann::json::parse(run.console);
    // Sixteen bytes hold the nine-character field and its terminator.
    std::array<char, 16> field{};
    // Formatting the float as "%9.5f" gives a nine-character field, here two spaces and 0.95800,
    // and compares it with that expected text.
    std::snprintf(field.data(), field.size(), "%9.5f",
                  static_cast<double>(document.at("axis_offset").get<float>()));
    EXPECT_STREQ(field.data(), "  0.95800");
    EXPECT_TRUE(files_below(folder.path()).empty());
}

// A beamwidth of zero is refused with status 2 and this exact message, before run.lst is created,
// although --listing names it.
TEST(Batch, BadArgumentWritesNothingAndExitsTwo) {
    const TempDir folder;
    const Outcome run =
        run_batch(folder.path(), {"sweep", "--focal-length", "24", "--diameter", "60",
                                  "--sub-diameter", "6", "--fd", "0.5", "--beamwidth", "0",
                                  "--level", "-6:-18:-6", "--listing", "run.lst"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.console, "");
    EXPECT_EQ(run.diagnostics, "ringfocus sweep: --beamwidth: \"0\" must not be zero\n");
    EXPECT_TRUE(files_below(folder.path()).empty());
}

} // namespace
} // namespace ringfocus::e2e
