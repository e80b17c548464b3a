// A feed evaluation: its losses, the aperture amplitude and its patterns.
#include "page_internal.hpp"

#include <cmath>
#include <optional>
#include <string>

namespace ringfocus::report::blocks {

// Returns the loss in dB of the unlit centre disc of diameter Ds against the full aperture of
// diameter D, or NaN when either diameter is missing or out of range. Example: D = 10, Ds = 2
// gives 10 log10(1 - 0.04) ≈ -0.177 dB, and Ds = 0 gives 0 dB. Within the accepted range the
// result is never positive.
double unlit_centre_db(const DesignListing &d) {
    if (!d.banner.main_diameter.value || !d.banner.sub_diameter.value) return nan;
    const double D = *d.banner.main_diameter.value;
    const double Ds = *d.banner.sub_diameter.value;
    // The negated form also turns away NaN diameters. Ds equal to D would make the logarithm's
    // argument zero and give -inf, so the range is half-open.
    if (!(D > 0.0 && Ds >= 0.0 && Ds < D)) return nan;
    return 10.0 * std::log10(1.0 - (Ds / D) * (Ds / D));
}

// Builds an empty amplitude-against-radius plot. The y axis is pinned to [0, 1] because every
// curve put on it is scaled to peak 1. The x maximum is not set here.
Plot aperture_plot(const std::string &id, const std::string &title, const std::string &unit) {
    Plot plot;
    plot.id = id;
    plot.title = title;
    plot.x.label = "Aperture radius (" + length_label(unit) + ")";
    plot.y.label = "Relative amplitude (voltage)";
    plot.x.min = 0.0;
    plot.y.min = 0.0;
    plot.y.max = 1.0;
    return plot;
}

// The mapping counts as valid exactly when the unlit-centre loss is finite, that is when both
// diameters are known and 0 <= Ds < D. Both the single-feed block and the comparison block use
// this test.
bool aperture_mapping_valid(const DesignListing &d) {
    return std::isfinite(unlit_centre_db(d));
}

// Collects what feed_block and the comparison table both need from one feed: the recomputed feed
// model (only when a design model is given), the unlit loss, the illumination loss, the efficiency
// and the pattern figures. The summary keeps a pointer to f, so f must outlive it.
FeedSummary summarise(const FeedEvaluation &f, const DesignListing &d, const DesignModel *model) {
    FeedSummary s;
    s.feed = &f;
    if (model != nullptr) s.model = model_feed(*model, f);
    s.unlit = unlit_centre_db(d);
    // The taper is split into the unlit hole and the rest. Example: a taper of -0.5 dB with an
    // unlit loss of -0.177 dB leaves an illumination loss of -0.323 dB. When the unlit loss is
    // NaN, the illumination is set to NaN rather than left empty.
    if (f.taper_db.value) s.illumination = *f.taper_db.value - s.unlit;
    // The efficiency needs both losses. The spillover is widened to double before the two are
    // added.
    if (f.spillover_db.value && f.taper_db.value)
        s.efficiency =
            efficiency_percent(static_cast<double>(*f.spillover_db.value) + *f.taper_db.value);
    // The first directivity found and the first angle table that has rows win. Later angle
    // patterns supply neither.
    for (const AnglePattern &p : f.angle_patterns) {
        if (!s.directivity && p.directivity_db.value) s.directivity = *p.directivity_db.value;
        if (!s.pattern && !p.rows.empty()) {
            s.pattern = read_pattern(p.rows, nullptr, nullptr);
            s.pattern_symbol = "deg";
        }
    }
    // The U-space tables are read only when no angle pattern has rows. The first non-empty one
    // gives the pattern, labelled in U instead of degrees.
    if (!s.pattern) {
        for (const USpaceTable &t : f.u_space) {
            if (t.rows.empty()) continue;
            s.pattern = read_pattern(t.rows, nullptr, nullptr);
            s.pattern_symbol = "U";
            break;
        }
    }
    return s;
}

// Writes the heading, then the facts table beside the aperture plot or a note, then one block per
// U-space table and one per angle pattern, in listing order. summary.feed is dereferenced, so it
// must be set.
std::string feed_block(const FeedSummary &summary, const DesignListing &d, const std::string &unit,
                       const std::string &id, std::size_t number) {
    const FeedEvaluation &f = *summary.feed;
    const std::optional<FeedModel> &fm = summary.model;
    std::string out = "<h3 id=\"" + id + "\">Feed evaluation " + std::to_string(number) +
                      ": beamwidth " + escape(f.beamwidth_deg.text) + " deg at level " +
                      escape(f.level_db.text) + " dB</h3>";

    std::string facts = "<table class=\"facts\">";
    facts += group("Feed");
    facts += fact("Beamwidth", f.beamwidth_deg, "deg");
    facts += fact("Level at the beamwidth", f.level_db, "dB");
    if (fm) {
        facts += fact("Cosine-power exponent q", "<td>" + fixed(fm->q, 3) + "</td>", "");
        facts += fact("Feed level at the subreflector rim",
                      "<td>" + fixed(fm->rim_level, 2) + "</td>", "dB");
    }
    facts += group("Losses");
    facts += fact("Spillover loss", f.spillover_db, "dB");
    facts += fact("Amplitude taper", f.taper_db, "dB");
    // The split rows appear only with a finite unlit loss, the same test as the explanatory
    // paragraph below the table.
    if (std::isfinite(summary.unlit)) {
        facts += fact("of which illumination (amplitude) loss", value_cell(summary.illumination, 3),
                      "dB");
        facts += fact("and the unlit centre inside Ds", value_cell(summary.unlit, 3), "dB");
    }
    // The sum and the efficiency rows are shown only when both losses were parsed to values.
    // Otherwise a single efficiency row is marked as having no value.
    if (f.spillover_db.value && f.taper_db.value) {
        const double sum = static_cast<double>(*f.spillover_db.value) + *f.taper_db.value;
        facts += fact("Spillover + taper", "<td>" + fixed(sum, 3) + "</td>", "dB", true);
        facts += fact("Aperture efficiency", value_cell(summary.efficiency, 1), "%", true);
    } else {
        facts += fact("Aperture efficiency", "<td class=\"missing\">no value</td>", "%");
    }
    facts += "</table>";
    if (std::isfinite(summary.unlit)) {
        facts += "<p class=\"empty\">The taper counts the unlit centre inside Ds against the "
                 "full circle: 10 log10(1 - (Ds/D)^2) of it is the hole, the rest the "
                 "illumination's amplitude loss.</p>";
    }
    if (fm) {
        for (const std::string &s : fm->differences) facts += note("warning", s);
    }

    std::string right;
    // The invalid-mapping case is tested first, so a model is never plotted against a meaningless
    // mapping. After that, a model gives the plot and no model gives a note.
    if (!aperture_mapping_valid(d)) {
        right = note("note", "No aperture plot: with Ds = " + d.banner.sub_diameter.text +
                                 " not smaller than D = " + d.banner.main_diameter.text +
                                 " the aperture mapping of this design is not valid.");
    } else if (fm) {
        Plot plot = aperture_plot(id + "-aperture", "Aperture amplitude against radius", unit);
        Series with_feed{"aperture amplitude with this feed", {}, 0, Dash::Solid, false, false};
        Series geometric{"geometric-optics factor alone", {}, 5, Dash::Dashed, false, false};
        // Both series take aperture_rows points from the model, pairing each radius with the
        // amplitude including the feed and with the geometric factor alone.
        for (std::size_t i = 0; i < aperture_rows; ++i) {
            with_feed.points.push_back({fm->aperture.rho[i], fm->amplitude[i]});
            geometric.points.push_back({fm->aperture.rho[i], fm->aperture.a[i]});
        }
        plot.series.push_back(std::move(with_feed));
        plot.series.push_back(std::move(geometric));
        // Radii from 0 to Ds/2 are shaded as carrying no field.
        if (d.banner.sub_diameter.value)
            plot.bands.push_back({0.0, *d.banner.sub_diameter.value / 2.0, "no field inside Ds/2"});
        right = figure(render_plot(plot),
                       "Aperture amplitude recomputed from the design and this feed "
                       "(cos^q(theta/2) feed pattern times the geometric-optics factor, "
                       "peak 1). Listing line " +
                           std::to_string(f.line) + ".");
    } else {
        right = note("note", "No aperture plot: the design could not be recomputed from the "
                             "listing.");
    }
    out += pair(facts, right);

    // Each kind of table is numbered from 1, giving ids such as id-u1 and id-angle1.
    std::size_t k = 0;
    for (const USpaceTable &t : f.u_space) {
        ++k;
        out += u_space_block(t, id + "-u" + std::to_string(k), k);
    }
    k = 0;
    for (const AnglePattern &p : f.angle_patterns) {
        ++k;
        out += angle_block(p, d, id + "-angle" + std::to_string(k), k);
    }
    return out;
}

} // namespace ringfocus::report::blocks
