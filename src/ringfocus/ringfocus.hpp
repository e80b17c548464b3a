// The ringfocus library: solve a displaced-axis dual-reflector design, evaluate feeds,
// produce the program's tables and files from values alone, analyse a design by physical
// optics (physics/po.hpp) and sample its reflectors for CAD files (cad/model.hpp). The
// design search is a library of its own (search/design_search.hpp, target ringfocus::search,
// pkg-config ringfocus-search), installed where NLopt was found; this header includes it
// then.
//
//   const ringfocus::SolvedDesign solved = ringfocus::solve_design({12, 36, 4, 0.4F});
//   const ringfocus::FeedEvaluation feed = ringfocus::evaluate_feed(solved, 128, -10);
//
// Every value is the single-precision value the program's listing prints; render it with
// the listing's layout (records/reports.hpp, layout/layout.hpp) to get the same digits.
//
// Conventions of every header:
// - Lengths are in the design's own unit, never converted; a LengthUnit
//   (common/units.hpp) only names it where a wavelength or a file needs it.
// - Angles that a caller gives or reads are in degrees (names end in _deg where a name could
//   mislead: feed_angle_deg, phi_deg); only the design's geometry works in radians inside
//   its own types (Design::theta0, tau, psi_o, psi_i; ApertureTable::theta), as each says.
// - Levels and losses are in dB; frequencies in GHz.
// - A refused input throws InputError (common/error.hpp) naming the input and the reason.
#pragma once

#include "ringfocus/analysis/feed.hpp"
#include "ringfocus/analysis/quantities.hpp"
#include "ringfocus/analysis/requests.hpp"
#include "ringfocus/analysis/rows.hpp"
#include "ringfocus/analysis/series.hpp"
#include "ringfocus/analysis/solve.hpp"
#include "ringfocus/analysis/warnings.hpp"
#include "ringfocus/cad/dxf.hpp"
#include "ringfocus/cad/model.hpp"
#include "ringfocus/common/constants.hpp"
#include "ringfocus/common/error.hpp"
#include "ringfocus/common/units.hpp"
#include "ringfocus/export/export.hpp"
#include "ringfocus/layout/layout.hpp"
#include "ringfocus/physics/po.hpp"
#include "ringfocus/records/reports.hpp"
#if __has_include("ringfocus/search/design_search.hpp")
#include "ringfocus/search/design_search.hpp"
#include "ringfocus/search/search_listing.hpp"
#endif
