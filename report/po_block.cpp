// Physical optics beside geometric optics: the figures, the efficiency breakdown and
// the pattern planes.
#include "page_internal.hpp"

#include "ringfocus/system/masks.hpp"

#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ringfocus/physics/po.hpp"

namespace ringfocus::report::blocks {
namespace {

// The physical-optics efficiency breakdown as one horizontal bar: each loss a segment
// whose length is its share of the aperture efficiency's loss in dB, so the segments
// together make the aperture efficiency.
std::string breakdown_bar(const PoAnalysis &po, const std::string &id) {
    // Five losses in a fixed order; their index k picks each segment's palette colour and label
    // row.
    const std::array<std::pair<std::string_view, const Number *>, 5> parts{{
        {"spillover sub", &po.spillover_sub_db},
        {"spillover main", &po.spillover_main_db},
        {"taper", &po.taper_db},
        {"cross-pol", &po.cross_polar_db},
        {"diffraction", &po.diffraction_db},
    }};
    double total = 0;
    // The sum of their absolute dB values; a single loss without a value turns it to NaN.
    for (const auto &p : parts) total += std::abs(value_or_nan(*p.second));
    constexpr double width = 640, left = 20, bar_top = 30, bar_height = 28;
    std::string out = "<svg class=\"plot\" id=\"" + id +
                      "\" xmlns=\"http://www.w3.org/2000/svg\" width=\"680\" height=\"" +
                      "150\" viewBox=\"0 0 680 150\"><title>Efficiency breakdown</title>";
    out += text({left, 20},
                "Aperture efficiency " + po.aperture_db.text + " dB: the losses, left to right",
                "font-size=\"13\"");
    // A NaN or zero total stops here with a line of text, so the widths below never divide by zero
    // or NaN.
    if (!std::isfinite(total) || total <= 0) {
        return out + text({left, 60}, "no breakdown: a loss has no value", "font-size=\"12\"") +
               "</svg>";
    }
    double x = left;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        // Each segment's width is its share of the 640 px: losses of 0.5, 0.3, 1.0, 0.1 and 0.1 dB
        // total 2.0, and taper takes 640 times 1.0 / 2.0, 320 px.
        const double w = width * std::abs(value_or_nan(*parts[k].second)) / total;
        out += "<rect x=\"" + coordinate(x) + "\" y=\"" + coordinate(bar_top) + "\" width=\"" +
               coordinate(w) + "\" height=\"" + coordinate(bar_height) + "\" fill=\"" +
               std::string(palette(k)) + "\"><title>" + escape(parts[k].first) + " " +
               escape(parts[k].second->text) + " dB</title></rect>";
        // Labels in two rows below the bar, so narrow segments do not overlap.
        const double y = bar_top + bar_height + 18 + 16 * static_cast<double>(k % 2) +
                         32 * static_cast<double>(k / 4);
        // A label that would run past the bar's end ends there (11 px type: about 6.2 px a
        // character).
        const std::string label = std::string(parts[k].first) + " " + parts[k].second->text;
        const double label_width = 6.2 * static_cast<double>(label.size());
        // The estimated width pulls the label left so it ends at the bar's end, but never past the
        // left margin: a 20-character label is 124 px, so one at x = 600 starts at 660 - 124 =
        // 536.
        const double label_x = std::max(left, std::min(x, left + width - label_width));
        // Label rows from the y above: k = 0 and 2 at 76, k = 1 and 3 at 92, and the fifth (k / 4
        // = 1) at 108, inside the 150 px height.
        out +=
            text({label_x, y}, label, "font-size=\"11\" fill=\"" + std::string(palette(k)) + "\"");
        // x advances by the segment's width, so the segments lie end to end from the left margin.
        x += w;
    }
    return out + "</svg>";
}

// The envelope the planes were held against, drawn over the plane's angles, and the peaks
// of this plane above it as red dots.
void add_envelope(Plot &plot, const MaskListing &mask, const PoPlane &plane) {
    // Only the mask names s465 and s580 have an envelope; any other name, or a mask without a
    // diameter in wavelengths, leaves the plot unchanged.
    const std::optional<system::Mask> which =
        mask.name == "s465"   ? std::optional(system::Mask::S465)
        : mask.name == "s580" ? std::optional(system::Mask::S580)
                              : std::nullopt;
    if (!which || !mask.diameter_in_wavelengths.value) return;
    const double d = *mask.diameter_in_wavelengths.value;
    // The envelope is evaluated at each row's angle of this plane, so it shares the curves'
    // abscissae; NaN where the angle has no value or envelope_dbi returns none.
    Series envelope{"Envelope " + mask.name, {}, 5, Dash::Dashed, false, false};
    for (const PoRow &r : plane.rows) {
        const double angle = value_or_nan(r.angle_deg);
        const std::optional<double> e =
            std::isfinite(angle) ? system::envelope_dbi(*which, angle, d) : std::nullopt;
        envelope.points.push_back({angle, e.value_or(nan)});
    }
    plot.series.push_back(std::move(envelope));
    Series above{"Peaks above the envelope", {}, 1, Dash::Solid, true, false};
    // Each violation row gives plane, angle and level in that order; it belongs to this plane when
    // its plane text matches the plane's phi text exactly.
    for (const auto &v : mask.violations) {
        if (v[0].text != plane.phi_deg.text) continue;
        above.points.push_back({value_or_nan(v[1]), value_or_nan(v[2])});
        // The NaN point after each peak breaks the line, leaving the peaks as separate dots.
        above.points.push_back({value_or_nan(v[1]), nan}); // no line between the peaks
    }
    // The series is added only when this plane has a peak above the envelope.
    if (!above.points.empty()) plot.series.push_back(std::move(above));
}

std::string noise_part(const NoiseListing &noise) {
    std::string out = "<h4>Antenna noise temperature and G/T</h4><p>Zenith opacity " +
                      escape(noise.zenith_opacity.text) + " Np, ground " +
                      escape(noise.ground_k.text) + " K, receiver " +
                      escape(noise.receiver_k.text) + " K behind " + escape(noise.loss_db.text) +
                      " dB. Listing line " + std::to_string(noise.line) + ".</p>";
    // Each row's numbers are listed as written, as many cells as the row holds; the rows start two
    // lines below the noise block's line.
    return out + rows_table(
                     {"Elevation deg", "Antenna K", "Sky K", "Ground main K", "Ground sub K",
                      "Main beam K", "System K", "G/T dB/K"},
                     noise.rows.size(),
                     [&](std::size_t i) {
                         std::vector<std::string> cells;
                         for (const Number &n : noise.rows[i]) cells.push_back(n.text);
                         return cells;
                     },
                     noise.line + 2);
}

std::string mask_part(const MaskListing &mask) {
    std::string out = "<h4>Sidelobe envelope " + escape(mask.name) + ": " + escape(mask.verdict) +
                      "</h4><table class=\"facts\">";
    // Facts straight from the listing, each greyed when it has no value.
    out += fact("Smallest margin", mask.margin_db, "dB", true);
    out += fact("at the angle", mask.margin_deg, "deg");
    out += fact("in the plane", mask.margin_phi_deg, "deg");
    out += fact("Share of the sidelobe peaks below", mask.fraction_below, "");
    out += fact("Peaks above", mask.above, "");
    return out + "</table>";
}

// The figures read off a plane's rows (as the listing gives them), in degrees.
std::string plane_read_offs_table(const PoPlane &plane) {
    std::vector<double> angle, co, cross;
    for (const PoRow &r : plane.rows) {
        angle.push_back(value_or_nan(r.angle_deg));
        co.push_back(value_or_nan(r.co_dbi));
        cross.push_back(value_or_nan(r.cross_dbi));
    }
    // Unlike read_pattern, these read-offs take the cross-polar column and physics::zero_field_dbi
    // as well, which gives the peak cross-polar figure; angles keep three decimals whatever the
    // listing's precision.
    const PatternReadOffs f = pattern_read_offs(angle, co, cross, physics::zero_field_dbi);
    std::string out = "<table class=\"facts\">";
    out += group("Read off plane phi = " + plane.phi_deg.text + " deg");
    out +=
        fact("Half-power beamwidth (full)", computed(f.half_power_beamwidth.value, 3), "deg", true);
    out += fact("-10 dB beamwidth (full)", computed(f.beamwidth_10db.value, 3), "deg");
    out += fact("First null at", computed(f.first_null.value, 3), "deg");
    out +=
        fact("First sidelobe, relative to the peak", computed(f.first_sidelobe_db.value, 2), "dB");
    out += fact("First sidelobe at", computed(f.first_sidelobe_at.value, 3), "deg");
    out += fact("Peak sidelobe, relative to the peak", computed(f.peak_sidelobe_db.value, 2), "dB",
                true);
    out += fact("Peak sidelobe at", computed(f.peak_sidelobe_at.value, 3), "deg");
    out += fact("Peak cross-polar, relative to the peak", computed(f.peak_cross_polar_db.value, 2),
                "dB", true);
    out += fact("Beam pointing at", computed(f.pointing.value, 3), "deg");
    return out + "</table>";
}

} // namespace

// Order on the page: the facts beside the breakdown bar, then for each plane its read-offs, plot
// and rows, then noise and the envelope verdict when listed.
std::string po_block(const PoAnalysis &po, const std::string &id) {
    std::string out = "<h3 id=\"" + id + "\">Physical optics beside geometric optics</h3>";
    std::string facts = "<table class=\"facts\">";
    facts += group("Physical optics");
    facts += fact("Directivity", po.directivity_dbi, "dBi", true);
    facts += fact("Gain", po.gain_dbi, "dBi", true);
    facts += fact("Spillover past the subreflector", po.spillover_sub_db, "dB");
    facts += fact("Spillover past the main reflector", po.spillover_main_db, "dB");
    facts += fact("Amplitude taper", po.taper_db, "dB");
    facts += fact("Cross-polarisation", po.cross_polar_db, "dB");
    facts += fact("Diffraction and phase", po.diffraction_db, "dB");
    facts += fact("Aperture efficiency", po.aperture_db, "dB", true);
    facts += group("Geometric optics");
    facts += fact("Spillover", po.go_spillover_db, "dB");
    facts += fact("Amplitude taper", po.go_taper_db, "dB");
    facts += fact("Directivity", po.go_directivity_dbi, "dBi", true);
    facts += "</table>";
    out += pair(facts, figure(breakdown_bar(po, id + "-breakdown"),
                              "The physical-optics losses that make up the aperture "
                              "efficiency. Listing line " +
                                  std::to_string(po.line) + "."));
    for (std::size_t k = 0; k < po.planes.size(); ++k) {
        const PoPlane &plane = po.planes[k];
        Plot plot;
        // Plots are numbered from 1 after the block's id, so each plane's svg gets its own id.
        plot.id = id + "-plane" + std::to_string(k + 1);
        plot.title = "Physical-optics pattern, plane phi = " + plane.phi_deg.text + " deg";
        plot.x.label = "Angle (deg), plane phi = " + plane.phi_deg.text + " deg";
        plot.y.label = "Gain (dBi)";
        plot.y.max_span = 80.0;
        // Dots for short planes only; the GO curve is dashed and never dotted.
        const bool dots = plane.rows.size() <= dotted_rows;
        Series co{"PO co-polar", {}, 0, Dash::Solid, dots, false};
        Series cross{"PO cross-polar", {}, 3, Dash::Solid, dots, false};
        Series go{"GO pattern", {}, 2, Dash::Dashed, false, false};
        for (const PoRow &r : plane.rows) {
            co.points.push_back({value_or_nan(r.angle_deg), value_or_nan(r.co_dbi)});
            cross.points.push_back({value_or_nan(r.angle_deg), value_or_nan(r.cross_dbi)});
            go.points.push_back({value_or_nan(r.angle_deg), value_or_nan(r.go_dbi)});
        }
        // lo and hi span the finite co-polar angles; they stay NaN when none is finite, and then
        // the reference line is skipped.
        double lo = nan, hi = nan;
        for (const Point &p : co.points) {
            if (!std::isfinite(p.x)) continue;
            lo = std::isfinite(lo) ? std::min(lo, p.x) : p.x;
            hi = std::isfinite(hi) ? std::max(hi, p.x) : p.x;
        }
        plot.series.push_back(std::move(co));
        plot.series.push_back(std::move(cross));
        plot.series.push_back(std::move(go));
        if (po.go_directivity_dbi.value && std::isfinite(lo)) {
            const double go = *po.go_directivity_dbi.value;
            // A flat dotted line at the GO directivity across that span, the level the PO curves
            // are set against.
            plot.series.push_back({"GO directivity " + po.go_directivity_dbi.text + " dBi",
                                   {{lo, go}, {hi, go}},
                                   1,
                                   Dash::Dotted,
                                   false,
                                   false});
        }
        // The envelope and its peaks go last, after the GO reference.
        if (po.mask) add_envelope(plot, *po.mask, plane);
        // The plane's rows start two lines below its line.
        const auto listed = rows_table(
            {"Angle", "Co-polar dBi", "Cross-polar dBi", "GO dBi"}, plane.rows.size(),
            [&](std::size_t i) {
                const PoRow &r = plane.rows[i];
                return std::vector<std::string>{r.angle_deg.text, r.co_dbi.text, r.cross_dbi.text,
                                                r.go_dbi.text};
            },
            plane.line + 2);
        // Per plane, the read-offs table comes first, then the figure and its folded rows table.
        out += plane_read_offs_table(plane);
        out += figure(render_plot(plot),
                      "Co- and cross-polar gain (Ludwig 3) by physical optics, against the "
                      "geometric-optics pattern of the same design and feed (no diffraction "
                      "at the subreflector) and its directivity as the reference level. "
                      "Listing line " +
                          std::to_string(plane.line) + ".") +
               listed;
    }
    if (po.noise) out += noise_part(*po.noise);
    if (po.mask) out += mask_part(*po.mask);
    return out;
}

} // namespace ringfocus::report::blocks
