// The batch command line: `ringfocus <command> [options]` computes and prints, never asks.
// The dialogue runs when the program has no arguments; main() picks the face.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

#include "io/streams.hpp"

namespace ringfocus {

// Runs one command given by `args` (the arguments after the program's name) and returns the
// exit status: 0 when it ran (a degenerate design included) and for --help and --version;
// 2 for a bad argument, with one line on `err` naming the flag and the value and nothing
// else written; 1 when a file cannot be opened or written.
int run_cli(std::span<const std::string_view> args, std::ostream &out, std::ostream &err,
            FileSystem &files);

// The same on the process's arguments, with the files on disk.
int run_cli(int argc, const char *const *argv, std::ostream &out, std::ostream &err);

} // namespace ringfocus
