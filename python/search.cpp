// The design search: ringfocus.search.
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common.hpp"
#ifdef RINGFOCUS_HAVE_SEARCH
#include "ringfocus/search/design_search.hpp"
#include "ringfocus/search/search_listing.hpp"
#endif

namespace ringfocus::python {
namespace {

// Builds one float32 column by applying field to each candidate in order; an empty candidate list
// gives a zero-length array.
template <class Candidates, class Field>
FloatArray candidate_column(const Candidates &candidates, Field field) {
    FloatArray out(static_cast<py::ssize_t>(candidates.size()));
    float *data = out.mutable_data();
    for (std::size_t i = 0; i < candidates.size(); ++i) data[i] = field(candidates[i]);
    return out;
}

#ifdef RINGFOCUS_HAVE_SEARCH

// Absent bounds stay nullopt, leaving the library's default range for that argument.
std::optional<SearchRange> range_of(const std::optional<std::pair<double, double>> &bounds,
                                    const char *name) {
    if (!bounds) return std::nullopt;
    // As the program reads MIN:MAX: two single-precision numbers.
    return SearchRange{single(bounds->first, name), single(bounds->second, name)};
}

// One column per candidate field under the JSON keys, each array as long as rows.
py::dict candidate_table(const std::vector<Candidate> &rows) {
    py::dict out;
    out["sub_diameter"] = candidate_column(rows, [](const Candidate &c) { return c.sub_diameter; });
    out["focal_length"] = candidate_column(rows, [](const Candidate &c) { return c.focal_length; });
    out["feed_angle_deg"] =
        candidate_column(rows, [](const Candidate &c) { return c.feed_angle_deg; });
    out["spillover_db"] = candidate_column(rows, [](const Candidate &c) { return c.spillover; });
    out["taper_db"] = candidate_column(rows, [](const Candidate &c) { return c.taper; });
    out["efficiency_db"] = candidate_column(rows, [](const Candidate &c) { return c.efficiency; });
    // The gain column is added only when the first row has a gain; in it, a row without a gain
    // reads 0.
    if (!rows.empty() && rows.front().gain_dbi)
        out["gain_dbi"] = candidate_column(
            rows, [](const Candidate &c) { return static_cast<float>(c.gain_dbi.value_or(0.0)); });
    return out;
}

// The single-precision fields are widened to Python floats; gain_dbi appears only when the
// candidate has one.
py::dict candidate_dict(const Candidate &c) {
    py::dict out;
    out["sub_diameter"] = double(c.sub_diameter);
    out["focal_length"] = double(c.focal_length);
    out["feed_angle_deg"] = double(c.feed_angle_deg);
    out["spillover_db"] = double(c.spillover);
    out["taper_db"] = double(c.taper);
    out["efficiency_db"] = double(c.efficiency);
    if (c.gain_dbi) out["gain_dbi"] = *c.gain_dbi;
    return out;
}

// Checks and converts every argument while holding the GIL, runs the search and solves the best
// candidate without it, raises SearchError when nothing was buildable, then assembles the result
// dict.
py::dict search(double diameter, double beamwidth, double level,
                const std::optional<std::pair<double, double>> &sub_diameter,
                const std::optional<std::pair<double, double>> &focal_length,
                const std::optional<std::pair<double, double>> &feed_angle,
                std::optional<double> frequency, std::optional<std::string> unit,
                std::optional<double> min_sub_wavelengths, const std::string &objective,
                const std::optional<std::pair<double, double>> &sub_fraction,
                const std::optional<std::pair<double, double>> &focal_ratio,
                const std::optional<std::pair<double, double>> &rim_level,
                std::optional<double> max_length, std::optional<double> max_depth,
                const std::optional<std::pair<double, double>> &feed_position) {
    SearchRequest request;
    request.diameter = single(diameter, "diameter");
    request.beamwidth = single(beamwidth, "beamwidth");
    request.level = single(level, "level");
    request.sub_diameter = range_of(sub_diameter, "sub_diameter");
    request.focal_length = range_of(focal_length, "focal_length");
    request.feed_angle_deg = range_of(feed_angle, "feed_angle");
    // Frequency and unit must come together: each one alone is refused with its own message.
    if (frequency) {
        if (!unit) refuse("unit is required with frequency");
        request.frequency_ghz = single(*frequency, "frequency");
        request.unit = parse_length_unit(*unit);
    } else if (unit) {
        refuse("unit belongs to frequency: give both or neither");
    }
    // Unlike range_of, these ranges are not passed through single(), so their bounds reach the
    // request without its rounding or checks.
    const auto plain_range = [](const std::optional<std::pair<double, double>> &r) {
        return r ? std::optional<SearchRange>(SearchRange{r->first, r->second}) : std::nullopt;
    };
    request.sub_fraction = plain_range(sub_fraction);
    request.focal_ratio = plain_range(focal_ratio);
    request.constraints.rim_level_db = plain_range(rim_level);
    request.constraints.feed_position = plain_range(feed_position);
    request.constraints.max_length = max_length;
    request.constraints.max_depth = max_depth;
    // "po" selects the physical-optics objective, "go" leaves the request's objective as it was,
    // and any other text is refused.
    if (objective == "po") {
        request.objective = SearchObjective::PhysicalOptics;
    } else if (objective != "go") {
        refuse("objective: \"" + objective + "\" must be 'go' or 'po'");
    }
    if (min_sub_wavelengths)
        request.min_sub_wavelengths = single(*min_sub_wavelengths, "min_sub_wavelengths");
    // resolve_bounds is called only for its refusals; renaming makes a refusal of the library's
    // frequency_ghz field name this function's keyword, frequency.
    renaming({{"frequency_ghz", "frequency"}}, [&] { (void)resolve_bounds(request); });

    SearchResult result;
    std::optional<SolvedDesign> solved;
    {
        py::gil_scoped_release release;
        result = search_design(request);
        // The best candidate is solved into a full design in the same block, so the GIL is
        // released only once.
        if (result.best) solved = solve_design(candidate_design(request.diameter, *result.best));
    }
    // With no buildable candidate the module's SearchError is raised with the library's
    // explanation of why, instead of a ValueError.
    if (!result.best) {
        const py::object error = py::module_::import("ringfocus").attr("SearchError");
        PyErr_SetString(error.ptr(), no_design_message(result).c_str());
        throw py::error_already_set();
    }
    const Candidate &best = *result.best;
    // The solved design is moved into shared ownership, so the returned Design and the best dict
    // read the same values.
    const PyDesign design{std::make_shared<const SolvedDesign>(std::move(*solved))};
    // The best dict starts from the design's reported quantities and adds the candidate's own
    // figures on top.
    py::dict best_dict = quantities_dict(design.quantities());
    best_dict["warnings"] = design.solved->warnings;
    best_dict["feed_angle_deg"] = double(best.feed_angle_deg);
    best_dict["spillover_db"] = double(best.spillover);
    best_dict["taper_db"] = double(best.taper);
    best_dict["efficiency_db"] = double(best.efficiency);
    best_dict["rim_level_db"] = best.rim_level_db;
    if (best.gain_dbi) best_dict["gain_dbi"] = *best.gain_dbi;

    py::dict rejected;
    rejected["total"] = result.rejected.total();
    // Counts are listed for every verdict from index 1 up, each under its verdict key, even when
    // zero; index 0 is left out.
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
    out["objective"] = objective;
    if (result.go_optimum) out["go_optimum"] = candidate_dict(*result.go_optimum);
    py::list active;
    // Each active bound is listed by its field name.
    for (const ActiveBound &a : result.active) active.append(a.field);
    out["active"] = active;
    py::dict sensitivity;
    for (const Sensitivity &s : result.sensitivity) {
        py::dict losses;
        // A step that gave no loss is returned as None rather than a number.
        losses["loss_down_db"] =
            s.loss_down_db ? py::object(py::float_(*s.loss_down_db)) : py::none();
        losses["loss_up_db"] = s.loss_up_db ? py::object(py::float_(*s.loss_up_db)) : py::none();
        sensitivity[py::str(s.field)] = losses;
    }
    out["sensitivity"] = sensitivity;
    out["warnings"] = result.warnings;
    return out;
}

#else

// Every argument is still accepted and converted by pybind11, and then any call raises
// NotImplementedError.
py::dict search(double, double, double, const std::optional<std::pair<double, double>> &,
                const std::optional<std::pair<double, double>> &,
                const std::optional<std::pair<double, double>> &, std::optional<double>,
                std::optional<std::string>, std::optional<double>, const std::string &,
                const std::optional<std::pair<double, double>> &,
                const std::optional<std::pair<double, double>> &,
                const std::optional<std::pair<double, double>> &, std::optional<double>,
                std::optional<double>, const std::optional<std::pair<double, double>> &) {
    PyErr_SetString(PyExc_NotImplementedError,
                    "ringfocus was built without the design search: NLopt was missing "
                    "(Debian: libnlopt-cxx-dev)");
    throw py::error_already_set();
}

#endif

} // namespace

void bind_search(py::module_ &module) {
    // Reflects the build flag, so Python code can test for the search before calling it.
    module.attr("has_search") = py::bool_(
#ifdef RINGFOCUS_HAVE_SEARCH
        true
#else
        false
#endif
    );

    // The signature is the same in both builds, so calling code need not change; only the result
    // differs.
    module.def("search", &search, py::arg("diameter"), py::arg("beamwidth"), py::arg("level"),
               py::kw_only(), py::arg("sub_diameter") = py::none(),
               py::arg("focal_length") = py::none(), py::arg("feed_angle") = py::none(),
               py::arg("frequency") = py::none(), py::arg("unit") = py::none(),
               py::arg("min_sub_wavelengths") = py::none(), py::arg("objective") = "go",
               py::arg("sub_fraction") = py::none(), py::arg("focal_ratio") = py::none(),
               py::arg("rim_level") = py::none(), py::arg("max_length") = py::none(),
               py::arg("max_depth") = py::none(), py::arg("feed_position") = py::none(),
               R"(The ring-focus design of highest aperture efficiency for a main diameter and a
feed, as ``ringfocus search`` finds it.

diameter: main diameter D; beamwidth, level: the feed's full beamwidth (degrees, not 0)
at the level (dB). Bounds as (min, max) tuples: sub_diameter (default 0.05 D to 0.25 D),
focal_length (default 0.25 D to 0.6 D), feed_angle, the full subtended angle in degrees
(default 60 to 200). frequency (GHz) with unit ('in', 'ft', 'mm' or 'm', the unit of D)
raises the lower bound of the subreflector diameter to min_sub_wavelengths wavelengths
(default 5). objective: 'go' maximises the geometric-optics efficiency, 'po' the
physical-optics gain on the axis (needs frequency and unit). Constraints: sub_fraction
(Ds / D) and focal_ratio (F / D) as (min, max) narrow the bounds; rim_level (min, max), the
feed's level at the subreflector's rim in dB below its peak; max_length (main vertex plane
to the subreflector's top); max_depth (the main reflector's); feed_position (min, max), the
feed's phase centre above the main vertex plane.

Returns a dict, the keys of ``ringfocus search ... --format json``: ``best`` (the design's
numbers and warnings with ``feed_angle_deg``, ``spillover_db``, ``taper_db``,
``efficiency_db``, and ``gain_dbi`` for 'po'), ``tradeoff`` and ``feed_angle_sweep`` (dicts of float32 arrays
``sub_diameter``, ``focal_length``, ``feed_angle_deg``, ``spillover_db``, ``taper_db``,
``efficiency_db``, and ``gain_dbi`` for 'po'), ``evaluations`` and ``rejected`` (counts
by reason and ``total``), ``objective``, ``active`` (the arguments whose bound holds the
optimum), ``sensitivity`` (per free argument, ``loss_down_db`` and ``loss_up_db`` at -5 %
and +5 %, None where not buildable), ``warnings`` (bounds changed), and for 'po'
``go_optimum`` (the geometric-optics optimum with its gain);
and ``design``, the best as a Design. Raises SearchError (a RuntimeError) when no
candidate within the bounds is buildable, NotImplementedError when the module was built
without NLopt.)");
}

} // namespace ringfocus::python
