#include "ringfocus/analysis/warnings.hpp"

#include "ringfocus/common/error.hpp"
#include "ringfocus/layout/layout.hpp"
#include "ringfocus/layout/schema.hpp"

namespace ringfocus {
namespace {

// A warning's text: its listing record without the record's leading blank.
std::string warning_text(std::string_view layout, std::initializer_list<Arg> args) {
    return render(layout, args).lines.front().substr(1);
}

} // namespace

std::optional<std::string> root_search_warning(RootSearch how, float d) {
    switch (how) {
    case RootSearch::Converged:
        return std::nullopt;
    case RootSearch::NotBracketed:
        return warning_text(schema::not_bracketed_warning, {d});
    case RootSearch::NotConverged:
        return warning_text(schema::not_converged_warning, {d});
    }
    return std::nullopt;
}

bool rim_beyond_focal_plane(const Design &g) {
    const float rim = (g.D / 2.0F + g.Ds / 2.0F) + g.d;
    return rim >= 2.0F * g.F;
}

std::optional<std::string> rim_warning(const Design &design) {
    // Deliberate deviation: the dimension report of such a design prints numbers for a
    // reflector that cannot exist; the record says so, and the run carries on.
    if (!rim_beyond_focal_plane(design)) return std::nullopt;
    return warning_text(schema::rim_warning, {});
}

void require_edge_angles_below_90(const Design &design) {
    if (!rim_beyond_focal_plane(design)) return;
    throw InputError("design", "edge angle of 90 degrees or more: the main reflector's rim lies "
                               "at or beyond its focal plane, where the design equations do not "
                               "hold; nothing is computed from such a design");
}

} // namespace ringfocus
