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

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path sessions_dir = RINGFOCUS_SESSIONS_DIR;
const fs::path program = RINGFOCUS_PROGRAM;

std::string slurp(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string shell_quote(const std::string &s) {
    std::string out = "'";
    for (const char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::vector<std::string> session_names() {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(sessions_dir))
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Files below `root`, as paths relative to it.
std::vector<fs::path> files_below(const fs::path &root) {
    std::vector<fs::path> out;
    for (const auto &entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) out.push_back(fs::relative(entry.path(), root));
    std::sort(out.begin(), out.end());
    return out;
}

class TempDir {
  public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "ringfocus-e2e-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    [[nodiscard]] const fs::path &path() const { return path_; }

  private:
    fs::path path_;
};

std::string diff(const fs::path &expected, const std::string &actual, const fs::path &dir) {
    const fs::path actual_file = dir / ".actual";
    std::ofstream(actual_file, std::ios::binary) << actual;
    const std::string out_file = (dir / ".diff").string();
    const std::string cmd =
        "diff -u --label expected --label actual " + shell_quote(expected.string()) + " " +
        shell_quote(actual_file.string()) + " | head -n 60 | cat -A > " + shell_quote(out_file);
    if (std::system(cmd.c_str()) != 0) return "(diff failed)";
    std::string text = slurp(out_file);
    fs::remove(actual_file);
    fs::remove(out_file);
    return text;
}

class Session : public ::testing::TestWithParam<std::string> {};

TEST_P(Session, MatchesExpectedFiles) {
    const fs::path session = sessions_dir / GetParam();
    const fs::path expected = session / "expected";
    ASSERT_TRUE(fs::exists(session / "answers.txt")) << session;
    ASSERT_TRUE(fs::exists(expected / "console.txt")) << session;

    TempDir run_dir;
    const TempDir output_dir; // console and diagnostics, outside the run folder
    if (fs::exists(session / "given"))
        fs::copy(session / "given", run_dir.path(), fs::copy_options::recursive);

    const fs::path console = output_dir.path() / "console.out";
    const fs::path stderr_file = output_dir.path() / "stderr.out";
    const std::string cmd =
        "cd " + shell_quote(run_dir.path().string()) + " && " + shell_quote(program.string()) +
        " < " + shell_quote((session / "answers.txt").string()) + " > " +
        shell_quote(console.string()) + " 2> " + shell_quote(stderr_file.string());
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << "the program did not exit normally";
    const int status = WEXITSTATUS(raw);

    int expected_status = 0;
    if (fs::exists(expected / "exit_status"))
        expected_status = std::stoi(slurp(expected / "exit_status"));
    EXPECT_EQ(status, expected_status);

    const std::string err = slurp(stderr_file);
    if (fs::exists(expected / "stderr.txt")) {
        std::string gist = slurp(expected / "stderr.txt");
        while (!gist.empty() && (gist.back() == '\n' || gist.back() == '\r')) gist.pop_back();
        EXPECT_NE(err.find(gist), std::string::npos) << "stderr: " << err;
    } else {
        EXPECT_EQ(err, "");
    }

    const std::string actual_console = slurp(console);
    EXPECT_EQ(actual_console, slurp(expected / "console.txt"))
        << diff(expected / "console.txt", actual_console, output_dir.path());

    std::vector<fs::path> wanted;
    for (const fs::path &file : files_below(expected))
        if (file != "console.txt" && file != "exit_status" && file != "stderr.txt")
            wanted.push_back(file);
    EXPECT_EQ(files_below(run_dir.path()), wanted) << "files in the run folder";
    for (const fs::path &file : wanted) {
        if (!fs::exists(run_dir.path() / file)) continue;
        const std::string actual = slurp(run_dir.path() / file);
        EXPECT_EQ(actual, slurp(expected / file))
            << file << "\n"
            << diff(expected / file, actual, output_dir.path());
    }
}

INSTANTIATE_TEST_SUITE_P(E2E, Session, ::testing::ValuesIn(session_names()),
                         [](const auto &info) { return info.param; });

} // namespace
