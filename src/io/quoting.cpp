/*
 * Turns user text into message text: each control byte becomes a \xHH escape, and quoted cuts the
 * text before escaping it.
 */
#include "io/quoting.hpp"

namespace ringfocus {

std::string escaped(std::string_view text) {
    constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        if (is_control(c)) {
            const auto code = static_cast<unsigned char>(c);
            // For byte 27, code / 16 is 1 and code % 16 is 11, which gives \x1b.
            out += {'\\', 'x', hex[code / 16], hex[code % 16]};
        } else {
            out += c;
        }
    }
    return out;
}

std::string quoted(std::string_view text) {
    // The cut counts input bytes, so the escapes can make the quoted part longer than
    // quoted_length.
    return "\"" + escaped(text.substr(0, quoted_length)) +
           (text.size() > quoted_length ? "...\"" : "\"");
}

} // namespace ringfocus
