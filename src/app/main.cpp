#include <csignal>
#include <iostream>

#include <unistd.h>

#include "app/files.hpp"
#include "app/run.hpp"
#include "io/answer_input.hpp"

int main() {
    // A file size limit (ulimit -f) then fails the write (EFBIG) that crosses it, and the
    // file layer cuts the file back to its last whole record, rather than the signal
    // ending the run in the middle of a record.
    std::signal(SIGXFSZ, SIG_IGN);
    ringfocus::DescriptorInput input(STDIN_FILENO);
    std::istream answers(&input);
    ringfocus::DiskFileSystem files(STDIN_FILENO);
    const bool typed = isatty(STDIN_FILENO) != 0;
    return ringfocus::run(answers, std::cout, std::cerr, files, !typed);
}
