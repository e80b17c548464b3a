#include "geometry/report.hpp"

namespace ringfocus {

void listing_banner(Dialogue &dialogue, float F, float Ds, float D, float theta0) {
    dialogue.listing("/' Displaced axis double offset Cassegrain'//' '"
                     "/' Main reflector focal length',F9.4"
                     "/' Subreflector diameter:     ',F9.4"
                     "/' Main diameter:             ',F9.4"
                     "/' Feed half subtended angle: ',F9.2",
                     {F, Ds, D, theta0 / degree});
}

void root_search_warning(Dialogue &dialogue, RootSearch how, float d) {
    if (how == RootSearch::NotBracketed) {
        dialogue.listing_then_console("' Warning: axis offset not bracketed, d =',F9.5", {d});
    } else if (how == RootSearch::NotConverged) {
        dialogue.listing_then_console("' Warning: axis offset not converged, d =',F9.5", {d});
    }
}

bool rim_beyond_focal_plane(const Design &g) {
    const float rim = (g.D / 2.0F + g.Ds / 2.0F) + g.d;
    return rim >= 2.0F * g.F;
}

void rim_warning(Dialogue &dialogue, const Design &design) {
    // Deliberate deviation: the dimension report of such a design prints numbers for a
    // reflector that cannot exist; the record says so, and the run carries on.
    if (rim_beyond_focal_plane(design))
        dialogue.listing_then_console("' Warning: main reflector rim at or beyond its focal plane'");
}

void dimension_report(Dialogue &dialogue, const Design &g, float highest) {
    dialogue.listing_then_console(
        "' Axis offset d:             ',F9.5"
        "/' Effective f/D:             ',F9.5"
        "/' Main Vertex to feed:       ',F9.4"
        "/' Feed to subreflect.:       ',F9.4"
        "/' Main reflector depth:      ',F9.4"
        "/' Vertex to subr. Top:       ',F9.4"
        "/' Axis tilt:                 ',F9.2"
        "/' Ellipse 2*C:               ',F9.3"
        "/' Eccentricity:              ',F9.5",
        {g.d, g.fd, g.vf, g.fs, g.depth, highest, g.tau / degree, g.c2, g.e});
}

} // namespace ringfocus
