// Physical optics of a design: Design.po and Feed.po.
#include <pybind11/stl.h>

#include <cmath>
#include <optional>
#include <tuple>

#include "common.hpp"
#include "ringfocus/analysis/requests.hpp"
#include "ringfocus/analysis/rows.hpp"
#include "ringfocus/analysis/warnings.hpp"
#include "ringfocus/common/constants.hpp"
#include "ringfocus/physics/feed_pattern.hpp"
#include "ringfocus/physics/po.hpp"
#include "ringfocus/system/masks.hpp"
#include "ringfocus/system/noise.hpp"

namespace ringfocus::python {
namespace {

// The system figures asked for beside the pattern: noise against elevation, a mask.
struct SystemArgs {
    // Present only when the caller gives elevation; without it no noise request is formed, the
    // noise table is never computed and the result has no "noise" key.
    std::optional<std::tuple<double, double, double>> elevation;
    double ground_temperature = system::default_ground_k;
    // Left empty, noise_request takes the library's default opacity for the analysis frequency
    // instead.
    std::optional<double> zenith_opacity;
    double receiver_temperature = 0, loss_db = 0;
    // Present only when a mask is asked for; mask_total picks whether the envelope is held against
    // the total (co plus cross) gain or the co-polar gain alone.
    std::optional<std::string> mask;
    bool mask_total = false;
};

// The noise request as the program forms it from --elevation START:STOP:STEP and the rest.
std::optional<system::NoiseRequest> noise_request(const SystemArgs &args, float frequency) {
    // No elevation series means no noise figures at all, so the caller gets nullopt and skips the
    // noise table.
    if (!args.elevation) return std::nullopt;
    const auto [start, stop, step] = *args.elevation;
    // Each bound is rounded to single precision through single(), as the program reads
    // START:STOP:STEP, and a refusal names the argument "elevation".
    const Series series{single(start, "elevation"), single(stop, "elevation"),
                        single(step, "elevation")};
    // The row count comes from the library's own table rule, so the elevations are exactly the
    // rows the program would print.
    const std::int32_t count = rows_of(series, RowRule::Table);
    system::NoiseRequest request;
    // Each elevation is computed from the start as start + i * step in double rather than by
    // adding step repeatedly, so rounding does not build up along the table; if rows_of gives 3
    // rows for 10:30:10, the elevations are 10, 20 and 30.
    for (std::int32_t i = 0; i < count; ++i)
        request.elevations_deg.push_back(static_cast<double>(series.start) +
                                         i * static_cast<double>(series.step));
    request.model.ground_k = single(args.ground_temperature, "ground_temperature");
    // An explicit opacity is rounded to single precision; otherwise the default is taken for the
    // analysis frequency.
    request.model.zenith_opacity = args.zenith_opacity
                                       ? single(*args.zenith_opacity, "zenith_opacity")
                                       : system::default_zenith_opacity(frequency);
    request.receiver.temperature_k = single(args.receiver_temperature, "receiver_temperature");
    request.receiver.loss_db = single(args.loss_db, "loss_db");
    // The library checks the assembled request; since po builds it before releasing the GIL, a
    // refusal here comes before the physical-optics analysis starts.
    system::check_noise_request(request);
    return request;
}

// Copies the noise model the request actually used (including the defaulted opacity and the
// model's atmosphere and cosmic figures) and every row of the table into a dict under the batch
// command line's JSON keys.
py::dict noise_dict(const system::NoiseRequest &request, const system::NoiseTable &table) {
    py::dict noise;
    noise["zenith_opacity"] = request.model.zenith_opacity;
    noise["atmosphere_k"] = request.model.atmosphere_k;
    noise["cosmic_k"] = request.model.cosmic_k;
    noise["ground_temperature_k"] = request.model.ground_k;
    noise["receiver_temperature_k"] = request.receiver.temperature_k;
    noise["loss_db"] = request.receiver.loss_db;
    // The main-beam region is divided by the library's degree constant to report it in degrees.
    noise["main_beam_deg"] = table.regions.main_beam / precise::degree;
    py::list rows;
    for (const system::NoiseRow &r : table.rows) {
        py::dict row;
        row["elevation_deg"] = r.elevation_deg;
        row["antenna_temperature_k"] = r.antenna_temperature_k;
        row["sky_k"] = r.sky_k;
        row["ground_main_k"] = r.ground_main_k;
        row["ground_sub_k"] = r.ground_sub_k;
        row["main_beam_k"] = r.main_beam_k;
        row["system_temperature_k"] = r.system_temperature_k;
        row["g_over_t_db"] = r.g_over_t_db;
        rows.append(row);
    }
    noise["rows"] = rows;
    return noise;
}

// Turns a mask check into a dict; the polarisation key is written from the flag the caller passes,
// so po passes the same mask_total the check was run with.
py::dict mask_dict(const system::MaskCheck &m, bool total) {
    py::dict mask;
    mask["name"] = std::string(system::mask_name(m.mask));
    mask["polarisation"] = total ? "total" : "co";
    mask["pass"] = m.pass;
    mask["diameter_in_wavelengths"] = m.diameter_in_wavelengths;
    mask["margin_db"] = m.margin_db;
    mask["margin_deg"] = m.margin_deg;
    mask["margin_phi_deg"] = m.margin_phi_deg;
    mask["fraction_below"] = m.fraction_below;
    mask["peaks"] = m.peaks;
    // Each point outside the envelope becomes one dict with its plane, angle, level and the
    // envelope's level there.
    py::list violations;
    for (const system::MaskViolation &v : m.violations) {
        py::dict d;
        d["phi_deg"] = v.phi_deg;
        d["angle_deg"] = v.angle_deg;
        d["level_dbi"] = v.level_dbi;
        d["envelope_dbi"] = v.envelope_dbi;
        violations.append(d);
    }
    mask["violations"] = violations;
    return mask;
}

// A level of a plane's pattern: NaN for a field of zero.
double plane_level(double dbi) {
    // A level at or below the library's zero-field level means the field was zero, and NaN also
    // fails the comparison, so both come out as NaN.
    return dbi > physics::zero_field_dbi ? dbi : std::nan("");
}

// Shared by Design.po and Feed.po: every argument is checked and converted while the GIL is held,
// so refusals arrive as ValueError before any computing; the analysis, noise table and mask check
// run with the GIL released; the Python result is built afterwards.
py::dict po(const PyDesign &design, double beamwidth, double level, double frequency_ghz,
            const std::string &unit, const std::optional<std::tuple<double, double, double>> &angle,
            const std::optional<DoubleArray> &angle_deg,
            const std::optional<py::object> &feed_pattern, const SystemArgs &system_args) {
    // The design is checked first, so a design the analysis cannot take is refused before any of
    // the arguments are read.
    require_edge_angles_below_90(design.solved->design);
    // The feed starts with no measured table; a feed_pattern file fills it in further down.
    physics::FeedChoice feed{single(beamwidth, "beamwidth"), single(level, "level"), std::nullopt};
    const float frequency = single(frequency_ghz, "frequency_ghz");
    physics::PoSettings settings;
    settings.frequency_ghz = frequency;
    settings.unit = parse_length_unit(unit);
    // Warnings about the frequency are issued before the analysis runs.
    for (const std::string &text : frequency_warnings(*design.solved, frequency, settings.unit))
        warn(text);
    // The two angle arguments are exclusive; giving neither falls through to the default series.
    if (angle && angle_deg) refuse("give angle (a series) or angle_deg (the angles), not both");
    if (angle_deg) {
        // The angles one by one, in the order given.
        if (angle_deg->ndim() != 1) refuse("angle_deg must be one-dimensional");
        const auto values = angle_deg->unchecked<1>();
        // The same row limit as the library's tables, exposed to Python as ringfocus.max_rows.
        if (values.shape(0) > max_rows)
            refuse("angle_deg must hold at most " + std::to_string(max_rows) + " angles");
        for (py::ssize_t i = 0; i < values.shape(0); ++i) {
            // The first non-finite angle refuses the whole call; the angles are kept in the order
            // given, not sorted.
            if (!std::isfinite(values(i))) refuse("angle_deg must be finite");
            settings.angles_deg.push_back(values(i));
        }
    } else {
        // The angles as the program forms START:STOP:STEP (default -180:180:0.1).
        const auto [start, stop, step] = angle.value_or(std::tuple{-180.0, 180.0, 0.1});
        const Series series{single(start, "angle"), single(stop, "angle"), single(step, "angle")};
        (void)table_rows(series, RowRule::Table, "angle");
        physics::set_pattern_angles(settings, series);
    }
    if (feed_pattern) {
        // The measured table replaces the model feed in the physical-optics part only.
        feed.measured = physics::read_feed_table_file(path_of(*feed_pattern));
    }

    // Built here, still holding the GIL, so a bad noise argument is refused before the long
    // analysis.
    const std::optional<system::NoiseRequest> noise = noise_request(system_args, frequency);
    // The mask's name is checked before the analysis; its envelope is held after it.
    const bool mask_asked = system_args.mask.has_value();
    // Resolving the name now makes an unknown mask name refuse before the analysis rather than
    // after it.
    const system::Mask mask =
        mask_asked ? system::mask_of_name(*system_args.mask) : system::Mask::S465;

    physics::PoResult r;
    std::optional<system::NoiseTable> noise_table;
    std::optional<system::MaskCheck> mask_check;
    {
        // Only library calls run inside this block; no Python object is created or touched until
        // the GIL is held again at its end.
        py::gil_scoped_release release;
        r = physics::physical_optics(*design.solved, feed, settings);
        // The noise table and mask check both read the analysis result r, so they must come after
        // it in this block.
        if (noise) noise_table = system::noise_table(r, *noise, 2);
        // The mask check is given the design's main diameter D along with the result.
        if (mask_asked)
            mask_check =
                system::check_po_mask(mask, r, design.solved->design.D, system_args.mask_total);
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
            // Infinite values become NaN too, so a Python caller sees a single marker for a level
            // with no finite value.
            db.mutable_data()[i] = std::isfinite(value) ? value : std::nan("");
        }
        py::dict pattern;
        pattern["angle_deg"] = angle_deg;
        pattern["gain_dbi"] = db;
        go["pattern"] = pattern;
    }
    py::list planes;
    // Each plane's rows become three parallel float64 arrays; both levels pass through plane_level
    // so zero fields read NaN.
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
        // Read off on the angle axis with the cross-polar flag set, so the plane's figures include
        // peak_cross_polar_db.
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
    out["power_balance"] = r.radiated_over_feed_power;
    // The analysis's own warnings are issued once the GIL is held again, while the result is being
    // assembled.
    for (const std::string &text : r.warnings) warn(text);
    out["efficiency"] = efficiency;
    out["go"] = go;
    out["planes"] = planes;
    // Only the requested extras appear: "noise" with elevation and "mask" with mask.
    if (noise_table) out["noise"] = noise_dict(*noise, *noise_table);
    if (mask_check) out["mask"] = mask_dict(*mask_check, system_args.mask_total);
    return out;
}

} // namespace

// Design.po takes the feed, the frequency and every system keyword; Feed.po takes only the
// frequency and pattern angles and supplies its own feed.
void bind_po(DesignClass &design_class, FeedClass &feed_class) {
    design_class.def(
        "po",
        [](const PyDesign &d, double beamwidth, double level, double frequency_ghz,
           const std::string &unit, const std::optional<std::tuple<double, double, double>> &angle,
           const std::optional<DoubleArray> &angle_deg,
           const std::optional<py::object> &feed_pattern,
           const std::optional<std::tuple<double, double, double>> &elevation,
           double ground_temperature, const std::optional<double> &zenith_opacity,
           double receiver_temperature, double loss_db, const std::optional<std::string> &mask,
           bool mask_total) {
            // The seven system keywords are packed into SystemArgs in its field order: elevation,
            // ground_temperature, zenith_opacity, receiver_temperature, loss_db, mask, mask_total.
            return po(d, beamwidth, level, frequency_ghz, unit, angle, angle_deg, feed_pattern,
                      {elevation, ground_temperature, zenith_opacity, receiver_temperature, loss_db,
                       mask, mask_total});
        },
        py::arg("beamwidth"), py::arg("level"), py::arg("frequency_ghz"), py::kw_only(),
        py::arg("unit"), py::arg("angle") = py::none(), py::arg("angle_deg") = py::none(),
        py::arg("feed_pattern") = py::none(), py::arg("elevation") = py::none(),
        py::arg("ground_temperature") = system::default_ground_k,
        py::arg("zenith_opacity") = py::none(), py::arg("receiver_temperature") = 0.0,
        py::arg("loss_db") = 0.0, py::arg("mask") = py::none(), py::arg("mask_total") = false,
        R"(Physical-optics analysis of this design with a feed, beside its geometric optics.

beamwidth, level: the cosine-power feed (full beamwidth in degrees, not 0, taken at the
level in dB). frequency_ghz: positive; unit: the design's length unit 'in', 'ft', 'mm' or
'm'. angle: (start, stop, step) of the pattern angles in degrees (default -180, 180, 0.1),
formed as the program forms START:STOP:STEP; or angle_deg: the angles themselves, a 1-D
array (at most 100000, finite), in the order given. feed_pattern: path of a measured feed
pattern (angle deg, E-plane dB, H-plane dB, optionally phase deg) replacing the model for
PO (GO keeps the model).

elevation: (start, stop, step) in degrees (0 to 90), formed as the program forms
START:STOP:STEP: the antenna noise temperature at each, with ground_temperature (K, default
290), zenith_opacity (nepers; default a standard atmosphere at the frequency, 1 to 50 GHz),
and the system temperature and G/T with receiver_temperature (K) behind loss_db (dB).
mask: 's465' or 's580', the planes held against that sidelobe envelope (with mask_total the
co- and cross-polar gain together).

Returns a dict, the keys of ``ringfocus po ... --format json``: ``wavelength``,
``directivity_dbi``, ``gain_dbi``, ``power_balance`` (the power radiated over the feed's
power; a DesignWarning when it departs from 1 by more than 1 %), ``efficiency`` (``spillover_sub_db``,
``spillover_main_db``, ``taper_db``, ``cross_polar_db``, ``diffraction_db``, the first
five adding up to ``aperture_db``), ``go`` (``spillover_db``, ``taper_db``,
``gain_dbi``, and ``pattern``: a dict of float64 arrays ``angle_deg`` and ``gain_dbi``, the
GO angle pattern in dBi at the pattern angles in single precision, the same in every
plane, NaN beyond 90 degrees from the axis)
and ``planes``: a list of dicts ``phi_deg`` and float64 arrays ``angle_deg``, ``co_db``,
``cross_db`` (dBi, Ludwig's third definition; NaN where not finite or the field is zero),
and ``read_offs``: the plane's figures as ``ringfocus.read_offs`` gives them, with
``peak_cross_polar_db``; with elevation ``noise`` and with mask ``mask``, as the program's.)");
    feed_class.def(
        "po",
        [](const PyFeed &f, double frequency_ghz, const std::string &unit,
           const std::optional<std::tuple<double, double, double>> &angle,
           const std::optional<DoubleArray> &angle_deg,
           const std::optional<py::object> &feed_pattern) {
            // The feed's solved design is shared into a PyDesign and its beamwidth and level
            // reused; the empty SystemArgs means no noise table and no mask check.
            return po(PyDesign{f.solved}, f.feed.beamwidth, f.feed.level, frequency_ghz, unit,
                      angle, angle_deg, feed_pattern, SystemArgs{});
        },
        py::arg("frequency_ghz"), py::kw_only(), py::arg("unit"), py::arg("angle") = py::none(),
        py::arg("angle_deg") = py::none(), py::arg("feed_pattern") = py::none(),
        "Physical-optics analysis of the design with this feed: ``Design.po`` with this "
        "feed's beamwidth and level.");
}

} // namespace ringfocus::python
