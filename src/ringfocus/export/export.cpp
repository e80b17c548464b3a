/*
 * Writes the records of a classical design's profile and object files, passing each rendered line
 * to the caller's sink. A DiameterSeries fixes the sampled diameters; subreflector heights come
 * from the solved profile's spline, main reflector heights from the parabola in closed form. An
 * object file is its head followed by its body.
 */
#include "ringfocus/export/export.hpp"
#include "ringfocus/export/profile_internal.hpp"

#include <algorithm>
#include <string>

#include "ringfocus/common/units.hpp"
#include "ringfocus/layout/layout.hpp"

namespace ringfocus {
namespace {

// Height of the main reflector at radius u, from its vertex (the inner edge, radius
// Ds/2) toward the feed.
float main_height(const Design &g, float u) {
    // x is the parabola's own coordinate for radius u, since the antenna axis lies at x = d +
    // Ds/2. The height is z(x) - z(xi) with the -F terms cancelling, so at u = Ds/2 x equals xi
    // and the height is 0.
    const float x = (u + g.d) + g.Ds / 2.0F;
    const float xi = g.Ds + g.d;
    return (x * x - xi * xi) / 4.0F / g.F;
}

// The integer field that writes k with exactly its own digits.
std::string digits_field(std::int32_t k) {
    // Any k up to 999 (max_nodes) needs at most three digits; k = 42 gives "I2", so the variable
    // reads zsub42 with no padding.
    return k < 10 ? "I1" : (k < 100 ? "I2" : "I3");
}

// Every record a layout produces, one by one.
void emit(const RecordSink &sink, std::string_view layout, std::initializer_list<Arg> args = {}) {
    for (const std::string &line : render(layout, args).lines) sink(line);
}

} // namespace

void set_point_step(DiameterSeries &series) {
    // Example: start 10, stop 20, count 5 gives step 2.5 and diameters 10, 12.5, ..., 20.
    if (series.count != 1)
        series.step = (series.stop - series.start) / static_cast<float>(series.count - 1);
}

void profile_records(Reflector reflector, const DiameterSeries &points,
                     const std::function<float(float)> &height, const RecordSink &sink) {
    const bool sub = reflector == Reflector::Sub;
    emit(sink,
         sub ? "' Displaced axis subreflector inner dia: ',F8.3,' outer: ',F8.3"
             : "' Displaced axis reflector inner dia: ',F8.3,' outer: ',F8.3",
         {points.start, points.stop});
    emit(sink, "3I4", {points.count, 1, sub ? 1 : 0});
    for (std::int32_t k = 1; k <= points.count; ++k) {
        // Each diameter is formed from the start rather than by adding steps; start 0, step 2.5
        // and k = 3 give diameter 5 and radius 2.5.
        const float diameter = static_cast<float>(k - 1) * points.step + points.start;
        const float u = diameter / 2.0F;
        emit(sink, "2E18.10", {u, height(u)});
    }
}

void profile_file_records(Reflector reflector, const SolvedDesign &solved,
                          const DiameterSeries &points, const RecordSink &sink) {
    const bool sub = reflector == Reflector::Sub;
    profile_records(
        reflector, points,
        [&](float u) {
            return sub ? solved.profile.spline.eval(u).s : main_height(solved.design, u);
        },
        sink);
}

void object_file_head_records(const RecordSink &sink) {
    emit(sink, "'z_focal_point   real_variable'/'('/'  value    : 0.0'/')'/");
}

void object_file_body_records(Reflector reflector, const SolvedDesign &solved,
                              const DiameterSeries &points, LengthUnit unit,
                              const RecordSink &sink) {
    const bool sub = reflector == Reflector::Sub;
    const std::string prefix = sub ? "zsub" : "zmain";
    // An A field exactly as wide as the prefix: "A4," for zsub, "A5," for zmain.
    const std::string name = "A" + std::to_string(prefix.size()) + ",";
    // Points beyond 999 are dropped, so no variable name needs a fourth digit.
    const std::int32_t nodes = std::min(points.count, max_nodes);
    auto radius = [&](std::int32_t k) {
        return points.start / 2.0F + static_cast<float>(k - 1) * points.step / 2.0F;
    };
    for (std::int32_t k = 1; k <= nodes; ++k) {
        float h = 0.0F;
        if (sub) {
            h = solved.profile.spline.eval(radius(k)).s;
        } else {
            // Measured from the feed; at the radius formed from the diameter.
            const float u = (static_cast<float>(k - 1) * points.step + points.start) / 2.0F;
            h = main_height(solved.design, u) - solved.design.vf;
        }
        emit(sink, name + digits_field(k) + ",'   real_variable'/'('/'   value    : ',1PE13.6/')'/",
             {prefix, k, h});
    }
    const std::string_view label = unit_label(unit);
    emit(sink, sub ? "'ring_focus_sub_reflector  spline_circ_sym_reflector'"
                   : "'ring_focus_main_reflector  spline_circ_sym_reflector'");
    // The unit label fills both A3 fields; " m " is padded to three characters so every label
    // fits.
    emit(sink,
         "'('/'  z_offset         : \"ref(z_focal_point)\"',A3,','"
         "/'  length_unit      :',A3,','/'  nodes            : table'/'    ('",
         {label, label});
    // The table pairs each node's radius with a reference to the variable written above, so it
    // holds the same nodes in the same order.
    for (std::int32_t k = 1; k <= nodes; ++k)
        emit(sink, "4X,1PE13.6,3X,'\"ref('," + name + digits_field(k) + ",')\"'",
             {radius(k), prefix, k});
    emit(sink, "'    )'/')'/");
}

void object_file_records(Reflector reflector, const SolvedDesign &solved,
                         const DiameterSeries &points, LengthUnit unit, const RecordSink &sink) {
    object_file_head_records(sink);
    object_file_body_records(reflector, solved, points, unit, sink);
}

} // namespace ringfocus
