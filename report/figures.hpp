// Figures read off a tabulated radiation pattern: the half-power beamwidth, the first
// null, the first sidelobe and the peak sidelobe (the highest of all lobes beyond the
// first null, which need not be the first one).
//
// The patterns of the program are symmetric (U and -U, theta and -theta give the same
// value), so a table is read on |x|. The beam peak is the value on the axis (x = 0);
// a figure is given only where the table covers it: the axis, then the half-power
// point, the first null (first local minimum), the first sidelobe (first local maximum
// after it) and the peak sidelobe (the highest local maximum after it). A row without a value (NaN,
// an infinity, asterisks) ends what can be read.
#pragma once

#include <optional>
#include <span>

namespace ringfocus::report {

struct PatternFigures {
    std::optional<double> peak_db;          // value on the axis
    std::optional<double> half_power_width; // full width between the half-power points
    std::optional<double> first_null;       // abscissa of the first null
    std::optional<double> sidelobe_at;      // abscissa of the first sidelobe's peak
    std::optional<double> sidelobe_db;      // its level relative to the beam peak
    std::optional<double> peak_sidelobe_at; // abscissa of the highest sidelobe's peak
    std::optional<double> peak_sidelobe_db; // its level relative to the beam peak
};

// x and db have the same length; a NaN in db is a row without a value. Between rows
// the curve is interpolated: the half-power point by a parabola in dB through three
// neighbouring rows, the null by a V in linear amplitude (a simple zero), the sidelobe
// peak by a parabola in dB.
PatternFigures pattern_figures(std::span<const double> x, std::span<const double> db);

// What the table holds besides numbers.
enum class PatternContent {
    Values,  // at least one value above the floor
    NoValue, // no row has a finite value (NaN, infinities, asterisks)
    NoField, // every finite value is the program's floor for a zero magnitude
};
PatternContent pattern_content(std::span<const double> db);

// The level the program prints for a magnitude of zero (or below 1e-12 of the reference).
inline constexpr double zero_field_db = -240.0;

// Ten log of two: the half-power point lies this many dB below the peak.
inline constexpr double half_power_db = 3.0102999566398120;

} // namespace ringfocus::report
