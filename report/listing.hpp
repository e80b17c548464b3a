// The listing file of a run, read back into plain values.
//
// The listing's layout is fixed: every report is a known sequence of records, each a
// literal text followed by fixed-width numeric fields, as records/schema.hpp defines
// them for the program that writes them. The reader accepts exactly that
// sequence and nothing else: a line that fits no report at its place, a report cut off
// in the middle is an error that names the line. A listing may end wherever a run can
// stop (at any question of the dialogue), so the last design may lack its later reports.
// A last line without its line end is what a write stopped part way leaves (a full disk,
// a file size limit): that line is left out, the listing is read up to it and marked as
// cut short, so that whoever draws it can say that its last table may lack rows.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ringfocus::report {

// One fixed-width numeric field: its text without the leading blanks, and its value.
// Asterisks (a value too wide for the field), NaN and the infinities have no value.
struct Number {
    std::string text;
    std::optional<float> value;
};

// The listing banner: the inputs of a design.
struct Banner {
    Number focal_length;   // F
    Number sub_diameter;   // Ds
    Number main_diameter;  // D
    Number half_angle_deg; // feed half subtended angle of the f/D answer, degrees
};

enum class RootWarning { None, NotBracketed, NotConverged };

// The dimension report, in its order.
struct Dimensions {
    Number axis_offset;    // d
    Number fd;             // effective f/D
    Number vertex_to_feed; // main vertex to feed
    Number feed_to_sub;    // feed to subreflector
    Number main_depth;     // main reflector depth
    Number vertex_to_top;  // main vertex to the subreflector's top
    Number axis_tilt_deg;  // axis tilt, degrees
    Number ellipse_2c;     // interfocal distance of the subreflector's conic
    Number eccentricity;
};

struct MachiningRow {
    Number diameter, depth, radius_of_curvature;
};
struct MachiningTable {
    std::size_t line = 0; // of its title
    std::vector<MachiningRow> rows;
};

// A row of a pattern: the abscissa (U, or the angle in degrees) and the value in dB.
struct PatternRow {
    Number abscissa, db;
};

// U-space table: dB relative to the largest magnitude of the U-space tables of the
// same feed evaluation, against U = sin(theta) D / wavelength.
struct USpaceTable {
    std::size_t line = 0; // of its heading
    std::vector<PatternRow> rows;
};

// Angle pattern with its directivity block.
struct AnglePattern {
    std::size_t line = 0; // of the directivity block
    Number main_diameter;
    std::string unit; // the three-character unit label: " in", " ft", " mm" or " m "
    Number frequency_ghz;
    Number directivity_db;
    bool has_table = true; // false when the listing ends between the block and the table
    bool absolute = false; // the directivity is added (the table is not normalised)
    std::vector<PatternRow> rows;
};

struct FeedEvaluation {
    std::size_t line = 0;           // of the feed line
    Number beamwidth_deg, level_db; // as typed
    Number spillover_db, taper_db;
    std::vector<USpaceTable> u_space;
    std::vector<AnglePattern> angle_patterns;
};

enum class SweepMode { Beamwidth = 1, Level = 2 };

struct SweepRow {
    Number swept, spillover_db, taper_db, total_db;
};
struct LossSweep {
    std::size_t line = 0; // of its first heading line
    SweepMode mode = SweepMode::Beamwidth;
    Number fixed; // the level (beamwidth sweep) or the beamwidth (level sweep)
    std::vector<SweepRow> rows;
};

// A row of a design search's tables: lengths in the design's unit, the full subtended
// feed angle in degrees, the losses in dB.
struct SearchRow {
    Number sub_diameter, focal_length, feed_angle_deg, spillover_db, taper_db, efficiency_db;
};

// The records a design search writes after the chosen design's reports.
struct DesignSearch {
    std::size_t line = 0; // of the counts
    Number evaluations, rejected;
    // The tables are absent when no buildable design was found.
    bool found = false;
    std::vector<SearchRow> tradeoff; // best efficiency for each subreflector diameter
    SearchRow chosen;
    std::vector<SearchRow> feed_angle_sweep; // at the chosen Ds and F, ascending angle
};

// A plane of a physical-optics pattern: gains in dBi against the angle in degrees, with
// the geometric-optics gain of the same design and feed beside them.
struct PoRow {
    Number angle_deg, co_dbi, cross_dbi, go_dbi;
};
struct PoPlane {
    std::size_t line = 0; // of its title
    Number phi_deg;
    std::vector<PoRow> rows;
};

// The antenna noise temperature against elevation: the model (zenith opacity in nepers,
// ground and receiver temperatures in K, loss in dB) and one row per elevation (elevation,
// antenna temperature, sky, ground through the main and the subreflector's spillover, main
// beam, system temperature, all K, and G/T in dB/K).
struct NoiseListing {
    std::size_t line = 0; // of its heading
    Number zenith_opacity, ground_k, receiver_k, loss_db;
    std::vector<std::array<Number, 8>> rows;
};

// The planes against a sidelobe envelope: its name, PASS or FAIL, the diameter in
// wavelengths it is drawn for, the smallest margin (dB) with its angle and plane (deg), the
// share of peaks below, and the peaks above (plane, angle, level, envelope).
struct MaskListing {
    std::size_t line = 0; // of its title
    std::string name, verdict;
    Number diameter_in_wavelengths, margin_db, margin_deg, margin_phi_deg, fraction_below, above;
    std::vector<std::array<Number, 4>> violations;
};

// A physical-optics analysis of the design: directivity and gain (dBi), the efficiency
// breakdown (dB; the first five add up to the aperture efficiency), the geometric-optics
// figures of the same design and feed, and the pattern planes.
struct PoAnalysis {
    std::size_t line = 0; // of its title
    Number directivity_dbi, gain_dbi;
    Number spillover_sub_db, spillover_main_db, taper_db, cross_polar_db, diffraction_db,
        aperture_db;
    Number go_spillover_db, go_taper_db, go_directivity_dbi;
    std::vector<PoPlane> planes;
    std::optional<NoiseListing> noise;
    std::optional<MaskListing> mask;
};

struct DesignListing {
    std::size_t line = 0; // of the banner's title
    Banner banner;
    RootWarning warning = RootWarning::None;
    Dimensions dimensions;
    // The warning after the dimension report: the main reflector's rim lies at or beyond
    // the paraboloid's focal plane, so the dimensions describe no buildable antenna.
    bool rim_beyond_focal_plane = false;
    std::optional<MachiningTable> machining;
    bool aperture = false; // the aperture heading is there (the run went on past the exports)
    std::vector<FeedEvaluation> feeds;
    std::optional<LossSweep> sweep;
    std::optional<DesignSearch> search;
    std::optional<PoAnalysis> po;
};

struct Listing {
    std::vector<DesignListing> designs;
    // The number of the last line when it has no line end (and is left out): the run's
    // write stopped part way and the report or table the listing ends in is incomplete.
    std::optional<std::size_t> cut_short_at;
    // The line of the listing's last record when that record is a table row. A listing
    // has no closing record, so a run that stopped at the question after a table and a
    // run whose writing stopped between two rows (the program writes whole lines) leave
    // the same listing: its last table cannot be vouched for as complete.
    std::optional<std::size_t> ends_in_rows_at;
    // The table rows held (the rows of designs read without their rows are not).
    std::size_t rows_kept = 0;
};

// What a reader keeps. A design whose rows are not kept is read and checked as strictly,
// and keeps everything but the rows of its tables (their number of tables stays): so a
// reader that keeps the rows of the designs a page draws in full holds the rest of the
// listing in a few hundred bytes a design, whatever the length of its tables.
struct ReadOptions {
    // Whether the rows of design n (numbered from 1) are kept; all when empty.
    std::function<bool(std::size_t)> keeps_rows_of;
};

// A listing that does not follow the layout. line() is 1-based; a listing that ends
// too early names the line after its last one.
class ParseError : public std::runtime_error {
  public:
    ParseError(std::size_t line, const std::string &message);
    [[nodiscard]] std::size_t line() const { return line_; }

  private:
    std::size_t line_;
};

// No record of the listing is longer than this; a longer line is refused as soon as it
// is seen (with its CR LF line end it may be two characters longer).
inline constexpr std::size_t max_line_length = 256;

// Lines end with CR LF as the program writes them (a plain LF is accepted too).
Listing parse_listing(std::string_view text);

// The same, reading the stream line by line: the reader holds a line or two of it at a
// time and stops at the first line that does not fit.
Listing parse_listing(std::istream &stream, const ReadOptions &options = {});

// Reads and parses a file (any file that can be read as a stream: a device or a pipe
// too); throws ParseError, or std::runtime_error when the file
// cannot be read.
Listing read_listing(const std::filesystem::path &path, const ReadOptions &options = {});

// The field reader, public for its tests: a field of exactly `width` characters in the
// form Fw.d with `decimals` digits after the point, flush right. std::nullopt when the
// text is not such a field.
std::optional<Number> parse_fixed(std::string_view field, std::size_t width, std::size_t decimals);

} // namespace ringfocus::report
