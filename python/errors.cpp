// The module's exception and warning types, and the one translation of the library's
// refusals: an InputError becomes a ValueError "ARGUMENT REASON", the argument being the
// library's field (the module's keyword arguments are named as the library's fields; a call
// whose argument is named otherwise renames the field first, see renaming()).
#include <exception>

#include "common.hpp"

namespace ringfocus::python {

void bind_errors(py::module_ &module) {
    module.attr("DesignWarning") = py::reinterpret_steal<py::object>(PyErr_NewExceptionWithDoc(
        "ringfocus.DesignWarning",
        "A design or table the program computes but warns about: the axis-offset search "
        "did not converge or bracket its root, the main rim lies at or beyond its focal "
        "plane, or values are not finite.",
        PyExc_UserWarning, nullptr));
    module.attr("SearchError") = py::reinterpret_steal<py::object>(PyErr_NewExceptionWithDoc(
        "ringfocus.SearchError", "The design search found no buildable design within its bounds.",
        PyExc_RuntimeError, nullptr));

    py::register_exception_translator([](std::exception_ptr raised) {
        try {
            if (raised) std::rethrow_exception(raised);
        } catch (const InputError &error) {
            PyErr_SetString(PyExc_ValueError, (error.field() + " " + error.reason()).c_str());
        }
    });
}

} // namespace ringfocus::python
