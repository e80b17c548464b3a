// Surface files of a design for the outside reflector-analysis software: profile
// files and spline-reflector object files of both reflectors.
#pragma once

#include <cstdint>

#include "dialogue/dialogue.hpp"
#include "geometry/design.hpp"
#include "geometry/profile.hpp"

namespace ringfocus {

enum class Reflector { Sub, Main };

// After a yes to " Ticra output of subreflector? " or " Ticra output of main reflector? ".
void profile_file(Dialogue &dialogue, Reflector reflector, const Design &design,
                  const SubreflectorProfile &profile, DiameterSeries &series);
// After a yes to one of the " CHAMP ... spline w/ variable Z? " questions; `unit` is
// the run's one length unit code.
void object_file(Dialogue &dialogue, Reflector reflector, const Design &design,
                 const SubreflectorProfile &profile, DiameterSeries &series, std::int32_t &unit);

} // namespace ringfocus
