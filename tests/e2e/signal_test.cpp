// A run stopped by a signal while it waits for an answer keeps every record reported
// before, complete and ended by CR LF: a real process, a real signal.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstring>
#include <string>

#include "support/process.hpp"

namespace ringfocus::e2e {
namespace {

class Stopped : public ::testing::TestWithParam<int> {};

TEST_P(Stopped, BySignalWhileWaitingKeepsTheListing) {
    const int signal_number = GetParam();
    const TempDir folder;
    Interactive run(folder.path());
    // One design; then the run waits at the machining question.
    run.type("run.lst\n10\n20\n3\n0.4\n");
    run.wait_for("Output subreflector machining dimensions? ");
    run.signal(signal_number);
    const Outcome out = run.finish();
    EXPECT_EQ(out.signal, signal_number);

    // The banner and the dimension report, exactly as a finished run writes them.
    const std::string full =
        slurp(sessions_dir / "loop_exits_and_question_order" / "expected" / "run.lst");
    const std::string report = full.substr(0, full.find("\r\n Aperture distribution"));
    EXPECT_EQ(slurp(folder.path() / "run.lst"), report);
}

INSTANTIATE_TEST_SUITE_P(E2E, Stopped, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto &info) { return std::string(sigabbrev_np(info.param)); });

} // namespace
} // namespace ringfocus::e2e
