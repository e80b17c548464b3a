// Shaped ring-focus reflectors: ringfocus.shape.
#include <pybind11/stl.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common.hpp"
#include "ringfocus/analysis/requests.hpp"
#include "ringfocus/shaping/synthesis.hpp"

namespace ringfocus::python {
namespace {

// Copies a meridian table into a dict of four float64 arrays (r, z, slope, curvature), each as
// long as the table and in its row order. Both reflectors go through here, so their entries share
// one layout. An empty table gives four empty arrays.
py::dict meridian_dict(const std::vector<shaping::MeridianRow> &table) {
    const auto n = static_cast<py::ssize_t>(table.size());
    DoubleArray r(n), z(n), slope(n), curvature(n);
    for (py::ssize_t i = 0; i < n; ++i) {
        const shaping::MeridianRow &row = table[static_cast<std::size_t>(i)];
        r.mutable_at(i) = row.radius;
        z.mutable_at(i) = row.height;
        slope.mutable_at(i) = row.slope;
        curvature.mutable_at(i) = row.curvature;
    }
    py::dict out;
    out["r"] = r;
    out["z"] = z;
    out["slope"] = slope;
    out["curvature"] = curvature;
    return out;
}

// A string is first offered to named_target, so a name it accepts wins over a file of that name.
// Anything else, including a string no name matches, goes through path_of and is read as a file
// whose whole contents table_target parses.
shaping::ApertureTarget target_of(const py::object &target) {
    if (py::isinstance<py::str>(target)) {
        const auto text = target.cast<std::string>();
        if (std::optional<shaping::ApertureTarget> named = shaping::named_target(text))
            return *named;
    }
    const std::string path = path_of(target);
    // Binary mode hands the file's bytes to the parser unchanged, with no newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        refuse("target '" + path +
               "' is neither uniform, taper:EDGE_DB[:FORM] nor a readable file");
    std::ostringstream contents;
    contents << in.rdbuf();
    return shaping::table_target(contents.str());
}

// Validates the arguments, rounds them and resolves the target while holding the GIL. It then
// places the feed, synthesises and samples with the GIL released. The Python result is built only
// after that, so every argument check happens before the heavy work.
py::dict shape(double diameter, double sub_diameter, double feed_angle, double beamwidth,
               double level, const py::object &target, std::optional<double> focal_length,
               std::optional<double> feed_height, int rows) {
    // The feed is placed one way only: an explicit feed_height, or else the classical height from
    // focal_length or its default.
    if (focal_length && feed_height) refuse("give focal_length or feed_height, not both");
    // Both bounds are inclusive. The same count later sets both meridian tables and the aperture
    // sampling.
    if (rows < 2 || rows > 10001)
        refuse("rows must be from 2 to 10001, not " + std::to_string(rows));
    shaping::ShapingRequest request;
    // Numbers as the program reads them: single precision.
    request.diameter = single(diameter, "diameter");
    request.sub_diameter = single(sub_diameter, "sub_diameter");
    request.feed_angle = single(feed_angle, "feed_angle");
    // The feed's height as given, or (computed below) the classical twin's.
    const bool height_given = feed_height.has_value();
    const double given_height = height_given ? single(*feed_height, "feed_height") : 0.0;
    // The default is a third of the already rounded diameter, e.g. 1.2 gives 0.4. It is used only
    // when no feed_height was given.
    const double focal =
        focal_length ? single(*focal_length, "focal_length") : request.diameter / 3;
    request.beamwidth = single(beamwidth, "beamwidth");
    check_beamwidth(request.beamwidth);
    request.level = single(level, "level");
    // Resolved while the GIL is still held, since it casts and inspects the Python object.
    request.target = target_of(target);
    const auto count = static_cast<std::size_t>(rows);
    shaping::ShapedDesign design;
    std::vector<shaping::MeridianRow> sub, main;
    std::vector<shaping::ApertureSample> aperture;
    {
        // Inside this block no Python object may be touched, which is why every input was
        // converted beforehand; other Python threads can run during the numerical work.
        py::gil_scoped_release release;
        request.feed_height =
            height_given ? given_height
                         : shaping::classical_feed_height(focal, request.diameter,
                                                          request.sub_diameter, request.feed_angle);
        design = shaping::synthesise(request);
        sub = shaping::meridian_table(design.sub, count);
        main = shaping::meridian_table(design.main, count);
        aperture = shaping::achieved_aperture(design, count);
    }
    // The length comes from what achieved_aperture returned, not from rows.
    const auto n = static_cast<py::ssize_t>(aperture.size());
    DoubleArray r(n), amplitude_db(n);
    for (py::ssize_t i = 0; i < n; ++i) {
        r.mutable_at(i) = aperture[static_cast<std::size_t>(i)].radius;
        amplitude_db.mutable_at(i) = aperture[static_cast<std::size_t>(i)].amplitude_db;
    }
    py::dict out;
    py::dict feed_position;
    // The feed lies on the axis, hence r is 0. z is the height stored in the design's request, the
    // value the synthesis actually used.
    feed_position["r"] = 0.0;
    feed_position["z"] = design.request.feed_height;
    out["feed_position"] = feed_position;
    out["feed_q"] = design.feed_q;
    out["sub"] = meridian_dict(sub);
    out["main"] = meridian_dict(main);
    py::dict aperture_dict;
    aperture_dict["r"] = r;
    aperture_dict["amplitude_db"] = amplitude_db;
    out["aperture"] = aperture_dict;
    out["spillover_db"] = design.spillover_db;
    out["taper_db"] = design.taper_db;
    out["path_length"] = design.path_length;
    out["path_error"] = design.path_error;
    return out;
}

} // namespace

// A Python None for focal_length or feed_height arrives as an empty std::optional through the
// pybind11/stl.h conversions.
void bind_shape(py::module_ &module) {
    module.def("shape", &shape, py::arg("diameter"), py::arg("sub_diameter"), py::arg("feed_angle"),
               py::arg("beamwidth"), py::arg("level"), py::arg("target") = "uniform",
               py::arg("focal_length") = py::none(), py::arg("feed_height") = py::none(),
               py::arg("rows") = 51,
               R"(A shaped ring-focus dual reflector for the aperture distribution asked for.

Both meridians are synthesised in double precision as ``ringfocus shape`` does: the feed
(``level`` dB down at half of ``beamwidth``) on the axis where the classical design of
``focal_length`` (default diameter/3) has it, or ``feed_height`` above the main reflector's
inner edge; ``feed_angle`` its full subtended angle at the subreflector's rim. ``target``
is "uniform", "taper:EDGE_DB[:parabolic|:gaussian]" or a file of radius and dB rows.

Returns a dict: ``feed_position`` {r, z}; ``sub`` and ``main`` {r, z, slope, curvature}
(float64 arrays of ``rows`` rows, z = 0 at the main reflector's inner edge); ``aperture``
{r, amplitude_db}; ``spillover_db``, ``taper_db``, ``path_length``, ``path_error``,
``feed_q``. A request the geometry cannot realise raises ValueError naming the argument.)");
}

} // namespace ringfocus::python
