// The double-precision constants (common/constants.hpp) under the short names the
// physical-optics code uses: within ringfocus::physics, pi is the double pi.
#pragma once

#include "ringfocus/common/constants.hpp"

namespace ringfocus::physics {

using precise::degree;
using precise::free_space_impedance;
using precise::pi;
using precise::speed_of_light;

} // namespace ringfocus::physics
