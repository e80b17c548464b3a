// Feed patterns: the cosine-power model in closed form, measured tables by linear
// interpolation of dB and degrees.
#include "ringfocus/physics/feed_pattern.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "ringfocus/common/error.hpp"
#include "ringfocus/physics/constants.hpp"

namespace ringfocus::physics {
namespace {

// Field name that every InputError thrown in this file reports.
constexpr const char *field = "feed_pattern";

InputError line_error(std::size_t line, const std::string &what) {
    return InputError(field, "line " + std::to_string(line) + ": " + what);
}

// Reads the numbers of one line; false if anything but numbers and separators is there.
bool read_numbers(std::string_view line, std::vector<double> &values) {
    // Space, tab, comma and carriage return separate tokens, and each token must be consumed whole
    // by stod and be finite. So "10,-3.5" gives {10, -3.5}, "10dB" fails (used 2 of 4), and "inf"
    // parses but fails the finiteness test. A line of separators alone returns true with no
    // values.
    values.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == ',' || c == '\r') {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != ',' &&
               line[end] != '\r')
            ++end;
        const std::string token(line.substr(i, end - i));
        std::size_t used = 0;
        double value = 0;
        try {
            value = std::stod(token, &used);
        } catch (const std::exception &) {
            return false;
        }
        if (used != token.size() || !std::isfinite(value)) return false;
        values.push_back(value);
        i = end;
    }
    return true;
}

// Field amplitude from decibels at 20 dB per decade, e.g. -6 dB gives about 0.501.
double from_db(double db) {
    return std::pow(10.0, db / 20.0);
}

} // namespace

std::vector<FeedTableRow> parse_feed_table(std::string_view text) {
    std::vector<FeedTableRow> rows;
    std::vector<double> values;
    std::size_t line_number = 0;
    // line_number counts every text line, blank and comment lines included, so errors point at the
    // line in the text.
    while (!text.empty()) {
        ++line_number;
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // With no newline left, npos makes substr take the rest and empties text, so a trailing
        // newline adds no final empty line.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string_view::npos || line[first] == '#') continue;
        if (!read_numbers(line, values) || values.size() < 3 || values.size() > 4)
            throw line_error(line_number, "expected angle, E-plane dB, H-plane dB [, phase]");
        // Checked before the push, so exactly max_feed_table_rows rows are accepted.
        if (rows.size() == max_feed_table_rows)
            throw InputError(field,
                             "has more than " + std::to_string(max_feed_table_rows) + " rows");
        rows.push_back({values[0], values[1], values[2], values.size() == 4 ? values[3] : 0.0});
    }
    // Built only for its checks, which throw; the pattern itself is discarded.
    FeedPattern::measured(rows); // validates
    return rows;
}

std::vector<FeedTableRow> read_feed_table(std::istream &in) {
    // One byte beyond the limit is requested so that an oversized stream shows up as gcount above
    // the limit without reading it all. A short read at end of stream only sets failbit, so only
    // bad() is treated as an error.
    std::string text(max_feed_table_bytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) throw InputError(field, "cannot be read");
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > max_feed_table_bytes)
        throw InputError(field,
                         "is larger than " + std::to_string(max_feed_table_bytes) + " bytes");
    return parse_feed_table(text);
}

std::vector<FeedTableRow> read_feed_table_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw InputError(field, "cannot be opened");
    return read_feed_table(in);
}

FeedPattern FeedPattern::cosine_power(double q) {
    // The negated form also rejects NaN.
    if (!(q >= 0.0 && std::isfinite(q)))
        throw InputError("beamwidth", "and level give no feed pattern cos^q(theta/2) with a "
                                      "finite q at least 0");
    FeedPattern pattern;
    pattern.q_ = q;
    return pattern;
}

FeedPattern FeedPattern::measured(std::vector<FeedTableRow> rows) {
    if (rows.size() < 2) throw InputError(field, "has fewer than two rows");
    if (rows.front().angle_deg != 0.0) throw InputError(field, "must start at the angle 0");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const FeedTableRow &r = rows[i];
        if (!std::isfinite(r.angle_deg) || !std::isfinite(r.e_plane_db) ||
            !std::isfinite(r.h_plane_db) || !std::isfinite(r.phase_deg))
            throw line_error(i + 1, "not a finite number");
        if (i > 0 && !(r.angle_deg > rows[i - 1].angle_deg))
            throw line_error(i + 1, "angles must ascend");
        if (r.angle_deg > 180.0) throw line_error(i + 1, "angle beyond 180 degrees");
    }
    FeedPattern pattern;
    pattern.rows_ = std::move(rows);
    return pattern;
}

FeedPattern::Planes FeedPattern::at(double theta) const {
    if (rows_.empty()) {
        // The cosine-power model is real and equal in both planes, e.g. q = 2, theta = pi/2 gives
        // cos^2(pi/4) = 0.5.
        const double f = std::pow(std::cos(0.5 * theta), q_);
        return {f, f};
    }
    const double angle = theta / degree;
    if (angle > rows_.back().angle_deg) return {0.0, 0.0};
    const auto upper =
        std::upper_bound(rows_.begin(), rows_.end(), angle,
                         [](double a, const FeedTableRow &row) { return a < row.angle_deg; });
    // upper_bound finds the first row above angle, and the clamps keep lo and hi adjacent and
    // inside. With rows at 0, 10 and 20 degrees, angle 15 gives lo 10, hi 20, f 0.5. Angle 20
    // gives upper = end, so lo 10, hi 20, f 1. A negative angle gives f < 0, extrapolating the
    // first two rows.
    const auto i = static_cast<std::size_t>(std::max<std::ptrdiff_t>(upper - rows_.begin(), 1));
    const FeedTableRow &lo = rows_[std::min(i, rows_.size() - 1) - 1];
    const FeedTableRow &hi = rows_[std::min(i, rows_.size() - 1)];
    const double f = (angle - lo.angle_deg) / (hi.angle_deg - lo.angle_deg);
    const auto mix = [f](double a, double b) { return a + f * (b - a); };
    // Decibels and phase are interpolated linearly before conversion, and one common phasor turns
    // both planes.
    const Complex turn = std::polar(1.0, mix(lo.phase_deg, hi.phase_deg) * degree);
    return {from_db(mix(lo.e_plane_db, hi.e_plane_db)) * turn,
            from_db(mix(lo.h_plane_db, hi.h_plane_db)) * turn};
}

} // namespace ringfocus::physics
