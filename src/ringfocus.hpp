// The ringfocus library: solve a displaced-axis dual-reflector design, evaluate feeds,
// and produce the program's tables and files from values alone.
//
//   const ringfocus::SolvedDesign solved = ringfocus::solve_design({12, 36, 4, 0.4F});
//   const ringfocus::FeedEvaluation feed = ringfocus::evaluate_feed(solved, 128, -10);
//
// Every value is the single-precision value the program's listing prints; render it with
// the listing's layout (records/reports.hpp, records/layout.hpp) to get the same digits.
#pragma once

#include "analysis/feed.hpp"
#include "analysis/rows.hpp"
#include "analysis/series.hpp"
#include "analysis/units.hpp"
#include "export/export.hpp"
#include "geometry/report.hpp"
#include "geometry/solve.hpp"
#include "records/layout.hpp"
#include "records/reports.hpp"
