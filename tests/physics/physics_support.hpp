// Shared pieces of the physical-optics tests.
#pragma once

#include <gtest/gtest.h>

#include "ringfocus/physics/po.hpp"

namespace ringfocus::physics::testing {

// Heavy cases (tens of seconds in an optimised build) are skipped in Debug and sanitizer
// builds, where the light cases still run every part of the engine.
#ifdef RINGFOCUS_PHYSICS_LIGHT
inline constexpr bool light_build = true;
#else
inline constexpr bool light_build = false;
#endif

// Use as a statement; a message may follow with <<.
#define RINGFOCUS_HEAVY_CASE()                                                                     \
    if (!::ringfocus::physics::testing::light_build) {                                             \
    } else                                                                                         \
        GTEST_SKIP() << "heavy case: runs in optimised builds only"

// The design of the independent computation: F 10, D 30, Ds 3, feed half-angle 64.01 deg
// (full subtended angle 128.02), feed 12 dB down at the rim: q = 8.379.
inline SolvedDesign independent_design() {
    return solve_design(DesignInput{10.0F, 30.0F, 3.0F, -128.02F});
}
inline FeedChoice independent_feed() {
    return FeedChoice{128.02F, 12.0F, {}};
}

// Settings in metres at the frequency that makes the subreflector (3 m) `waves`
// wavelengths across, with a short pattern series.
inline PoSettings settings_for(double waves, double sampling = 1.0) {
    PoSettings s;
    s.unit = LengthUnit::Metre;
    s.frequency_ghz = speed_of_light / (3.0 / waves);
    s.angle_start = -2.0;
    s.angle_stop = 2.0;
    s.angle_step = 0.5;
    s.sampling = sampling;
    s.threads = 2;
    return s;
}

} // namespace ringfocus::physics::testing
