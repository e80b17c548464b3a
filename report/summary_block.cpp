// The summary of a listing with many designs: one table row each.
#include "page_internal.hpp"

#include <string>
#include <vector>

namespace ringfocus::report::blocks {

// Writes one table row per design. full holds the 1-based numbers of the designs shown in full,
// and only those rows link to their #design-N anchors.
std::string summary_table(const Listing &listing, const std::vector<std::size_t> &full) {
    std::string out = "<h2 id=\"summary\">All " + std::to_string(listing.designs.size()) +
                      " designs</h2><p>" + std::to_string(full.size()) +
                      " of them are shown in full below (linked); choose others with "
                      "<code>--designs</code>, e.g. <code>--designs 1-5,12</code>.</p>";
    out += "<table class=\"compare\"><tr><th>Design</th><th>F</th><th>D</th><th>Ds</th><th>f/"
           "D</th><th>Axis offset d</th><th>Feeds</th><th>Loss sweep</th><th>Warnings</th></tr>";
    // next walks through full alongside the loop, so full must be ascending and free of
    // duplicates, because an entry that is passed over never matches a later row. With full {2,
    // 5}, rows 2 and 5 are linked.
    std::size_t next = 0;
    for (std::size_t i = 0; i < listing.designs.size(); ++i) {
        const DesignListing &d = listing.designs[i];
        const std::size_t number = i + 1;
        const bool shown = next < full.size() && full[next] == number;
        if (shown) ++next;
        out += "<tr><td>";
        out += shown ? "<a href=\"#design-" + std::to_string(number) + "\">" +
                           std::to_string(number) + "</a>"
                     : std::to_string(number);
        out += "</td>" + cell(d.banner.focal_length) + cell(d.banner.main_diameter) +
               cell(d.banner.sub_diameter) + cell(d.dimensions.fd) + cell(d.dimensions.axis_offset);
        out += "<td>" + std::to_string(d.feeds.size()) + "</td><td>" + (d.sweep ? "yes" : "") +
               "</td><td>";
        std::string warnings;
        // The two root warnings share one field and so exclude each other. The rim warning follows
        // with a "; " separator, e.g. "axis offset not converged; rim beyond the focal plane".
        if (d.warning == RootWarning::NotBracketed) warnings = "axis offset not bracketed";
        if (d.warning == RootWarning::NotConverged) warnings = "axis offset not converged";
        if (d.rim_beyond_focal_plane)
            warnings += std::string(warnings.empty() ? "" : "; ") + "rim beyond the focal plane";
        out += escape(warnings) + "</td></tr>";
    }
    return out + "</table>";
}

} // namespace ringfocus::report::blocks
