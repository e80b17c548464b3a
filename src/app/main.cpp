#include <iostream>

#include <unistd.h>

#include "app/files.hpp"
#include "app/run.hpp"

int main() {
    ringfocus::DiskFileSystem files;
    const bool typed = isatty(STDIN_FILENO) != 0;
    return ringfocus::run(std::cin, std::cout, std::cerr, files, !typed);
}
