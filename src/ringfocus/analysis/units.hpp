// Length units: the menu's codes, their report labels and their lengths in metres.
// Lengths are never converted; the unit only labels a report and enters the
// wavelength.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace ringfocus {

inline constexpr std::array<std::string_view, 4> unit_labels{" in", " ft", " mm", " m "};
inline constexpr std::array<float, 4> unit_factors{0.0254F, 0.3048F, 0.001F, 1.0F};

// The units' names as the batch command line and the Python module take them, in the
// order of their codes.
inline constexpr std::array<std::string_view, 4> unit_names{"in", "ft", "mm", "m"};

// Speed of light in metres per nanosecond: with a frequency in GHz it gives the
// wavelength in metres.
inline constexpr float speed_of_light = 0.2997925F;

[[nodiscard]] constexpr bool valid_unit(std::int32_t code) {
    return code >= 1 && code <= 4;
}

// The code of a unit's name; none for any other text.
[[nodiscard]] constexpr std::optional<std::int32_t> unit_code_of(std::string_view name) {
    for (std::size_t i = 0; i < unit_names.size(); ++i)
        if (name == unit_names[i]) return static_cast<std::int32_t>(i + 1);
    return std::nullopt;
}

// Code must be valid (the menu asks until it is).
[[nodiscard]] constexpr std::string_view unit_label(std::int32_t code) {
    return unit_labels[static_cast<std::size_t>(code - 1)];
}
[[nodiscard]] constexpr float unit_factor(std::int32_t code) {
    return unit_factors[static_cast<std::size_t>(code - 1)];
}

// Wavelength in the chosen unit: the product is formed first and divides the constant.
[[nodiscard]] inline float wavelength(float frequency_ghz, std::int32_t code) {
    const float product = frequency_ghz * unit_factor(code);
    return speed_of_light / product;
}

} // namespace ringfocus
