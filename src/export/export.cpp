#include "export/export.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "dialogue/units.hpp"

namespace ringfocus {
namespace {

// Node variables are named with at most three digits.
constexpr std::int32_t max_nodes = 999;

// The most points a file takes, and the note that refuses more.
struct PointLimit {
    std::int32_t most;
    std::string_view note;
};
// A profile file writes its point count as I4.
constexpr PointLimit profile_file_points{9999, "' Too many points (more than 9999).'"};
// An object file writes max_nodes nodes at most; more points than this would be a
// typing mistake.
constexpr PointLimit object_file_points{100000, "' Too many points (more than 100000).'"};

// start, stop and the point count, until the count is within the limit; then the step
// between consecutive diameters (none for a single point, which lies at start).
void read_points(Dialogue &dialogue, DiameterSeries &series, const PointLimit &limit) {
    for (;;) {
        dialogue.prompt(" Enter diameter  start,stop,# ");
        dialogue.read({series.start, series.stop, series.count});
        if (series.count <= limit.most) break;
        dialogue.console(limit.note);
    }
    if (series.count != 1)
        series.step = (series.stop - series.start) / static_cast<float>(series.count - 1);
}

// Height of the main reflector at radius u, from its vertex (the inner edge, radius
// Ds/2) toward the feed.
float main_height(const Design &g, float u) {
    const float x = (u + g.d) + g.Ds / 2.0F;
    const float xi = g.Ds + g.d;
    return (x * x - xi * xi) / 4.0F / g.F;
}

// The integer field that writes k with exactly its own digits.
std::string digits_field(std::int32_t k) {
    return k < 10 ? "I1" : (k < 100 ? "I2" : "I3");
}

} // namespace

void profile_file(Dialogue &dialogue, Reflector reflector, const Design &design,
                  const SubreflectorProfile &profile, DiameterSeries &series) {
    RecordFile file = dialogue.open_file(dialogue.file_name());
    read_points(dialogue, series, profile_file_points);
    const bool sub = reflector == Reflector::Sub;
    file.write(sub ? "' Displaced axis subreflector inner dia: ',F8.3,' outer: ',F8.3"
                   : "' Displaced axis reflector inner dia: ',F8.3,' outer: ',F8.3",
               {series.start, series.stop});
    file.write("3I4", {series.count, 1, sub ? 1 : 0});
    for (std::int32_t k = 1; k <= series.count; ++k) {
        const float diameter = static_cast<float>(k - 1) * series.step + series.start;
        const float u = diameter / 2.0F;
        const float h = sub ? profile.spline.eval(u).s : main_height(design, u);
        file.write("2E18.10", {u, h});
    }
    file.flush();
}

void object_file(Dialogue &dialogue, Reflector reflector, const Design &design,
                 const SubreflectorProfile &profile, DiameterSeries &series, std::int32_t &unit) {
    RecordFile file = dialogue.open_file(dialogue.file_name());
    dialogue.unit_menu(unit);
    file.write("'z_focal_point   real_variable'/'('/'  value    : 0.0'/')'/");
    read_points(dialogue, series, object_file_points);

    const bool sub = reflector == Reflector::Sub;
    const std::string prefix = sub ? "zsub" : "zmain";
    const std::string name = "A" + std::to_string(prefix.size()) + ",";
    const std::int32_t nodes = std::min(series.count, max_nodes);
    auto radius = [&](std::int32_t k) {
        return series.start / 2.0F + static_cast<float>(k - 1) * series.step / 2.0F;
    };
    for (std::int32_t k = 1; k <= nodes; ++k) {
        float h = 0.0F;
        if (sub) {
            h = profile.spline.eval(radius(k)).s;
        } else {
            // Measured from the feed; at the radius formed from the diameter.
            const float u = (static_cast<float>(k - 1) * series.step + series.start) / 2.0F;
            h = main_height(design, u) - design.vf;
        }
        file.write(name + digits_field(k) + ",'   real_variable'/'('/'   value    : ',1PE13.6/')'/",
                   {prefix, k, h});
    }
    const std::string_view label = unit_label(unit);
    file.write(sub ? "'ring_focus_sub_reflector  spline_circ_sym_reflector'"
                   : "'ring_focus_main_reflector  spline_circ_sym_reflector'");
    file.write("'('/'  z_offset         : \"ref(z_focal_point)\"',A3,','"
               "/'  length_unit      :',A3,','/'  nodes            : table'/'    ('",
               {label, label});
    for (std::int32_t k = 1; k <= nodes; ++k)
        file.write("4X,1PE13.6,3X,'\"ref('," + name + digits_field(k) + ",')\"'",
                   {radius(k), prefix, k});
    file.write("'    )'/')'/");
    file.flush();
}

} // namespace ringfocus
