// One interactive run: the listing file, the main-reflector and subreflector loops,
// every question in its order, until a focal length of zero or less.
#pragma once

#include <istream>
#include <ostream>

#include "io/streams.hpp"

namespace ringfocus {

// Runs the program on the given streams and files; returns the exit status: 0 at the
// normal end, 1 when a malformed answer, the end of input or a file ends the run (the
// diagnostic then goes to `diagnostics`). With `echo_answers` every answer line read
// is shown on `console` after its prompt, as a terminal would have shown it.
int run(std::istream &answers, std::ostream &console, std::ostream &diagnostics, FileSystem &files,
        bool echo_answers);

} // namespace ringfocus
