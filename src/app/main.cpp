#include <iostream>

#include <unistd.h>

#include "app/files.hpp"
#include "app/run.hpp"
#include "cli/cli.hpp"

// Without arguments the dialogue; with a command the batch command line.
int main(int argc, char **argv) {
    if (argc > 1) return ringfocus::run_cli(argc, argv, std::cout, std::cerr);
    ringfocus::DiskFileSystem files;
    const bool typed = isatty(STDIN_FILENO) != 0;
    return ringfocus::run(std::cin, std::cout, std::cerr, files, !typed);
}
