// Sampling of a generating curve: the arc length s(t) is tabulated by the trapezoid rule on
// a fine uniform grid of t, the panel ends at equal arc length are found on that table by
// linear interpolation, and each panel carries an 8-point Gauss-Legendre rule in t (weight
// times |dr/dt|, so the rule integrates over arc length).
#include "ringfocus/physics/surface.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "ringfocus/common/error.hpp"

namespace ringfocus::physics {
namespace {

// Intervals of the arc-length table: fine enough that the equal-length panel ends are
// placed to a small fraction of a panel, the Gauss rule taking care of the integrals.
constexpr std::size_t arc_table_intervals = 4096;

double speed(const CurvePoint &p) {
    return std::hypot(p.drho, p.dz);
}

std::vector<double> arc_length_table(const GeneratingCurve &curve) {
    std::vector<double> s(arc_table_intervals + 1, 0.0);
    const double h = 1.0 / static_cast<double>(arc_table_intervals);
    double previous = speed(curve.point(0.0));
    for (std::size_t i = 1; i <= arc_table_intervals; ++i) {
        const double current = speed(curve.point(static_cast<double>(i) * h));
        s[i] = s[i - 1] + 0.5 * h * (previous + current);
        previous = current;
    }
    return s;
}

// Parameter t at which the tabulated arc length reaches `target`.
double parameter_at(const std::vector<double> &s, double target) {
    const auto upper = std::lower_bound(s.begin(), s.end(), target);
    if (upper == s.begin()) return 0.0;
    if (upper == s.end()) return 1.0;
    const auto i = static_cast<std::size_t>(upper - s.begin());
    const double span = s[i] - s[i - 1];
    const double fraction = span > 0.0 ? (target - s[i - 1]) / span : 0.0;
    return (static_cast<double>(i - 1) + fraction) / static_cast<double>(arc_table_intervals);
}

} // namespace

double curve_length(const GeneratingCurve &curve) {
    return arc_length_table(curve).back();
}

std::vector<SurfaceNode> sample_curve(const GeneratingCurve &curve, double panel_length) {
    if (!(panel_length > 0.0 && std::isfinite(panel_length)))
        throw InputError("sampling", "gives no positive panel length");
    const std::vector<double> s = arc_length_table(curve);
    const double length = s.back();
    const double wanted = std::ceil(length / panel_length);
    if (wanted > static_cast<double>(max_panels_per_curve))
        throw InputError("frequency_ghz",
                         "asks for more than " + std::to_string(max_panels_per_curve) +
                             " panels on one reflector: lower the frequency or the sampling");
    const std::size_t panels = wanted >= 1.0 ? static_cast<std::size_t>(wanted) : 1;
    std::vector<SurfaceNode> nodes;
    nodes.reserve(panels * nodes_per_panel);
    double lower = 0.0;
    for (std::size_t p = 1; p <= panels; ++p) {
        const double upper =
            p == panels
                ? 1.0
                : parameter_at(s, length * static_cast<double>(p) / static_cast<double>(panels));
        gauss_panel(lower, upper, [&](double t, double w) {
            const CurvePoint q = curve.point(t);
            const double v = speed(q);
            SurfaceNode node;
            node.rho = q.rho;
            node.z = q.z;
            node.n_rho = curve.lit_side * q.dz / v;
            node.n_z = -curve.lit_side * q.drho / v;
            node.weight = w * v;
            nodes.push_back(node);
        });
        lower = upper;
    }
    return nodes;
}

} // namespace ringfocus::physics
