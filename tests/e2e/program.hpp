// Running the built program as a user would: in a folder of its own, with answers on
// standard input, capturing what it shows, what it reports and what it writes.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ringfocus::e2e {

namespace fs = std::filesystem;

inline const fs::path program = RINGFOCUS_PROGRAM;
inline const fs::path sessions_dir = RINGFOCUS_SESSIONS_DIR;

inline std::string slurp(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void spill(const fs::path &path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string shell_quote(const std::string &s) {
    std::string out = "'";
    for (const char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Regular files below `root`, as paths relative to it.
inline std::vector<fs::path> files_below(const fs::path &root) {
    std::vector<fs::path> out;
    for (const auto &entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) out.push_back(fs::relative(entry.path(), root));
    std::sort(out.begin(), out.end());
    return out;
}

// The names of the end-to-end sessions, sorted.
inline std::vector<std::string> session_names() {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(sessions_dir))
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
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
        for (const auto &entry : fs::recursive_directory_iterator(path_, ec))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    [[nodiscard]] const fs::path &path() const { return path_; }

  private:
    fs::path path_;
};

struct Outcome {
    int status = -1; // exit status, or -1 when the program did not exit normally
    std::string console;
    std::string diagnostics;
};

// Runs the program in `folder` with `answers` on standard input. `prefix` goes before
// the program on the command line (to run it as another user, say).
inline Outcome run_program(const fs::path &folder, const std::string &answers,
                           const std::string &prefix = "") {
    const TempDir io;
    spill(io.path() / "answers", answers);
    // Readable for a program run as another user.
    fs::permissions(io.path(), fs::perms::all);
    fs::permissions(io.path() / "answers", fs::perms::all);
    const std::string cmd = "cd " + shell_quote(folder.string()) + " && " + prefix + " " +
                            shell_quote(program.string()) + " < " +
                            shell_quote((io.path() / "answers").string()) + " > " +
                            shell_quote((io.path() / "console").string()) + " 2> " +
                            shell_quote((io.path() / "diagnostics").string());
    const int raw = std::system(cmd.c_str());
    Outcome out;
    if (WIFEXITED(raw)) out.status = WEXITSTATUS(raw);
    out.console = slurp(io.path() / "console");
    out.diagnostics = slurp(io.path() / "diagnostics");
    return out;
}

// A readable difference of two texts (line ends shown), for failure messages.
inline std::string diff(const std::string &expected, const std::string &actual) {
    const TempDir dir;
    spill(dir.path() / "expected", expected);
    spill(dir.path() / "actual", actual);
    const std::string cmd = "cd " + shell_quote(dir.path().string()) +
                            " && diff -u expected actual | head -n 60 | cat -A > diff";
    if (std::system(cmd.c_str()) != 0) return "(diff failed)";
    return slurp(dir.path() / "diff");
}

} // namespace ringfocus::e2e
