// The regulators' sidelobe envelopes and the compliance of a pattern; see masks.hpp.
#include "ringfocus/system/masks.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ringfocus/common/error.hpp"

namespace ringfocus::system {
namespace {

// s465 uses its wide-beam first angle below this diameter in wavelengths.
constexpr double s465_large_antenna = 50.0;

// Marks samples with no envelope, and the margin's position while no sample has set it.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// One sample along its half-plane; the envelope NaN inside the first angle.
struct Sample {
    // A sample with a NaN envelope is skipped for margin and peaks, but it still acts as a
    // neighbour in the peak test.
    double angle = 0, level = 0, envelope = 0;
};

} // namespace

Mask mask_of_name(std::string_view name) {
    if (name == "s465") return Mask::S465;
    if (name == "s580") return Mask::S580;
    throw InputError("mask", "must be s465 or s580");
}

std::string_view mask_name(Mask mask) {
    // Any value other than S465 is named s580.
    return mask == Mask::S465 ? "s465" : "s580";
}

// Example: for s465 with d = 20, 114 * 20^-1.09 is about 4.35, so the first angle is 4.35 degrees;
// with d = 100 either mask gives max(1, 1) = 1 degree.
double mask_min_angle(Mask mask, double d) {
    if (mask == Mask::S465 && d < s465_large_antenna)
        return std::max(2.0, 114.0 * std::pow(d, -1.09));
    return std::max(1.0, 100.0 / d);
}

std::optional<double> envelope_dbi(Mask mask, double angle_deg, double d) {
    const double a = std::fabs(angle_deg);
    if (a < mask_min_angle(mask, d)) return std::nullopt;
    // The -10 dBi floor is checked before the s580 branches, so it holds for both masks.
    if (a >= 48.0) return -10.0;
    if (mask == Mask::S580) {
        // Example: at 10 degrees s580 gives 29 - 25 = 4 dBi, where s465 gives 7 dBi.
        if (a < 20.0) return 29.0 - 25.0 * std::log10(a);
        if (a < 26.3) return -3.5;
    }
    return 32.0 - 25.0 * std::log10(a);
}

MaskCheck check_mask(Mask mask, double d, std::span<const MaskPlane> planes) {
    MaskCheck check;
    check.mask = mask;
    check.diameter_in_wavelengths = d;
    // The margin starts at infinity so that the first sample with an envelope sets it. If no
    // sample has one, it stays infinite and the positions stay NaN.
    check.margin_db = std::numeric_limits<double>::infinity();
    check.margin_deg = check.margin_phi_deg = nan;
    std::size_t below = 0;
    for (const MaskPlane &plane : planes) {
        for (const int side : {1, -1}) {
            // The half-plane's samples in the order of their off-axis angle, the main beam's
            // too (a peak's neighbours may lie inside the first angle). Zero belongs to the
            // positive half only.
            std::vector<Sample> run;
            for (std::size_t i = 0; i < plane.angle_deg.size(); ++i) {
                const double angle = plane.angle_deg[i];
                // Negative angles go to the negative half. Zero goes only to the positive half, so
                // it is not counted twice.
                if (side > 0 ? angle < 0.0 : angle >= 0.0) continue;
                const std::optional<double> envelope = envelope_dbi(mask, angle, d);
                run.push_back({angle, plane.level_dbi[i], envelope.value_or(nan)});
            }
            // Sorting by |angle| makes neighbours adjacent in off-axis angle on both halves;
            // stable_sort keeps samples of equal |angle| in input order.
            std::stable_sort(run.begin(), run.end(), [](const Sample &a, const Sample &b) {
                return std::fabs(a.angle) < std::fabs(b.angle);
            });
            for (std::size_t i = 0; i < run.size(); ++i) {
                const Sample &s = run[i];
                if (std::isnan(s.envelope)) continue;
                const double margin = s.envelope - s.level;
                if (margin < check.margin_db) {
                    check.margin_db = margin;
                    check.margin_deg = s.angle;
                    check.margin_phi_deg = plane.phi_deg;
                }
                // A peak: above the sample before; above the next different sample after.
                if (i == 0 || !(s.level > run[i - 1].level)) continue;
                std::size_t next = i + 1;
                while (next < run.size() && run[next].level == s.level) ++next;
                // A plateau that runs to the end of the half-plane is not a peak.
                if (next == run.size() || !(s.level > run[next].level)) continue;
                ++check.peaks;
                // A peak exactly on the envelope counts as below it.
                if (s.level <= s.envelope)
                    ++below;
                else
                    check.violations.push_back({plane.phi_deg, s.angle, s.level, s.envelope});
            }
        }
    }
    check.fraction_below =
        check.peaks == 0 ? 1.0 : static_cast<double>(below) / static_cast<double>(check.peaks);
    // s465 fails only on a negative margin, so an infinite margin passes. s580 looks only at
    // peaks: 9 of 10 below gives 0.9 and passes.
    check.pass =
        mask == Mask::S465 ? !(check.margin_db < 0.0) : check.fraction_below >= s580_share_below;
    return check;
}

MaskCheck check_po_mask(Mask mask, const physics::PoResult &result, double diameter, bool total) {
    std::vector<MaskPlane> planes;
    for (const physics::PoPlane &p : result.planes) {
        MaskPlane plane;
        plane.phi_deg = p.phi_deg;
        for (const physics::PoPatternRow &row : p.rows) {
            plane.angle_deg.push_back(row.angle_deg);
            // With total, the co- and cross-polar powers are added as ratios. Example: 30 dBi and
            // 30 dBi give about 33.01 dBi.
            plane.level_dbi.push_back(total ? 10.0 * std::log10(std::pow(10.0, row.co_db / 10.0) +
                                                                std::pow(10.0, row.cross_db / 10.0))
                                            : row.co_db);
        }
        planes.push_back(std::move(plane));
    }
    // The diameter and the wavelength must share a unit for the ratio to be in wavelengths.
    return check_mask(mask, diameter / result.wavelength, planes);
}

} // namespace ringfocus::system
