/*
 * Parses answer text into numbers. Reals accept a Fortran-style D exponent. Each parser fills
 * `why` and returns nothing on failure.
 */
#include "io/numbers.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace ringfocus {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t skip_digits(std::string_view s, std::size_t pos) {
    while (pos < s.size() && is_digit(s[pos])) ++pos;
    return pos;
}

} // namespace

// [sign] digits [. [digits]] | [sign] . digits, then optionally E or D, [sign], digits.
std::optional<float> parse_real(std::string_view text, std::string &why) {
    std::size_t pos = 0;
    bool negative = false;
    // The mantissa's sign is applied only at the end; normal holds the unsigned digits.
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    const std::size_t int_start = pos;
    pos = skip_digits(text, pos);
    std::size_t digits = pos - int_start;
    std::string normal(text.substr(int_start, pos - int_start));
    if (pos < text.size() && text[pos] == '.') {
        const std::size_t frac_start = ++pos;
        pos = skip_digits(text, pos);
        digits += pos - frac_start;
        normal += "." + std::string(text.substr(frac_start, pos - frac_start));
    }
    // Needs at least one digit before the exponent, so "." and "E5" are refused.
    if (digits == 0) {
        why = "not a number";
        return std::nullopt;
    }
    if (pos < text.size() &&
        (text[pos] == 'E' || text[pos] == 'e' || text[pos] == 'D' || text[pos] == 'd')) {
        ++pos;
        // Both E and D become 'e'; an exponent plus sign is dropped and a minus is kept, e.g.
        // "-1.5D+3" gives normal "1.5e3", and the function returns -1500.
        normal += 'e';
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            if (text[pos] == '-') normal += '-';
            ++pos;
        }
        const std::size_t exp_start = pos;
        pos = skip_digits(text, pos);
        // An exponent letter with no digits, as in "1E", is malformed.
        if (pos == exp_start) {
            why = "malformed exponent";
            return std::nullopt;
        }
        normal += text.substr(exp_start, pos - exp_start);
    }
    // Any trailing character, such as a blank, makes the whole text not a number.
    if (pos != text.size()) {
        why = "not a number";
        return std::nullopt;
    }
    float value = 0.0F;
    const auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Too small for single precision reads as zero; too large is an error.
        if (std::fabs(std::strtod(normal.c_str(), nullptr)) >= 1.0) {
            why = "outside the single-precision range";
            return std::nullopt;
        }
        value = 0.0F;
    } else if (ec != std::errc() || end != normal.data() + normal.size()) {
        why = "not a number";
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<std::int32_t> parse_integer(std::string_view text, std::string &why) {
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    // A bare sign or empty text is refused here, so text.front() below always has a character.
    if (pos == text.size() || skip_digits(text, pos) != text.size()) {
        why = "not an integer";
        return std::nullopt;
    }
    // from_chars takes a minus sign but no plus sign.
    const std::string_view body = text.front() == '+' ? text.substr(1) : text;
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    // An in-form number that does not fit, such as "99999999999", is reported as out of range.
    if (ec != std::errc() || end != body.data() + body.size()) {
        why = "outside the integer range";
        return std::nullopt;
    }
    return value;
}

} // namespace ringfocus
