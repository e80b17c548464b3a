// A design's section: its warnings, dimensions and drawings, then every block of it.
#include "page_internal.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ringfocus::report::blocks {
namespace {

// NotBracketed reads "found no sign change"; any other non-None kind reads "did not converge". The
// axis offset is quoted as the listing's text.
std::string root_warning_text(const DesignListing &d) {
    return std::string("The root search for the axis offset ") +
           (d.warning == RootWarning::NotBracketed ? "found no sign change" : "did not converge") +
           ": d = " + d.dimensions.axis_offset.text +
           " is a fallback value, not a solution, and the dimensions below do not describe a "
           "working antenna.";
}

// Shared by the listing's own flag and the recomputed model's flag; for the latter a sentence is
// added saying only the recomputation found it.
constexpr std::string_view rim_warning_text =
    "The main reflector's rim lies at or beyond the paraboloid's focal plane (D/2 + Ds/2 + d "
    ">= 2F: the edge ray leaves the focus at 90 degrees or more): no reflector can have these "
    "dimensions.";

} // namespace

std::string design_heading(std::size_t number) {
    return "Design " + std::to_string(number);
}

std::string design_inputs(const DesignListing &d) {
    return "F " + d.banner.focal_length.text + " · D " + d.banner.main_diameter.text + " · Ds " +
           d.banner.sub_diameter.text + " · f/D " + d.dimensions.fd.text;
}

std::string design_section(const DesignListing &d, std::size_t number) {
    // For number 3 the prefix is "d3", giving element ids such as "d3-drawing", "d3-machining" and
    // "d3-f1" that stay distinct across designs on one page.
    const std::string id = "d" + std::to_string(number);
    std::string out = "<section class=\"design\" id=\"design-" + std::to_string(number) + "\">";
    out += "<h2>" + escape(design_heading(number)) + "<span class=\"inputs\">" +
           escape(design_inputs(d)) + "</span></h2>";

    std::string why;
    // When no model comes back, model_design leaves its reason in why. drawings then shows that
    // reason in place of a drawing.
    const std::optional<DesignModel> model = model_design(d, why);
    const DesignModel *m = model ? &*model : nullptr;
    const std::string unit = length_unit(d);
    if (d.warning != RootWarning::None) out += note("warning", root_warning_text(d));
    // The listing's own flag takes precedence, so the rim warning appears at most once per
    // section.
    if (d.rim_beyond_focal_plane) {
        out += note("warning", rim_warning_text);
    } else if (m != nullptr && m->solved.rim_beyond_focal_plane) {
        out += note("warning", std::string(rim_warning_text) +
                                   " (Found by the recomputation; this listing carries no "
                                   "warning of it.)");
    }
    if (m != nullptr) {
        for (const std::string &s : m->differences) out += note("warning", s);
    }
    std::string detail;
    // drawings returns the whole-antenna figure and writes the enlarged detail into detail, which
    // is appended after the pair.
    out += pair(dimensions_table(d, unit), drawings(d, m, id + "-drawing", why, unit, detail));
    out += detail;

    if (d.machining) out += machining_block(*d.machining, m, unit, id + "-machining");
    std::vector<FeedSummary> feeds;
    feeds.reserve(d.feeds.size());
    for (const FeedEvaluation &f : d.feeds) feeds.push_back(summarise(f, d, m));
    // A comparison needs at least two feeds; each feed still gets its own block, numbered from 1.
    if (feeds.size() >= 2) out += feed_comparison_block(feeds, d, unit, id + "-feeds");
    for (std::size_t k = 0; k < feeds.size(); ++k)
        out += feed_block(feeds[k], d, unit, id + "-f" + std::to_string(k + 1), k + 1);
    if (d.sweep) out += sweep_block(*d.sweep, id + "-sweep");
    if (d.po) out += po_block(*d.po, id + "-po");
    if (d.search) out += search_block(*d.search, length_label(unit), id + "-search");
    // No aperture and no PO result means the run stopped early. The else keeps that note and the
    // empty-design line from both appearing.
    if (!d.aperture && !d.po) {
        out += note("note", "The listing ends before this design's aperture distribution: the "
                            "run stopped at one of its questions.");
    } else if (d.feeds.empty() && !d.sweep && !d.po) {
        out += "<p class=\"empty\">No feed evaluation and no loss sweep for this design.</p>";
    }
    return out + "</section>";
}

} // namespace ringfocus::report::blocks
