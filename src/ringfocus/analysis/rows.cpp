/*
 * Builds the design's tables row by row and hands each row to a caller's sink: the machining table
 * from the solved profile, the U-space and angle patterns from the aperture integrals, and loss
 * sweeps from feed evaluations. Each table has one template loop over any abscissa source with
 * at(i). That source is either a Series, counted by rows_of, or a Values view of a caller's array,
 * counted by its size. Only the U-space table carries state across calls, through the caller's
 * reference_max. angle_pattern_header supplies the wavelength and directivity the angle rows then
 * use.
 */
#include "ringfocus/analysis/rows.hpp"

#include <cmath>
#include <iomanip>
#include <limits>
#include <sstream>
#include <vector>

#include "ringfocus/analysis/pattern.hpp"
#include "ringfocus/common/error.hpp"
#include "ringfocus/common/units.hpp"

namespace ringfocus {
namespace {

// Abscissas given one by one, read as a Series is: each table's loop is written once, over
// either kind of abscissas.
struct Values {
    // A view only: it lives just for the one call that builds it, and every loop keeps i below
    // values.size().
    std::span<const float> values;
    [[nodiscard]] float at(std::int32_t i) const { return values[static_cast<std::size_t>(i)]; }
};

// A series' rows, counted by the table's rule; a series of more than max_rows rows is refused.
std::int32_t rows_of(const Series &series, RowRule rule, const char *field) {
    // A count of zero passes through here and gives an empty table, unlike table_rows in
    // requests.cpp, which refuses it.
    const std::optional<std::int32_t> count =
        row_count(series.start, series.stop, series.step, rule);
    if (!count)
        throw InputError(field, "makes more than " + std::to_string(max_rows) +
                                    " rows; choose a larger step");
    return *count;
}

} // namespace

void machining_rows(const SolvedDesign &solved, const Series &diameters,
                    const RowSink<MachiningRow> &sink) {
    const std::int32_t count = rows_of(diameters, RowRule::Machining, "diameters");
    const SubreflectorProfile &profile = solved.profile;
    // A curvature at or below flat in magnitude gives a radius of plus or minus limit. For
    // example, kappa 0.002 gives a radius of 500, and kappa -0.00005 gives -10000.
    constexpr float flat = 0.0001F;
    constexpr float limit = 10000.0F;
    for (std::int32_t i = 0; i < count; ++i) {
        MachiningRow row;
        row.diameter = diameters.at(i);
        // The profile is evaluated at the radius, half the tabulated diameter.
        const float u = row.diameter / 2.0F;
        row.depth = profile.spline.eval(u).s - profile.lowest;
        // Curvature from the double-precision twin of the profile.
        const double kappa = profile.twin.eval(static_cast<double>(u)).k;
        if (std::fabs(kappa) > static_cast<double>(flat)) {
            row.radius_of_curvature = static_cast<float>(1.0 / kappa);
        } else {
            // A kappa of exactly zero takes the positive side, +10000.
            row.radius_of_curvature = kappa < 0.0 ? -limit : limit;
        }
        sink(row);
    }
}

namespace {

// The reference maximum covers every table since the last feed evaluation, this one
// included, so all values are computed before the first row is given; they are kept in a
// vector of the table's length.
template <class Abscissas>
void u_space_rows_over(const FeedEvaluation &feed, const SolvedDesign &solved, const Abscissas &u,
                       std::int32_t count, float &reference_max, const RowSink<PatternRow> &sink) {
    const PatternRadii radii = pattern_radii(solved.aperture);
    // A negative count makes an empty vector, and both loops then run zero times.
    std::vector<float> values(static_cast<std::size_t>(count > 0 ? count : 0));
    for (std::int32_t i = 0; i < count; ++i) {
        // The pattern is read on |u|, so u and -u give the same value.
        const float magnitude_u = std::fabs(u.at(i));
        const float value = pattern_integral(radii, feed.amplitude, pi * magnitude_u);
        values[static_cast<std::size_t>(i)] = value;
        // reference_max only grows, so starting it at -5000 lets the first magnitude replace it.
        // The second loop runs after every value is in, so each row is relative to the largest
        // magnitude of this table and of earlier ones.
        if (std::fabs(value) > reference_max) reference_max = std::fabs(value);
    }
    for (std::int32_t i = 0; i < count; ++i) {
        // If every magnitude so far is zero, the reference is 0 and the ratio is NaN. NaN fails
        // the test below, so the row shows -240.
        const float ratio = std::fabs(values[static_cast<std::size_t>(i)] / reference_max);
        float db = -240.0F;
        // For example, a ratio of 0.5 gives about -6.02 dB, and a ratio of 1e-13 keeps -240.
        if (ratio > 1.0e-12F) db = 20.0F * std::log10(ratio);
        sink(PatternRow{u.at(i), db});
    }
}

} // namespace

void u_space_rows(const FeedEvaluation &feed, const SolvedDesign &solved, const Series &u,
                  float &reference_max, const RowSink<PatternRow> &sink) {
    u_space_rows_over(feed, solved, u, rows_of(u, RowRule::Table, "u"), reference_max, sink);
}

void u_space_rows(const FeedEvaluation &feed, const SolvedDesign &solved, std::span<const float> u,
                  float &reference_max, const RowSink<PatternRow> &sink) {
    u_space_rows_over(feed, solved, Values{u}, static_cast<std::int32_t>(u.size()), reference_max,
                      sink);
}

AnglePatternHeader angle_pattern_header(const SolvedDesign &solved, const FeedEvaluation &feed,
                                        float frequency_ghz, LengthUnit unit) {
    AnglePatternHeader header;
    header.wavelength = wavelength(frequency_ghz, unit);
    header.directivity =
        directivity(solved.design.D, header.wavelength, feed.spillover, feed.taper);
    return header;
}

namespace {

// A figure of wavelengths as a user reads it: three significant digits.
std::string wavelengths_text(double n) {
    std::ostringstream out;
    // The default float format with precision 3 gives three significant digits: 12.345 prints as
    // 12.3, and 1e6 as 1e+06.
    out << std::setprecision(3) << n;
    return out.str();
}

} // namespace

std::vector<std::string> frequency_warnings(const SolvedDesign &solved, float frequency_ghz,
                                            LengthUnit unit) {
    // The negated test refuses NaN, zero and negative frequencies; isfinite refuses infinity.
    if (!(frequency_ghz > 0.0F && std::isfinite(frequency_ghz)))
        throw InputError("frequency_ghz", "must be a positive number");
    const double lambda = static_cast<double>(wavelength(frequency_ghz, unit));
    const double main = static_cast<double>(solved.design.D) / lambda;
    const double sub = static_cast<double>(solved.design.Ds) / lambda;
    // Negated so that a NaN diameter in wavelengths is refused too; only this bound throws, while
    // the two below only warn.
    if (!(main <= max_main_wavelengths))
        throw InputError("frequency_ghz", "makes the main reflector " + wavelengths_text(main) +
                                              " wavelengths across, more than " +
                                              wavelengths_text(max_main_wavelengths) +
                                              ": the frequency is in GHz (12 for 12 GHz)");
    std::vector<std::string> out;
    // Both warnings can be returned, the main reflector's first.
    if (main < min_main_wavelengths)
        out.push_back("the main reflector is " + wavelengths_text(main) +
                      " wavelengths across, under " + wavelengths_text(min_main_wavelengths) +
                      ": neither optics model holds there");
    if (sub < min_sub_wavelengths)
        out.push_back("the subreflector is " + wavelengths_text(sub) +
                      " wavelengths across, under " + wavelengths_text(min_sub_wavelengths) +
                      ": neither optics model holds there");
    return out;
}

namespace {

// Rows beyond the forward half-space are left out (keep_place false, counted) or given NaN.
template <class Abscissas>
std::int32_t angle_pattern_rows_over(const SolvedDesign &solved, const FeedEvaluation &feed,
                                     const AnglePatternHeader &header, const Abscissas &angles,
                                     std::int32_t count, bool normalized, bool keep_place,
                                     const RowSink<PatternRow> &sink) {
    const PatternRadii radii = pattern_radii(solved.aperture);
    // The on-axis integral is computed once per table. Each row multiplies by its reciprocal, so
    // every gain is in dB relative to the axis.
    const float on_axis = on_axis_integral(radii, feed.amplitude);
    const float reciprocal = 1.0F / on_axis;
    const float D = solved.design.D;
    std::int32_t left_out = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const float angle = angles.at(i);
        // Every backward angle is counted. With keep_place it also yields a NaN row, so a caller's
        // array keeps one row per abscissa.
        if (std::fabs(angle) > forward_half_space_deg) {
            ++left_out;
            if (keep_place) sink(PatternRow{angle, std::numeric_limits<float>::quiet_NaN()});
            continue;
        }
        // The angle's magnitude is converted to radians, so v = pi D sin|theta| / wavelength is
        // symmetric about the axis.
        const float s = std::sin(std::fabs(degree * angle));
        const float v = ((D * pi) * s) / header.wavelength;
        float gain =
            20.0F * std::log10(std::fabs(pattern_integral(radii, feed.amplitude, v) * reciprocal));
        // Adding the directivity in dB turns the level relative to the axis into an absolute gain.
        if (!normalized) gain = header.directivity + gain;
        sink(PatternRow{angle, gain});
    }
    return left_out;
}

} // namespace

std::int32_t angle_pattern_rows(const SolvedDesign &solved, const FeedEvaluation &feed,
                                const AnglePatternHeader &header, const Series &angles,
                                bool normalized, const RowSink<PatternRow> &sink) {
    // The Series form drops backward angles, and the span form keeps their places with NaN.
    return angle_pattern_rows_over(solved, feed, header, angles,
                                   rows_of(angles, RowRule::Table, "angles"), normalized, false,
                                   sink);
}

std::int32_t angle_pattern_rows(const SolvedDesign &solved, const FeedEvaluation &feed,
                                const AnglePatternHeader &header, std::span<const float> angles,
                                bool normalized, const RowSink<PatternRow> &sink) {
    return angle_pattern_rows_over(solved, feed, header, Values{angles},
                                   static_cast<std::int32_t>(angles.size()), normalized, true,
                                   sink);
}

namespace {

template <class Abscissas>
void sweep_rows_over(const SolvedDesign &solved, SweepMode mode, float fixed,
                     const Abscissas &values, std::int32_t count, const RowSink<SweepRow> &sink) {
    const bool vary_beamwidth = mode == SweepMode::Beamwidth;
    for (std::int32_t i = 0; i < count; ++i) {
        const float v = values.at(i);
        // mode decides which of v and fixed is the beamwidth. For example, in Beamwidth mode with
        // fixed -10 and v 30, the beamwidth is 30 and the level is -10.
        const float beamwidth = vary_beamwidth ? v : fixed;
        const float level = vary_beamwidth ? fixed : v;
        // Each row is a fresh feed evaluation, so a zero beamwidth yields whatever non-finite
        // losses evaluate_feed returns, since nothing here refuses it.
        const FeedEvaluation feed = evaluate_feed(solved, beamwidth, level);
        const float total = feed.spillover + feed.taper;
        sink(SweepRow{beamwidth, level, feed.spillover, feed.taper, total});
    }
}

} // namespace

void sweep_rows(const SolvedDesign &solved, SweepMode mode, float fixed, const Series &values,
                const RowSink<SweepRow> &sink) {
    // A series over max_rows is refused with the field "values".
    sweep_rows_over(solved, mode, fixed, values, rows_of(values, RowRule::Table, "values"), sink);
}

void sweep_rows(const SolvedDesign &solved, SweepMode mode, float fixed,
                std::span<const float> values, const RowSink<SweepRow> &sink) {
    sweep_rows_over(solved, mode, fixed, Values{values}, static_cast<std::int32_t>(values.size()),
                    sink);
}

} // namespace ringfocus
