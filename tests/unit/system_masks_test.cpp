// The regulators' sidelobe envelopes: patterns made here with one sidelobe peak placed just
// above or just below each segment of each envelope, and at the first angle of either
// branch, pass and fail where the published envelopes say; the 90 % rule at its boundary.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ringfocus/common/error.hpp"
#include "ringfocus/system/masks.hpp"

namespace ringfocus::system {
namespace {

// Placed above or below the envelope by this much, dB.
constexpr double step_db = 0.05;
// Level of the pattern away from its peaks, dBi, below every envelope.
constexpr double floor_dbi = -40.0;

// One plane: the main beam (60 dBi on the axis, 50 dBi at `beam_edge`), a floor every
// degree (at half degrees), and one peak at `peak` with its neighbours 0.01 degree away on
// the floor. A negative `peak` lies in the plane's other half.
MaskPlane plane_with_peak(double peak, double level, double beam_edge = 0.3) {
    MaskPlane plane;
    plane.phi_deg = 90;
    const auto add = [&](double a, double l) {
        plane.angle_deg.push_back(a);
        plane.level_dbi.push_back(l);
    };
    add(0.0, 60.0);
    add(beam_edge, 50.0);
    for (double a = 0.5; a < 180.0; a += 1.0) {
        if (std::fabs(a - std::fabs(peak)) < 0.1 || a <= beam_edge) continue;
        add(a, floor_dbi);
        add(-a, floor_dbi);
    }
    const double side = peak < 0 ? -1.0 : 1.0;
    add(peak - side * 0.01, floor_dbi);
    add(peak, level);
    add(peak + side * 0.01, floor_dbi);
    return plane;
}

struct Case {
    std::string name;
    Mask mask;
    double d;        // diameter in wavelengths
    double angle;    // of the peak, degrees
    double envelope; // the published envelope there, dBi
};

// The published envelopes at chosen angles, written out here.
const double s465_min_20 = std::max(2.0, 114.0 * std::pow(20.0, -1.09)); // 4.35 deg
const std::vector<Case> cases{
    {"s465_first_angle_large", Mask::S465, 100, 1.0, 32.0},
    {"s465_first_angle_large_d60", Mask::S465, 60, 100.0 / 60.0, 32 - 25 * std::log10(100.0 / 60)},
    {"s465_first_angle_small", Mask::S465, 20, s465_min_20, 32 - 25 * std::log10(s465_min_20)},
    {"s465_first_angle_small_floor", Mask::S465, 45, 2.0, 32 - 25 * std::log10(2.0)},
    {"s465_slope", Mask::S465, 100, 10.0, 7.0},
    {"s465_slope_end", Mask::S465, 100, 47.9, 32 - 25 * std::log10(47.9)},
    {"s465_far", Mask::S465, 100, 48.0, -10.0},
    {"s465_other_half", Mask::S465, 100, -30.0, 32 - 25 * std::log10(30.0)},
    {"s580_first_angle", Mask::S580, 200, 1.0, 29.0},
    {"s580_first_angle_d80", Mask::S580, 80, 1.25, 29 - 25 * std::log10(1.25)},
    {"s580_slope", Mask::S580, 100, 10.0, 4.0},
    {"s580_shelf", Mask::S580, 100, 20.0, -3.5},
    {"s580_shelf_end", Mask::S580, 100, 26.2, -3.5},
    {"s580_second_slope", Mask::S580, 100, 26.3, 32 - 25 * std::log10(26.3)},
    {"s580_far", Mask::S580, 100, 120.0, -10.0},
};

class SystemMaskSegment : public ::testing::TestWithParam<Case> {};

TEST_P(SystemMaskSegment, PeakJustBelowPassesAndJustAboveFails) {
    const Case &c = GetParam();
    for (const double offset : {-step_db, step_db}) {
        const MaskPlane plane = plane_with_peak(c.angle, c.envelope + offset);
        const MaskCheck check = check_mask(c.mask, c.d, std::span(&plane, 1));
        const bool above = offset > 0;
        EXPECT_EQ(check.pass, !above) << offset;
        EXPECT_NEAR(check.margin_db, -offset, 1e-9) << offset;
        EXPECT_DOUBLE_EQ(check.margin_deg, c.angle) << offset;
        ASSERT_EQ(check.violations.size(), above ? 1U : 0U) << offset;
        if (above) {
            EXPECT_DOUBLE_EQ(check.violations[0].angle_deg, c.angle);
            EXPECT_NEAR(check.violations[0].envelope_dbi, c.envelope, 1e-9);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Envelopes, SystemMaskSegment, ::testing::ValuesIn(cases),
                         [](const auto &info) { return info.param.name; });

// Inside the first angle (the main beam) no level is held against the envelope.
TEST(SystemMask, MainBeamInsideTheFirstAngleIsFree) {
    // d 20: the first angle is 4.35 degrees; the beam reaches 50 dBi at 4.3.
    const MaskPlane plane = plane_with_peak(20.0, floor_dbi + 10, 4.3);
    EXPECT_TRUE(check_mask(Mask::S465, 20, std::span(&plane, 1)).pass);
    // d 100: the first angle is 1 degree, so the same beam fails.
    EXPECT_FALSE(check_mask(Mask::S465, 100, std::span(&plane, 1)).pass);
}

// s580: met while 90 % of the sidelobe peaks lie below the envelope. Ten peaks on the
// -10 dBi floor beyond 48 degrees; k of them 1 dB above it.
TEST(SystemMask, NinetyPercentRuleAtItsBoundary) {
    for (const int above : {0, 1, 2}) {
        MaskPlane plane;
        for (int i = 0; i < 10; ++i) {
            const double a = 60.0 + 10.0 * i;
            plane.angle_deg.insert(plane.angle_deg.end(), {a - 1, a, a + 1});
            const double level = i < above ? -9.0 : -11.0;
            plane.level_dbi.insert(plane.level_dbi.end(), {-30, level, -30});
        }
        const MaskCheck check = check_mask(Mask::S580, 100, std::span(&plane, 1));
        EXPECT_EQ(check.peaks, 10U);
        EXPECT_DOUBLE_EQ(check.fraction_below, (10 - above) / 10.0);
        EXPECT_EQ(check.pass, above <= 1) << above;
        EXPECT_EQ(check.violations.size(), static_cast<std::size_t>(above));
        // s465 holds every sample: one peak above fails it.
        EXPECT_EQ(check_mask(Mask::S465, 100, std::span(&plane, 1)).pass, above == 0);
    }
}

TEST(SystemMask, UnknownNameIsRefused) {
    EXPECT_EQ(mask_of_name("s580"), Mask::S580);
    try {
        (void)mask_of_name("s999");
        ADD_FAILURE() << "s999 accepted";
    } catch (const InputError &e) {
        EXPECT_EQ(e.field(), "mask");
    }
}

} // namespace
} // namespace ringfocus::system
