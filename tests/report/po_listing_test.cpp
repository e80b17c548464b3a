// The listing of a physical-optics analysis, written by the program and read back by the
// report: its figures hold together and the page draws them beside geometric optics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "page.hpp"
#include "support/report.hpp"

namespace ringfocus::report::test {
namespace {

// The figures are listed with 3 decimals: half a unit in the last place each.
constexpr double half_step = 0.0005;

double v(const Number &n) {
    return n.value ? static_cast<double>(*n.value) : std::nan("");
}

// The design, feed, frequency and angles of the analysis.
constexpr const char *analysis_args =
    " --focal-length 12 --diameter 36 --sub-diameter 4 --fd 0.4 --beamwidth 128 --level -10 "
    "--frequency 12 --unit in --angle -10:10:0.5";

// One analysis with a coarse pattern, run once for all the tests that read it.
const std::string &po_listing() {
    static const std::string text = [] {
        const TempDir dir;
        const Outcome r =
            run_in(dir.path(),
                   quote(e2e::program.string()) + " po" + analysis_args + " --listing po.lst", "");
        if (r.status != 0) throw std::runtime_error("ringfocus po failed: " + r.diagnostics);
        return slurp(dir.path() / "po.lst");
    }();
    return text;
}

TEST(PoListing, FiguresHoldTogether) {
    const Listing listing = parse_listing(po_listing());
    ASSERT_EQ(listing.designs.size(), 1U);
    ASSERT_TRUE(listing.designs[0].po.has_value());
    const PoAnalysis &po = *listing.designs[0].po;

    // The five losses add up to the aperture efficiency (six roundings).
    const double sum = v(po.spillover_sub_db) + v(po.spillover_main_db) + v(po.taper_db) +
                       v(po.cross_polar_db) + v(po.diffraction_db);
    EXPECT_NEAR(sum, v(po.aperture_db), 6 * half_step);
    // The gain is the ideal directivity of the full 36 in aperture at 12 GHz plus the
    // aperture efficiency: 10 log10((pi D / lambda)^2), computed here independently.
    const double wavelength_in = 299792458.0 / 12e9 / 0.0254;
    const double ideal_dbi = 20.0 * std::log10(std::numbers::pi * 36.0 / wavelength_in);
    EXPECT_NEAR(v(po.gain_dbi), ideal_dbi + v(po.aperture_db), 2 * half_step + 1e-3);
    // Diffraction and spillover past the main reflector are what GO leaves out: PO's
    // directivity lies below GO's.
    EXPECT_LT(v(po.directivity_dbi), v(po.go_directivity_dbi));

    ASSERT_EQ(po.planes.size(), 3U);
    const double phis[] = {0.0, 45.0, 90.0};
    for (std::size_t k = 0; k < 3; ++k) {
        const PoPlane &plane = po.planes[k];
        EXPECT_DOUBLE_EQ(v(plane.phi_deg), phis[k]);
        ASSERT_EQ(plane.rows.size(), 41U); // -10 to 10 by 0.5
        // A body of revolution fed on its axis: the pattern is even in angle.
        for (std::size_t i = 0; i < plane.rows.size(); ++i) {
            const PoRow &a = plane.rows[i];
            const PoRow &b = plane.rows[plane.rows.size() - 1 - i];
            EXPECT_NEAR(v(a.angle_deg), -v(b.angle_deg), 1e-6);
            EXPECT_NEAR(v(a.co_dbi), v(b.co_dbi), 0.01) << plane.phi_deg.text << a.angle_deg.text;
        }
    }
}

// Each plane's GO column, read back, is the angle pattern with its directivity that the
// pattern command computes for the same design, feed and angles (to the listing's 3
// decimals).
TEST(PoListing, GoColumnIsThePatternCommands) {
    const TempDir dir;
    const Outcome pattern = run_in(
        dir.path(),
        quote(e2e::program.string()) + " pattern" + analysis_args + " --gain --format json", "");
    ASSERT_EQ(pattern.status, 0) << pattern.diagnostics;
    const nlohmann::json expected = nlohmann::json::parse(pattern.console)["rows"];
    const Listing listing = parse_listing(po_listing());
    for (const PoPlane &plane : listing.designs.at(0).po->planes) {
        ASSERT_EQ(plane.rows.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(v(plane.rows[i].angle_deg), expected[i]["angle_deg"].get<double>(),
                        half_step);
            EXPECT_NEAR(v(plane.rows[i].go_dbi), expected[i]["gain_dbi"].get<double>(), half_step)
                << plane.phi_deg.text << " " << plane.rows[i].angle_deg.text;
        }
    }
}

TEST(PoListing, PageDrawsPatternsBreakdownAndGoReference) {
    const Listing listing = parse_listing(po_listing());
    const std::string page = render_page(listing, {"po.lst", "test"});
    for (const char *id : {"d1-po-breakdown", "d1-po-plane1", "d1-po-plane2", "d1-po-plane3"})
        EXPECT_NE(page.find(std::string("id=\"") + id + "\""), std::string::npos) << id;
    const PoAnalysis &po = *listing.designs[0].po;
    EXPECT_NE(page.find("GO directivity " + po.go_directivity_dbi.text + " dBi"),
              std::string::npos);
    // Every plane's plot keys the GO pattern beside PO's co- and cross-polar curves.
    for (const char *id : {"d1-po-plane1", "d1-po-plane2", "d1-po-plane3"}) {
        const std::size_t at = page.find(std::string("id=\"") + id + "\"");
        ASSERT_NE(at, std::string::npos) << id;
        const std::string plot = page.substr(at, page.find("</svg>", at) - at);
        for (const char *key : {"PO co-polar", "PO cross-polar", "GO pattern"})
            EXPECT_NE(plot.find(key), std::string::npos) << id << " " << key;
    }
    EXPECT_NE(page.find("diffraction " + po.diffraction_db.text), std::string::npos);
    EXPECT_EQ(page.find("listing ends before this design"), std::string::npos);
}

// With the noise and an envelope asked for, the listing holds them after the planes; the
// report reads them back (the split adds up within the listing's rounding, every listed
// peak lies above its envelope) and draws the envelope and the offending peaks.
TEST(PoListing, NoiseAndEnvelopeAreReadAndDrawn) {
    const TempDir dir;
    const Outcome r = run_in(dir.path(),
                             quote(e2e::program.string()) +
                                 " po --focal-length 12 --diameter 36 --sub-diameter 4 --fd 0.4 "
                                 "--beamwidth 128 --level -10 --frequency 4 --unit in "
                                 "--angle -60:60:0.5 --elevation 10:90:40 --mask s465 "
                                 "--listing po.lst",
                             "");
    ASSERT_EQ(r.status, 0) << r.diagnostics;
    const Listing listing = parse_listing(slurp(dir.path() / "po.lst"));
    ASSERT_EQ(listing.designs.size(), 1U);
    const PoAnalysis &po = *listing.designs[0].po;
    ASSERT_TRUE(po.noise.has_value());
    ASSERT_EQ(po.noise->rows.size(), 3U);
    constexpr double half_hundredth = 0.005; // two decimals listed
    for (const auto &row : po.noise->rows)
        EXPECT_NEAR(v(row[2]) + v(row[3]) + v(row[4]) + v(row[5]), v(row[1]), 5 * half_hundredth);
    ASSERT_TRUE(po.mask.has_value());
    EXPECT_EQ(po.mask->name, "s465");
    EXPECT_EQ(static_cast<double>(po.mask->violations.size()), v(po.mask->above));
    for (const auto &peak : po.mask->violations) EXPECT_GT(v(peak[2]), v(peak[3]));

    const std::string page = render_page(listing, {"po.lst", "test"});
    EXPECT_NE(page.find("Antenna noise temperature and G/T"), std::string::npos);
    EXPECT_NE(page.find("Sidelobe envelope s465: " + po.mask->verdict), std::string::npos);
    const std::size_t at = page.find("id=\"d1-po-plane1\"");
    ASSERT_NE(at, std::string::npos);
    const std::string plot = page.substr(at, page.find("</svg>", at) - at);
    EXPECT_NE(plot.find("Envelope s465"), std::string::npos);
    const bool plane_has_peaks_above =
        std::any_of(po.mask->violations.begin(), po.mask->violations.end(),
                    [&](const auto &peak) { return peak[0].text == po.planes[0].phi_deg.text; });
    EXPECT_EQ(plot.find("Peaks above the envelope") != std::string::npos, plane_has_peaks_above);
}

// A GO column without values (NaN, infinities) and a plane without rows are drawn as far
// as they go: the page renders every plane's plot.
TEST(PoListing, PageDrawsPlanesWithoutGoValuesOrRows) {
    const std::string heading = label(schema::po_plane_heading, 2);
    std::istringstream in(po_listing());
    std::string text;
    std::size_t plane = 0;
    bool in_rows = false;
    std::string line;
    for (std::size_t k = 0; std::getline(in, line); ++k) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind(heading, 0) == 0) {
            ++plane;
            in_rows = true;
        } else if (in_rows && line.empty()) {
            in_rows = false;
        } else if (in_rows && plane == 1) {
            // The GO field, 11 columns at the end of the row.
            line.replace(line.size() - 11, 11, k % 2 == 0 ? "        NaN" : "  -Infinity");
        } else if (in_rows && plane == 2) {
            continue;
        }
        text += line + "\r\n";
    }
    const Listing listing = parse_listing(text);
    const PoAnalysis &po = *listing.designs.at(0).po;
    ASSERT_EQ(po.planes.size(), 3U);
    EXPECT_FALSE(po.planes[0].rows.front().go_dbi.value.has_value());
    EXPECT_TRUE(po.planes[1].rows.empty());
    const std::string page = render_page(listing, {"po.lst", "test"});
    for (const char *id : {"d1-po-plane1", "d1-po-plane2", "d1-po-plane3"})
        EXPECT_NE(page.find(std::string("id=\"") + id + "\""), std::string::npos) << id;
}

TEST(PoListing, CutOffBlockIsRefused) {
    const std::string &text = po_listing();
    const auto at = text.find(label(schema::po_block, 5)); // spillover past the main reflector
    ASSERT_NE(at, std::string::npos);
    EXPECT_THROW(parse_listing(text.substr(0, at)), ParseError);
}

} // namespace
} // namespace ringfocus::report::test
