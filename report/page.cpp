// The page: its head, the list or summary of the designs, a section for each design
// shown in full. Each block of a section lives in a file of its own (page_internal.hpp).
#include "page.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "page_internal.hpp"
#include "svg.hpp"

namespace ringfocus::report {
namespace {

// The designs shown in full, in order, numbered from 1.
std::vector<std::size_t> full_designs(const Listing &listing, const PageInfo &info) {
    // Numbers that fall outside 1..the listing's design count are skipped, and once
    // max_full_designs numbers are kept any further ones are ignored.
    std::vector<std::size_t> out;
    if (info.full_designs) {
        for (const std::size_t n : *info.full_designs) {
            if (n >= 1 && n <= listing.designs.size() && out.size() < max_full_designs)
                out.push_back(n);
        }
        // Sorting and then removing duplicates gives each design one section, in listing order,
        // whatever order the list had: {12, 3, 3} becomes {3, 12}.
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }
    // With no choice, the first designs are shown: a listing of 25 designs gets designs 1 to 20,
    // and one of 5 gets all five.
    const std::size_t n = std::min(listing.designs.size(), default_full_designs);
    for (std::size_t i = 1; i <= n; ++i) out.push_back(i);
    return out;
}

} // namespace

std::string render_page(const Listing &listing, const PageInfo &info) {
    const std::vector<std::size_t> full = full_designs(listing, info);
    // A summary appears whenever designs were chosen, even if all were chosen, or when some design
    // has no full section. For 25 designs and no choice, 20 < 25 gives a summary; for 5 designs it
    // gives none.
    const bool summary = info.full_designs.has_value() || listing.designs.size() > full.size();
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">";
    out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">";
    // The listing name comes from the file name and is escaped before it goes into the title,
    // heading and footer.
    out += "<title>" + escape(info.listing_name) + " - ring-focus antenna report</title>";
    out += "<style>" + std::string(blocks::style_sheet()) + "</style></head><body><main>";
    out += "<header><h1>Ring-focus antenna report</h1><p>Listing <strong>" +
           escape(info.listing_name) + "</strong>: " + std::to_string(listing.designs.size()) +
           (listing.designs.size() == 1 ? " design" : " designs") +
           ". Lengths are in the unit in which the design was typed (named where the listing "
           "names it); angles in degrees.</p>";
    // The linked list of designs replaces the summary, so it appears only when every design has a
    // full section. Its anchors use i + 1, the same numbering from 1 that full_designs uses.
    if (!listing.designs.empty() && !summary) {
        out += "<nav><ol>";
        for (std::size_t i = 0; i < listing.designs.size(); ++i) {
            const DesignListing &d = listing.designs[i];
            out += "<li><a href=\"#design-" + std::to_string(i + 1) + "\">" +
                   escape(blocks::design_heading(i + 1)) +
                   "</a>: " + escape(blocks::design_inputs(d));
            const std::size_t feeds = d.feeds.size();
            if (feeds != 0) out += ", " + std::to_string(feeds) + (feeds == 1 ? " feed" : " feeds");
            if (d.sweep) out += ", loss sweep";
            // One "warning" marks either a root-search fallback or a rim beyond the focal plane.
            if (d.warning != RootWarning::None || d.rim_beyond_focal_plane) out += ", warning";
            out += "</li>";
        }
        out += "</ol></nav>";
    }
    out += "</header>";
    // The cut-short and ends-in-rows notes come before the summary and the design sections.
    if (listing.cut_short_at) {
        out += blocks::note("warning",
                            "This listing is cut short: its last line (line " +
                                std::to_string(*listing.cut_short_at) +
                                ") has no line end, so the run's writing stopped part way (a full "
                                "disk or a file size limit, for instance). The page draws the "
                                "listing up to its last whole line: the report or table it ends in "
                                "lacks the rest of its lines, and what the run did after is not "
                                "in the listing.");
    }
    if (listing.ends_in_rows_at) {
        out += blocks::note(
            "note", "The listing ends with a row of a table (line " +
                        std::to_string(*listing.ends_in_rows_at) +
                        "). A listing has no closing record, so nothing in it tells whether "
                        "the run stopped at the question after that table or its writing "
                        "stopped inside the table (a full disk or a file size limit stop "
                        "the program between whole lines): the last table may lack rows.");
    }
    // An empty listing with no choice gets neither a summary nor any sections, so this note is all
    // that follows the header.
    if (listing.designs.empty()) {
        out += blocks::note("note",
                            "The listing holds no design: the run ended before its first design.");
    }
    if (summary) out += blocks::summary_table(listing, full);
    // Each n is between 1 and the design count, because full_designs removed any others, so n - 1
    // is a valid index.
    for (const std::size_t n : full) out += blocks::design_section(listing.designs[n - 1], n);
    out += "<footer>Made by ringfocus-report " + escape(info.version) + " from " +
           escape(info.listing_name) + ".</footer>";
    out += "</main></body></html>\n";
    return out;
}

} // namespace ringfocus::report
