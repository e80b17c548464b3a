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

// Tolerance as a fraction of the main diameter when none is given.
inline constexpr double default_relative_tolerance = 1e-6;

struct CadOptions {
    std::filesystem::path prefix;       // files PREFIX-sub.step, PREFIX-main.stl, ...
    LengthUnit unit = LengthUnit::Inch; // the unit the design's lengths are in
    std::vector<CadFormat> formats{CadFormat::Step, CadFormat::Stl, CadFormat::Dxf};
    std::optional<double> thickness; // none: the reflecting surfaces alone
    std::optional<double> tolerance; // none: default_relative_tolerance * D
};

// The file of one reflector in one format.
[[nodiscard]] std::filesystem::path cad_file_name(const std::filesystem::path &prefix, Part part,
                                                  CadFormat format);

// Throws CadRefusal when the thickness or the tolerance is given and not a positive finite
// number, the format list is empty, or the prefix is empty or names a folder.
void check_options(const CadOptions &options);

} // namespace ringfocus::cad
