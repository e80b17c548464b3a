// The aperture distribution of a design: the aperture table's radii, feed angles and
// normalised amplitude factors.
#pragma once

#include "analysis/analysis.hpp"

namespace ringfocus {

// Aperture radius of row i (0-based) of the aperture table: i (D - Ds)/400 + Ds/2.
float aperture_radius(std::size_t i, float D, float Ds);

// Fills the radius, feed-angle and amplitude-factor columns from the latest build of
// the mapping, and divides the amplitude factors by their largest value. An all-zero
// column is left at zero.
void fill_aperture_table(const Ddcrad &mapping, float D, float Ds, ApertureTable &table);

} // namespace ringfocus
