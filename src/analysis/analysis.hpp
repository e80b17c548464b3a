// Illumination and radiation analysis of a design: the aperture distribution, feed
// evaluations with their spillover and taper losses, radiation patterns with the
// directivity, and loss sweeps. The main loop asks the questions and calls these
// steps on a yes.
#pragma once

#include <array>
#include <cstdint>

#include "dialogue/dialogue.hpp"
#include "geometry/design.hpp"
#include "numeric/spline.hpp"

namespace ringfocus {

inline constexpr std::size_t aperture_rows = 201;

// 201 rows on equally spaced aperture radii from Ds/2 to D/2.
struct ApertureTable {
    std::array<float, aperture_rows> rho{};   // aperture radius
    std::array<float, aperture_rows> theta{}; // feed angle, radians
    std::array<float, aperture_rows> a{};     // amplitude factor, peak 1
    std::array<float, aperture_rows> E{};     // aperture amplitude of the last feed, peak 1
};

// The mapping from aperture radius to feed angle, traced back from rays at the
// paraboloid's focus (DDCRAD's table, held by its caller).
class Ddcrad {
  public:
    void build(const Design &design);                     // mode 1
    void lookup(float rho, float &theta, float &a) const; // mode 2

  private:
    Spline<float, aperture_rows> map_; // feed angle against ascending aperture radius
};

// What the analysis keeps through a run: the tables of the current design, the
// results of the last feed evaluation, and its own stored answers (a null answer
// keeps the last value of the same variable).
struct Analysis {
    Ddcrad mapping;
    ApertureTable aperture;
    float q = 0;         // cosine-power exponent
    float spillover = 0; // dB
    float taper = 0;     // dB
    float reference_max = 0;

    float beamwidth = 0, level = 0;
    float u_start = 0, u_stop = 0, u_step = 0;
    float frequency = 0;
    float wavelength = 0;  // of the last angle pattern, in its length unit
    float directivity = 0; // dB, of the last angle pattern
    float angle_start = 0, angle_stop = 0, angle_step = 0;
    std::int32_t sweep_mode = 0;
    float sweep_fixed = 0; // fixed level (mode 1) or fixed beamwidth (mode 2)
    float sweep_start = 0, sweep_stop = 0, sweep_step = 0;
};

// Heading and aperture table, once per design without a question.
void aperture_distribution(Dialogue &dialogue, const Design &design, Analysis &analysis);
// After a yes to " Aperture distribution with feed? ".
void feed_evaluation(Dialogue &dialogue, const Design &design, Analysis &analysis);
// After a yes to " U-space pattern? ".
void u_space_table(Dialogue &dialogue, const Design &design, Analysis &analysis);
// After a yes to " Find pattern? "; `unit` is the run's one length unit code.
void angle_pattern(Dialogue &dialogue, const Design &design, Analysis &analysis,
                   std::int32_t &unit);
// After a yes to " Illumination losses as function of feed beamwidth? ".
void loss_sweep(Dialogue &dialogue, const Design &design, Analysis &analysis);

} // namespace ringfocus
