// Physical optics of a design: Design.po and Feed.po.
#include <pybind11/stl.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "common.hpp"
#include "ringfocus/physics/feed_pattern.hpp"
#include "ringfocus/physics/po.hpp"

namespace ringfocus::python {
namespace {

// A level of a plane's pattern: NaN for a field of zero.
double plane_level(double dbi) {
    return dbi > physics::zero_field_dbi ? dbi : std::nan("");
}

py::dict po(const PyDesign &design, double beamwidth, double level, double frequency_ghz,
            const std::string &unit, const std::optional<std::tuple<double, double, double>> &angle,
            const std::optional<DoubleArray> &angle_deg,
            const std::optional<py::object> &feed_pattern) {
    physics::FeedChoice feed{nonzero(beamwidth, "beamwidth"), single(level, "level"), std::nullopt};
    const float frequency = single(frequency_ghz, "frequency_ghz");
    if (!(frequency > 0.0F)) refuse("frequency_ghz must be positive, not " + shown(frequency));
    physics::PoSettings settings;
    settings.frequency_ghz = frequency;
    settings.unit = parse_length_unit(unit);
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
        const std::string path = path_of(*feed_pattern);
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
    // With the feed's spillover and taper in it, the figure is a gain.
    go["gain_dbi"] = r.go.directivity_db;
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
        pattern["gain_dbi"] = db;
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
            co_db.mutable_data()[i] = plane_level(plane.rows[i].co_db);
            cross_db.mutable_data()[i] = plane_level(plane.rows[i].cross_db);
        }
        py::dict p;
        p["phi_deg"] = plane.phi_deg;
        p["read_offs"] = read_offs_object(
            read_off_quantities(physics::plane_read_offs(plane), PatternAxis::Angle, true));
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

} // namespace

void bind_po(DesignClass &design_class, FeedClass &feed_class) {
    design_class.def(
        "po", &po, py::arg("beamwidth"), py::arg("level"), py::arg("frequency_ghz"), py::kw_only(),
        py::arg("unit") = "in", py::arg("angle") = py::none(), py::arg("angle_deg") = py::none(),
        py::arg("feed_pattern") = py::none(),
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
``gain_dbi``, and ``pattern``: a dict of float64 arrays ``angle_deg`` and ``gain_dbi``, the
GO angle pattern in dBi at the pattern angles in single precision, the same in every
plane)
and ``planes``: a list of dicts ``phi_deg`` and float64 arrays ``angle_deg``, ``co_db``,
``cross_db`` (dBi, Ludwig's third definition; NaN where not finite or the field is zero),
and ``read_offs``: the plane's figures as ``ringfocus.read_offs`` gives them, with
``peak_cross_polar_db``.)");
    feed_class.def(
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
        "feed's beamwidth and level.");
}

} // namespace ringfocus::python
