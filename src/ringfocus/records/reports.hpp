// The records of every report, in the listing's fixed-column layouts: the dialogue writes
// them to the console and the listing file, the batch commands to their text output and
// listing. Each function gives one report's records; which stream gets them, and in which
// order, is the caller's affair.
#pragma once

#include <cstdint>
#include <string>

#include "ringfocus/analysis/feed.hpp"
#include "ringfocus/analysis/rows.hpp"
#include "ringfocus/analysis/solve.hpp"
#include "ringfocus/layout/layout.hpp"

namespace ringfocus {

// The listing banner that opens a design's section of the listing file.
Records banner_records(const SolvedDesign &solved);
// One warning of SolvedDesign::warnings as a record.
Records warning_records(const std::string &warning);
// The dimension report.
Records dimension_records(const SolvedDesign &solved);

Records machining_heading_records();
Records machining_row_records(const MachiningRow &row);

// Opens the analysis of every design.
Records aperture_heading_records();

// The feed line (listing file only) and the feed's two losses.
Records feed_line_records(const FeedEvaluation &feed);
Records feed_loss_records(const FeedEvaluation &feed);

Records u_space_heading_records();
Records u_space_row_records(const PatternRow &row);

// Main diameter in its length unit, frequency and directivity.
Records angle_pattern_header_records(const SolvedDesign &solved, LengthUnit unit,
                                     float frequency_ghz, const AnglePatternHeader &header);
// Only before a pattern with the directivity added (not normalised).
Records without_diffraction_records();
Records angle_pattern_heading_records();
Records angle_pattern_row_records(const PatternRow &row);
// Once after an angle pattern that left angles out (backward_angles_left_out).
Records backward_angles_records();

// The fixed value and the column heading of the mode.
Records sweep_heading_records(SweepMode mode, float fixed);
// The varied value, the two losses and their total.
Records sweep_row_records(SweepMode mode, const SweepRow &row);

} // namespace ringfocus
