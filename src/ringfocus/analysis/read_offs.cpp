#include "ringfocus/analysis/read_offs.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace ringfocus {
namespace {

struct Sample {
    double x;
    double y;
};

// The reasons a figure has no value.
constexpr std::string_view no_value = "no row of the pattern has a value";
constexpr std::string_view no_field = "every row lies at the floor for a magnitude of zero";
constexpr std::string_view no_axis = "the pattern does not reach the axis";
constexpr std::string_view short_of_3db = "the pattern ends before the beam falls 3 dB";
constexpr std::string_view short_of_10db = "the pattern ends before the beam falls 10 dB";
constexpr std::string_view short_of_null = "the pattern ends before the first null";
constexpr std::string_view short_of_lobe = "the pattern ends before the first sidelobe's peak";
constexpr std::string_view peak_at_end = "the pattern's highest value is at the end of the table";
constexpr std::string_view no_cross = "no cross-polar row has a value";
constexpr std::string_view zero_cross = "the cross-polar field is zero in every row";

ReadOff missing(std::string_view reason) {
    return {std::nullopt, reason};
}

ReadOff given(double value) {
    return {value, {}};
}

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

// Where the curve through lo, hi and a third neighbour falls to `level`, lo.y > level
// >= hi.y: on the parabola if it crosses inside [lo.x, hi.x], else on the chord.
double crossing(Sample lo, Sample hi, Sample third, double level) {
    const double chord = lo.x + (level - lo.y) * (hi.x - lo.x) / (hi.y - lo.y);
    const Parabola p = through(third, lo, hi);
    if (std::fabs(p.a) < 1e-300) return chord;
    const double disc = p.b * p.b - 4.0 * p.a * (p.c - level);
    if (disc < 0.0) return chord;
    const double root = std::sqrt(disc);
    for (const double x : {(-p.b + root) / (2.0 * p.a), (-p.b - root) / (2.0 * p.a)}) {
        if (x >= lo.x && x <= hi.x) return x;
    }
    return chord;
}

// The full width at `drop` dB below the axis, on the rows read on |x| (s[0] on the axis).
std::optional<double> width_at(const std::vector<Sample> &s, double drop) {
    const double level = s.front().y - drop;
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i].y > level) continue;
        // The row before the bracketing pair; off the axis, the mirror image of row 1.
        const Sample third = i >= 2 ? s[i - 2] : Sample{-s[1].x, s[1].y};
        return 2.0 * crossing(s[i - 1], s[i], third, level);
    }
    return std::nullopt;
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

// The zero of a V |A| = slope |x - x0| through the minimum row i and its neighbours.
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

// The peak of the lobe i..j (a run of equal values) between the neighbours before
// and after it: the vertex of the parabola through its row and the neighbours when
// the run is one row.
Sample lobe_peak(Sample before, const std::vector<Sample> &s, std::size_t i, std::size_t j,
                 Sample after) {
    Sample peak{(s[i].x + s[j].x) / 2.0, s[i].y};
    if (i == j) {
        const Parabola p = through(before, s[i], after);
        if (p.a < 0.0) {
            const double vertex = -p.b / (2.0 * p.a);
            if (vertex >= before.x && vertex <= after.x)
                peak = {vertex, p.c - p.b * p.b / (4.0 * p.a)};
        }
    }
    return peak;
}

Sample lobe_peak(const std::vector<Sample> &s, std::size_t i, std::size_t j) {
    return lobe_peak(s[i - 1], s, i, j, s[j + 1]);
}

// Abscissae closer than this fraction of the largest one are the same row: the two sides of
// a table formed in double precision (-1.9500000000000002 and 1.950000000000001) fold onto
// one.
constexpr double same_abscissa = 1e-9;

// The rows with finite abscissae, sorted by abscissa (on |x| when `fold`), the first of
// the same abscissae kept.
std::vector<Sample> sorted_rows(std::span<const double> x, std::span<const double> db, bool fold) {
    std::vector<Sample> s;
    double largest = 0.0;
    for (std::size_t i = 0; i < x.size() && i < db.size(); ++i) {
        if (!std::isfinite(x[i])) continue;
        s.push_back({fold ? std::fabs(x[i]) : x[i], db[i]});
        largest = std::max(largest, std::fabs(x[i]));
    }
    std::stable_sort(s.begin(), s.end(), [](Sample a, Sample b) { return a.x < b.x; });
    const double tolerance = same_abscissa * largest;
    s.erase(std::unique(s.begin(), s.end(),
                        [tolerance](Sample a, Sample b) { return b.x - a.x <= tolerance; }),
            s.end());
    return s;
}

// The signed abscissa of the beam's maximum, within the stretch of valued rows around it.
ReadOff pointing(std::span<const double> x, std::span<const double> db) {
    const std::vector<Sample> s = sorted_rows(x, db, false);
    std::size_t top = s.size();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (std::isfinite(s[i].y) && (top == s.size() || s[i].y > s[top].y)) top = i;
    }
    if (top == s.size()) return missing(no_value);
    std::size_t j = top;
    while (j + 1 < s.size() && s[j + 1].y == s[top].y) ++j;
    const bool has_before = top > 0 && std::isfinite(s[top - 1].y);
    const bool has_after = j + 1 < s.size() && std::isfinite(s[j + 1].y);
    if (has_before && has_after) return given(lobe_peak(s, top, j).x);
    // A one-sided table whose maximum is on the axis: its mirror image is the other side.
    if (s[top].x == 0.0 && has_after != has_before) return given(0.0);
    return missing(peak_at_end);
}

// Rounds a read-off to `decimals` decimals: to the double nearest the decimal (an integer
// divided by an exact power of ten).
void round_to(ReadOff &r, int decimals) {
    const double scale = std::pow(10.0, decimals);
    if (r.value) r.value = std::round(*r.value * scale) / scale;
}

void round_read_offs(PatternReadOffs &r) {
    for (ReadOff *f : {&r.half_power_beamwidth, &r.beamwidth_10db, &r.first_null,
                       &r.first_sidelobe_at, &r.peak_sidelobe_at, &r.pointing})
        round_to(*f, abscissa_decimals);
    for (ReadOff *f : {&r.first_sidelobe_db, &r.peak_sidelobe_db, &r.peak_cross_polar_db})
        round_to(*f, level_decimals_db);
}

PatternReadOffs unrounded_read_offs(std::span<const double> x, std::span<const double> db);

} // namespace

PatternReadOffs pattern_read_offs(std::span<const double> x, std::span<const double> db) {
    PatternReadOffs r = unrounded_read_offs(x, db);
    round_read_offs(r);
    return r;
}

PatternContent pattern_content(std::span<const double> db) {
    bool any = false;
    for (const double v : db) {
        if (!std::isfinite(v)) continue;
        any = true;
        if (v > zero_field_db) return PatternContent::Values;
    }
    return any ? PatternContent::NoField : PatternContent::NoValue;
}

namespace {

PatternReadOffs unrounded_read_offs(std::span<const double> x, std::span<const double> db) {
    PatternReadOffs r;
    r.content = pattern_content(db);
    const auto all_missing = [&r](std::string_view reason) {
        for (ReadOff *f : {&r.peak_db, &r.half_power_beamwidth, &r.beamwidth_10db, &r.first_null,
                           &r.first_sidelobe_db, &r.first_sidelobe_at, &r.peak_sidelobe_db,
                           &r.peak_sidelobe_at, &r.pointing, &r.peak_cross_polar_db})
            *f = missing(reason);
    };
    if (r.content == PatternContent::NoValue) {
        all_missing(no_value);
        return r;
    }
    if (r.content == PatternContent::NoField) {
        all_missing(no_field);
        return r;
    }

    std::vector<Sample> s = sorted_rows(x, db, true);
    const auto gap = std::find_if(s.begin(), s.end(), [](Sample a) { return !std::isfinite(a.y); });
    s.erase(gap, s.end());
    r.pointing = pointing(x, db);
    r.peak_cross_polar_db = missing(no_cross);
    if (s.empty() || s.front().x != 0.0) {
        for (ReadOff *f : {&r.peak_db, &r.half_power_beamwidth, &r.beamwidth_10db, &r.first_null,
                           &r.first_sidelobe_db, &r.first_sidelobe_at, &r.peak_sidelobe_db,
                           &r.peak_sidelobe_at, &r.peak_cross_polar_db})
            *f = missing(no_axis);
        return r;
    }
    const double peak = s.front().y;
    r.peak_db = given(peak);
    const std::optional<double> hp = width_at(s, half_power_db);
    r.half_power_beamwidth = hp ? given(*hp) : missing(short_of_3db);
    const std::optional<double> w10 = width_at(s, beamwidth_10_db);
    r.beamwidth_10db = w10 ? given(*w10) : missing(short_of_10db);

    for (ReadOff *f : {&r.first_null, &r.first_sidelobe_db, &r.first_sidelobe_at,
                       &r.peak_sidelobe_db, &r.peak_sidelobe_at})
        *f = missing(short_of_null);
    const auto null = extremum(s, 1, -1);
    if (!null) return r;
    const auto [ni, nj] = *null;
    r.first_null = given(ni == nj ? null_position(s, ni) : (s[ni].x + s[nj].x) / 2.0);

    for (ReadOff *f :
         {&r.first_sidelobe_db, &r.first_sidelobe_at, &r.peak_sidelobe_db, &r.peak_sidelobe_at})
        *f = missing(short_of_lobe);
    const auto lobe = extremum(s, nj + 1, +1);
    if (!lobe) return r;
    const Sample first = lobe_peak(s, lobe->first, lobe->second);
    r.first_sidelobe_at = given(first.x);
    r.first_sidelobe_db = given(first.y - peak);

    // Every later lobe; the highest is the peak sidelobe.
    Sample highest = first;
    for (auto next = extremum(s, lobe->second + 1, +1); next;
         next = extremum(s, next->second + 1, +1)) {
        const Sample p = lobe_peak(s, next->first, next->second);
        if (p.y > highest.y) highest = p;
    }
    r.peak_sidelobe_at = given(highest.x);
    r.peak_sidelobe_db = given(highest.y - peak);
    return r;
}

} // namespace

PatternReadOffs pattern_read_offs(std::span<const double> x, std::span<const double> db,
                                  std::span<const double> cross_db, double floor_db) {
    PatternReadOffs r = pattern_read_offs(x, db);
    if (!r.peak_db.value) return r;
    std::optional<double> top;
    bool any = false;
    for (std::size_t i = 0; i < x.size() && i < cross_db.size(); ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(cross_db[i])) continue;
        any = true;
        if (cross_db[i] > floor_db && (!top || cross_db[i] > *top)) top = cross_db[i];
    }
    r.peak_cross_polar_db = top   ? given(*top - *r.peak_db.value)
                            : any ? missing(zero_cross)
                                  : missing(no_cross);
    round_read_offs(r);
    return r;
}

} // namespace ringfocus
