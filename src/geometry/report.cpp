#include "geometry/report.hpp"

#include "records/layout.hpp"

namespace ringfocus {

std::optional<std::string> root_search_warning(RootSearch how, float d) {
    switch (how) {
    case RootSearch::Converged:
        return std::nullopt;
    case RootSearch::NotBracketed:
        return "Warning: axis offset not bracketed, d =" + field_F(d, 9, 5);
    case RootSearch::NotConverged:
        return "Warning: axis offset not converged, d =" + field_F(d, 9, 5);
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
    return "Warning: main reflector rim at or beyond its focal plane";
}

} // namespace ringfocus
