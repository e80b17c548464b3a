#include "ringfocus/cad/model.hpp"

#include <cmath>
#include <string>

namespace ringfocus::cad {

double resolved_tolerance(const Design &design, const CadOptions &options) {
    const auto diameter = static_cast<double>(design.D);
    if (!(std::isfinite(diameter) && diameter > 0)) {
        throw CadRefusal(CadSubject::Design, "the main reflector has no diameter");
    }
    return options.tolerance ? *options.tolerance : default_relative_tolerance * diameter;
}

ReflectorModel reflector_model(const Design &design, Part part, double thickness,
                               double tolerance) {
    ReflectorModel model{part == Part::Subreflector ? GeneratingCurve::subreflector(design)
                                                    : GeneratingCurve::main_reflector(design),
                         {},
                         0,
                         0};
    model.section = shell_section(model.curve, thickness, meridian_share * tolerance);
    model.segments = circumferential_segments(model.section, circumferential_share * tolerance);
    model.triangles = triangle_count(model.section, model.segments);
    return model;
}

void check_mesh_size(const ReflectorModel &model, double tolerance) {
    if (model.triangles > most_triangles) {
        throw CadRefusal(CadSubject::Tolerance, "tolerance " + length_text(tolerance) + " needs " +
                                                    std::to_string(model.triangles) +
                                                    " triangles, more than " +
                                                    std::to_string(most_triangles));
    }
}

} // namespace ringfocus::cad
