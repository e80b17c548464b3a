#include <csignal>
#include <iostream>

#include <unistd.h>

#include "cli/cli.hpp"
#include "dialogue/session.hpp"
#include "io/answer_input.hpp"
#include "io/disk_files.hpp"

// Without arguments the dialogue; with a command the batch command line.
int main(int argc, char **argv) {
    // A file size limit (ulimit -f) then fails the write (EFBIG) that crosses it, and the
    // file layer cuts the file back to its last whole record, rather than the signal
    // ending the run in the middle of a record.
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc > 1) return ringfocus::run_cli(argc, argv, std::cout, std::cerr);
    ringfocus::DescriptorInput input(STDIN_FILENO);
    std::istream answers(&input);
    ringfocus::DiskFileSystem files(STDIN_FILENO);
    const bool typed = isatty(STDIN_FILENO) != 0;
    return ringfocus::run(answers, std::cout, std::cerr, files, !typed);
}
