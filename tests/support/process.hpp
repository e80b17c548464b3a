// Running the built programs as a user would: in a folder of their own, with input on
// standard input, capturing what they show, what they report and what they write. Shared
// by the end-to-end tests and the report tool's tests.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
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
    int status = -1;         // exit status, or -1 when the program did not exit normally
    std::string console;     // standard output
    std::string diagnostics; // standard error
    int signal = 0;          // the signal that ended the program (interactive runs), or 0
};

// Runs the shell command `command` in `folder` with `input` on standard input,
// capturing standard output and standard error; `redirections` go after the capturing
// ones and so override them (" > /dev/full", " < .").
inline Outcome run_in(const fs::path &folder, const std::string &command,
                      const std::string &input = {}, const std::string &redirections = {}) {
    const TempDir io;
    spill(io.path() / "input", input);
    // Readable for a program run as another user.
    fs::permissions(io.path(), fs::perms::all);
    fs::permissions(io.path() / "input", fs::perms::all);
    const std::string line = "cd " + shell_quote(folder.string()) + " && " + command + " < " +
                             shell_quote((io.path() / "input").string()) + " > " +
                             shell_quote((io.path() / "console").string()) + " 2> " +
                             shell_quote((io.path() / "diagnostics").string()) + redirections;
    const int raw = std::system(line.c_str());
    Outcome out;
    if (WIFEXITED(raw)) out.status = WEXITSTATUS(raw);
    out.console = slurp(io.path() / "console");
    out.diagnostics = slurp(io.path() / "diagnostics");
    return out;
}

// Runs the program in `folder` with `answers` on standard input. `prefix` goes before
// the program on the command line (to run it as another user, say).
inline Outcome run_program(const fs::path &folder, const std::string &answers,
                           const std::string &prefix = "", const std::string &redirections = "") {
    return run_in(folder, prefix + " " + shell_quote(program.string()), answers, redirections);
}

// The program as a user at a terminal meets it: answers typed one after another while
// the run waits, its console read as it comes. Standard error goes to a file.
class Interactive {
  public:
    explicit Interactive(const fs::path &folder) {
        int to_child[2];
        int from_child[2];
        if (pipe(to_child) != 0 || pipe(from_child) != 0) throw std::runtime_error("pipe failed");
        const std::string errors = (errors_.path() / "diagnostics").string();
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            if (chdir(folder.c_str()) != 0) _exit(127);
            dup2(to_child[0], STDIN_FILENO);
            dup2(from_child[1], STDOUT_FILENO);
            const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(err, STDERR_FILENO);
            close(to_child[1]);
            close(from_child[0]);
            execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        close(to_child[0]);
        close(from_child[1]);
        to_ = to_child[1];
        from_ = from_child[0];
    }
    ~Interactive() {
        if (to_ >= 0) close(to_);
        if (from_ >= 0) close(from_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Interactive(const Interactive &) = delete;
    Interactive &operator=(const Interactive &) = delete;

    void type(std::string_view text) const {
        if (write(to_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            throw std::runtime_error("cannot type the answers");
    }
    // Reads the console until it holds `text`; throws after 20 s without it.
    void wait_for(std::string_view text) {
        while (console_.find(text) == std::string::npos)
            if (!read_some(20000)) throw std::runtime_error("no \"" + std::string(text) + "\"");
    }
    // Sends a signal to the run.
    void signal(int number) const { kill(pid_, number); }
    // Ends the input, reads the rest of the console and waits for the run's end.
    Outcome finish() {
        close(to_);
        to_ = -1;
        while (read_some(20000)) {
        }
        int raw = 0;
        waitpid(pid_, &raw, 0);
        pid_ = -1;
        Outcome out;
        out.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        out.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
        out.console = console_;
        out.diagnostics = slurp(errors_.path() / "diagnostics");
        return out;
    }

  private:
    bool read_some(int timeout_ms) {
        pollfd fd{from_, POLLIN, 0};
        if (poll(&fd, 1, timeout_ms) != 1) return false;
        char buf[4096];
        const ssize_t n = read(from_, buf, sizeof buf);
        if (n <= 0) return false;
        console_.append(buf, static_cast<std::size_t>(n));
        return true;
    }

    TempDir errors_;
    pid_t pid_ = -1;
    int to_ = -1;
    int from_ = -1;
    std::string console_;
};

// Every line ends with CR LF, the last one included: the file holds whole records only.
inline ::testing::AssertionResult whole_records(const std::string &text) {
    if (!text.empty() && (text.size() < 2 || text.substr(text.size() - 2) != "\r\n"))
        return ::testing::AssertionFailure() << "the last record has no CR LF";
    for (std::size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1))
        if (i == 0 || text[i - 1] != '\r')
            return ::testing::AssertionFailure() << "a line feed without CR at " << i;
    return ::testing::AssertionSuccess();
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
