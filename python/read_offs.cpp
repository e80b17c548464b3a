// ringfocus.read_offs: the read-offs of any pattern the module gives (U-space, angle,
// physical optics), as attributes; the planes of Design.po carry theirs.
#include <pybind11/stl.h>

#include <optional>
#include <string>

#include "common.hpp"
#include "ringfocus/physics/po.hpp"

namespace ringfocus::python {
namespace {

// Any array-like of numbers, as float64.
using Levels = py::array_t<double, py::array::c_style | py::array::forcecast>;

// Refuses anything but one dimension, naming the argument, then copies the values out; the array
// type's forcecast and c_style flags make them contiguous float64.
std::vector<double> doubles(const Levels &values, const char *name) {
    if (values.ndim() != 1) refuse(std::string(name) + " must be a 1-D array");
    const auto *data = values.data();
    return {data, data + values.size()};
}

// Checks the arguments (exactly one abscissa array, equal lengths), then reads the pattern off
// with or without its cross-polar levels and hands the result to read_offs_object.
py::object read_offs(const Levels &db, const std::optional<Levels> &u,
                     const std::optional<Levels> &angle_deg,
                     const std::optional<Levels> &cross_db) {
    // Refuses both abscissa arrays and neither alike, since the comparison is true in both cases.
    if (u.has_value() == angle_deg.has_value()) refuse("give one of u and angle_deg");
    const std::vector<double> x = doubles(u ? *u : *angle_deg, u ? "u" : "angle_deg");
    const std::vector<double> levels = doubles(db, "db");
    if (levels.size() != x.size()) refuse("db must have as many values as the abscissas");
    std::optional<std::vector<double>> cross;
    if (cross_db) {
        cross = doubles(*cross_db, "cross_db");
        if (cross->size() != x.size()) refuse("cross_db must have as many values as the abscissas");
    }
    const PatternAxis axis = u ? PatternAxis::U : PatternAxis::Angle;
    // With cross-polar levels the library's zero-field level is passed as well, matching how
    // Design.po's planes mark zero fields.
    const PatternReadOffs r = cross ? pattern_read_offs(x, levels, *cross, physics::zero_field_dbi)
                                    : pattern_read_offs(x, levels);
    return read_offs_object(read_off_quantities(r, axis, cross.has_value()));
}

} // namespace

// Each read-off becomes an attribute: its value when the pattern covers it, otherwise None with
// the reason stored under the same name in not_covered; not_covered is always set, empty when
// every figure is covered.
py::object read_offs_object(std::span<const NamedReadOff> read_offs) {
    py::dict fields;
    py::dict reasons;
    for (const NamedReadOff &r : read_offs) {
        const py::str name(std::string(r.name));
        if (r.read_off.value) {
            fields[name] = *r.read_off.value;
        } else {
            fields[name] = py::none();
            reasons[name] = std::string(r.read_off.reason);
        }
    }
    fields["not_covered"] = reasons;
    return py::module_::import("types").attr("SimpleNamespace")(**fields);
}

// The keyword-only u, angle_deg and cross_db default to None, so read_offs itself decides which
// combination is allowed.
void bind_read_offs(py::module_ &module) {
    module.def("read_offs", &read_offs, py::arg("db"), py::kw_only(), py::arg("u") = py::none(),
               py::arg("angle_deg") = py::none(), py::arg("cross_db") = py::none(),
               R"(The figures read off a pattern, as ``ringfocus pattern`` and ``po`` write them.

db: the pattern's levels (1-D); u or angle_deg: its abscissas (one of the two, as many);
cross_db: a cross-polar pattern at the same abscissas (dBi, as ``Design.po`` gives it).
Returns an object whose attributes are ``half_power_beamwidth_deg``,
``beamwidth_10db_deg``, ``first_null_deg``, ``first_sidelobe_db``, ``first_sidelobe_deg``,
``peak_sidelobe_db``, ``peak_sidelobe_deg``, ``pointing_deg`` (``_u`` in place of ``_deg``
with u), ``peak_cross_polar_db`` with cross_db; levels in dB relative to the axis. A
figure the pattern does not cover is None, and ``not_covered`` maps its name to the
reason. Interpolated between rows: the beamwidths on a parabola in dB, the first null on
a V in linear amplitude, a sidelobe's peak and the pointing angle at the vertex of a
parabola in dB; abscissas rounded to 4 decimals, levels to 3.)");
}

} // namespace ringfocus::python
