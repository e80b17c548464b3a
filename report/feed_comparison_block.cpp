// The feeds of a design side by side, and their aperture amplitudes on one plot.
#include "page_internal.hpp"

#include <string>
#include <vector>

namespace ringfocus::report::blocks {

// Writes one table row per summary, in order, then an aperture plot overlaying every modelled
// feed. Each summary's feed pointer is dereferenced, so it must be set.
std::string feed_comparison_block(const std::vector<FeedSummary> &feeds, const DesignListing &d,
                                  const std::string &unit, const std::string &id) {
    std::string out = "<h3 id=\"" + id + "\">The " + std::to_string(feeds.size()) +
                      " feed evaluations compared</h3>";
    out += "<table class=\"compare\"><tr><th>Feed</th><th>Beamwidth<br>deg</th><th>Level<br>dB</"
           "th><th>q</th><th>Spillover<br>dB</th><th>Taper<br>dB</th><th>Illumination<br>dB</"
           "th><th>Unlit centre<br>dB</th><th>Aperture efficiency<br>%</th><th>Half-power "
           "width</th><th>Peak sidelobe<br>dB rel. peak</th><th>Directivity<br>dBi</th></tr>";
    std::size_t k = 0;
    for (const FeedSummary &s : feeds) {
        ++k;
        const FeedEvaluation &f = *s.feed;
        // The link target is the id with its last hyphen part replaced by -f and the feed number.
        // Example: id "d2-compare" links row 1 to "#d2-f1". An id without a hyphen keeps its whole
        // text, since substr up to npos takes everything.
        out += "<tr><td><a href=\"#" + id.substr(0, id.rfind('-')) + "-f" + std::to_string(k) +
               "\">" + std::to_string(k) + "</a></td>";
        out += cell(f.beamwidth_deg) + cell(f.level_db);
        out += s.model ? "<td>" + fixed(s.model->q, 3) + "</td>"
                       : std::string("<td class=\"missing\">-</td>");
        out += cell(f.spillover_db) + cell(f.taper_db);
        out += optional_cell(s.illumination, 3) + optional_cell(s.unlit, 3);
        out += optional_cell(s.efficiency, 1);
        // The width is printed with the pattern's own x decimals and its symbol, deg or U. The
        // symbol depends on which table summarise took the pattern from.
        if (s.pattern && s.pattern->figures.half_power_beamwidth.value) {
            out += "<td>" +
                   fixed(*s.pattern->figures.half_power_beamwidth.value, s.pattern->x_decimals) +
                   " " + escape(s.pattern_symbol) + "</td>";
        } else {
            out += "<td class=\"missing\">-</td>";
        }
        out +=
            optional_cell(s.pattern ? s.pattern->figures.peak_sidelobe_db.value : std::nullopt, 2);
        out += optional_cell(s.directivity, 2);
        out += "</tr>";
    }
    out += "</table><p class=\"empty\">Half-power width and peak sidelobe from the feed's first "
           "angle pattern (else its first U-space table); directivity from its first "
           "directivity block; a dash where the listing has none.</p>";

    // When the aperture mapping is invalid, only the table is returned.
    if (!aperture_mapping_valid(d)) return out;
    Plot plot = aperture_plot(id + "-apertures", "Aperture amplitude of every feed", unit);
    k = 0;
    for (const FeedSummary &s : feeds) {
        ++k;
        // A feed without a model is skipped, but k still counts it. The legend numbers and colour
        // indices therefore stay tied to the table rows.
        if (!s.model) continue;
        Series curve{"feed " + std::to_string(k) + ": " + s.feed->beamwidth_deg.text + " deg at " +
                         s.feed->level_db.text + " dB",
                     {},
                     k - 1,
                     k > 6 ? Dash::Dashed : Dash::Solid,
                     false,
                     false};
        for (std::size_t i = 0; i < aperture_rows; ++i)
            curve.points.push_back({s.model->aperture.rho[i], s.model->amplitude[i]});
        plot.series.push_back(std::move(curve));
    }
    // With fewer than two modelled feeds there is nothing to overlay, so the plot is dropped.
    if (plot.series.size() < 2) return out;
    if (d.banner.sub_diameter.value)
        plot.bands.push_back({0.0, *d.banner.sub_diameter.value / 2.0, "no field inside Ds/2"});
    return out + figure(render_plot(plot), "The aperture amplitudes of the design's feeds, each "
                                           "with peak 1, overlaid.");
}

} // namespace ringfocus::report::blocks
