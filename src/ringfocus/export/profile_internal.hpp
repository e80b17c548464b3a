// The profile file's records for any meridian, shared by the classical and the shaped
// designs' files.
#pragma once

#include <functional>

#include "ringfocus/export/export.hpp"

namespace ringfocus {

// Title, counts, then radius and height(radius) of every point of `points` (diameters); the
// height is measured from the main reflector's inner edge toward the feed.
void profile_records(Reflector reflector, const DiameterSeries &points,
                     const std::function<float(float)> &height, const RecordSink &sink);

} // namespace ringfocus
