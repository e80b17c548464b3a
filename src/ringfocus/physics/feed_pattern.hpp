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
#include <cstddef>
#include <istream>
#include <string>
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

// The largest measured table read, in bytes and in rows. A table at every hundredth of a
// degree from 0 to 180 degrees has 18,001 rows of about 30 bytes: 1 MiB and 20,000 rows
// hold that with room, and bound the memory and time of reading any file named as a table
// (a device that never ends, such as /dev/zero, is refused after its first MiB).
inline constexpr std::size_t max_feed_table_bytes = std::size_t{1} << 20;
inline constexpr std::size_t max_feed_table_rows = 20000;

// Reads a measured table from text: one row per line of three or four numbers separated by
// blanks, tabs or commas; empty lines and lines starting with '#' are skipped. Throws
// InputError("feed_pattern") naming the line when a line does not read, for more than
// max_feed_table_rows rows, and when the table is not a valid pattern (see
// FeedPattern::measured).
std::vector<FeedTableRow> parse_feed_table(std::string_view text);

// Reads a measured table from a stream, at most max_feed_table_bytes of it: a longer stream
// is refused (InputError("feed_pattern")) without reading on. The one reader of a table file
// for every face.
std::vector<FeedTableRow> read_feed_table(std::istream &in);
// The same from the file at `path`; a file that cannot be opened or read is refused.
std::vector<FeedTableRow> read_feed_table_file(const std::string &path);

class FeedPattern {
  public:
    // The balanced cos^q(theta/2) pattern. Throws InputError("beamwidth") for a q that is
    // not a finite number at least 0 (the beamwidth and level give no such pattern).
    static FeedPattern cosine_power(double q);
    // A measured pattern: at least two rows, the first at 0 degrees, angles strictly
    // ascending up to at most 180, every value finite. Throws InputError("feed_pattern")
    // otherwise.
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
