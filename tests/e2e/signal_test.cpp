// A run stopped by a signal while it waits for an answer keeps every record reported
// before, complete and ended by CR LF: a real process, a real signal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "program.hpp"

namespace ringfocus::e2e {
namespace {

class Stopped : public ::testing::TestWithParam<int> {};

TEST_P(Stopped, BySignalWhileWaitingKeepsTheListing) {
    const int signal_number = GetParam();
    const TempDir folder;
    int to_child[2];
    int from_child[2];
    ASSERT_EQ(pipe(to_child), 0);
    ASSERT_EQ(pipe(from_child), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(folder.path().c_str()) != 0) _exit(127);
        dup2(to_child[0], STDIN_FILENO);
        dup2(from_child[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        close(to_child[1]);
        close(from_child[0]);
        execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);

    // One design; then the run waits at the machining question.
    const std::string answers = "run.lst\n10\n20\n3\n0.4\n";
    ASSERT_EQ(write(to_child[1], answers.data(), answers.size()),
              static_cast<ssize_t>(answers.size()));
    const std::string waiting = "Output subreflector machining dimensions? ";
    std::string console;
    while (console.find(waiting) == std::string::npos) {
        pollfd fd{from_child[0], POLLIN, 0};
        ASSERT_EQ(poll(&fd, 1, 20000), 1) << "no question after 20 s: " << console;
        char buf[4096];
        const ssize_t n = read(from_child[0], buf, sizeof buf);
        ASSERT_GT(n, 0) << console;
        console.append(buf, static_cast<std::size_t>(n));
    }
    ASSERT_EQ(kill(pid, signal_number), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    close(to_child[1]);
    close(from_child[0]);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), signal_number);

    // The banner and the dimension report, exactly as a finished run writes them.
    const std::string full =
        slurp(sessions_dir / "loop_exits_and_question_order" / "expected" / "run.lst");
    const std::string report = full.substr(0, full.find("\r\n Aperture distribution"));
    EXPECT_EQ(slurp(folder.path() / "run.lst"), report);
}

INSTANTIATE_TEST_SUITE_P(E2E, Stopped, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto &info) { return std::string(strsignal(info.param)); });

} // namespace
} // namespace ringfocus::e2e
