// The ringfocus library: solve a displaced-axis dual-reflector design, evaluate feeds,
// and produce the program's tables and files from values alone.
//
//   const ringfocus::SolvedDesign solved = ringfocus::solve_design({12, 36, 4, 0.4F});
//   const ringfocus::FeedEvaluation feed = ringfocus::evaluate_feed(solved, 128, -10);
//
// Every value is the single-precision value the program's listing prints; render it with
// the listing's layout (records/reports.hpp, records/layout.hpp) to get the same digits.
#pragma once

#include "ringfocus/analysis/feed.hpp"
#include "ringfocus/analysis/rows.hpp"
#include "ringfocus/analysis/series.hpp"
#include "ringfocus/analysis/units.hpp"
#include "ringfocus/export/export.hpp"
#include "ringfocus/analysis/warnings.hpp"
#include "ringfocus/analysis/solve.hpp"
#include "ringfocus/layout/layout.hpp"
#include "ringfocus/records/reports.hpp"
