// The report page: one self-contained HTML document (inline CSS and SVG, no script,
// nothing loaded from elsewhere) for the listing of a run.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "listing.hpp"

namespace ringfocus::report {

// What keeps a page of any listing small enough for a browser: a listing of more
// designs than default_full_designs gets a summary table of all of them and the full
// sections of the first ones (or of those chosen, at most max_full_designs); a table
// folds out at most max_listed_rows of its rows; every plot is drawn at screen
// resolution whatever the number of rows.
inline constexpr std::size_t default_full_designs = 20;
inline constexpr std::size_t max_full_designs = 100;
inline constexpr std::size_t max_listed_rows = 2000;

struct PageInfo {
    std::string listing_name; // shown in the title
    std::string version;      // of the report tool
    // The designs (numbered from 1) shown in full; by default all, or the first
    // default_full_designs of a longer listing. At most max_full_designs are shown.
    std::optional<std::vector<std::size_t>> full_designs = std::nullopt;
};

// A summary table of the designs when there are many, then for every design shown in
// full, in order: its inputs and dimensions, the cross-section drawing, the
// machining table, every feed evaluation with its aperture amplitude and losses, every
// U-space table and angle pattern, and the loss sweep. A listing cut short gets a
// warning above all of it.
std::string render_page(const Listing &listing, const PageInfo &info);

} // namespace ringfocus::report
