// Physical optics of a shaped ring-focus design against its classical twin: with the same
// D, Ds, feed and feed position, a uniform target turns most of the classical design's
// taper loss into gain, and a tapered target lowers the sidelobes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>

#include "physics_support.hpp"
#include "ringfocus/physics/shaped_system.hpp"
#include "ringfocus/shaping/synthesis.hpp"

namespace ringfocus::physics {
namespace {

using testing::independent_design;
using testing::independent_feed;
using testing::settings_for;

// The first sidelobe of a co-polar cut: the highest local maximum beyond the first null,
// relative to boresight, in dB.
double first_sidelobe_db(const PoPlane &plane) {
    const auto &rows = plane.rows;
    std::size_t i = 1;
    while (i + 1 < rows.size() &&
           !(rows[i].co_db < rows[i - 1].co_db && rows[i].co_db <= rows[i + 1].co_db))
        ++i;
    double peak = -300;
    for (; i < rows.size(); ++i) peak = std::max(peak, rows[i].co_db);
    return peak - rows.front().co_db;
}

TEST(ShapingPhysicalOptics, UniformTargetGainsOverTheClassicalTwin) {
    RINGFOCUS_HEAVY_CASE();
    // The design F 10, D 30, Ds 3 with a feed 10 dB down at the rim (the feed whose taper
    // costs the classical design about 1 dB), at Ds = 10 and D = 100 wavelengths.
    const SolvedDesign twin = independent_design();
    const FeedEvaluation go = evaluate_feed(twin, independent_feed().beamwidth, 10.0F);
    PoSettings s = settings_for(10.0);
    s.angles_deg.clear();
    for (int i = 0; i <= 60; ++i) s.angles_deg.push_back(0.05 * i);
    s.planes_deg = {0};
    const double lambda = wavelength_in_unit(s.frequency_ghz, s.unit);

    const PoResult classical =
        analyse_system(ring_focus_system(twin.design, FeedPattern::cosine_power(go.q)), lambda, s);
    const auto shaped_with = [&](shaping::ApertureTarget target) {
        const shaping::ShapingRequest request{
            30, 3, 128.02, independent_feed().beamwidth, 10.0F, twin.design.vf, std::move(target)};
        return analyse_system(
            shaped_system(shaping::synthesise(request), FeedPattern::cosine_power(go.q)), lambda,
            s);
    };
    const PoResult uniform = shaped_with({});
    shaping::ApertureTarget taper;
    taper.kind = shaping::ApertureTarget::Kind::Taper;
    taper.edge_db = -10;
    const PoResult tapered = shaped_with(taper);
    for (const auto *r : {&classical, &uniform, &tapered})
        std::printf("gain %.3f dBi, first sidelobe %.2f dB\n", r->gain_dbi,
                    first_sidelobe_db(r->planes.front()));
    // GO alone promises about 0.9 dB (taper loss 1.0 dB classical, 0.04 dB uniform); PO keeps
    // more than half of it, the rest spilling past the uniformly lit edges of the main
    // reflector from a subreflector 10 wavelengths across.
    EXPECT_GT(uniform.gain_dbi - classical.gain_dbi, 0.5);
    // A tapered aperture trades gain for lower sidelobes.
    EXPECT_LT(tapered.gain_dbi, uniform.gain_dbi);
    EXPECT_LT(first_sidelobe_db(tapered.planes.front()),
              first_sidelobe_db(uniform.planes.front()) - 2);
}

} // namespace
} // namespace ringfocus::physics
