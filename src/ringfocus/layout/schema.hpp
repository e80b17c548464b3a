// The listing file's records, each layout defined once: the program writes its reports
// through these layouts (records/reports.cpp) and the report tool reads the listing back
// through the same ones, so a label, a field width or a heading cannot differ between
// writer and reader.
//
// Each constant is a layout in the notation of records/layout.hpp. A leading "/" is the
// empty record before a report; "//" inside a layout writes an empty record. The
// listing's records use only literal text, Fw.d fields, Iw fields (the design search's
// counts) and one A3 field (the length unit's label, one of common/units.hpp's
// unit_labels).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ringfocus::schema {

// The banner that opens a design: F, Ds, D and the feed half subtended angle (degrees).
inline constexpr std::string_view banner = "/' Displaced axis double offset Cassegrain'//' '"
                                           "/' Main reflector focal length',F9.4"
                                           "/' Subreflector diameter:     ',F9.4"
                                           "/' Main diameter:             ',F9.4"
                                           "/' Feed half subtended angle: ',F9.2";

// The warnings of a design, written as one record each (the warning text after one
// blank): the root search's before the dimension report, the rim's after it.
inline constexpr std::string_view not_bracketed_warning =
    "' Warning: axis offset not bracketed, d =',F9.5";
inline constexpr std::string_view not_converged_warning =
    "' Warning: axis offset not converged, d =',F9.5";
inline constexpr std::string_view rim_warning =
    "' Warning: main reflector rim at or beyond its focal plane'";

// d, f/D, main vertex to feed, feed to subreflector, main depth, vertex to the
// subreflector's top, axis tilt (degrees), ellipse 2c, eccentricity.
inline constexpr std::string_view dimensions = "' Axis offset d:             ',F9.5"
                                               "/' Effective f/D:             ',F9.5"
                                               "/' Main Vertex to feed:       ',F9.4"
                                               "/' Feed to subreflect.:       ',F9.4"
                                               "/' Main reflector depth:      ',F9.4"
                                               "/' Vertex to subr. Top:       ',F9.4"
                                               "/' Axis tilt:                 ',F9.2"
                                               "/' Ellipse 2*C:               ',F9.3"
                                               "/' Eccentricity:              ',F9.5";

inline constexpr std::string_view machining_heading =
    "/' Subreflector dimensions'/'   Diameter   Depth   Rad. of Curvature'";
// Diameter, depth, radius of curvature.
inline constexpr std::string_view machining_row = "F10.3,F9.3,F17.3";

inline constexpr std::string_view aperture_heading = "/' Aperture distribution calculations'";

// Beamwidth (degrees) and level (dB) as typed; the listing file only.
inline constexpr std::string_view feed_line = "' Feed Beamwidth: ',F8.2,' Level (dB): ',F8.2";
inline constexpr std::string_view feed_losses =
    "' Spillover Loss dB = ',F8.3/' Amplitude Taper   = ',F8.3";

inline constexpr std::string_view u_space_heading = "' Sin(Theta)*dia/wavel  Amplitude dB'";
// U and the amplitude in dB.
inline constexpr std::string_view u_space_row = "F16.4,F16.3";

// Main diameter with its unit label, frequency (GHz), directivity (dB).
inline constexpr std::string_view angle_pattern_header =
    "' Main diameter:       ',F9.3,A3"
    "/' Frequency (GHz):     ',F9.4"
    "/' Directivity:         ',F9.2,' dB without diffraction loss'";
// Before a pattern with the directivity added (not normalised).
inline constexpr std::string_view without_diffraction =
    "/' Without Diffraction Loss from Finite Subreflector'";
inline constexpr std::string_view angle_pattern_heading = "/' Pattern Angle  Amplitude dB'";
// Angle (degrees) and the amplitude or gain in dB.
inline constexpr std::string_view angle_pattern_row = "F12.4,F13.2";

// The fixed level (beamwidth sweep) or beamwidth (level sweep), then the column heading.
inline constexpr std::string_view beamwidth_sweep_heading =
    "/' Beamwidth level dB = ',F8.2/' Beamwidth  Spillover  Taper Loss   Total'";
inline constexpr std::string_view level_sweep_heading =
    "/' Beamwidth = ',F8.2/' Edge Taper Spillover  Taper Loss   Total'";
// The varied value, spillover, taper and total (dB).
inline constexpr std::string_view sweep_row = "F8.2,F11.3,F12.3,F10.3";

// The records of a design search, after the chosen design's dimension report and feed
// evaluation: the counts, the trade-off of efficiency against subreflector diameter, the
// chosen design, and the efficiency against feed angle around it:
//
//   (blank)
//    Design search: evaluations    5787 rejected     173
//    Design search trade-off: best efficiency against subreflector diameter
//      Subr. diam.  Focal length  Feed angle   Spillover     Taper  Efficiency
//   (search_row, one per trade-off row)
//    Chosen design
//   (search_row)
//    Design search: efficiency against feed angle at the chosen Ds and F
//      Subr. diam.  Focal length  Feed angle   Spillover     Taper  Efficiency
//   (search_row, ascending angle)
//
// Each table ends at the first record that is not a row. The losses are in dB, the feed
// angle is the full subtended angle in degrees, lengths are in the design's unit.
inline constexpr std::string_view search_counts =
    "/' Design search: evaluations',I8,' rejected',I8";
inline constexpr std::string_view search_tradeoff_title =
    "' Design search trade-off: best efficiency against subreflector diameter'";
inline constexpr std::string_view search_sweep_title =
    "' Design search: efficiency against feed angle at the chosen Ds and F'";
inline constexpr std::string_view search_heading =
    "'   Subr. diam.  Focal length  Feed angle   Spillover     Taper  Efficiency'";
// Ds, F, feed angle, spillover, taper, efficiency.
inline constexpr std::string_view search_row = "F14.4,F14.4,F12.2,F12.4,F10.4,F12.4";
inline constexpr std::string_view search_chosen = "' Chosen design'";

// The records of a physical-optics analysis, after the design's records: directivity and
// gain (dBi), the efficiency breakdown (dB; the first five lines add up to the aperture
// efficiency), then the same design's geometric-optics figures.
inline constexpr std::string_view po_block = "/' Physical optics'"
                                             "/' Directivity (dBi)          ',F10.3"
                                             "/' Gain (dBi)                 ',F10.3"
                                             "/' Spillover past sub (dB)    ',F10.3"
                                             "/' Spillover past main (dB)   ',F10.3"
                                             "/' Amplitude taper (dB)       ',F10.3"
                                             "/' Cross-polarisation (dB)    ',F10.3"
                                             "/' Diffraction, phase (dB)    ',F10.3"
                                             "/' Aperture efficiency (dB)   ',F10.3"
                                             "/' GO spillover (dB)          ',F10.3"
                                             "/' GO amplitude taper (dB)    ',F10.3"
                                             "/' GO directivity (dBi)       ',F10.3";
// Each plane of the pattern: its azimuth phi (degrees), then the column heading.
inline constexpr std::string_view po_plane_heading =
    "/' Plane phi = ',F5.1,' deg'/'   Angle   Co-polar dBi  Cross-polar dBi    GO dBi'";
// Angle (degrees), co-polar and cross-polar gain (dBi, Ludwig's third definition), and the
// geometric-optics gain of the same design and feed at that angle (dBi, the angle pattern
// with its directivity added; the same in every plane).
inline constexpr std::string_view po_row = "F9.3,F14.3,F16.3,F11.3";

// The antenna's noise temperature against elevation, after the planes: the sky's zenith
// opacity (nepers), the ground's, receiver's temperature (K) and the loss ahead of the
// receiver (dB), then the column heading.
inline constexpr std::string_view noise_heading =
    "/' Antenna noise: zenith opacity',F8.4,' Np, ground',F7.1,' K, receiver',F7.1,' K, loss'"
    ",F6.2,' dB'"
    "/'   Elev.  Antenna K     Sky K  Gnd main K   Gnd sub K  Main beam K   System K  G/T dB/K'";
// Elevation (degrees), antenna temperature and its split (sky, ground through the main
// reflector's and the subreflector's spillover, main beam), system temperature (K), G/T.
inline constexpr std::string_view noise_row = "F8.1,F11.2,F10.2,F12.2,F12.2,F13.2,F11.2,F10.2";
// A pattern against a regulator's sidelobe envelope: its name, PASS or FAIL, the aperture
// diameter in wavelengths the envelope is drawn for, the smallest margin (dB) at its angle
// (degrees) in its plane (degrees), the share of the sidelobe peaks below the envelope, and
// the number of peaks above it (listed after the heading).
inline constexpr std::string_view mask_block =
    "/' Sidelobe envelope ',A4,': ',A4/' Diameter (wavelengths)     ',F10.3"
    "/' Smallest margin (dB)       ',F10.3"
    "/' at angle (deg)             ',F10.3/' in plane (deg)             ',F10.3"
    "/' Peaks below envelope       ',F10.3/' Peaks above envelope       ',I10";
inline constexpr std::string_view mask_violation_heading =
    "'   Plane     Angle   Level dBi  Envelope dBi'";
// Plane, angle (degrees), level and envelope (dBi) of a peak above the envelope.
inline constexpr std::string_view mask_violation_row = "F8.1,F10.3,F12.3,F14.3";

// ---------------------------------------------------------------------------------------
// A layout taken apart into its records, for reading them back.
// ---------------------------------------------------------------------------------------

// One item of a record: literal text, or a field of `width` columns (Fw.d with
// `decimals`, Iw, or Aw text).
struct Item {
    enum class Kind { Text, Real, Integer, Chars };
    Kind kind = Kind::Text;
    std::string text;         // Text
    std::size_t width = 0;    // Real, Integer, Chars
    std::size_t decimals = 0; // Real
};

// One record: its items in order (none for an empty record).
struct RecordLayout {
    std::vector<Item> items;
    // The record's width: every record of the listing has a fixed one.
    [[nodiscard]] std::size_t width() const;
    // The literal text a record without fields is; the text before its first field
    // otherwise (its label).
    [[nodiscard]] std::string label() const;
};

// The records of a layout in order. Throws std::logic_error for items the listing's
// layouts do not use (a mistake in the program).
std::vector<RecordLayout> records_of(std::string_view layout);

// The text of each field of a line written through `record`, or std::nullopt when the
// line does not fit the record: its literal texts in place and its width exact.
std::optional<std::vector<std::string_view>> fields_of(std::string_view line,
                                                       const RecordLayout &record);

} // namespace ringfocus::schema
