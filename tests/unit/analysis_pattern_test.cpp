// Pattern integral and directivity against the closed forms of uniformly illuminated
// apertures, and the identities that tie the tables together.
#include "ringfocus/analysis/pattern.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "ringfocus/analysis/aperture.hpp"
#include "ringfocus/analysis/feed.hpp"
#include "ringfocus/common/units.hpp"
#include "ringfocus/layout/layout.hpp"
#include "support/analysis.hpp"

namespace ringfocus {
namespace {

// An aperture table of radii from inner to outer in 200 equal steps, amplitude 1.
struct Annulus : ApertureTable {
    std::array<float, aperture_rows> E{};
};
Annulus uniform_annulus(float inner, float outer) {
    Annulus t;
    for (std::size_t i = 0; i < aperture_rows; ++i) {
        t.rho[i] = aperture_radius(i, 2.0F * outer, 2.0F * inner);
        t.E[i] = 1.0F;
    }
    return t;
}

TEST(PatternRadii, NormalisedToTheOuterRadius) {
    const ApertureTable t = uniform_annulus(1.5F, 15.0F);
    const PatternRadii radii = pattern_radii(t);
    EXPECT_EQ(radii.r.back(), 1.0F);
    EXPECT_NEAR(radii.r.front(), 0.1F, 1e-7F);
    EXPECT_NEAR(radii.h, 0.9F / 200.0F, 1e-7F);
}

// The integral of J0(s r) r from b to 1 is (J1(s) - b J1(b s)) / s: the far field of a
// uniformly illuminated annulus (b = 0: the disc's Airy pattern). Simpson's error on 200
// panels is below 1e-7 here; the rest of the budget is the rounding of 200 single-precision
// additions.
TEST(PatternIntegral, UniformAnnulusMatchesItsClosedForm) {
    for (const float b : {0.0F, 0.1F, 0.3F}) {
        const Annulus t = uniform_annulus(b, 1.0F);
        const PatternRadii radii = pattern_radii(t);
        for (const float s : {0.5F, 1.0F, 3.8317F, 5.0F, 7.9F, 8.1F, 12.0F, 20.0F, 40.0F}) {
            const double sd = s;
            const double bd = b;
            const double expected =
                (std::cyl_bessel_j(1.0, sd) - bd * std::cyl_bessel_j(1.0, bd * sd)) / sd;
            EXPECT_NEAR(pattern_integral(radii, t.E, s), expected, 5e-6) << b << " " << s;
        }
        // On the axis: (1 - b^2) / 2.
        EXPECT_NEAR(on_axis_integral(radii, t.E), (1.0F - b * b) / 2.0F, 5e-6F);
    }
}

// J0(0) = 1 exactly, and the two products J0 E r and r E agree bit for bit.
TEST(PatternIntegral, ScaleZeroIsTheOnAxisIntegral) {
    const SolvedDesign solved = testing::worked_solved();
    const FeedEvaluation feed = evaluate_feed(solved, 128.0F, 10.0F);
    const PatternRadii radii = pattern_radii(solved.aperture);
    EXPECT_EQ(pattern_integral(radii, feed.amplitude, 0.0F),
              on_axis_integral(radii, feed.amplitude));
}

// D = 36 at 12 GHz in inches: ideal directivity of the full circle about 41.21 dB; with -0.5
// and -1.0 dB of losses the report shows 39.71.
TEST(Directivity, WorkedExample) {
    const float lambda = wavelength(12.0F, LengthUnit::Inch);
    EXPECT_NEAR(lambda, 0.98357F, 1e-5F);
    EXPECT_NEAR(directivity(36.0F, lambda, 0.0F, 0.0F), 41.213F, 0.0005F);
    EXPECT_EQ(field_F(directivity(36.0F, lambda, -0.5F, -1.0F), 9, 2), "    39.71");
}

// 4 pi A / lambda^2 for the full circle's area A; the losses add in dB; the length unit
// cancels.
TEST(Directivity, IsTheFullCircleGainPlusTheLosses) {
    const double area = std::numbers::pi * 30.0 * 30.0 / 4.0;
    const double lambda = 0.5;
    const double ideal = 10.0 * std::log10(4.0 * std::numbers::pi * area / (lambda * lambda));
    EXPECT_NEAR(directivity(30.0F, 0.5F, 0.0F, 0.0F), ideal, 1e-4);
    EXPECT_NEAR(directivity(30.0F, 0.5F, -0.324F, -0.913F), ideal - 1.237, 1e-4);
    const float inches = directivity(36.0F, wavelength(12.0F, LengthUnit::Inch), 0.0F, 0.0F);
    const float metres = directivity(36.0F * 0.0254F, wavelength(12.0F, LengthUnit::Metre), 0, 0);
    EXPECT_NEAR(inches, metres, 1e-4F);
}

// The hole is counted once: a uniformly lit annulus (Ds/D = 0.3) has the taper
// 10 log10(1 - 0.09) against the full circle, and directivity plus that taper is the
// annulus's own 4 pi A / lambda^2 (tolerance: the quadrature of a constant is exact to
// float rounding, 1e-4 dB).
TEST(Directivity, UniformAnnulusGivesTheAnnulusGain) {
    std::array<float, 201> r{};
    std::array<float, 201> amplitude{};
    for (std::size_t i = 0; i < r.size(); ++i) {
        r[i] = 4.5F + static_cast<float>(i) * (15.0F - 4.5F) / 200.0F;
        amplitude[i] = 1.0F;
    }
    const float taper = taper_loss(r, amplitude);
    EXPECT_NEAR(taper, 10.0 * std::log10(1.0 - 0.09), 1e-4);
    const double lambda = 0.5;
    const double annulus = std::numbers::pi * (30.0 * 30.0 - 9.0 * 9.0) / 4.0;
    const double expected = 10.0 * std::log10(4.0 * std::numbers::pi * annulus / (lambda * lambda));
    EXPECT_NEAR(directivity(30.0F, 0.5F, 0.0F, taper), expected, 1e-4);
}

} // namespace
} // namespace ringfocus
