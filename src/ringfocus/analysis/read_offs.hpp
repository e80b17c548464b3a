// Read-offs: the figures an engineer reads off a tabulated radiation pattern. The
// half-power and -10 dB beamwidths, the first null, the first sidelobe and the peak
// sidelobe (the highest of all lobes beyond the first null, which need not be the first),
// the pointing angle, and from a cross-polar table beside it the peak cross-polar level.
// Every face (command line, Python, report) takes them from here.
//
// The patterns of the program are rotationally symmetric (x and -x give the same value),
// so a table is read on |x|; only the pointing angle is read on the signed abscissa. The
// beam peak is the value on the axis (x = 0) and every level is relative to it. A figure
// is given only where the table covers it, in order: the axis, the beamwidths, the first
// null (first local minimum), the first sidelobe (first local maximum after it), the peak
// sidelobe (the highest local maximum after it). A row without a value (NaN, an infinity)
// ends what can be read. A figure the table does not cover has no value and a reason.
//
// Between rows (method of each figure):
// - a beamwidth: where a parabola in dB through the two bracketing rows and the row before
//   them (the mirror image of the first row off the axis) meets the level, if it does
//   between the bracketing rows, else linear in dB between them; the full width is twice
//   that abscissa;
// - the first null: the zero of a V in linear amplitude through the lowest row and its
//   neighbours (a simple zero: the side without the zero shows the full slope), kept
//   between the neighbours; a run of equal lowest rows gives its middle;
// - a sidelobe and the pointing angle: the vertex of the parabola in dB through the
//   highest row and its neighbours, kept between them; a run of equal rows gives its
//   middle;
// - the peak cross-polar level: the highest cross-polar row, without interpolation.
// Each figure therefore lies between the rows that bracket it.
//
// Precision: every read-off is rounded once, an abscissa to abscissa_decimals and a level to
// level_decimals_db decimals (finer than any table's interpolation error), to the double
// nearest that decimal, so that every face writes the same short digits.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace ringfocus {

// One read-off: a value, or no value and the reason the table does not give one.
struct ReadOff {
    std::optional<double> value;
    std::string_view reason; // empty when there is a value
};

// What a pattern table holds besides numbers.
enum class PatternContent {
    Values,  // at least one value above the floor
    NoValue, // no row has a finite value (NaN, infinities)
    NoField, // every finite value is the program's floor for a zero magnitude
};

// Abscissae in the table's own unit (degrees or U), levels in dB.
struct PatternReadOffs {
    PatternContent content = PatternContent::NoValue;
    ReadOff peak_db;              // the value on the axis, in the table's own dB
    ReadOff half_power_beamwidth; // full width between the -3.01 dB points
    ReadOff beamwidth_10db;       // full width between the -10 dB points
    ReadOff first_null;           // abscissa of the first null
    ReadOff first_sidelobe_db;    // level of the first sidelobe's peak, relative to the axis
    ReadOff first_sidelobe_at;    // its abscissa
    ReadOff peak_sidelobe_db;     // level of the highest sidelobe, relative to the axis
    ReadOff peak_sidelobe_at;     // its abscissa
    ReadOff pointing;             // signed abscissa of the beam's maximum
    ReadOff peak_cross_polar_db;  // highest cross-polar level, relative to the co-polar axis
};

// x and db have the same length; a NaN in db is a row without a value.
[[nodiscard]] PatternReadOffs pattern_read_offs(std::span<const double> x,
                                                std::span<const double> db);
// The same, with the cross-polar levels of the same rows (same dB reference as db); a
// level at or below `floor_db` is a field of zero and no value.
[[nodiscard]] PatternReadOffs pattern_read_offs(std::span<const double> x,
                                                std::span<const double> db,
                                                std::span<const double> cross_db, double floor_db);

[[nodiscard]] PatternContent pattern_content(std::span<const double> db);

// The rounding of the read-offs (see above); the beam peak is a row's value and is kept.
inline constexpr int abscissa_decimals = 4;
inline constexpr int level_decimals_db = 3;

// The level the program prints for a magnitude of zero (or below 1e-12 of the reference).
inline constexpr double zero_field_db = -240.0;

// Ten log of two: the half-power point lies this many dB below the peak.
inline constexpr double half_power_db = 3.0102999566398120;
// The level of the wider beamwidth, in dB below the peak.
inline constexpr double beamwidth_10_db = 10.0;

} // namespace ringfocus
