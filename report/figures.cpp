#include "figures.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace ringfocus::report {
namespace {

struct Sample {
    double x;
    double y;
};

// The parabola through three points, y = a x^2 + b x + c.
struct Parabola {
    double a, b, c;
};

Parabola through(Sample p0, Sample p1, Sample p2) {
    const double d1 = (p1.y - p0.y) / (p1.x - p0.x);
    const double d2 = (p2.y - p1.y) / (p2.x - p1.x);
    const double a = (d2 - d1) / (p2.x - p0.x);
    const double b = d1 - a * (p0.x + p1.x);
    const double c = p0.y - a * p0.x * p0.x - b * p0.x;
    return {a, b, c};
}

// Where the curve through lo, hi (and a third neighbour) falls to `level`, lo.y > level
// >= hi.y: on the parabola if it crosses inside [lo.x, hi.x], else on the chord.
double crossing(Sample lo, Sample hi, std::optional<Sample> third, double level) {
    const double chord = lo.x + (level - lo.y) * (hi.x - lo.x) / (hi.y - lo.y);
    if (!third) return chord;
    const Parabola p = through(lo, hi, *third);
    if (std::fabs(p.a) < 1e-300) return chord;
    const double disc = p.b * p.b - 4.0 * p.a * (p.c - level);
    if (disc < 0.0) return chord;
    const double root = std::sqrt(disc);
    for (const double x : {(-p.b + root) / (2.0 * p.a), (-p.b - root) / (2.0 * p.a)}) {
        if (x >= lo.x && x <= hi.x) return x;
    }
    return chord;
}

// The first run of equal values i..j (j >= i) after `from` that is a strict local
// minimum (sign -1) or maximum (sign +1): the rows before and after it lie on the
// other side. Rows at the ends of the table do not count.
std::optional<std::pair<std::size_t, std::size_t>> extremum(const std::vector<Sample> &s,
                                                            std::size_t from, int sign) {
    const auto beyond = [sign](double a, double b) { return sign > 0 ? a > b : a < b; };
    for (std::size_t i = std::max<std::size_t>(from, 1); i < s.size(); ++i) {
        if (!beyond(s[i].y, s[i - 1].y)) continue;
        std::size_t j = i;
        while (j + 1 < s.size() && s[j + 1].y == s[i].y) ++j;
        if (j + 1 >= s.size()) return std::nullopt;
        if (beyond(s[i].y, s[j + 1].y)) return std::make_pair(i, j);
        i = j;
    }
    return std::nullopt;
}

double amplitude(double db) {
    return std::pow(10.0, db / 20.0);
}

// The zero of a V |A| = slope |x - x0| through the minimum row i and its neighbours: the
// side without the zero shows the full slope.
double null_position(const std::vector<Sample> &s, std::size_t i) {
    const double a0 = amplitude(s[i].y);
    const double left = (amplitude(s[i - 1].y) - a0) / (s[i].x - s[i - 1].x);
    const double right = (amplitude(s[i + 1].y) - a0) / (s[i + 1].x - s[i].x);
    double x = s[i].x;
    if (left >= right && left > 0.0) {
        x = s[i].x + a0 / left;
    } else if (right > 0.0) {
        x = s[i].x - a0 / right;
    }
    return std::clamp(x, s[i - 1].x, s[i + 1].x);
}

// The peak of the lobe i..j (a run of equal values): the vertex of the parabola through
// its row and both neighbours when the run is one row.
Sample lobe_peak(const std::vector<Sample> &s, std::size_t i, std::size_t j) {
    Sample peak{(s[i].x + s[j].x) / 2.0, s[i].y};
    if (i == j) {
        const Parabola p = through(s[i - 1], s[i], s[i + 1]);
        const double vertex = p.a < 0.0 ? -p.b / (2.0 * p.a) : s[i].x;
        if (p.a < 0.0 && vertex >= s[i - 1].x && vertex <= s[i + 1].x)
            peak = {vertex, p.c - p.b * p.b / (4.0 * p.a)};
    }
    return peak;
}

} // namespace

PatternContent pattern_content(std::span<const double> db) {
    bool any = false;
    for (const double v : db) {
        if (!std::isfinite(v)) continue;
        any = true;
        if (v > zero_field_db) return PatternContent::Values;
    }
    return any ? PatternContent::NoField : PatternContent::NoValue;
}

PatternFigures pattern_figures(std::span<const double> x, std::span<const double> db) {
    std::vector<Sample> s;
    for (std::size_t i = 0; i < x.size() && i < db.size(); ++i) {
        if (std::isfinite(x[i])) s.push_back({std::fabs(x[i]), db[i]});
    }
    std::stable_sort(s.begin(), s.end(), [](Sample a, Sample b) { return a.x < b.x; });
    s.erase(std::unique(s.begin(), s.end(), [](Sample a, Sample b) { return a.x == b.x; }),
            s.end());
    const auto gap = std::find_if(s.begin(), s.end(), [](Sample a) { return !std::isfinite(a.y); });
    s.erase(gap, s.end());

    PatternFigures fig;
    if (s.empty() || s.front().x != 0.0) return fig;
    fig.peak_db = s.front().y;

    const double level = s.front().y - half_power_db;
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i].y > level) continue;
        std::optional<Sample> third;
        if (i >= 2) {
            third = s[i - 2];
        } else {
            third = Sample{-s[1].x, s[1].y}; // the mirror image across the axis
        }
        fig.half_power_width = 2.0 * crossing(s[i - 1], s[i], third, level);
        break;
    }

    const auto null = extremum(s, 1, -1);
    if (!null) return fig;
    const auto [ni, nj] = *null;
    fig.first_null = ni == nj ? null_position(s, ni) : (s[ni].x + s[nj].x) / 2.0;

    const auto lobe = extremum(s, nj + 1, +1);
    if (!lobe) return fig;
    const auto [li, lj] = *lobe;
    const Sample first = lobe_peak(s, li, lj);
    fig.sidelobe_at = first.x;
    fig.sidelobe_db = first.y - s.front().y;

    // Every later lobe; the highest is the peak sidelobe.
    Sample highest = first;
    for (auto next = extremum(s, lj + 1, +1); next; next = extremum(s, next->second + 1, +1)) {
        const Sample p = lobe_peak(s, next->first, next->second);
        if (p.y > highest.y) highest = p;
    }
    fig.peak_sidelobe_at = highest.x;
    fig.peak_sidelobe_db = highest.y - s.front().y;
    return fig;
}

} // namespace ringfocus::report
