// The program's constants, each defined once per precision, and why each precision.
//
// Single precision: the design, its tables and files are the dialogue's quantities, formed
// in float in a fixed order so that every printed digit is reproducible. Their constants
// are the float values those tables have always been computed with; a closer value would
// change the tenth printed digit of some quantities, so they stay exactly as written.
//
// Double precision (namespace precise): physical optics, CAD geometry and every computation
// added since are formed in double; their constants are the closest doubles.
#pragma once

#include <numbers>

namespace ringfocus {

// pi rounded to float (3.14159274...).
inline constexpr float pi = 3.1415927F;
// Degrees to radians: pi/180 to eight decimals (a little below the float nearest pi/180).
// A report shows an angle in degrees as the angle divided by it.
inline constexpr float degree = 0.01745329F;
// Speed of light in metres per nanosecond to seven digits: with a frequency in GHz it
// gives the wavelength in metres.
inline constexpr float speed_of_light = 0.2997925F;

namespace precise {

inline constexpr double pi = std::numbers::pi;
inline constexpr double degree = pi / 180.0;
// Speed of light in metres per nanosecond (exact by the metre's definition).
inline constexpr double speed_of_light = 0.299792458;
// Free-space wave impedance in ohms (mu0 c, with CODATA 2018's mu0).
inline constexpr double free_space_impedance = 376.730313668;

} // namespace precise

} // namespace ringfocus
