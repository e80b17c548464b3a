#include "dialogue/reader.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <streambuf>

namespace ringfocus {
namespace {

constexpr std::size_t answer_length = 20;
// Offending text longer than this is cut in a diagnostic.
constexpr std::size_t quoted_length = 60;

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_control(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code < 32 || code == 127;
}

// The offending text in quotes, cut, with control and escape bytes shown as \xHH so
// that a diagnostic cannot drive the terminal.
std::string quoted(std::string_view text) {
    constexpr char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text.substr(0, quoted_length)) {
        if (is_control(c)) {
            const auto code = static_cast<unsigned char>(c);
            out += {'\\', 'x', hex[code / 16], hex[code % 16]};
        } else {
            out += c;
        }
    }
    return out + (text.size() > quoted_length ? "...\"" : "\"");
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
    if (digits == 0) {
        why = "not a number";
        return std::nullopt;
    }
    if (pos < text.size() &&
        (text[pos] == 'E' || text[pos] == 'e' || text[pos] == 'D' || text[pos] == 'd')) {
        ++pos;
        normal += 'e';
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            if (text[pos] == '-') normal += '-';
            ++pos;
        }
        const std::size_t exp_start = pos;
        pos = skip_digits(text, pos);
        if (pos == exp_start) {
            why = "malformed exponent";
            return std::nullopt;
        }
        normal += text.substr(exp_start, pos - exp_start);
    }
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
    if (pos == text.size() || skip_digits(text, pos) != text.size()) {
        why = "not an integer";
        return std::nullopt;
    }
    // from_chars takes a minus sign but no plus sign.
    const std::string_view body = text.front() == '+' ? text.substr(1) : text;
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (ec != std::errc() || end != body.data() + body.size()) {
        why = "outside the integer range";
        return std::nullopt;
    }
    return value;
}

FileNameFault file_name_fault(std::string_view name) {
    if (name.empty()) return FileNameFault::Empty;
    if (name.size() > max_file_name_length) return FileNameFault::TooLong;
    if (std::any_of(name.begin(), name.end(), is_control)) return FileNameFault::ControlCharacter;
    return FileNameFault::None;
}

std::int32_t yes_no_answer(std::string_view line) {
    for (const char c : line.substr(0, answer_length)) {
        switch (c) {
        case 'y':
        case 'Y':
        case 's':
        case 'S':
        case 'd':
        case 'D':
        case 'j':
        case 'J':
            return 1;
        case 'n':
        case 'N':
            return -1;
        default:
            break;
        }
    }
    return 0;
}

std::string Reader::next_line(std::string_view what) {
    console_->flush();
    const auto too_long = [&] {
        return RunAbort("an answer line longer than " + std::to_string(max_line_length) +
                        " bytes while waiting for " + std::string(what));
    };
    // Character by character from the stream's buffer, which reads in pieces: a line
    // is held up to the limit and its carriage return, never more.
    std::streambuf &in = *in_->rdbuf();
    std::string line;
    for (;;) {
        const auto c = in.sbumpc();
        if (c == std::streambuf::traits_type::eof()) {
            if (line.empty()) throw RunAbort("end of input while waiting for " + std::string(what));
            break;
        }
        if (c == '\n') break;
        if (line.size() > max_line_length) throw too_long();
        line += std::streambuf::traits_type::to_char_type(c);
    }
    // A carriage return before the line feed belongs to the line end.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > max_line_length) throw too_long();
    console_->answered(line, echo_);
    return line;
}

void Reader::read(std::initializer_list<Slot> slots) {
    const std::size_t n = slots.size();
    const char *what = n == 1 ? "a number" : "numbers";
    std::string line = next_line(what);
    std::size_t pos = 0;
    // Blanks and line ends alike, reading further lines as needed.
    auto skip_blanks = [&] {
        for (;;) {
            while (pos < line.size() && is_blank(line[pos])) ++pos;
            if (pos < line.size()) return;
            line = next_line(what);
            pos = 0;
        }
    };
    std::size_t filled = 0;
    while (filled < n) {
        skip_blanks();
        if (line[pos] == '/') return;
        if (line[pos] == ',') { // a null value
            ++pos;
            ++filled;
            continue;
        }
        const std::size_t start = pos;
        while (pos < line.size() && !is_blank(line[pos]) && line[pos] != ',' && line[pos] != '/')
            ++pos;
        const std::string_view token = std::string_view(line).substr(start, pos - start);

        std::size_t repeat = 1;
        std::string_view value = token;
        if (const auto star = token.find('*'); star != std::string_view::npos) {
            const std::string_view count = token.substr(0, star);
            if (count.empty() || skip_digits(count, 0) != count.size() ||
                count.find_first_not_of('0') == std::string_view::npos)
                throw RunAbort("malformed repeat count in " + quoted(token));
            repeat = 0;
            for (const char c : count) repeat = std::min<std::size_t>(repeat * 10 + (c - '0'), n);
            value = token.substr(star + 1);
        }
        const std::size_t take = std::min(repeat, n - filled);
        if (!value.empty()) {
            for (std::size_t k = 0; k < take; ++k) {
                const Slot &slot = slots.begin()[filled + k];
                std::string why;
                if (slot.real() != nullptr) {
                    const auto v = parse_real(value, why);
                    if (!v) throw RunAbort(why + ": " + quoted(value));
                    *slot.real() = *v;
                } else {
                    const auto v = parse_integer(value, why);
                    if (!v) throw RunAbort(why + ": " + quoted(value));
                    *slot.integer() = *v;
                }
            }
        }
        filled += take;
        if (filled < n) { // the separator after a value: blanks, and perhaps one comma
            skip_blanks();
            if (line[pos] == ',') ++pos;
        }
    }
}

std::string Reader::file_name() {
    std::string line = next_line("a file name");
    const auto last = line.find_last_not_of(' ');
    line.resize(last == std::string::npos ? 0 : last + 1);
    return line;
}

std::int32_t Reader::NYES() {
    return yes_no_answer(next_line("a yes/no answer"));
}

} // namespace ringfocus
