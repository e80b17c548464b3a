// The Python module `ringfocus`: the library's design and analysis functions with numpy
// arrays in and out. Only bindings live here: every number comes from the library's own
// functions (solve_design, evaluate_feed, the row functions, the export records), so a
// Design, a Feed and their tables hold the very single-precision values the program
// prints and the batch command line writes. Tables are float32 arrays.
//
// Contract of the face: what the batch command line refuses is a ValueError naming the
// argument (both or neither of fd and feed_angle; a focal length, subreflector diameter,
// f/D or feed angle of 0 or less; a beamwidth of 0; a table of more than max_rows rows; an
// unknown length unit; a value that is not a finite single-precision number). A degenerate
// design is solved and keeps its non-finite values; the program's warnings and a note on
// the non-finite values are issued as a ringfocus.DesignWarning. The GIL is released while
// the library computes.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ringfocus/analysis/feed.hpp"
#include "ringfocus/analysis/quantities.hpp"
#include "ringfocus/analysis/rows.hpp"
#include "ringfocus/analysis/series.hpp"
#include "ringfocus/analysis/units.hpp"
#include "ringfocus/export/export.hpp"
#include "ringfocus/analysis/solve.hpp"
#include "ringfocus/physics/feed_pattern.hpp"
#include "ringfocus/physics/po.hpp"
#ifdef RINGFOCUS_HAVE_SEARCH
#include "ringfocus/search/design_search.hpp"
#include "ringfocus/search/search_listing.hpp"
#endif
#ifdef RINGFOCUS_HAVE_CAD
#include "ringfocus/cad/occt/write_cad.hpp"
#endif

namespace py = pybind11;

namespace ringfocus::python {
namespace {

using FloatArray = py::array_t<float, py::array::c_style | py::array::forcecast>;

// --- Arguments ----------------------------------------------------------------------------

[[noreturn]] void refuse(const std::string &message) {
    throw py::value_error(message);
}

std::string shown(double value) {
    return py::str(py::float_(value)).cast<std::string>();
}

// The shortest decimal that reads back as the same single-precision value.
std::string shown(float value) {
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return {text.data(), result.ptr};
}

// A number as the program reads it: a finite single-precision value.
float single(double value, const char *name) {
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        refuse(std::string(name) + " must be a finite single-precision number, not " +
               shown(value));
    return static_cast<float>(value);
}

float nonzero(double value, const char *name) {
    const float v = single(value, name);
    if (v == 0.0F) refuse(std::string(name) + " must not be 0");
    return v;
}

float positive(double value, const char *name, const char *why) {
    const float v = single(value, name);
    if (!(v > 0.0F)) refuse(std::string(name) + " must be positive (" + why + "), not " + shown(v));
    return v;
}

std::int32_t unit_code(const std::string &unit) {
    if (const auto code = unit_code_of(unit)) return *code;
    refuse("unit must be one of 'in', 'ft', 'mm', 'm', not '" + unit + "'");
}

Reflector reflector(const std::string &which) {
    if (which == "sub") return Reflector::Sub;
    if (which == "main") return Reflector::Main;
    refuse("which must be 'sub' or 'main', not '" + which + "'");
}

// The rows of start:stop:step under the table's rule, at most max_rows.
std::int32_t rows_of(const Series &series, RowRule rule) {
    const std::optional<std::int32_t> count =
        row_count(series.start, series.stop, series.step, rule);
    if (!count)
        refuse("start, stop, step = " + shown(series.start) + ", " + shown(series.stop) + ", " +
               shown(series.step) + " give more than " + std::to_string(max_rows) + " rows");
    return *count;
}

// An array of abscissas as float32, at most max_rows values.
FloatArray abscissas(const FloatArray &values, const char *name) {
    if (values.size() > max_rows)
        refuse(std::string(name) + " has " + std::to_string(values.size()) + " values, more than " +
               std::to_string(max_rows));
    return values;
}

FloatArray shaped_like(const FloatArray &values) {
    return FloatArray(std::vector<py::ssize_t>(values.shape(), values.shape() + values.ndim()));
}

std::span<const float> view(const FloatArray &values) {
    return {values.data(), static_cast<std::size_t>(values.size())};
}

template <std::size_t N> FloatArray copy_of(const std::array<float, N> &values) {
    return FloatArray(static_cast<py::ssize_t>(N), values.data());
}

// --- Warnings -----------------------------------------------------------------------------

void warn(const std::string &text) {
    const py::object category = py::module_::import("ringfocus").attr("DesignWarning");
    if (PyErr_WarnEx(category.ptr(), text.c_str(), 1) != 0) throw py::error_already_set();
}

// Names of the non-finite values among (name, value) pairs, as one note.
void warn_non_finite(std::span<const NamedValue> values, const std::string &what) {
    std::string names;
    for (const auto &[name, value] : values)
        if (!std::isfinite(value)) names += (names.empty() ? "" : ", ") + std::string(name);
    if (!names.empty()) warn(what + " has non-finite values: " + names);
}

void warn_non_finite(const FloatArray &values, const std::string &what) {
    for (const float v : view(values)) {
        if (!std::isfinite(v)) {
            warn(what + " has non-finite values");
            return;
        }
    }
}

// --- Design and feed ------------------------------------------------------------------------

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

PyDesign make_design(double focal_length, double diameter, double sub_diameter,
                     std::optional<double> fd, std::optional<double> feed_angle) {
    if (fd.has_value() == feed_angle.has_value())
        refuse("give exactly one of fd (the effective f/D) and feed_angle (the feed's full "
               "subtended angle in degrees)");
    DesignInput input;
    input.focal_length =
        positive(focal_length, "focal_length", "the dialogue ends at a focal length of 0 or less");
    input.diameter = single(diameter, "diameter");
    input.sub_diameter = positive(sub_diameter, "sub_diameter",
                                  "the dialogue makes no design of a diameter of 0 or less");
    // The f/D answer of the dialogue: minus the full subtended angle stands for the angle.
    input.fd_answer = fd ? positive(*fd, "fd", "a feed angle goes in feed_angle")
                         : -positive(*feed_angle, "feed_angle", "the full subtended angle");
    std::shared_ptr<SolvedDesign> solved;
    {
        py::gil_scoped_release release;
        solved = std::make_shared<SolvedDesign>(solve_design(input));
    }
    PyDesign design{std::move(solved)};
    for (const std::string &text : design.solved->warnings) warn(text);
    warn_non_finite(design.quantities(), "the design");
    return design;
}

PyFeed make_feed(const PyDesign &design, double beamwidth, double level) {
    const float b = nonzero(beamwidth, "beamwidth");
    const float l = single(level, "level");
    PyFeed feed{design.solved, {}};
    {
        py::gil_scoped_release release;
        feed.feed = evaluate_feed(*design.solved, b, l);
    }
    warn_non_finite(feed.quantities(), "the feed");
    return feed;
}

py::dict quantities_dict(std::span<const NamedValue> values) {
    py::dict out;
    for (const auto &[name, value] : values)
        out[py::str(std::string(name))] = static_cast<double>(value);
    return out;
}

// --- Tables -------------------------------------------------------------------------------

// Columns of a table filled row by row from a row sink.
struct Columns {
    std::vector<FloatArray> arrays;
    std::vector<float *> data;

    Columns(std::size_t columns, std::vector<py::ssize_t> shape) {
        for (std::size_t c = 0; c < columns; ++c) {
            arrays.emplace_back(shape);
            data.push_back(arrays.back().mutable_data());
        }
    }
    py::dict named(std::initializer_list<const char *> names) const {
        py::dict out;
        std::size_t c = 0;
        for (const char *name : names) out[name] = arrays[c++];
        return out;
    }
};

py::dict machining(const PyDesign &design, double start, double stop, double step) {
    const Series series{single(start, "start"), single(stop, "stop"), single(step, "step")};
    const std::int32_t count = rows_of(series, RowRule::Machining);
    Columns table(3, {count});
    {
        py::gil_scoped_release release;
        std::size_t i = 0;
        machining_rows(*design.solved, series, count, [&](const MachiningRow &row) {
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

AnglePatternHeader header_of(const PyFeed &feed, double frequency_ghz, const std::string &unit) {
    const float frequency = single(frequency_ghz, "frequency_ghz");
    const std::int32_t code = unit_code(unit);
    return angle_pattern_header(*feed.solved, feed.feed, frequency, code);
}

py::object angle_pattern(const PyFeed &feed, const FloatArray &angle_values, double frequency_ghz,
                         const std::string &unit, bool gain) {
    const FloatArray angles = abscissas(angle_values, "angle_deg");
    const AnglePatternHeader header = header_of(feed, frequency_ghz, unit);
    FloatArray amplitude = shaped_like(angles);
    {
        py::gil_scoped_release release;
        float *out = amplitude.mutable_data();
        std::size_t i = 0;
        angle_pattern_rows(*feed.solved, feed.feed, header, view(angles), !gain,
                           [&](const PatternRow &row) { out[i++] = row.amplitude_db; });
    }
    warn_non_finite(amplitude, "the angle pattern");
    if (!gain) return amplitude;
    return py::make_tuple(amplitude, static_cast<double>(header.directivity));
}

py::dict sweep(const PyDesign &design, const FloatArray &beamwidth_values,
               const FloatArray &level_values) {
    // Every pair of the two broadcast together, as a loss sweep's rows.
    const py::module_ numpy = py::module_::import("numpy");
    const py::tuple both = numpy.attr("broadcast_arrays")(beamwidth_values, level_values);
    const FloatArray beamwidths = numpy.attr("ascontiguousarray")(both[0], "float32");
    const FloatArray levels = numpy.attr("ascontiguousarray")(both[1], "float32");
    abscissas(beamwidths, "beamwidth");
    for (const float b : view(beamwidths))
        if (b == 0.0F) refuse("beamwidth must not be 0");
    for (const float v : view(beamwidths)) single(v, "beamwidth");
    for (const float v : view(levels)) single(v, "level");

    Columns table(
        5, std::vector<py::ssize_t>(beamwidths.shape(), beamwidths.shape() + beamwidths.ndim()));
    {
        py::gil_scoped_release release;
        const std::span<const float> b = view(beamwidths);
        const std::span<const float> l = view(levels);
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
    for (std::size_t c = 2; c < 5; ++c) warn_non_finite(table.arrays[c], "the loss sweep");
    return table.named({"beamwidth_deg", "level_db", "spillover_db", "taper_db", "total_db"});
}

// --- Files --------------------------------------------------------------------------------

DiameterSeries points_of(double start, double stop, std::int64_t points, std::int32_t most) {
    if (points > most)
        refuse("points must be at most " + std::to_string(most) + ", not " +
               std::to_string(points));
    DiameterSeries series;
    series.start = single(start, "start");
    series.stop = single(stop, "stop");
    series.count = static_cast<std::int32_t>(points < 0 ? 0 : points);
    set_point_step(series);
    return series;
}

// Writes the records with CR LF line ends, as every file of the program; OSError when the
// file cannot be written.
template <class Produce> void write_records(const py::object &path, Produce produce) {
    const std::string name = py::module_::import("os").attr("fsdecode")(path).cast<std::string>();
    std::string text;
    {
        py::gil_scoped_release release;
        produce([&](const std::string &record) {
            text += record;
            text += "\r\n";
        });
    }
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    if (file) file.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (file) file.close();
    if (!file) {
        PyErr_SetFromErrnoWithFilename(PyExc_OSError, name.c_str());
        throw py::error_already_set();
    }
}

void write_profile(const PyDesign &design, const py::object &path, const std::string &which,
                   double start, double stop, std::int64_t points) {
    const Reflector r = reflector(which);
    // A profile file writes its count in four digits.
    const DiameterSeries series = points_of(start, stop, points, max_profile_points);
    write_records(path, [&](const RecordSink &sink) {
        profile_file_records(r, *design.solved, series, sink);
    });
}

void write_object(const PyDesign &design, const py::object &path, const std::string &which,
                  double start, double stop, std::int64_t points, const std::string &unit) {
    const Reflector r = reflector(which);
    const std::int32_t code = unit_code(unit);
    const DiameterSeries series = points_of(start, stop, points, max_points);
    write_records(path, [&](const RecordSink &sink) {
        object_file_records(r, *design.solved, series, code, sink);
    });
}

// --- Design search ------------------------------------------------------------------------

// A float32 array of one field of each candidate.
template <class Candidates, class Field>
FloatArray candidate_column(const Candidates &candidates, Field field) {
    FloatArray out(static_cast<py::ssize_t>(candidates.size()));
    float *data = out.mutable_data();
    for (std::size_t i = 0; i < candidates.size(); ++i) data[i] = field(candidates[i]);
    return out;
}

#ifdef RINGFOCUS_HAVE_SEARCH

std::optional<SearchRange> range_of(const std::optional<std::pair<double, double>> &bounds,
                                    const char *name) {
    if (!bounds) return std::nullopt;
    // As the program reads MIN:MAX: two single-precision numbers.
    return SearchRange{single(bounds->first, name), single(bounds->second, name)};
}

// The argument of the module that a flag of the search stands for.
std::string argument_of(const std::string &flag) {
    std::string name = flag.starts_with("--") ? flag.substr(2) : flag;
    for (char &c : name)
        if (c == '-') c = '_';
    return name;
}

py::dict candidate_table(const std::vector<Candidate> &rows) {
    py::dict out;
    out["sub_diameter"] = candidate_column(rows, [](const Candidate &c) { return c.sub_diameter; });
    out["focal_length"] = candidate_column(rows, [](const Candidate &c) { return c.focal_length; });
    out["feed_angle_deg"] =
        candidate_column(rows, [](const Candidate &c) { return c.feed_angle_deg; });
    out["spillover_db"] = candidate_column(rows, [](const Candidate &c) { return c.spillover; });
    out["taper_db"] = candidate_column(rows, [](const Candidate &c) { return c.taper; });
    out["efficiency_db"] = candidate_column(rows, [](const Candidate &c) { return c.efficiency; });
    return out;
}

py::dict search(double diameter, double beamwidth, double level,
                const std::optional<std::pair<double, double>> &sub_diameter,
                const std::optional<std::pair<double, double>> &focal_length,
                const std::optional<std::pair<double, double>> &feed_angle,
                std::optional<double> frequency, std::optional<std::string> unit,
                std::optional<double> min_sub_wavelengths) {
    SearchRequest request;
    request.diameter = single(diameter, "diameter");
    request.beamwidth = nonzero(beamwidth, "beamwidth");
    request.level = single(level, "level");
    request.sub_diameter = range_of(sub_diameter, "sub_diameter");
    request.focal_length = range_of(focal_length, "focal_length");
    request.feed_angle_deg = range_of(feed_angle, "feed_angle");
    if (frequency) {
        if (!unit) refuse("unit is required with frequency");
        request.frequency_ghz = single(*frequency, "frequency");
        request.unit_code = unit_code(*unit);
    } else if (unit) {
        refuse("unit belongs to frequency: give both or neither");
    }
    if (min_sub_wavelengths)
        request.min_sub_wavelengths = single(*min_sub_wavelengths, "min_sub_wavelengths");
    try {
        (void)resolve_bounds(request);
    } catch (const SearchRequestError &error) {
        // FLAG: "VALUE" REASON, under the argument's name.
        const std::string message = error.what();
        refuse(argument_of(error.flag()) + message.substr(error.flag().size()));
    }

    SearchResult result;
    std::optional<SolvedDesign> solved;
    {
        py::gil_scoped_release release;
        result = search_design(request);
        if (result.best) solved = solve_design(candidate_design(request.diameter, *result.best));
    }
    if (!result.best) {
        const py::object error = py::module_::import("ringfocus").attr("SearchError");
        PyErr_SetString(error.ptr(), no_design_message(result).c_str());
        throw py::error_already_set();
    }
    const Candidate &best = *result.best;
    const PyDesign design{std::make_shared<const SolvedDesign>(std::move(*solved))};
    py::dict best_dict = quantities_dict(design.quantities());
    best_dict["warnings"] = design.solved->warnings;
    best_dict["feed_angle_deg"] = double(best.feed_angle_deg);
    best_dict["spillover_db"] = double(best.spillover);
    best_dict["taper_db"] = double(best.taper);
    best_dict["efficiency_db"] = double(best.efficiency);

    py::dict rejected;
    rejected["total"] = result.rejected.total();
    for (std::size_t v = 1; v < candidate_verdicts; ++v)
        rejected[py::str(std::string(verdict_key(static_cast<CandidateVerdict>(v))))] =
            result.rejected.by_verdict[v];

    py::dict out;
    out["best"] = best_dict;
    out["design"] = py::cast(design);
    out["tradeoff"] = candidate_table(result.tradeoff);
    out["feed_angle_sweep"] = candidate_table(result.feed_angle_sweep);
    out["evaluations"] = result.evaluations;
    out["rejected"] = rejected;
    return out;
}

#else

py::dict search(double, double, double, const std::optional<std::pair<double, double>> &,
                const std::optional<std::pair<double, double>> &,
                const std::optional<std::pair<double, double>> &, std::optional<double>,
                std::optional<std::string>, std::optional<double>) {
    PyErr_SetString(PyExc_NotImplementedError,
                    "ringfocus was built without the design search: NLopt was missing "
                    "(Debian: libnlopt-cxx-dev)");
    throw py::error_already_set();
}

#endif

// --- CAD files ----------------------------------------------------------------------------

#ifdef RINGFOCUS_HAVE_CAD

const char *argument_of(cad::CadSubject subject) {
    switch (subject) {
    case cad::CadSubject::Unit:
        return "unit";
    case cad::CadSubject::Formats:
        return "formats";
    case cad::CadSubject::Thickness:
        return "thickness";
    case cad::CadSubject::Tolerance:
        return "tolerance";
    case cad::CadSubject::Prefix:
        return "prefix";
    case cad::CadSubject::Design:
        break;
    }
    return "design";
}

[[noreturn]] void refuse(const cad::CadRefusal &refusal) {
    refuse(std::string(argument_of(refusal.subject())) + ": " + refusal.what());
}

py::dict write_cad(const PyDesign &design, const py::object &prefix, const std::string &unit,
                   std::optional<double> thickness, std::optional<double> tolerance,
                   const py::object &formats) {
    cad::CadOptions options;
    options.prefix = py::module_::import("os").attr("fsdecode")(prefix).cast<std::string>();
    // formats: "step,stl" as the program takes it, or a sequence of names.
    std::string format_list;
    if (py::isinstance<py::str>(formats)) {
        format_list = formats.cast<std::string>();
    } else {
        for (const py::handle name : formats)
            format_list += (format_list.empty() ? "" : ",") + py::str(name).cast<std::string>();
    }
    try {
        options.unit = cad::parse_unit(unit);
        options.formats = cad::parse_formats(format_list);
        // As the program reads them: single-precision numbers.
        if (thickness) options.thickness = single(*thickness, "thickness");
        if (tolerance) options.tolerance = single(*tolerance, "tolerance");
        cad::check_options(options);
    } catch (const cad::CadRefusal &refusal) {
        refuse(refusal);
    }
    cad::CadReport report;
    std::optional<cad::CadRefusal> refused;
    {
        py::gil_scoped_release release;
        try {
            report = cad::write_cad(design.solved->design, options);
        } catch (const cad::CadRefusal &refusal) {
            refused = refusal;
        }
    }
    if (refused) refuse(*refused);

    py::list files;
    for (const cad::CadFile &file : report.files) {
        py::dict entry;
        entry["reflector"] = file.part == cad::Part::Subreflector ? "sub" : "main";
        entry["format"] = std::string(cad::format_extension(file.format));
        entry["file"] = file.path.string();
        if (file.format == cad::CadFormat::Stl) entry["triangles"] = file.triangles;
        files.append(entry);
    }
    py::dict out;
    out["unit"] = std::string(cad::unit_name(options.unit));
    out["tolerance"] = report.tolerance;
    out["thickness"] = report.thickness;
    out["files"] = files;
    return out;
}

#else

py::dict write_cad(const PyDesign &, const py::object &, const std::string &, std::optional<double>,
                   std::optional<double>, const py::object &) {
    PyErr_SetString(PyExc_NotImplementedError,
                    "ringfocus was built without CAD files: OpenCASCADE was missing "
                    "(Debian: libocct-data-exchange-dev)");
    throw py::error_already_set();
}

#endif

// --- Physical optics ----------------------------------------------------------------------

using DoubleArray = py::array_t<double>;

py::dict po(const PyDesign &design, double beamwidth, double level, double frequency_ghz,
            const std::string &unit, const std::optional<std::tuple<double, double, double>> &angle,
            const std::optional<DoubleArray> &angle_deg,
            const std::optional<py::object> &feed_pattern) {
    physics::FeedChoice feed{nonzero(beamwidth, "beamwidth"), single(level, "level"), std::nullopt};
    const float frequency = single(frequency_ghz, "frequency_ghz");
    if (!(frequency > 0.0F)) refuse("frequency_ghz must be positive, not " + shown(frequency));
    physics::PoSettings settings;
    settings.frequency_ghz = frequency;
    settings.unit = unit_code(unit);
    if (angle && angle_deg) refuse("give angle (a series) or angle_deg (the angles), not both");
    if (angle_deg) {
        // The angles one by one, in the order given.
        if (angle_deg->ndim() != 1) refuse("angle_deg must be one-dimensional");
        const auto values = angle_deg->unchecked<1>();
        if (values.shape(0) > max_rows)
            refuse("angle_deg must hold at most " + std::to_string(max_rows) + " angles");
        for (py::ssize_t i = 0; i < values.shape(0); ++i) {
            if (!std::isfinite(values(i))) refuse("angle_deg must be finite");
            settings.angles_deg.push_back(values(i));
        }
    } else {
        // The angles as the program forms START:STOP:STEP (default -180:180:0.1).
        const auto [start, stop, step] = angle.value_or(std::tuple{-180.0, 180.0, 0.1});
        const Series series{single(start, "angle"), single(stop, "angle"), single(step, "angle")};
        const std::int32_t count = rows_of(series, RowRule::Table);
        physics::set_pattern_angles(settings, series, count);
    }
    if (feed_pattern) {
        const std::string path =
            py::module_::import("os").attr("fsdecode")(*feed_pattern).cast<std::string>();
        std::ifstream in(path, std::ios::binary);
        if (!in) refuse("feed_pattern '" + path + "' cannot be read");
        std::ostringstream text;
        text << in.rdbuf();
        try {
            feed.measured = physics::parse_feed_table(text.str());
        } catch (const std::invalid_argument &error) {
            refuse("feed_pattern '" + path + "' " + error.what());
        }
    }

    physics::PoResult r;
    {
        py::gil_scoped_release release;
        r = physics::physical_optics(*design.solved, feed, settings);
    }
    const physics::PoEfficiency &e = r.efficiency;
    py::dict efficiency;
    efficiency["spillover_sub_db"] = e.spillover_sub_db;
    efficiency["spillover_main_db"] = e.spillover_main_db;
    efficiency["taper_db"] = e.taper_db;
    efficiency["cross_polar_db"] = e.cross_polar_db;
    efficiency["diffraction_db"] = e.diffraction_db;
    efficiency["aperture_db"] = e.aperture_db;
    py::dict go;
    go["spillover_db"] = r.go.spillover_db;
    go["taper_db"] = r.go.taper_db;
    go["directivity_db"] = r.go.directivity_db;
    {
        // The GO pattern's rows as arrays, as each plane's rows are.
        const std::size_t n = r.go.pattern.size();
        DoubleArray angle_deg(static_cast<py::ssize_t>(n));
        DoubleArray db(static_cast<py::ssize_t>(n));
        for (std::size_t i = 0; i < n; ++i) {
            angle_deg.mutable_data()[i] = r.go.pattern[i].angle_deg;
            const double value = r.go.pattern[i].db;
            db.mutable_data()[i] = std::isfinite(value) ? value : std::nan("");
        }
        py::dict pattern;
        pattern["angle_deg"] = angle_deg;
        pattern["db"] = db;
        go["pattern"] = pattern;
    }
    py::list planes;
    for (const physics::PoPlane &plane : r.planes) {
        const std::size_t n = plane.rows.size();
        DoubleArray angle_deg(static_cast<py::ssize_t>(n));
        DoubleArray co_db(static_cast<py::ssize_t>(n));
        DoubleArray cross_db(static_cast<py::ssize_t>(n));
        for (std::size_t i = 0; i < n; ++i) {
            angle_deg.mutable_data()[i] = plane.rows[i].angle_deg;
            co_db.mutable_data()[i] = plane.rows[i].co_db;
            cross_db.mutable_data()[i] = plane.rows[i].cross_db;
        }
        py::dict p;
        p["phi_deg"] = plane.phi_deg;
        p["angle_deg"] = angle_deg;
        p["co_db"] = co_db;
        p["cross_db"] = cross_db;
        planes.append(p);
    }
    py::dict out;
    out["wavelength"] = r.wavelength;
    out["directivity_dbi"] = r.directivity_dbi;
    out["gain_dbi"] = r.gain_dbi;
    out["efficiency"] = efficiency;
    out["go"] = go;
    out["planes"] = planes;
    return out;
}

std::string repr_of(const char *type, std::span<const NamedValue> values, std::size_t shown_count) {
    std::string out = std::string(type) + "(";
    for (std::size_t i = 0; i < shown_count && i < values.size(); ++i)
        out += (i ? ", " : "") + std::string(values[i].name) + "=" + shown(values[i].value);
    return out + ")";
}

} // namespace
} // namespace ringfocus::python

PYBIND11_MODULE(ringfocus, module) {
    using namespace ringfocus::python;
    using ringfocus::python::PyDesign;
    using ringfocus::python::PyFeed;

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

    module.attr("DesignWarning") = py::reinterpret_steal<py::object>(PyErr_NewExceptionWithDoc(
        "ringfocus.DesignWarning",
        "A design or table the program computes but warns about: the axis-offset search "
        "did not converge or bracket its root, the main rim lies at or beyond its focal "
        "plane, or values are not finite.",
        PyExc_UserWarning, nullptr));

    py::class_<PyFeed>(module, "Feed", R"(A cosine-power feed evaluated on a design.

The feed's voltage pattern is cos^q(theta/2) of the feed angle theta, ``level_db`` down at
half of ``beamwidth_deg``. Made by ``Design.feed``.)")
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
             py::arg("unit") = "in", py::arg("gain") = false,
             R"(Far-field amplitude against the angle off the axis.

angle_deg: array-like of angles in degrees (any shape, at most ringfocus.max_rows).
frequency_ghz: frequency in GHz; unit: the design's length unit, 'in', 'ft', 'mm' or 'm'.
gain: False gives the amplitude in dB normalised to the axis; True adds the
directivity and returns (amplitude_db, directivity_db).
Returns a float32 array of angle_deg's shape.)")
        .def(
            "directivity_db",
            [](const PyFeed &f, double frequency_ghz, const std::string &unit) {
                return double(header_of(f, frequency_ghz, unit).directivity);
            },
            py::arg("frequency_ghz"), py::arg("unit") = "in",
            "Directivity in dB without diffraction loss: the full circle of the main "
            "diameter at the wavelength, with this feed's spillover and taper.")
        .def(
            "to_dict",
            [](const py::object &self) {
                py::dict out = quantities_dict(self.cast<const PyFeed &>().quantities());
                out["aperture"] = self.attr("aperture");
                return out;
            },
            "The feed's numbers under the batch command line's JSON keys, with its aperture "
            "table.")
        .def(
            "po",
            [](const PyFeed &f, double frequency_ghz, const std::string &unit,
               const std::optional<std::tuple<double, double, double>> &angle,
               const std::optional<DoubleArray> &angle_deg,
               const std::optional<py::object> &feed_pattern) {
                return po(PyDesign{f.solved}, f.feed.beamwidth, f.feed.level, frequency_ghz, unit,
                          angle, angle_deg, feed_pattern);
            },
            py::arg("frequency_ghz"), py::kw_only(), py::arg("unit") = "in",
            py::arg("angle") = py::none(), py::arg("angle_deg") = py::none(),
            py::arg("feed_pattern") = py::none(),
            "Physical-optics analysis of the design with this feed: ``Design.po`` with this "
            "feed's beamwidth and level.")
        .def("__repr__", [](const PyFeed &f) { return repr_of("Feed", f.quantities(), 5); });

    py::class_<PyDesign>(module, "Design", R"(A solved ring-focus design.

Made by ``ringfocus.design``. Its attributes are the dimension report's quantities,
under the names of the batch command line's JSON keys; lengths in the unit the
design was given in, angles in degrees.)")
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
             py::kw_only(), py::arg("start"), py::arg("stop"), py::arg("points"),
             py::arg("unit") = "in",
             R"(Writes the spline-reflector object file of the subreflector (which='sub')
or the main reflector ('main') for `points` diameters from start to stop (at most
999 nodes), in the length unit 'in', 'ft', 'mm' or 'm', as the program does.)")
        .def("write_cad", &write_cad, py::arg("prefix"), py::kw_only(), py::arg("unit") = "in",
             py::arg("thickness") = py::none(), py::arg("tolerance") = py::none(),
             py::arg("formats") = py::make_tuple("step", "stl", "dxf"),
             R"(Writes both reflectors as CAD files, as ``ringfocus cad`` does.

prefix: the files are PREFIX-sub.step, PREFIX-main.step, PREFIX-sub.stl, PREFIX-main.stl,
PREFIX-sub.dxf and PREFIX-main.dxf. unit: the design's length unit, declared in the files
('in', 'ft', 'mm' or 'm'). thickness: each reflector a solid shell this thick behind its
reflecting surface (None: the surfaces alone). tolerance: largest distance of any surface
point from the exact surface (None: 1e-6 of the main diameter). formats: a sequence of
'step', 'stl', 'dxf' (or "step,stl" as the program takes it).

Returns a dict: ``unit``, ``tolerance``, ``thickness`` (0 for surfaces alone) and
``files``, a list of dicts ``reflector`` ('sub' or 'main'), ``format``, ``file`` and, for
STL, ``triangles``. Nothing is written when a ValueError is raised. Raises
NotImplementedError when the module was built without OpenCASCADE.)")
        .def("po", &po, py::arg("beamwidth"), py::arg("level"), py::arg("frequency_ghz"),
             py::kw_only(), py::arg("unit") = "in", py::arg("angle") = py::none(),
             py::arg("angle_deg") = py::none(), py::arg("feed_pattern") = py::none(),
             R"(Physical-optics analysis of this design with a feed, beside its geometric optics.

beamwidth, level: the cosine-power feed (full beamwidth in degrees, not 0, taken at the
level in dB). frequency_ghz: positive; unit: the design's length unit 'in', 'ft', 'mm' or
'm'. angle: (start, stop, step) of the pattern angles in degrees (default -180, 180, 0.1),
formed as the program forms START:STOP:STEP; or angle_deg: the angles themselves, a 1-D
array (at most 100000, finite), in the order given. feed_pattern: path of a measured feed
pattern (angle deg, E-plane dB, H-plane dB, optionally phase deg) replacing the model for
PO (GO keeps the model).

Returns a dict, the keys of ``ringfocus po ... --format json``: ``wavelength``,
``directivity_dbi``, ``gain_dbi``, ``efficiency`` (``spillover_sub_db``,
``spillover_main_db``, ``taper_db``, ``cross_polar_db``, ``diffraction_db``, the first
five adding up to ``aperture_db``), ``go`` (``spillover_db``, ``taper_db``,
``directivity_db``, and ``pattern``: a dict of float64 arrays ``angle_deg`` and ``db``, the
GO angle pattern in dBi at the pattern angles in single precision, the same in every
plane)
and ``planes``: a list of dicts ``phi_deg`` and float64 arrays ``angle_deg``, ``co_db``,
``cross_db`` (dBi, Ludwig's third definition; NaN where not finite).)")
        .def(
            "to_dict",
            [](const PyDesign &d) {
                py::dict out = quantities_dict(d.quantities());
                out["warnings"] = d.solved->warnings;
                return out;
            },
            "The design's numbers and warnings under the batch command line's JSON keys.")
        .def("__repr__", [](const PyDesign &d) { return repr_of("Design", d.quantities(), 5); });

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

    module.attr("has_search") = py::bool_(
#ifdef RINGFOCUS_HAVE_SEARCH
        true
#else
        false
#endif
    );
    module.attr("has_cad") = py::bool_(
#ifdef RINGFOCUS_HAVE_CAD
        true
#else
        false
#endif
    );
    module.attr("SearchError") = py::reinterpret_steal<py::object>(PyErr_NewExceptionWithDoc(
        "ringfocus.SearchError", "The design search found no buildable design within its bounds.",
        PyExc_RuntimeError, nullptr));

    module.def("search", &search, py::arg("diameter"), py::arg("beamwidth"), py::arg("level"),
               py::kw_only(), py::arg("sub_diameter") = py::none(),
               py::arg("focal_length") = py::none(), py::arg("feed_angle") = py::none(),
               py::arg("frequency") = py::none(), py::arg("unit") = py::none(),
               py::arg("min_sub_wavelengths") = py::none(),
               R"(The ring-focus design of highest aperture efficiency for a main diameter and a
feed, as ``ringfocus search`` finds it.

diameter: main diameter D; beamwidth, level: the feed's full beamwidth (degrees, not 0)
at the level (dB). Bounds as (min, max) tuples: sub_diameter (default 0.05 D to 0.25 D),
focal_length (default 0.25 D to 0.6 D), feed_angle, the full subtended angle in degrees
(default 60 to 200). frequency (GHz) with unit ('in', 'ft', 'mm' or 'm', the unit of D)
raises the lower bound of the subreflector diameter to min_sub_wavelengths wavelengths
(default 5).

Returns a dict, the keys of ``ringfocus search ... --format json``: ``best`` (the design's
numbers and warnings with ``feed_angle_deg``, ``spillover_db``, ``taper_db``,
``efficiency_db``), ``tradeoff`` and ``feed_angle_sweep`` (dicts of float32 arrays
``sub_diameter``, ``focal_length``, ``feed_angle_deg``, ``spillover_db``, ``taper_db``,
``efficiency_db``), ``evaluations`` and ``rejected`` (counts by reason and ``total``);
and ``design``, the best as a Design. Raises SearchError (a RuntimeError) when no
candidate within the bounds is buildable, NotImplementedError when the module was built
without NLopt.)");

    module.def(
        "wavelength",
        [](double frequency_ghz, const std::string &unit) {
            return double(
                ringfocus::wavelength(single(frequency_ghz, "frequency_ghz"), unit_code(unit)));
        },
        py::arg("frequency_ghz"), py::arg("unit") = "in",
        "Wavelength at a frequency in GHz, in the length unit 'in', 'ft', 'mm' or 'm'.");

    module.def(
        "series",
        [](double start, double stop, double step) {
            const ringfocus::Series s{single(start, "start"), single(stop, "stop"),
                                      single(step, "step")};
            const std::int32_t count = rows_of(s, ringfocus::RowRule::Table);
            FloatArray out(count);
            float *data = out.mutable_data();
            for (std::int32_t i = 0; i < count; ++i) data[i] = s.at(i);
            return out;
        },
        py::arg("start"), py::arg("stop"), py::arg("step"),
        R"(The abscissas of START:STOP:STEP as the program's pattern and sweep tables form
them (float32), for the same rows as the batch command line.)");
}
