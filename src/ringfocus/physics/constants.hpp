// Constants of the physical-optics analysis, in double precision.
#pragma once

namespace ringfocus::physics {

inline constexpr double pi = 3.14159265358979323846;
inline constexpr double degree = pi / 180.0;
// Free-space wave impedance in ohms; it cancels from every ratio the analysis reports but
// keeps the fields in volts and amperes.
inline constexpr double free_space_impedance = 376.730313668;
// Speed of light in metres per nanosecond: with a frequency in GHz it gives metres.
inline constexpr double speed_of_light = 0.299792458;

} // namespace ringfocus::physics
