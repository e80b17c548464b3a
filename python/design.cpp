// ringfocus.design, the Design and Feed objects, their tables and the export files.
#include <pybind11/stl.h>

#include <cmath>
#include <fstream>
#include <optional>

#include "common.hpp"
#include "ringfocus/analysis/requests.hpp"
#include "ringfocus/analysis/rows.hpp"
#include "ringfocus/analysis/warnings.hpp"
#include "ringfocus/export/export.hpp"

namespace ringfocus::python {
namespace {

Reflector reflector(const std::string &which) {
    if (which == "sub") return Reflector::Sub;
    if (which == "main") return Reflector::Main;
    // refuse() throws, so no Reflector value is returned on this path.
    refuse("which must be 'sub' or 'main', not '" + which + "'");
}

// Every argument is converted and checked before anything is solved, so a bad value raises
// ValueError without solving.
PyDesign make_design(double focal_length, double diameter, double sub_diameter,
                     std::optional<double> fd, std::optional<double> feed_angle) {
    DesignRequest request;
    request.focal_length = single(focal_length, "focal_length");
    request.diameter = single(diameter, "diameter");
    request.sub_diameter = single(sub_diameter, "sub_diameter");
    if (fd) request.fd = single(*fd, "fd");
    if (feed_angle) request.feed_angle = single(*feed_angle, "feed_angle");
    const DesignInput input = design_input(request);
    std::shared_ptr<SolvedDesign> solved;
    {
        // Solving is pure C++ and touches no Python object, so other Python threads can run
        // meanwhile. The GIL comes back at the end of the block.
        py::gil_scoped_release release;
        solved = std::make_shared<SolvedDesign>(solve_design(input));
    }
    // The shared pointer lets every Feed made from this design keep the solved design alive after
    // the Design object itself is gone.
    PyDesign design{std::move(solved)};
    // Warnings are issued only after the GIL is back, because warn() calls into Python. The
    // solver's own texts come first, then at most one naming non-finite quantities.
    for (const std::string &text : design.solved->warnings) warn(text);
    warn_non_finite(design.quantities(), "the design");
    return design;
}

PyFeed make_feed(const PyDesign &design, double beamwidth, double level) {
    // Refusals come in a fixed order: first the design's edge angles, then the beamwidth, then the
    // level. All of them are checked while the GIL is held, before any evaluation.
    require_edge_angles_below_90(design.solved->design);
    const float b = single(beamwidth, "beamwidth");
    check_beamwidth(b);
    const float l = single(level, "level");
    // The feed starts empty and is filled by evaluate_feed. It shares the design's solved pointer
    // rather than holding its own.
    PyFeed feed{design.solved, {}};
    {
        py::gil_scoped_release release;
        feed.feed = evaluate_feed(*design.solved, b, l);
    }
    warn_non_finite(feed.quantities(), "the feed");
    return feed;
}

py::dict machining(const PyDesign &design, double start, double stop, double step) {
    require_edge_angles_below_90(design.solved->design);
    const Series series{single(start, "start"), single(stop, "stop"), single(step, "step")};
    // The row count sets the length of all three columns. The sink below writes row i at index i,
    // so it must not be called more times than this count.
    const std::int32_t count = table_rows(series, RowRule::Machining, "step");
    Columns table(3, {count});
    {
        py::gil_scoped_release release;
        std::size_t i = 0;
        // The sink runs with the GIL released. It writes only into the raw buffers that Columns
        // took beforehand, never into Python objects.
        machining_rows(*design.solved, series, [&](const MachiningRow &row) {
            table.data[0][i] = row.diameter;
            table.data[1][i] = row.depth;
            table.data[2][i] = row.radius_of_curvature;
            ++i;
        });
    }
    return table.named({"diameter", "depth", "radius_of_curvature"});
}

FloatArray u_pattern(const PyFeed &feed, const FloatArray &u_values) {
    const FloatArray u = abscissas(u_values, "u");
    // The output has u's shape. Both arrays are C-contiguous, so the flat index i matches input
    // value i in any number of dimensions.
    FloatArray amplitude = shaped_like(u);
    {
        py::gil_scoped_release release;
        float *out = amplitude.mutable_data();
        // A fresh reference for every call, as after a feed evaluation: the rows are
        // relative to the largest magnitude among these values.
        float reference_max = -5000.0F;
        std::size_t i = 0;
        u_space_rows(feed.feed, *feed.solved, view(u), reference_max,
                     [&](const PatternRow &row) { out[i++] = row.amplitude_db; });
    }
    warn_non_finite(amplitude, "the U-space pattern");
    return amplitude;
}

// Shared by angle_pattern and gain_dbi, so both issue the same frequency warnings before the
// header is built.
AnglePatternHeader header_of(const PyFeed &feed, double frequency_ghz, const std::string &unit) {
    const float frequency = single(frequency_ghz, "frequency_ghz");
    const LengthUnit code = parse_length_unit(unit);
    for (const std::string &text : frequency_warnings(*feed.solved, frequency, code)) warn(text);
    return angle_pattern_header(*feed.solved, feed.feed, frequency, code);
}

py::object angle_pattern(const PyFeed &feed, const FloatArray &angle_values, double frequency_ghz,
                         const std::string &unit, bool gain) {
    const FloatArray angles = abscissas(angle_values, "angle_deg");
    const AnglePatternHeader header = header_of(feed, frequency_ghz, unit);
    FloatArray amplitude = shaped_like(angles);
    std::int32_t left_out = 0;
    {
        py::gil_scoped_release release;
        float *out = amplitude.mutable_data();
        std::size_t i = 0;
        // Passing !gain selects the axis-normalised amplitude when gain is False. The return value
        // counts the angles that were left out.
        left_out = angle_pattern_rows(*feed.solved, feed.feed, header, view(angles), !gain,
                                      [&](const PatternRow &row) { out[i++] = row.amplitude_db; });
    }
    // When angles were left out, the backward-angle warning replaces the non-finite one, since
    // those entries are the NaNs that warning explains. Only one of the two is ever issued.
    if (left_out > 0)
        warn(std::string(backward_angles_left_out));
    else
        warn_non_finite(amplitude, "the angle pattern");
    // The return type depends on gain: a bare array when it is False, and a tuple (array,
    // directivity) when it is True.
    if (!gain) return amplitude;
    return py::make_tuple(amplitude, static_cast<double>(header.directivity));
}

py::dict sweep(const PyDesign &design, const FloatArray &beamwidth_values,
               const FloatArray &level_values) {
    require_edge_angles_below_90(design.solved->design);
    // Every pair of the two broadcast together, as a loss sweep's rows.
    const py::module_ numpy = py::module_::import("numpy");
    // Broadcasting pairs the inputs element by element. A beamwidth of [10, 20, 30] with a level
    // of 10 gives three pairs, each with level 10.
    const py::tuple both = numpy.attr("broadcast_arrays")(beamwidth_values, level_values);
    const FloatArray beamwidths = numpy.attr("ascontiguousarray")(both[0], "float32");
    const FloatArray levels = numpy.attr("ascontiguousarray")(both[1], "float32");
    // Only the beamwidths are counted, because after broadcasting the levels have the same size.
    // The returned copy is unused; only the refusal matters.
    abscissas(beamwidths, "beamwidth");
    // Every value is validated before any row is computed, so a bad pair anywhere raises before
    // the GIL is released.
    for (const float v : view(beamwidths)) check_beamwidth(single(v, "beamwidth"));
    for (const float v : view(levels)) single(v, "level");

    Columns table(
        5, std::vector<py::ssize_t>(beamwidths.shape(), beamwidths.shape() + beamwidths.ndim()));
    {
        py::gil_scoped_release release;
        const std::span<const float> b = view(beamwidths);
        const std::span<const float> l = view(levels);
        // One sweep_rows call per pair, each over a one-element span, lets every row take its own
        // pair's level. A single beamwidth sweep would run at only one level.
        for (std::size_t i = 0; i < b.size(); ++i) {
            // One row of a beamwidth sweep at the pair's level.
            const float one[] = {b[i]};
            sweep_rows(*design.solved, SweepMode::Beamwidth, l[i], std::span<const float>(one),
                       [&](const SweepRow &row) {
                           table.data[0][i] = row.beamwidth;
                           table.data[1][i] = row.level;
                           table.data[2][i] = row.spillover;
                           table.data[3][i] = row.taper;
                           table.data[4][i] = row.total;
                       });
        }
    }
    // Only the three loss columns are checked, each on its own, so up to three warnings may come.
    for (std::size_t c = 2; c < 5; ++c) warn_non_finite(table.arrays[c], "the loss sweep");
    return table.named({"beamwidth_deg", "level_db", "spillover_db", "taper_db", "total_db"});
}

DiameterSeries points_of(double start, double stop, std::int64_t points, std::int32_t most) {
    // The limit is checked before start and stop are converted. A negative count is not refused
    // but becomes zero points.
    if (points > most)
        refuse("points must be at most " + std::to_string(most) + ", not " +
               std::to_string(points));
    DiameterSeries series;
    series.start = single(start, "start");
    series.stop = single(stop, "stop");
    // The cast cannot overflow, because points is at most most, which is itself an int32.
    series.count = static_cast<std::int32_t>(points < 0 ? 0 : points);
    set_point_step(series);
    return series;
}

// Writes the records with CR LF line ends, as every file of the program; OSError when the
// file cannot be written.
template <class Produce> void write_records(const py::object &path, Produce produce) {
    // The path is decoded while the GIL is held, because it calls into Python.
    const std::string name = path_of(path);
    std::string text;
    {
        py::gil_scoped_release release;
        // Every record is gathered in memory before the file is opened. An exception raised while
        // producing them therefore leaves an existing file untouched.
        produce([&](const std::string &record) {
            text += record;
            text += "\r\n";
        });
    }
    // Binary mode keeps "\r\n" byte for byte on platforms that would translate line ends in text
    // mode.
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    if (file) file.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (file) file.close();
    // Opening, writing and closing all share this one check, so a failure at any step raises
    // OSError naming the file.
    if (!file) {
        PyErr_SetFromErrnoWithFilename(PyExc_OSError, name.c_str());
        throw py::error_already_set();
    }
}

void write_profile(const PyDesign &design, const py::object &path, const std::string &which,
                   double start, double stop, std::int64_t points) {
    // The edge-angle check comes before `which`, and `which` before the point count, so that is
    // the order in which a call with several bad arguments is refused.
    require_edge_angles_below_90(design.solved->design);
    const Reflector r = reflector(which);
    // A profile file writes its count in four digits.
    const DiameterSeries series = points_of(start, stop, points, max_profile_points);
    write_records(path, [&](const RecordSink &sink) {
        profile_file_records(r, *design.solved, series, sink);
    });
}

void write_object(const PyDesign &design, const py::object &path, const std::string &which,
                  double start, double stop, std::int64_t points, const std::string &unit) {
    require_edge_angles_below_90(design.solved->design);
    // The unit is parsed before the points are checked. A bad unit is therefore refused first.
    const Reflector r = reflector(which);
    const LengthUnit code = parse_length_unit(unit);
    const DiameterSeries series = points_of(start, stop, points, max_points);
    write_records(path, [&](const RecordSink &sink) {
        object_file_records(r, *design.solved, series, code, sink);
    });
}

// Shows only the first shown_count pairs, so a Design shows 5 of its 13 quantities, as in
// Design(name=value, ...).
std::string repr_of(const char *type, std::span<const NamedValue> values, std::size_t shown_count) {
    std::string out = std::string(type) + "(";
    for (std::size_t i = 0; i < shown_count && i < values.size(); ++i)
        out += (i ? ", " : "") + std::string(values[i].name) + "=" + shown(values[i].value);
    return out + ")";
}

} // namespace

void bind_design(py::module_ &module, DesignClass &design_class, FeedClass &feed_class) {
    feed_class
        .def_property_readonly(
            "beamwidth_deg", [](const PyFeed &f) { return double(f.feed.beamwidth); },
            "Full beamwidth of the feed (degrees), as given.")
        .def_property_readonly(
            "level_db", [](const PyFeed &f) { return double(f.feed.level); },
            "Level at which the beamwidth is taken (dB), as given.")
        .def_property_readonly(
            "exponent_q", [](const PyFeed &f) { return double(f.feed.q); },
            "Cosine-power exponent q of the feed pattern.")
        .def_property_readonly(
            "spillover_db", [](const PyFeed &f) { return double(f.feed.spillover); },
            "Spillover loss past the subreflector's rim (dB, negative).")
        .def_property_readonly(
            "taper_db", [](const PyFeed &f) { return double(f.feed.taper); },
            "Amplitude-taper loss of the aperture amplitude, against uniform illumination "
            "of the full circle (dB, negative).")
        .def_property_readonly(
            "aperture",
            [](const PyFeed &f) {
                std::array<float, ringfocus::aperture_rows> angle{};
                for (std::size_t i = 0; i < angle.size(); ++i)
                    angle[i] = f.solved->aperture.theta[i] / ringfocus::degree;
                py::dict out;
                // copy_of builds a new array from the data with no base object, so pybind11 copies
                // it. Changing a returned array leaves the feed as it was, and each access makes
                // fresh arrays.
                out["radius"] = copy_of(f.solved->aperture.rho);
                out["feed_angle_deg"] = copy_of(angle);
                out["amplitude"] = copy_of(f.feed.amplitude);
                return out;
            },
            "The aperture table: dict of 201-value float32 arrays ``radius`` (equally "
            "spaced from Ds/2 to D/2), ``feed_angle_deg`` (the feed angle whose ray reaches "
            "that radius) and ``amplitude`` (aperture amplitude, peak 1).")
        .def("u_pattern", &u_pattern, py::arg("u"),
             R"(Far-field amplitude against U = sin(theta) D / wavelength.

u: array-like of U values (any shape, at most ringfocus.max_rows values).
Returns a float32 array of u's shape: the amplitude in dB relative to the largest
magnitude among these values (-240 where the ratio is 1e-12 or less), the rows of
``ringfocus pattern ... --u START:STOP:STEP`` for the same values.)")
        .def("angle_pattern", &angle_pattern, py::arg("angle_deg"), py::arg("frequency_ghz"),
             py::arg("unit"), py::arg("gain") = false,
             R"(Far-field amplitude against the angle off the axis.

angle_deg: array-like of angles in degrees (any shape, at most ringfocus.max_rows).
frequency_ghz: frequency in GHz; unit: the design's length unit, 'in', 'ft', 'mm' or 'm'.
gain: False gives the amplitude in dB normalised to the axis; True adds the
directivity and returns (gain_dbi, the gain on the axis in dBi): with the feed's spillover
and taper in it, the pattern is a gain (without diffraction loss).
Returns a float32 array of angle_deg's shape, NaN (with a DesignWarning) at angles beyond
90 degrees from the axis: the aperture pattern covers the forward half-space only.)")
        .def(
            "gain_dbi",
            [](const PyFeed &f, double frequency_ghz, const std::string &unit) {
                // Goes through header_of, so this also issues the frequency warnings and refuses a
                // bad frequency or unit.
                return double(header_of(f, frequency_ghz, unit).directivity);
            },
            py::arg("frequency_ghz"), py::arg("unit"),
            "Gain in dBi without diffraction loss: the directivity of the full circle of the "
            "main diameter at the wavelength, with this feed's spillover and taper.")
        .def(
            "to_dict",
            [](const py::object &self) {
                py::dict out = quantities_dict(self.cast<const PyFeed &>().quantities());
                // Reading the aperture through the Python attribute gives the same fresh copies a
                // caller would get.
                out["aperture"] = self.attr("aperture");
                return out;
            },
            "The feed's numbers under the batch command line's JSON keys, with its aperture "
            "table.")
        .def("__repr__", [](const PyFeed &f) { return repr_of("Feed", f.quantities(), 5); });

    design_class
        .def_property_readonly(
            "focal_length", [](const PyDesign &d) { return double(d.solved->input.focal_length); },
            "Main-reflector focal length F.")
        .def_property_readonly(
            "diameter", [](const PyDesign &d) { return double(d.solved->input.diameter); },
            "Main diameter D.")
        .def_property_readonly(
            "sub_diameter", [](const PyDesign &d) { return double(d.solved->input.sub_diameter); },
            "Subreflector diameter Ds.")
        .def_property_readonly(
            "feed_half_angle_deg",
            [](const PyDesign &d) { return double(d.solved->theta0 / ringfocus::degree); },
            "Feed half subtended angle (degrees).")
        .def_property_readonly(
            "axis_offset", [](const PyDesign &d) { return double(d.g().d); },
            "Axis offset d: the generating parabola's focus lies d beyond the subreflector's "
            "rim, off the antenna axis.")
        .def_property_readonly(
            "effective_fd", [](const PyDesign &d) { return double(d.g().fd); }, "Effective f/D.")
        .def_property_readonly(
            "main_vertex_to_feed", [](const PyDesign &d) { return double(d.g().vf); },
            "Main reflector vertex to feed.")
        .def_property_readonly(
            "feed_to_subreflector", [](const PyDesign &d) { return double(d.g().fs); },
            "Feed to subreflector.")
        .def_property_readonly(
            "main_reflector_depth", [](const PyDesign &d) { return double(d.g().depth); },
            "Main reflector depth.")
        .def_property_readonly(
            "vertex_to_subreflector_top",
            [](const PyDesign &d) { return double(d.solved->profile.highest); },
            "Main reflector vertex to the subreflector's top.")
        .def_property_readonly(
            "axis_tilt_deg",
            [](const PyDesign &d) { return double(d.g().tau / ringfocus::degree); },
            "Axis tilt of the subreflector's generating conic (degrees).")
        .def_property_readonly(
            "ellipse_2c", [](const PyDesign &d) { return double(d.g().c2); },
            "Ellipse 2c: feed to the paraboloid's focus.")
        .def_property_readonly(
            "eccentricity", [](const PyDesign &d) { return double(d.g().e); },
            "Eccentricity of the subreflector's generating conic (signed).")
        .def_property_readonly(
            "warnings", [](const PyDesign &d) { return d.solved->warnings; },
            "The program's warnings for this design (the axis-offset search's and the main "
            "rim's), as it writes them; empty for a sound design.")
        .def_property_readonly(
            "profile",
            [](const PyDesign &d) {
                py::dict out;
                // Copies of the spline's two 233-value arrays, so changes made from Python do not
                // reach the solved design.
                out["radius"] = copy_of(d.solved->profile.spline.x);
                out["height"] = copy_of(d.solved->profile.spline.y);
                return out;
            },
            "The subreflector's profile: dict of 233-value float32 arrays ``radius`` (from "
            "the antenna axis out past the rim) and ``height`` (from the main reflector's "
            "vertex toward the feed).")
        .def("machining", &machining, py::arg("start"), py::arg("stop"), py::arg("step"),
             R"(The subreflector's machining table for diameters start, start+step, ... stop.

Returns a dict of float32 arrays ``diameter``, ``depth`` (below the subreflector's
lowest point) and ``radius_of_curvature`` (+-10000 where the profile is flat), the
rows of ``ringfocus machining ... --diameters START:STOP:STEP``.)")
        .def("feed", &make_feed, py::arg("beamwidth"), py::arg("level"),
             R"(Evaluates a cosine-power feed on this design.

beamwidth: full beamwidth in degrees (not 0); level: the level in dB at which it is
taken (its sign is ignored). Returns a Feed.)")
        .def("sweep", &sweep, py::arg("beamwidth"), py::arg("level"),
             R"(Illumination losses over feed beamwidths and levels.

beamwidth, level: array-likes broadcast together (typically one of them an array, the
other a number; at most ringfocus.max_rows pairs; no beamwidth of 0). Returns a dict of
float32 arrays of the broadcast shape: ``beamwidth_deg``, ``level_db``,
``spillover_db``, ``taper_db`` and ``total_db``, the rows of ``ringfocus sweep``.)")
        .def("write_profile", &write_profile, py::arg("path"), py::arg("which") = "sub",
             py::kw_only(), py::arg("start"), py::arg("stop"), py::arg("points"),
             R"(Writes the profile file of the subreflector (which='sub') or the main
reflector ('main') for `points` diameters from start to stop, as the program does
(CR LF line ends). points: at most 9999.)")
        .def("write_object", &write_object, py::arg("path"), py::arg("which") = "sub",
             py::kw_only(), py::arg("start"), py::arg("stop"), py::arg("points"), py::arg("unit"),
             R"(Writes the spline-reflector object file of the subreflector (which='sub')
or the main reflector ('main') for `points` diameters from start to stop (at most
999 nodes), in the length unit 'in', 'ft', 'mm' or 'm', as the program does.)")
        .def(
            "to_dict",
            [](const PyDesign &d) {
                py::dict out = quantities_dict(d.quantities());
                // pybind11/stl turns the vector of strings into a Python list.
                out["warnings"] = d.solved->warnings;
                return out;
            },
            "The design's numbers and warnings under the batch command line's JSON keys.")
        .def("__repr__", [](const PyDesign &d) { return repr_of("Design", d.quantities(), 5); });

    // A None for fd or feed_angle arrives as an empty optional, so make_design leaves that field
    // of the request unset.
    module.def("design", &make_design, py::arg("focal_length"), py::arg("diameter"),
               py::arg("sub_diameter"), py::arg("fd") = py::none(),
               py::arg("feed_angle") = py::none(),
               R"(Solves a ring-focus design.

focal_length, diameter, sub_diameter: the main reflector's focal length F, its diameter
D and the subreflector's diameter Ds, in one length unit (F and Ds positive).
fd: the effective f/D, or
feed_angle: the feed's full subtended angle in degrees; give exactly one, positive.

Returns a Design. A degenerate design (Ds > D, an absurd F) is solved as the program
solves it, with NaN or infinite values and a DesignWarning.)");

    module.def(
        "wavelength",
        [](double frequency_ghz, const std::string &unit) {
            // The frequency is checked as a float before the unit is parsed.
            return double(ringfocus::wavelength(single(frequency_ghz, "frequency_ghz"),
                                                parse_length_unit(unit)));
        },
        py::arg("frequency_ghz"), py::arg("unit"),
        "Wavelength at a frequency in GHz, in the length unit 'in', 'ft', 'mm' or 'm'.");

    module.def(
        "series",
        [](double start, double stop, double step) {
            const ringfocus::Series s{single(start, "start"), single(stop, "stop"),
                                      single(step, "step")};
            // Uses the Table rule, unlike machining's Machining rule. The same bounds can
            // therefore give a different number of rows here.
            const std::int32_t count = rows_of(s, ringfocus::RowRule::Table);
            FloatArray out(count);
            float *data = out.mutable_data();
            // Each element comes from Series::at, not from adding step again and again, so row i
            // is the series' own value for that row.
            for (std::int32_t i = 0; i < count; ++i) data[i] = s.at(i);
            return out;
        },
        py::arg("start"), py::arg("stop"), py::arg("step"),
        R"(The abscissas of START:STOP:STEP as the program's pattern and sweep tables form
them (float32), for the same rows as the batch command line.)");
}

} // namespace ringfocus::python
