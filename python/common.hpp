// What the Python module's files share: the argument rules of the face, warnings, arrays,
// the Design and Feed objects, and the binding function of each area. Every number comes
// from the library; what the library refuses (ringfocus::InputError) is raised as a
// ValueError naming the argument by the one translation in errors.cpp.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ringfocus/analysis/feed.hpp"
#include "ringfocus/analysis/quantities.hpp"
#include "ringfocus/analysis/series.hpp"
#include "ringfocus/analysis/solve.hpp"
#include "ringfocus/common/error.hpp"
#include "ringfocus/common/units.hpp"

namespace ringfocus::python {

namespace py = pybind11;

using FloatArray = py::array_t<float, py::array::c_style | py::array::forcecast>;
using DoubleArray = py::array_t<double>;

// --- Arguments ----------------------------------------------------------------------------

// Raises ValueError with the message.
[[noreturn]] void refuse(const std::string &message);

// A number as a message shows it: Python's repr of a double, the shortest decimal of a float.
std::string shown(double value);
std::string shown(float value);

// A number as the program reads it: a finite single-precision value.
float single(double value, const char *name);

// The rows of start:stop:step under the table's rule, at most max_rows.
std::int32_t rows_of(const Series &series, RowRule rule);

// An array of abscissas as float32, at most max_rows values.
FloatArray abscissas(const FloatArray &values, const char *name);
FloatArray shaped_like(const FloatArray &values);
std::span<const float> view(const FloatArray &values);

template <std::size_t N> FloatArray copy_of(const std::array<float, N> &values) {
    return FloatArray(static_cast<py::ssize_t>(N), values.data());
}

// A path argument (str, bytes or os.PathLike) as the file system takes it.
std::string path_of(const py::object &path);

// Calls `call`; an InputError of one of the fields in `arguments` (field, argument) is raised
// under the argument's name, for the calls whose argument is not named as the library's
// field is.
template <class Call>
decltype(auto)
renaming(std::initializer_list<std::pair<std::string_view, std::string_view>> arguments,
         Call &&call) {
    try {
        return call();
    } catch (const InputError &error) {
        for (const auto &[field, argument] : arguments)
            if (error.field() == field) throw InputError(std::string(argument), error.reason());
        throw;
    }
}

// --- Warnings -----------------------------------------------------------------------------

// Issues a ringfocus.DesignWarning.
void warn(const std::string &text);
// Names of the non-finite values among (name, value) pairs, as one warning.
void warn_non_finite(std::span<const NamedValue> values, const std::string &what);
void warn_non_finite(const FloatArray &values, const std::string &what);

// --- Design and feed ----------------------------------------------------------------------

struct PyDesign {
    std::shared_ptr<const SolvedDesign> solved;

    [[nodiscard]] const Design &g() const { return solved->design; }

    // The dimension report's quantities under the batch command line's names, in its order.
    [[nodiscard]] std::array<NamedValue, 13> quantities() const {
        return design_quantities(*solved);
    }
};

struct PyFeed {
    std::shared_ptr<const SolvedDesign> solved;
    FeedEvaluation feed;

    [[nodiscard]] std::array<NamedValue, 5> quantities() const { return feed_quantities(feed); }
};

py::dict quantities_dict(std::span<const NamedValue> values);

// Columns of a table filled row by row from a row sink.
struct Columns {
    std::vector<FloatArray> arrays;
    std::vector<float *> data;

    Columns(std::size_t columns, std::vector<py::ssize_t> shape);
    [[nodiscard]] py::dict named(std::initializer_list<const char *> names) const;
};

// The read-offs as an object whose attributes are their names (None without a value), and
// `not_covered`: a dict of the reasons.
py::object read_offs_object(std::span<const NamedReadOff> read_offs);

// --- The areas of the module, each binding its own functions ------------------------------

using DesignClass = py::class_<PyDesign>;
using FeedClass = py::class_<PyFeed>;

// The exception and warning types and the translation of the library's refusals.
void bind_errors(py::module_ &module);
// ringfocus.design, Design and Feed with their tables and files, wavelength, series.
void bind_design(py::module_ &module, DesignClass &design, FeedClass &feed);
// Design.po and Feed.po.
void bind_po(DesignClass &design, FeedClass &feed);
// ringfocus.search, SearchError and has_search.
void bind_search(py::module_ &module);
// ringfocus.read_offs.
void bind_read_offs(py::module_ &module);
// Design.write_cad and has_cad.
void bind_cad(py::module_ &module, DesignClass &design);
// ringfocus.shape.
void bind_shape(py::module_ &module);

} // namespace ringfocus::python
