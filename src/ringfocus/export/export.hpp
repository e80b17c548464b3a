// Surface files of a design for the outside reflector-analysis software: profile files
// and spline-reflector object files of both reflectors, as the records (lines without
// their line end) each file holds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ringfocus/analysis/solve.hpp"
#include "ringfocus/common/units.hpp"

namespace ringfocus {

enum class Reflector { Sub, Main };

// More points than this would be a typing mistake that fills the disk.
inline constexpr std::int32_t max_points = 100000;
// A profile file writes its point count in four digits: it takes at most this many points.
inline constexpr std::int32_t max_profile_points = 9999;
// An object file names its node variables with at most three digits: it holds at most
// this many nodes.
inline constexpr std::int32_t max_nodes = 999;

// Diameters from start to stop in `count` points: one set of stored answers shared by the
// machining table (start, stop, step and its row count) and the export files.
struct DiameterSeries {
    float start = 0;
    float stop = 0;
    float step = 0;
    std::int32_t count = 0;
};

// The export files' point rule: the step between consecutive diameters is
// (stop - start)/(count - 1); a single point lies at start and leaves the step as it was.
void set_point_step(DiameterSeries &series);

using RecordSink = std::function<void(const std::string &)>;

// Title, counts, then radius and height of every point.
void profile_file_records(Reflector reflector, const SolvedDesign &solved,
                          const DiameterSeries &points, const RecordSink &sink);

// An object file in two parts: its head (the focal-point variable), which the dialogue
// writes before it asks for the points, and its body (a variable per node, the reflector
// and its node table, at most max_nodes nodes) in the length unit `unit`.
void object_file_head_records(const RecordSink &sink);
void object_file_body_records(Reflector reflector, const SolvedDesign &solved,
                              const DiameterSeries &points, LengthUnit unit,
                              const RecordSink &sink);
// The whole file.
void object_file_records(Reflector reflector, const SolvedDesign &solved,
                         const DiameterSeries &points, LengthUnit unit, const RecordSink &sink);

} // namespace ringfocus
