#include "model.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "ringfocus/analysis/feed.hpp"
#include "ringfocus/layout/layout.hpp"
#include "svg.hpp"

namespace ringfocus::report {
namespace {

// Number of decimals a listed number shows.
int decimals(const Number &n) {
    const auto point = n.text.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(n.text.size() - point - 1);
}

std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

// The value as the listing would print it in a field of the same width and decimals.
std::string as_listed(float value, const Number &like, int width) {
    return trimmed(field_F(value, width, decimals(like)));
}

// Notes a difference of more than one unit in the last printed digit (and more than a
// relative 1e-4, for the quantities that amplify the rounding of the listed inputs).
void compare(std::vector<std::string> &out, std::string_view name, const Number &listed,
             float recomputed, int width) {
    if (!listed.value) return;
    const double unit = std::pow(10.0, -decimals(listed));
    const double allowed = std::max(1.01 * unit, 1e-4 * std::fabs(*listed.value));
    const double gap = std::fabs(static_cast<double>(recomputed) - *listed.value);
    if (gap <= allowed) return;
    out.push_back(std::string(name) + ": the listing shows " + listed.text +
                  ", the recomputation gives " + as_listed(recomputed, listed, width));
}

// Number of decimals of the shortest reading of a listed value: "0.40000" has 1.
int significant_decimals(const std::string &text) {
    const auto point = text.find('.');
    if (point == std::string::npos) return 0;
    const auto last = text.find_last_not_of('0');
    return last <= point ? 0 : static_cast<int>(last - point);
}

} // namespace

std::optional<DesignModel> model_design(const DesignListing &listing, std::string &why) {
    const Banner &b = listing.banner;
    const Dimensions &dims = listing.dimensions;
    if (!b.focal_length.value || !b.main_diameter.value || !b.sub_diameter.value) {
        why = "the listing does not show the focal length and both diameters";
        return std::nullopt;
    }
    if (!dims.fd.value || *dims.fd.value == 0.0F) {
        why = "the listing does not show a usable effective f/D";
        return std::nullopt;
    }
    const float F = *b.focal_length.value;
    const float D = *b.main_diameter.value;
    const float Ds = *b.sub_diameter.value;

    // The f/D answer: the effective f/D itself, or minus the full subtended angle. When
    // both readings reproduce the listed f/D and angle, the f/D is taken unless it shows
    // the many decimals of a value derived from a rounder angle (0.93301 from 60 deg).
    std::vector<float> answers{*dims.fd.value};
    if (b.half_angle_deg.value) {
        const float angle = -2.0F * *b.half_angle_deg.value;
        const int fd_decimals = significant_decimals(dims.fd.text);
        if (fd_decimals >= 3 && significant_decimals(b.half_angle_deg.text) < fd_decimals) {
            answers.insert(answers.begin(), angle);
        } else {
            answers.push_back(angle);
        }
    }
    DesignModel m;
    m.fd_answer = answers.front();
    for (const float answer : answers) {
        float fd = answer;
        float theta0 = 0.0F;
        convert_fd(fd, theta0);
        const bool same_fd = trimmed(field_F(fd, 9, 5)) == dims.fd.text;
        const bool same_angle = !b.half_angle_deg.value ||
                                trimmed(field_F(theta0 / degree, 9, 2)) == b.half_angle_deg.text;
        if (same_fd && same_angle) {
            m.fd_answer = answer;
            break;
        }
    }

    m.solved = solve_design(DesignInput{F, D, Ds, m.fd_answer});
    const float theta0 = m.solved.theta0;

    const Design &g = m.solved.design;
    auto &diff = m.differences;
    compare(diff, "Feed half subtended angle", b.half_angle_deg, theta0 / degree, 9);
    compare(diff, "Axis offset d", dims.axis_offset, g.d, 9);
    compare(diff, "Effective f/D", dims.fd, g.fd, 9);
    compare(diff, "Main vertex to feed", dims.vertex_to_feed, g.vf, 9);
    compare(diff, "Feed to subreflector", dims.feed_to_sub, g.fs, 9);
    compare(diff, "Main reflector depth", dims.main_depth, g.depth, 9);
    compare(diff, "Vertex to subreflector top", dims.vertex_to_top, m.solved.profile.highest, 9);
    compare(diff, "Axis tilt", dims.axis_tilt_deg, g.tau / degree, 9);
    compare(diff, "Ellipse 2c", dims.ellipse_2c, g.c2, 9);
    compare(diff, "Eccentricity", dims.eccentricity, g.e, 9);
    const bool listed_fallback = listing.warning != RootWarning::None;
    const bool fallback = m.solved.search != RootSearch::Converged;
    if (listed_fallback != fallback) {
        diff.emplace_back(fallback ? "Root search: the recomputation falls back, the listing "
                                     "shows no warning"
                                   : "Root search: the listing warns of a fallback, the "
                                     "recomputation converges");
    }
    return m;
}

namespace {

// The meridian conic of the profile at ray angle psi, in double (as the profile's twin).
Point conic_point(const Design &g, double psi) {
    const double e = g.e;
    const double c2 = g.c2;
    const double tau = g.tau;
    const double p = ((e * e - 1.0) * c2 / (e * e)) / 2.0;
    const double r = e * p / (1.0 - e * std::cos(psi - tau));
    const double rim = static_cast<double>(g.Ds) / 2.0 + static_cast<double>(g.d);
    return {rim - r * std::sin(psi), c2 * std::cos(tau) + r * std::cos(psi) + g.vf};
}

double knot_angle(const Design &g, std::size_t i) {
    const double delta = (static_cast<double>(g.psi_o) - g.psi_i) / 200.0;
    return (static_cast<double>(static_cast<float>(i)) * delta + pi) - g.psi_o;
}

} // namespace

std::optional<double> conic_radius_of_curvature(const Design &g, const SubreflectorProfile &profile,
                                                double u) {
    u = std::fabs(u);
    const auto &x = profile.twin.x;
    std::size_t i = 0;
    while (i + 1 < x.size() && !(std::min(x[i], x[i + 1]) <= u && u <= std::max(x[i], x[i + 1])))
        ++i;
    if (i + 1 >= x.size()) return std::nullopt;
    // Bisection on the ray angle between the two knots.
    double lo = knot_angle(g, i);
    double hi = knot_angle(g, i + 1);
    const bool rising = x[i + 1] > x[i];
    for (int k = 0; k < 80; ++k) {
        const double mid = (lo + hi) / 2.0;
        if ((conic_point(g, mid).x < u) == rising) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    const double psi = (lo + hi) / 2.0;
    // Central differences on the ray angle; the step balances truncation and rounding.
    constexpr double step = 1e-4;
    const Point a = conic_point(g, psi - step);
    const Point b = conic_point(g, psi);
    const Point c = conic_point(g, psi + step);
    const double x1 = (c.x - a.x) / (2.0 * step);
    const double z1 = (c.y - a.y) / (2.0 * step);
    const double x2 = (c.x - 2.0 * b.x + a.x) / (step * step);
    const double z2 = (c.y - 2.0 * b.y + a.y) / (step * step);
    const double cross = x1 * z2 - z1 * x2;
    if (cross == 0.0) return std::nullopt;
    const double curvature = (x1 > 0.0 ? 1.0 : -1.0) * cross / std::pow(x1 * x1 + z1 * z1, 1.5);
    return 1.0 / curvature;
}

bool in_spline_end_zone(const SubreflectorProfile &profile, double u) {
    const auto &x = profile.twin.x; // from the axis outward
    u = std::fabs(u);
    return !(u > x[spline_end_intervals] && u < x[x.size() - 1 - spline_end_intervals]);
}

std::optional<FeedModel> model_feed(const DesignModel &model, const FeedEvaluation &feed) {
    if (!feed.beamwidth_deg.value || !feed.level_db.value) return std::nullopt;
    const ringfocus::FeedEvaluation evaluation =
        evaluate_feed(model.solved, *feed.beamwidth_deg.value, *feed.level_db.value);
    FeedModel f;
    f.q = evaluation.q;
    f.spillover = evaluation.spillover;
    f.taper = evaluation.taper;
    f.aperture = model.solved.aperture;
    f.amplitude = evaluation.amplitude;
    f.rim_level = 20.0F * f.q * std::log10(std::cos(model.solved.design.theta0 / 2.0F));
    compare(f.differences, "Spillover loss", feed.spillover_db, f.spillover, 8);
    compare(f.differences, "Amplitude taper", feed.taper_db, f.taper, 8);
    return f;
}

} // namespace ringfocus::report
