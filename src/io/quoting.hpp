// Text the user gave, quoted in a message: cut to a length, and with control and escape
// bytes shown as \xHH, so that a message cannot drive the terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ringfocus {

// Longer text is cut here in a message, and "..." marks the cut.
inline constexpr std::size_t quoted_length = 60;

// Whether a byte is a control character (below code 32, or code 127).
[[nodiscard]] constexpr bool is_control(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code < 32 || code == 127;
}

// The text with every control byte shown as \xHH, whole.
[[nodiscard]] std::string escaped(std::string_view text);

// "TEXT" in double quotes, escaped and cut after quoted_length bytes.
[[nodiscard]] std::string quoted(std::string_view text);

} // namespace ringfocus
