// The Python module `ringfocus`: the library's design and analysis functions with numpy
// arrays in and out. Only bindings live here: every number comes from the library's own
// functions, so a Design, a Feed and their tables hold the very single-precision values
// the program prints and the batch command line writes.
#include <pybind11/pybind11.h>

namespace py = pybind11;

PYBIND11_MODULE(ringfocus, module) {
    module.doc() = "Displaced-axis (ring-focus) dual-reflector antennas: design and analysis.";
    module.attr("__version__") = RINGFOCUS_VERSION;
}
