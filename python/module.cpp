// The Python module `ringfocus`: the library's design and analysis functions with numpy
// arrays in and out. Only bindings live in this folder, one file per area (design.cpp:
// the design, its feed, tables and files; po.cpp; search.cpp; cad.cpp; errors.cpp: the
// exception types and the translation of the library's refusals; common.cpp: what they
// share): every number comes from the library's own functions, so a Design, a Feed and
// their tables hold the very single-precision values the program prints and the batch
// command line writes. Tables are float32 arrays.
//
// Contract of the face: what the library refuses is a ValueError naming the argument, and
// so is what the batch command line refuses (both or neither of fd and feed_angle; a focal
// length, subreflector diameter, f/D or feed angle of 0 or less; a beamwidth of 0; a table
// of more than max_rows rows; an unknown length unit; a value that is not a finite
// single-precision number). A degenerate design is solved and keeps its non-finite values;
// the program's warnings and a note on the non-finite values are issued as a
// ringfocus.DesignWarning. The GIL is released while the library computes.
#include <pybind11/pybind11.h>

#include "common.hpp"

PYBIND11_MODULE(ringfocus, module) {
    namespace py = pybind11;
    using namespace ringfocus::python;

    module.doc() = R"(Displaced-axis ("ring-focus") dual-reflector antennas.

The design and analysis of the ringfocus program with numpy arrays in and out. Every
number is the single-precision value the program prints and its batch command line
writes (``ringfocus design ... --format json``); tables are float32 arrays.

    >>> import ringfocus
    >>> d = ringfocus.design(12, 36, 4, fd=0.4)
    >>> f"{d.axis_offset:9.5f}"
    '  0.95800'
    >>> feed = d.feed(beamwidth=100, level=12)
    >>> print(f"{feed.spillover_db:8.3f} {feed.taper_db:8.3f}")
      -0.031   -0.576
    >>> feed.u_pattern([0.0, 0.5, 1.0]).dtype
    dtype('float32')

Lengths are in whatever unit the design is given in; angles in degrees; levels and
losses in dB. Arguments the program would refuse raise ValueError naming the argument;
a degenerate design is still solved, with NaN or infinite values and a DesignWarning.)";
    module.attr("__version__") = RINGFOCUS_VERSION;
    module.attr("max_rows") = ringfocus::max_rows;

    bind_errors(module);
    DesignClass design(module, "Design", R"(A solved ring-focus design.

Made by ``ringfocus.design``. Its attributes are the dimension report's quantities,
under the names of the batch command line's JSON keys; lengths in the unit the
design was given in, angles in degrees.)");
    FeedClass feed(module, "Feed", R"(A cosine-power feed evaluated on a design.

The feed's voltage pattern is cos^q(theta/2) of the feed angle theta, ``level_db`` down at
half of ``beamwidth_deg``. Made by ``Design.feed``.)");
    bind_design(module, design, feed);
    bind_po(design, feed);
    bind_read_offs(module);
    bind_cad(module, design);
    bind_search(module);
    bind_shape(module);
}
