// The regulators' reference envelopes of an earth station antenna's sidelobes, and the
// compliance of a computed pattern with them.
//
// Envelopes (gain in dBi against the off-axis angle a in degrees, D/wavelength = d):
//   s465  ITU-R S.465-6: 32 - 25 log a from a_min to 48, -10 beyond;
//         a_min = max(1, 100 / d) for d >= 50, else max(2, 114 d^-1.09).
//   s580  ITU-R S.580-6: 29 - 25 log a from a_min to 20, -3.5 to 26.3, 32 - 25 log a to 48,
//         -10 beyond; a_min = max(1, 100 / d).
// Below a_min (the main beam) there is no envelope.
//
// Compliance, over every plane given (a plane's negative angles are its other half, at the
// off-axis angle |angle|), at the samples at or beyond a_min:
//   margin     the smallest envelope minus level over all those samples, and where;
//   peaks      the sidelobe peaks: samples at or beyond a_min above both neighbours along
//              the same half-plane (a plateau counts once, at its first sample);
//   violations the peaks above the envelope;
//   fraction_below  the share of the peaks at or below the envelope (1 with no peak).
// s465 is met when no sample lies above the envelope (margin >= 0); s580 when at least 90 %
// of the peaks lie at or below it. The samples are the pattern's: a peak between them is
// seen at its nearest sample, so a fine step is the user's to choose.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ringfocus/physics/po.hpp"

namespace ringfocus::system {

enum class Mask { S465, S580 };

// Share of the sidelobe peaks that must lie below the s580 envelope.
inline constexpr double s580_share_below = 0.9;

// The mask of its name ("s465", "s580"); InputError("mask") for any other.
Mask mask_of_name(std::string_view name);
std::string_view mask_name(Mask mask);

// The envelope's first angle, degrees.
double mask_min_angle(Mask mask, double diameter_in_wavelengths);

// The envelope at the off-axis angle (degrees), dBi; none below the first angle.
std::optional<double> envelope_dbi(Mask mask, double angle_deg, double diameter_in_wavelengths);

// One plane of a pattern: gain in dBi at the angles (degrees), in the order of the angles.
struct MaskPlane {
    double phi_deg = 0;
    std::vector<double> angle_deg, level_dbi;
};

struct MaskViolation {
    double phi_deg = 0, angle_deg = 0, level_dbi = 0, envelope_dbi = 0;
};

struct MaskCheck {
    Mask mask = Mask::S465;
    double diameter_in_wavelengths = 0;
    bool pass = true;
    // Smallest envelope minus level (dB) and where (the sample's plane and signed angle);
    // not finite when no sample lies at or beyond the first angle.
    double margin_db = 0, margin_deg = 0, margin_phi_deg = 0;
    double fraction_below = 1;
    std::size_t peaks = 0;
    std::vector<MaskViolation> violations;
};

MaskCheck check_mask(Mask mask, double diameter_in_wavelengths, std::span<const MaskPlane> planes);

// The check of a PO result's planes: their co-polar gain, or with `total` the co- and
// cross-polar power together; the diameter in the design's unit, as the result's wavelength.
MaskCheck check_po_mask(Mask mask, const physics::PoResult &result, double diameter, bool total);

} // namespace ringfocus::system
