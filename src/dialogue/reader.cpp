/*
 * Answers are read through next_line, which takes one line at a time from the stream's buffer,
 * shows it through the console and ends the run at the end of input or on an over-long line. read
 * splits one or more lines into free-form values for Slots, each of which points to either a float
 * or an int32. file_name and yes_no each consume exactly one line. Each line read first flushes
 * the console, so the prompt is visible before input is awaited.
 */
#include "dialogue/reader.hpp"

#include <algorithm>
#include <streambuf>

#include "io/quoting.hpp"

namespace ringfocus {
namespace {

constexpr std::size_t answer_length = 20;

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t skip_digits(std::string_view s, std::size_t pos) {
    while (pos < s.size() && is_digit(s[pos])) ++pos;
    return pos;
}

} // namespace

// The first decisive letter wins and any other character is skipped. For example, "  nope" returns
// -1 at 'n', and "okay" returns 1 at 'y'. A line with no such letter among its first 20 characters
// returns 0.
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
    // The flush ensures the pending prompt is written before the read blocks.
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
            // A last line without a line feed is still returned; only an end of input with nothing
            // read aborts.
            if (line.empty()) throw RunAbort("end of input while waiting for " + std::string(what));
            break;
        }
        if (c == '\n') break;
        // The check comes before the character is appended, so one character past the limit can be
        // held. That lets a line of exactly max_line_length characters keep its trailing '\r'
        // until the check after it is stripped.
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
        // A slash leaves the remaining slots unchanged. The rest of the line is dropped because
        // the line is local to this call.
        if (line[pos] == '/') return;
        if (line[pos] == ',') { // a null value
            ++pos;
            ++filled;
            continue;
        }
        const std::size_t start = pos;
        // A token ends at a blank, a comma or a slash.
        while (pos < line.size() && !is_blank(line[pos]) && line[pos] != ',' && line[pos] != '/')
            ++pos;
        const std::string_view token = std::string_view(line).substr(start, pos - start);

        std::size_t repeat = 1;
        std::string_view value = token;
        if (const auto star = token.find('*'); star != std::string_view::npos) {
            const std::string_view count = token.substr(0, star);
            // The count must be all digits and not all zeros, so "0*5" and "*5" abort.
            if (count.empty() || skip_digits(count, 0) != count.size() ||
                count.find_first_not_of('0') == std::string_view::npos)
                throw RunAbort("malformed repeat count in " + quoted(token));
            repeat = 0;
            // Clamping at every step to the slot count keeps the value from overflowing. For
            // example, "99999999999999999999*1" with 3 slots gives repeat = 3.
            for (const char c : count) repeat = std::min<std::size_t>(repeat * 10 + (c - '0'), n);
            value = token.substr(star + 1);
        }
        // The repeat is cut to the slots still open. For example, "5*2" with 3 slots and 1 already
        // filled takes 2.
        const std::size_t take = std::min(repeat, n - filled);
        // An empty value, as in "3*", fills nothing, so those slots count as null values and keep
        // their contents.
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
        // No separator is sought after the last value, so the rest of that line is dropped.
        // Between values, however, skip_blanks may read a further line.
        if (filled < n) { // the separator after a value: blanks, and perhaps one comma
            skip_blanks();
            // Only one comma is taken here; a second comma then reads as a null value.
            if (line[pos] == ',') ++pos;
        }
    }
}

std::string Reader::file_name() {
    std::string line = next_line("a file name");
    // Only trailing spaces are cut, not tabs; an all-space line becomes empty.
    const auto last = line.find_last_not_of(' ');
    line.resize(last == std::string::npos ? 0 : last + 1);
    return line;
}

std::int32_t Reader::yes_no() {
    return yes_no_answer(next_line("a yes/no answer"));
}

} // namespace ringfocus
