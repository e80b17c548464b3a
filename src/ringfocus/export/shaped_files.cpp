/*
 * Samples a shaped design's meridians for files and tables. shaped_diameters builds the
 * DiameterSeries, which then drives both the shared profile records and the machining rows.
 * meridian picks the subreflector or main curve, and every value is formed in double, rounded to
 * float only for the profile records.
 */
#include "ringfocus/export/shaped_files.hpp"

#include <algorithm>

#include "ringfocus/export/profile_internal.hpp"

namespace ringfocus {
namespace {

const shaping::ShapedMeridian &meridian(Reflector reflector, const shaping::ShapedDesign &design) {
    return reflector == Reflector::Sub ? design.sub : design.main;
}

} // namespace

DiameterSeries shaped_diameters(Reflector reflector, const shaping::ShapedDesign &design,
                                std::int32_t count) {
    const shaping::ShapedMeridian &curve = meridian(reflector, design);
    DiameterSeries series;
    series.start = static_cast<float>(2 * curve.inner_radius());
    series.stop = static_cast<float>(2 * curve.outer_radius());
    // A count of 0 becomes 1, a single point at start with the step left at 0; 20000 becomes 9999,
    // the most a profile file's four digits can write.
    series.count = std::clamp(count, std::int32_t{1}, max_profile_points);
    set_point_step(series);
    return series;
}

void shaped_profile_file_records(Reflector reflector, const shaping::ShapedDesign &design,
                                 const DiameterSeries &points, const RecordSink &sink) {
    const shaping::ShapedMeridian &curve = meridian(reflector, design);
    profile_records(
        reflector, points,
        [&curve](float u) { return static_cast<float>(curve.height(static_cast<double>(u))); },
        sink);
}

std::vector<ShapedMachiningRow> shaped_machining_rows(Reflector reflector,
                                                      const shaping::ShapedDesign &design,
                                                      const DiameterSeries &points) {
    const shaping::ShapedMeridian &curve = meridian(reflector, design);
    // Depths are measured from the lowest of the meridian's node heights.
    double lowest = curve.nodes().front().height;
    for (const shaping::ShapedMeridian::Node &node : curve.nodes())
        lowest = std::min(lowest, node.height);
    std::vector<ShapedMachiningRow> rows;
    for (std::int32_t k = 0; k < points.count; ++k) {
        // Rows start at k = 0; start 0, step 0.5 and k = 4 give diameter 2 and radius 1.
        const double diameter =
            static_cast<double>(points.start) + k * static_cast<double>(points.step);
        const double r = diameter / 2;
        const double kappa = curve.curvature(r);
        rows.push_back({diameter, curve.height(r) - lowest, kappa == 0 ? 0 : 1 / kappa});
    }
    return rows;
}

} // namespace ringfocus
