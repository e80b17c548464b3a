// What the CAD output is asked for: the length unit, the files' prefix, the formats, the
// shell thickness and the tolerance; and the checks that refuse a request before anything is
// written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ringfocus/cad/meridian.hpp"
#include "ringfocus/common/units.hpp"

namespace ringfocus::cad {

enum class CadFormat { Step, Stl, Dxf };

// A length as messages show it: up to seven significant digits ("0.1", "3.6e-05").
[[nodiscard]] std::string length_text(double length);

// A comma-separated subset of "step,stl,dxf" (in any order, each at most once); throws
// CadRefusal for an unknown or repeated name or an empty list.
[[nodiscard]] std::vector<CadFormat> parse_formats(std::string_view text);
[[nodiscard]] std::string_view format_extension(CadFormat format); // "step", "stl", "dxf"

// The tolerance when none is given: 0.01 mm (10 micrometres) in the design's unit, what a
// machine shop turning or milling a reflector works to, and some 1/2500 of a wavelength at
// 12 GHz. It makes the STL files of a 1.2 m dish some 11 MB.
inline constexpr double default_tolerance_mm = 0.01;

// Millimetres in one unit (exact: the inch is 25.4 mm).
[[nodiscard]] double millimetres_per(LengthUnit unit);

// Bounds on the files, checked on the work a tolerance implies before anything is sampled.
// An STL mesh of more than mesh_triangles (about 100 MB) is refused unless a large mesh is
// asked for, and one of more than most_triangles (about 1 GB) always; a DXF profile of
// more than most_profile_points (about 70 MB) is refused.
inline constexpr std::int64_t mesh_triangles = 2'000'000;
inline constexpr std::int64_t most_triangles = 20'000'000;
inline constexpr std::int64_t most_profile_points = 1'000'000;

struct CadOptions {
    std::filesystem::path prefix;       // files PREFIX-sub.step, PREFIX-main.stl, ...
    LengthUnit unit = LengthUnit::Inch; // the unit the design's lengths are in
    std::vector<CadFormat> formats{CadFormat::Step, CadFormat::Stl, CadFormat::Dxf};
    std::optional<double> thickness; // none: the reflecting surfaces alone
    std::optional<double> tolerance; // none: default_tolerance_mm in the design's unit
    bool large_mesh = false;         // allows a mesh of up to most_triangles
};

// The file of one reflector in one format.
[[nodiscard]] std::filesystem::path cad_file_name(const std::filesystem::path &prefix, Part part,
                                                  CadFormat format);

// Throws CadRefusal when the thickness or the tolerance is given and not a positive finite
// number, the format list is empty, or the prefix is empty or names a folder.
void check_options(const CadOptions &options);

} // namespace ringfocus::cad
