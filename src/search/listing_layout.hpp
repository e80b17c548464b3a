// The records of a design search in a listing file, after the chosen design's dimension
// report and feed evaluation: the counts, the trade-off of efficiency against subreflector
// diameter, the chosen design, and the efficiency against feed angle around it. Defined
// once, here, for the program that writes them and the report tool that reads them.
//
//   (blank)
//    Design search: evaluations    5787 rejected     173
//    Design search trade-off: best efficiency against subreflector diameter
//      Subr. diam.  Focal length  Feed angle   Spillover     Taper  Efficiency
//           4.9179       21.6000      175.87     -0.0270   -0.5228     -0.5497   (row layout,
//   ...                                                             one per trade-off row)
//    Chosen design
//           4.9179       21.6000      175.87     -0.0270   -0.5228     -0.5497   (row layout)
//    Design search: efficiency against feed angle at the chosen Ds and F
//      Subr. diam.  Focal length  Feed angle   Spillover     Taper  Efficiency
//   ...                                                           (row layout, ascending angle)
//
// Each table ends at the first record that is not a row. The losses are in dB, the feed
// angle is the full subtended angle in degrees, lengths are in the design's unit.
#pragma once

#include <string_view>

namespace ringfocus::search_layout {

inline constexpr std::string_view counts = "/' Design search: evaluations',I8,' rejected',I8";
inline constexpr std::string_view tradeoff_title =
    "' Design search trade-off: best efficiency against subreflector diameter'";
inline constexpr std::string_view sweep_title =
    "' Design search: efficiency against feed angle at the chosen Ds and F'";
inline constexpr std::string_view heading =
    "'   Subr. diam.  Focal length  Feed angle   Spillover     Taper  Efficiency'";
// Ds, F, feed angle, spillover, taper, efficiency.
inline constexpr std::string_view row = "F14.4,F14.4,F12.2,F12.4,F10.4,F12.4";
inline constexpr std::string_view chosen = "' Chosen design'";

} // namespace ringfocus::search_layout
