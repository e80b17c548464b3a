// Argument rules, warnings and arrays shared by the module's files.
#include "common.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace ringfocus::python {

// Throwing pybind11's value_error makes Python see a ValueError. Being noreturn lets callers such
// as reflector() end on a call to it with no return after.
[[noreturn]] void refuse(const std::string &message) {
    throw py::value_error(message);
}

// Goes through Python's own str of a float, so a message shows a double exactly as Python would
// print it. It therefore needs the GIL held.
std::string shown(double value) {
    return py::str(py::float_(value)).cast<std::string>();
}

// The shortest decimal that reads back as the same single-precision value.
std::string shown(float value) {
    // std::to_chars with no format argument writes the shortest text that reads back as the same
    // float. That text fits well within 32 characters. The string is built from the start up to
    // result.ptr, because the buffer is not terminated.
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return {text.data(), result.ptr};
}

// Rejects NaN, the infinities, and finite doubles beyond float's largest value, so 1e39 is refused
// rather than turned into infinity. Tiny values such as 1e-50 are accepted and may round to zero.
float single(double value, const char *name) {
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        refuse(std::string(name) + " must be a finite single-precision number, not " +
               shown(value));
    return static_cast<float>(value);
}

// row_count gives no value when the series would pass max_rows. The refusal then shows all three
// bounds, each as a float.
std::int32_t rows_of(const Series &series, RowRule rule) {
    const std::optional<std::int32_t> count =
        row_count(series.start, series.stop, series.step, rule);
    if (!count)
        refuse("start, stop, step = " + shown(series.start) + ", " + shown(series.stop) + ", " +
               shown(series.step) + " give more than " + std::to_string(max_rows) + " rows");
    return *count;
}

// FloatArray's forcecast already made the argument C-ordered float32 when the call was bound. This
// only checks the total element count, whatever the shape, and hands the same array back.
FloatArray abscissas(const FloatArray &values, const char *name) {
    if (values.size() > max_rows)
        refuse(std::string(name) + " has " + std::to_string(values.size()) + " values, more than " +
               std::to_string(max_rows));
    return values;
}

// Allocates a new array of the same shape with unset contents. Callers must write every element.
FloatArray shaped_like(const FloatArray &values) {
    return FloatArray(std::vector<py::ssize_t>(values.shape(), values.shape() + values.ndim()));
}

// Valid as one flat span because FloatArray is C-contiguous, so element i of the span is the i-th
// value in row-major order.
std::span<const float> view(const FloatArray &values) {
    return {values.data(), static_cast<std::size_t>(values.size())};
}

// os.fsdecode turns str, bytes and os.PathLike alike into text.
std::string path_of(const py::object &path) {
    std::string name = py::module_::import("os").attr("fsdecode")(path).cast<std::string>();
    // A NUL byte would end the name where the system reads it: refused, as Python's own
    // open() refuses it.
    if (name.find('\0') != std::string::npos) refuse("embedded null byte in the path");
    return name;
}

void warn(const std::string &text) {
    const py::object category = py::module_::import("ringfocus").attr("DesignWarning");
    // When warnings are filtered into errors, PyErr_WarnEx returns nonzero with the exception set.
    // Rethrowing it lets that exception reach Python.
    if (PyErr_WarnEx(category.ptr(), text.c_str(), 1) != 0) throw py::error_already_set();
}

void warn_non_finite(std::span<const NamedValue> values, const std::string &what) {
    std::string names;
    for (const auto &[name, value] : values)
        if (!std::isfinite(value)) names += (names.empty() ? "" : ", ") + std::string(name);
    if (!names.empty()) warn(what + " has non-finite values: " + names);
}

void warn_non_finite(const FloatArray &values, const std::string &what) {
    // Stops at the first non-finite value, so an array warns at most once.
    for (const float v : view(values)) {
        if (!std::isfinite(v)) {
            warn(what + " has non-finite values");
            return;
        }
    }
}

py::dict quantities_dict(std::span<const NamedValue> values) {
    py::dict out;
    for (const auto &[name, value] : values)
        out[py::str(std::string(name))] = static_cast<double>(value);
    return out;
}

Columns::Columns(std::size_t columns, std::vector<py::ssize_t> shape) {
    for (std::size_t c = 0; c < columns; ++c) {
        // Each array's data pointer is taken right after it is created. Growing the vector moves
        // the array handles but not their buffers, so the pointers stay valid.
        arrays.emplace_back(shape);
        data.push_back(arrays.back().mutable_data());
    }
}

py::dict Columns::named(std::initializer_list<const char *> names) const {
    py::dict out;
    std::size_t c = 0;
    // Names pair with arrays in order, so no more names than columns may be given.
    for (const char *name : names) out[name] = arrays[c++];
    return out;
}

} // namespace ringfocus::python
