// Running the batch command line and the dialogue in memory, for the command-line tests.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "io/memory_files.hpp"
#include "dialogue/session.hpp"
#include "cli/cli.hpp"

namespace ringfocus::cli_test {

// Collects one in-memory run of the batch command line: its exit status, everything written to
// standard output and standard error, and the memory file system the run wrote into, so a test can
// inspect the files without touching the disk.
struct CommandRun {
    int status = 0;
    std::string out;
    std::string err;
    MemoryFileSystem files;
};

inline CommandRun run_command(const std::vector<std::string> &args) {
    CommandRun run;
    std::ostringstream out;
    std::ostringstream err;
    // The views point into the caller's strings, which live until run_cli returns.
    const std::vector<std::string_view> views(args.begin(), args.end());
    run.status = run_cli(views, out, err, run.files);
    run.out = out.str();
    run.err = err.str();
    return run;
}

struct DialogueRun {
    int status = 0;
    std::string console;
    std::string err;
    MemoryFileSystem files;
};

inline DialogueRun run_dialogue(const std::string &answers) {
    DialogueRun result;
    // The whole answer text is standard input, so the dialogue reaches end of input once it has
    // read every line.
    std::istringstream in(answers);
    std::ostringstream console;
    std::ostringstream err;
    result.status = run(in, console, err, result.files, true);
    result.console = console.str();
    result.err = err.str();
    return result;
}

// The lines of a text, without their line ends (LF or CR LF).
inline std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> out;
    std::size_t begin = 0;
    // Empty text gives no lines, and a text that ends with a line end gives no empty last line:
    // for "a\n\n" the loop yields "a" and "", then stops with begin at 3, the text's size.
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        // A last line without a line end is still taken whole.
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(begin, end - begin));
        // Only one CR directly before the LF or the end is removed, so "a\r\nb" gives "a" and "b".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(std::move(line));
        begin = end + 1;
    }
    return out;
}

} // namespace ringfocus::cli_test
