// The tables of a solved design, row by row: the machining table, U-space and angle
// patterns, and loss sweeps. Each row is handed to a sink as soon as it is known, so a
// table of max_rows rows needs no more memory than its computation does. The values are
// the single-precision values the listing prints.
//
// A table over a Series has the rows its series makes by the table's rule (row_count in
// analysis/series.hpp: RowRule::Machining for the machining table, RowRule::Table for the
// others): a series of no rows gives none, and one of more than max_rows rows is refused
// with InputError naming "diameters", "u", "angles" or "values".
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ringfocus/analysis/feed.hpp"
#include "ringfocus/analysis/series.hpp"
#include "ringfocus/analysis/solve.hpp"
#include "ringfocus/common/units.hpp"

namespace ringfocus {

template <class Row> using RowSink = std::function<void(const Row &)>;

// Subreflector depth below its lowest point and radius of curvature against diameter.
// A curvature of magnitude 0.0001 or less gives a radius of +-10000.
struct MachiningRow {
    float diameter = 0;
    float depth = 0;
    float radius_of_curvature = 0;
};
void machining_rows(const SolvedDesign &solved, const Series &diameters,
                    const RowSink<MachiningRow> &sink);

// One row of a pattern: U = sin(theta) D / wavelength, or the angle in degrees; and the
// amplitude in dB.
struct PatternRow {
    float abscissa = 0;
    float amplitude_db = 0;
};

// U-space rows, relative to the largest magnitude met since the feed evaluation:
// `reference_max` carries it from table to table (start it at -5000 after a feed
// evaluation). Every value of the table is computed, and the reference updated, before
// the first row goes to the sink. A magnitude ratio of 1e-12 or less is shown as -240 dB.
void u_space_rows(const FeedEvaluation &feed, const SolvedDesign &solved, const Series &u,
                  float &reference_max, const RowSink<PatternRow> &sink);

// Wavelength in the design's length unit, and the directivity in dB without diffraction
// loss, of the main diameter at a frequency in GHz.
struct AnglePatternHeader {
    float wavelength = 0;
    float directivity = 0;
};
AnglePatternHeader angle_pattern_header(const SolvedDesign &solved, const FeedEvaluation &feed,
                                        float frequency_ghz, LengthUnit unit);

// The aperture radiates into the forward half-space only: an angle more than 90 degrees
// from the axis has no value of the angle pattern. What every face says when it leaves
// such angles out:
inline constexpr std::string_view backward_angles_left_out =
    "Angles beyond 90 degrees left out: the aperture pattern covers the forward half-space only";
inline constexpr float forward_half_space_deg = 90.0F;

// Where a frequency (GHz) makes sense for a design whose lengths are in `unit`: positive and
// finite (else InputError("frequency_ghz", ...)); the main
// diameter in wavelengths at most max_main_wavelengths (beyond, the frequency was almost
// surely typed in hertz), else an InputError("frequency_ghz", ...) naming the figure. The
// texts returned warn of a main reflector under min_main_wavelengths or a subreflector
// under min_sub_wavelengths across, where neither the geometric nor the physical optics
// of this program holds.
inline constexpr double max_main_wavelengths = 1e6;
inline constexpr double min_main_wavelengths = 10;
inline constexpr double min_sub_wavelengths = 2;
std::vector<std::string> frequency_warnings(const SolvedDesign &solved, float frequency_ghz,
                                            LengthUnit unit);

// Angle-pattern rows, normalised to the axis, or with the directivity added. Angles beyond
// forward_half_space_deg either side of the axis give no row; the number of them is returned.
std::int32_t angle_pattern_rows(const SolvedDesign &solved, const FeedEvaluation &feed,
                                const AnglePatternHeader &header, const Series &angles,
                                bool normalized, const RowSink<PatternRow> &sink);

// A loss sweep varies the beamwidth at a fixed level, or the level at a fixed beamwidth.
enum class SweepMode { Beamwidth = 1, Level = 2 };
struct SweepRow {
    float beamwidth = 0;
    float level = 0;
    float spillover = 0;
    float taper = 0;
    float total = 0; // spillover + taper
};
// A beamwidth of 0 is not refused here: its row holds the non-finite losses it produces.
void sweep_rows(const SolvedDesign &solved, SweepMode mode, float fixed, const Series &values,
                const RowSink<SweepRow> &sink);

// The same tables over abscissas given one by one, for callers that hold them in an array
// (any values, in any order): row i's abscissa is values[i], and the table has
// values.size() rows. An angle-pattern row beyond forward_half_space_deg keeps its place,
// its amplitude NaN; the number of them is returned.
void u_space_rows(const FeedEvaluation &feed, const SolvedDesign &solved, std::span<const float> u,
                  float &reference_max, const RowSink<PatternRow> &sink);
std::int32_t angle_pattern_rows(const SolvedDesign &solved, const FeedEvaluation &feed,
                                const AnglePatternHeader &header, std::span<const float> angles,
                                bool normalized, const RowSink<PatternRow> &sink);
void sweep_rows(const SolvedDesign &solved, SweepMode mode, float fixed,
                std::span<const float> values, const RowSink<SweepRow> &sink);

} // namespace ringfocus
