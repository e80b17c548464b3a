// The report page: one self-contained HTML document (inline CSS and SVG, no script,
// nothing loaded from elsewhere) for the listing of a run.
#pragma once

#include <string>

#include "listing.hpp"

namespace ringfocus::report {

struct PageInfo {
    std::string listing_name; // shown in the title
    std::string version;      // of the report tool
};

// For every design in order: its inputs and dimensions, the cross-section drawing, the
// machining table, every feed evaluation with its aperture amplitude and losses, every
// U-space table and angle pattern, and the loss sweep.
std::string render_page(const Listing &listing, const PageInfo &info);

} // namespace ringfocus::report
