// The aperture distribution of a design: the mapping from aperture radius to feed angle,
// and the aperture table's radii, feed angles and normalised amplitude factors.
#pragma once

#include <array>
#include <cstddef>

#include "ringfocus/geometry/design.hpp"
#include "ringfocus/numeric/spline.hpp"

namespace ringfocus {

inline constexpr std::size_t aperture_rows = 201;

// 201 rows on equally spaced aperture radii from Ds/2 to D/2.
struct ApertureTable {
    std::array<float, aperture_rows> rho{};   // aperture radius
    std::array<float, aperture_rows> theta{}; // feed angle, radians
    std::array<float, aperture_rows> a{};     // amplitude factor, peak 1
};

// The mapping from aperture radius to feed angle, traced back from rays at the
// paraboloid's focus (its table held by its caller).
class ApertureMapping {
  public:
    void build(const Design &design);                     // mode 1
    void lookup(float rho, float &theta, float &a) const; // mode 2

  private:
    Spline<float, aperture_rows> map_; // feed angle against ascending aperture radius
};

// Aperture radius of row i (0-based) of the aperture table: i (D - Ds)/400 + Ds/2.
float aperture_radius(std::size_t i, float D, float Ds);

// Fills the radius, feed-angle and amplitude-factor columns from the latest build of
// the mapping, and divides the amplitude factors by their largest value. An all-zero
// column is left at zero.
void fill_aperture_table(const ApertureMapping &mapping, float D, float Ds, ApertureTable &table);

} // namespace ringfocus
