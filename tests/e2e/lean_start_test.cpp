// The program loads only what it needs: waiting at its first question, the dialogue has
// loaded no library of OpenCASCADE (nor TBB, which comes with it).
#include <gtest/gtest.h>

#include "support/process.hpp"

namespace ringfocus::e2e {
namespace {

TEST(LeanStart, TheDialogueLoadsNoSolidModeller) {
    const TempDir folder;
    int answers[2];
    int console[2];
    ASSERT_EQ(pipe(answers), 0);
    ASSERT_EQ(pipe(console), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.path().c_str()) != 0) _exit(127);
        dup2(answers[0], STDIN_FILENO);
        dup2(console[1], STDOUT_FILENO);
        close(answers[1]);
        close(console[0]);
        execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    close(answers[0]);
    close(console[1]);
    // Once it has shown its first words, the run has loaded all it loads at its start.
    char first = 0;
    ASSERT_EQ(read(console[0], &first, 1), 1);
    const std::string loaded = slurp("/proc/" + std::to_string(pid) + "/maps");
    close(answers[1]);
    close(console[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_NE(loaded.find("libstdc++"), std::string::npos);
    EXPECT_EQ(loaded.find("libTK"), std::string::npos);
    EXPECT_EQ(loaded.find("libtbb"), std::string::npos);
}

} // namespace
} // namespace ringfocus::e2e
