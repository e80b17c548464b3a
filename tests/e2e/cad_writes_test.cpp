// The CAD files and the export files of the real program, written all or none: two runs on
// one prefix, a planted link, a signal in the middle, an output that cannot be written.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/process.hpp"

namespace ringfocus::e2e {
namespace {

Outcome run_args(const fs::path &folder, const std::vector<std::string> &args) {
    std::string command = shell_quote(program.string());
    for (const std::string &arg : args) command += " " + shell_quote(arg);
    return run_in(folder, command);
}

std::vector<std::string> names_in(const fs::path &folder) {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

#ifdef RINGFOCUS_PROGRAM_HAS_CAD

std::vector<std::string> cad_args(const std::string &diameter, const std::string &prefix,
                                  const std::string &formats = "stl,dxf") {
    return {"cad", "--focal-length", "12", "--diameter", diameter, "--sub-diameter", "4",   "--fd",
            "0.4", "--unit",         "in", "--formats",  formats,  "--out",          prefix};
}

const std::vector<std::string> mesh_and_profile_files{"c-main.dxf", "c-main.stl", "c-sub.dxf",
                                                      "c-sub.stl"};

TEST(CadWrites, TwoRunsOnOnePrefixLeaveTheFilesOfOneRun) {
    const TempDir folder;
    // The files of each design, each written alone.
    for (const std::string diameter : {"36", "37"}) {
        fs::create_directory(folder.path() / diameter);
        ASSERT_EQ(run_args(folder.path() / diameter, cad_args(diameter, "c")).status, 0);
    }
    const fs::path io = folder.path();
    for (int trial = 0; trial < 3; ++trial) {
        fs::create_directory(io / "both");
        // "true;" ends the folder change that goes before, so that both runs start there.
        std::string command = "true; ";
        for (const std::string diameter : {"36", "37"}) {
            std::string one = shell_quote(program.string());
            for (const std::string &arg : cad_args(diameter, "c")) one += " " + shell_quote(arg);
            command += "(" + one + " > ../out" + diameter + " 2> ../err" + diameter +
                       "; echo $? > ../status" + diameter + ") & ";
        }
        ASSERT_EQ(run_in(io / "both", command + "wait").status, 0);
        // Each run either wrote its files or found them in use and said so.
        int finished = 0;
        for (const std::string diameter : {"36", "37"}) {
            const std::string status = slurp(io / ("status" + diameter));
            if (status == "0\n") {
                ++finished;
            } else {
                EXPECT_EQ(status, "1\n");
                EXPECT_NE(slurp(io / ("err" + diameter)).find("in use by another run"),
                          std::string::npos);
            }
        }
        EXPECT_GE(finished, 1);
        ASSERT_EQ(names_in(io / "both"), mesh_and_profile_files) << "trial " << trial;
        const bool of_36 = slurp(io / "both" / "c-main.stl") == slurp(io / "36" / "c-main.stl");
        for (const std::string &name : mesh_and_profile_files) {
            EXPECT_EQ(slurp(io / "both" / name), slurp(io / (of_36 ? "36" : "37") / name))
                << name << ", trial " << trial;
        }
        fs::remove_all(io / "both");
    }
}

TEST(CadWrites, NoLinkIsFollowedAndNoFileOfTheUserIsTaken) {
    const TempDir folder;
    const fs::path work = folder.path() / "work";
    fs::create_directory(work);
    spill(folder.path() / "victim.txt", "the user's own text\n");
    spill(folder.path() / "other.txt", "more of the user's text\n");
    // A link where the temporary file once was, and a user's file of that name; a link in
    // place of a target.
    fs::create_symlink("../victim.txt", work / "dish-sub.dxf.partial");
    spill(work / "dish-main.dxf.partial", "the user's file named .partial\n");
    fs::create_symlink("../other.txt", work / "dish-main.dxf");
    const Outcome run = run_args(work, cad_args("36", "dish", "dxf"));
    EXPECT_EQ(run.status, 0) << run.diagnostics;
    EXPECT_EQ(slurp(folder.path() / "victim.txt"), "the user's own text\n");
    EXPECT_EQ(slurp(folder.path() / "other.txt"), "more of the user's text\n");
    EXPECT_TRUE(fs::is_symlink(work / "dish-sub.dxf.partial"));
    EXPECT_EQ(slurp(work / "dish-main.dxf.partial"), "the user's file named .partial\n");
    // Both profiles written in full where they belong; the link replaced, not followed.
    for (const std::string name : {"dish-sub.dxf", "dish-main.dxf"}) {
        EXPECT_FALSE(fs::is_symlink(work / name)) << name;
        const std::string dxf = slurp(work / name);
        EXPECT_NE(dxf.find("POLYLINE"), std::string::npos) << name;
        EXPECT_EQ(dxf.substr(dxf.size() - 5), "EOF\r\n") << name;
    }
    EXPECT_EQ(names_in(work), (std::vector<std::string>{"dish-main.dxf", "dish-main.dxf.partial",
                                                        "dish-sub.dxf", "dish-sub.dxf.partial"}));
}

// A write that fails on the way (here a file size limit) ends the run with status 1 and a
// message naming the file, and leaves nothing behind: in a mesh, and in a STEP file.
TEST(CadWrites, AFailedWriteExitsOneAndLeavesNothing) {
    for (const std::string formats : {"stl", "step"}) {
        const TempDir folder;
        std::vector<std::string> args = cad_args("36", "c", formats);
        args.insert(args.end(), {"--thickness", "0.1"});
        std::string command = "ulimit -f 20; " + shell_quote(program.string());
        for (const std::string &arg : args) command += " " + shell_quote(arg);
        const Outcome run = run_in(folder.path(), command);
        EXPECT_EQ(run.status, 1) << formats;
        EXPECT_EQ(run.diagnostics.rfind("ringfocus: cannot write c-sub." + formats, 0), 0U)
            << run.diagnostics;
        EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{}) << formats;
    }
}

// A run of the program with arguments, its process id known, so that it can be signalled.
pid_t start(const fs::path &folder, const std::vector<std::string> &args) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(127);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        std::vector<char *> argv{const_cast<char *>(program.c_str())};
        for (const std::string &arg : args) argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

class CadStopped : public ::testing::TestWithParam<int> {};

TEST_P(CadStopped, BySignalWhileWritingLeavesNoFile) {
    const int signal_number = GetParam();
    const TempDir folder;
    // Shells as STEP solids and meshes: the run spends a while in the STEP files.
    std::vector<std::string> args = cad_args("36", "dish", "step,stl");
    args.insert(args.end(), {"--thickness", "0.1"});
    const pid_t pid = start(folder.path(), args);
    ASSERT_GT(pid, 0);
    // Once the run has made its files, the signal; a run that ends first proves nothing.
    int raw = 0;
    bool ended = false;
    while (names_in(folder.path()).empty()) {
        if (waitpid(pid, &raw, WNOHANG) == pid) {
            ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (ended) GTEST_SKIP() << "the run ended before it could be signalled";
    kill(pid, signal_number);
    waitpid(pid, &raw, 0);
    if (WIFEXITED(raw) && WEXITSTATUS(raw) == 0) GTEST_SKIP() << "the run finished first";
    ASSERT_TRUE(WIFSIGNALED(raw));
    EXPECT_EQ(WTERMSIG(raw), signal_number);
    EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(E2E, CadStopped, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto &info) { return std::string(sigabbrev_np(info.param)); });

#endif

TEST(ExportWrites, AnOutputThatCannotBeWrittenLeavesNoOther) {
    const TempDir folder;
    const Outcome run = run_args(
        folder.path(), {"export", "--focal-length", "12", "--diameter", "36", "--sub-diameter", "4",
                        "--fd", "0.4", "--points", "0:4:5", "--unit", "in", "--sub-profile",
                        "s.prf", "--main-object", "/nonexistent/x.obj"});
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.diagnostics.find("/nonexistent/x.obj"), std::string::npos) << run.diagnostics;
    EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{});
}

} // namespace
} // namespace ringfocus::e2e
