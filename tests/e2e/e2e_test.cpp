// End-to-end sessions: the built program runs in a fresh folder with a session's
// answers on standard input; its console output, exit status, diagnostics and every
// file it writes are compared with the session's expected files.
//
// A session is a folder under sessions/:
//   answers.txt             standard input
//   given/                  files and folders placed in the run folder beforehand
//   expected/console.txt    standard output, exactly
//   expected/exit_status    the exit status (absent: 0)
//   expected/stderr.txt     text that standard error must contain (absent: empty)
//   expected/<file>         every other file the run folder must hold afterwards,
//                           byte for byte; no other file may be there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/process.hpp"

namespace ringfocus::e2e {
namespace {

class Session : public ::testing::TestWithParam<std::string> {};

TEST_P(Session, MatchesExpectedFiles) {
    const fs::path session = sessions_dir / GetParam();
    const fs::path expected = session / "expected";
    ASSERT_TRUE(fs::exists(session / "answers.txt")) << session;
    ASSERT_TRUE(fs::exists(expected / "console.txt")) << session;

    const TempDir run_dir;
    if (fs::exists(session / "given"))
        fs::copy(session / "given", run_dir.path(), fs::copy_options::recursive);
    const Outcome out = run_program(run_dir.path(), slurp(session / "answers.txt"));

    int expected_status = 0;
    if (fs::exists(expected / "exit_status"))
        expected_status = std::stoi(slurp(expected / "exit_status"));
    EXPECT_EQ(out.status, expected_status);

    if (fs::exists(expected / "stderr.txt")) {
        std::string gist = slurp(expected / "stderr.txt");
        while (!gist.empty() && (gist.back() == '\n' || gist.back() == '\r')) gist.pop_back();
        EXPECT_NE(out.diagnostics.find(gist), std::string::npos) << out.diagnostics;
    } else {
        EXPECT_EQ(out.diagnostics, "");
    }

    const std::string want_console = slurp(expected / "console.txt");
    EXPECT_EQ(out.console, want_console) << diff(want_console, out.console);

    std::vector<fs::path> wanted;
    for (const fs::path &file : files_below(expected))
        if (file != "console.txt" && file != "exit_status" && file != "stderr.txt")
            wanted.push_back(file);
    EXPECT_EQ(files_below(run_dir.path()), wanted) << "files in the run folder";
    for (const fs::path &file : wanted) {
        if (!fs::exists(run_dir.path() / file)) continue;
        const std::string actual = slurp(run_dir.path() / file);
        const std::string want = slurp(expected / file);
        EXPECT_EQ(actual, want) << file << "\n" << diff(want, actual);
    }
}

INSTANTIATE_TEST_SUITE_P(E2E, Session, ::testing::ValuesIn(session_names()),
                         [](const auto &info) { return info.param; });

} // namespace
} // namespace ringfocus::e2e
