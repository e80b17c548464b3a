// The feed of the physical-optics analysis: a point source on the antenna axis, linearly
// polarised along x, with the far field
//     E = (A(theta) cos(phi) theta^ - B(theta) sin(phi) phi^) e^{-jkr} / r
// about its own axis (theta from the feed's axis). A and B are the E- and H-plane
// patterns: both cos^q(theta/2) for the program's feed model (a balanced feed), or a
// measured table.
//
// A measured table has rows of angle (degrees from the feed's axis, ascending, from 0),
// E-plane and H-plane amplitude (dB) and optionally phase (degrees, common to both planes).
// Between rows amplitude in dB and phase are interpolated linearly; beyond the last row the
// feed radiates nothing.
#pragma once

#include <complex>
#include <string_view>
#include <vector>

namespace ringfocus::physics {

using Complex = std::complex<double>;

struct FeedTableRow {
    double angle_deg = 0;
    double e_plane_db = 0;
    double h_plane_db = 0;
    double phase_deg = 0;
};

// Reads a measured table from text: one row per line of three or four numbers separated by
// blanks, tabs or commas; empty lines and lines starting with '#' are skipped. Throws
// std::invalid_argument naming the line when a line does not read, and when the table is
// not a valid pattern (see FeedPattern::measured).
std::vector<FeedTableRow> parse_feed_table(std::string_view text);

class FeedPattern {
  public:
    // The balanced cos^q(theta/2) pattern. Throws std::invalid_argument for a q that is not
    // a finite number at least 0.
    static FeedPattern cosine_power(double q);
    // A measured pattern: at least two rows, the first at 0 degrees, angles strictly
    // ascending up to at most 180, every value finite. Throws std::invalid_argument otherwise.
    static FeedPattern measured(std::vector<FeedTableRow> rows);

    struct Planes {
        Complex e_plane; // A(theta)
        Complex h_plane; // B(theta)
    };
    // The two plane patterns at the angle theta (radians, 0 to pi) from the feed's axis.
    [[nodiscard]] Planes at(double theta) const;

    [[nodiscard]] bool is_measured() const { return !rows_.empty(); }

  private:
    double q_ = 0;
    std::vector<FeedTableRow> rows_;
};

// The feed placed on the antenna axis at height z, radiating toward +z (direction +1) or
// toward -z (direction -1, as a paraboloid's focus feed). Its polarisation stays x.
struct Feed {
    FeedPattern pattern;
    double z = 0;
    int direction = 1;
};

} // namespace ringfocus::physics
