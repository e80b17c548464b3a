// Length units: the one unit type of the program, its names, its listing labels and its
// length in metres. Lengths are never converted; the unit only labels a report, enters a
// wavelength and declares the unit of a CAD file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "ringfocus/common/constants.hpp"

namespace ringfocus {

// The codes are those of the dialogue's unit menu (1 to 4).
enum class LengthUnit : std::int32_t { Inch = 1, Foot = 2, Millimetre = 3, Metre = 4 };

inline constexpr std::array<LengthUnit, 4> length_units{LengthUnit::Inch, LengthUnit::Foot,
                                                        LengthUnit::Millimetre, LengthUnit::Metre};

namespace unit_tables {
// In the order of the codes.
inline constexpr std::array<std::string_view, 4> names{"in", "ft", "mm", "m"};
inline constexpr std::array<std::string_view, 4> labels{" in", " ft", " mm", " m "};
inline constexpr std::array<std::string_view, 4> words{"inches", "feet", "millimetres", "metres"};
inline constexpr std::array<float, 4> metres{0.0254F, 0.3048F, 0.001F, 1.0F};
[[nodiscard]] constexpr std::size_t index(LengthUnit unit) {
    return static_cast<std::size_t>(unit) - 1;
}
} // namespace unit_tables

// Whether a menu code names a unit.
[[nodiscard]] constexpr bool valid_unit_code(std::int32_t code) {
    return code >= 1 && code <= 4;
}

// The unit of a menu code, 1 to 4; throws InputError("unit") for any other code.
[[nodiscard]] LengthUnit length_unit_of_code(std::int32_t code);

// The unit of its name: "in", "ft", "mm" or "m", in any case; throws InputError("unit")
// for any other text. The one parse of a unit on every face.
[[nodiscard]] LengthUnit parse_length_unit(std::string_view name);

// The unit whose listing label (" in", " ft", " mm", " m ") this is; none for other text.
[[nodiscard]] constexpr std::optional<LengthUnit> length_unit_of_label(std::string_view label) {
    for (const LengthUnit unit : length_units)
        if (unit_tables::labels[unit_tables::index(unit)] == label) return unit;
    return std::nullopt;
}

// "in", "ft", "mm", "m": the name every face takes and writes.
[[nodiscard]] constexpr std::string_view unit_name(LengthUnit unit) {
    return unit_tables::names[unit_tables::index(unit)];
}
// " in", " ft", " mm", " m ": the listing's label.
[[nodiscard]] constexpr std::string_view unit_label(LengthUnit unit) {
    return unit_tables::labels[unit_tables::index(unit)];
}
// "inches", "feet", "millimetres", "metres".
[[nodiscard]] constexpr std::string_view unit_words(LengthUnit unit) {
    return unit_tables::words[unit_tables::index(unit)];
}
// The unit's length in metres, in single precision as every wavelength of the tables is
// formed.
[[nodiscard]] constexpr float unit_metres(LengthUnit unit) {
    return unit_tables::metres[unit_tables::index(unit)];
}

// Wavelength in the unit at a frequency in GHz, in single precision: the product is formed
// first and divides the constant.
[[nodiscard]] inline float wavelength(float frequency_ghz, LengthUnit unit) {
    const float product = frequency_ghz * unit_metres(unit);
    return speed_of_light / product;
}

} // namespace ringfocus
