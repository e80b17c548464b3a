/*
 * Renders values through fixed-column record layouts and builds each field's exact characters.
 * render has parse_layout turn the layout string into Items, with repeated fields expanded. It
 * then walks the Items with an argument cursor and a running scale factor, sends each value to
 * field_F, field_E, field_I or field_A, and collects the finished records. The real fields never
 * use the standard library's floating-point formatting. exact_decimal expands the float's exact
 * binary value into decimal digits through BigUint, and round_digits rounds those digits half to
 * even. A field too narrow for its value is filled with asterisks, and infinities and NaN are
 * spelled out as words.
 */
#include "ringfocus/layout/layout.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace ringfocus {
namespace {

// ---------------------------------------------------------------------------------
// Exact decimal expansion of a float.
//
// A finite float is m * 2^e with m < 2^24 and -149 <= e <= 104, so its decimal
// expansion is finite: for e >= 0 it is the integer m * 2^e, and for e < 0 it is
// m * 5^-e shifted -e places to the right of the point. Both integers are below
// 2^24 * 5^149 < 2^371 and fit a fixed 416-bit accumulator. Rounding then works on
// the exact digits, so every tie is seen as a tie.
// ---------------------------------------------------------------------------------

class BigUint {
  public:
    explicit BigUint(std::uint32_t v) { words_[0] = v; }

    // Multiplies in place, word by word from the least significant, keeping the high 32 bits of
    // each 64-bit product as the carry. A 32-bit word times a 32-bit factor plus a carry below
    // 2^32 always fits in 64 bits. A carry left over at the end becomes a new top word, so used_
    // grows by at most one per call.
    void mul(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < used_; ++i) {
            const std::uint64_t p = std::uint64_t{words_[i]} * factor + carry;
            words_[i] = static_cast<std::uint32_t>(p);
            carry = p >> 32;
        }
        if (carry != 0) words_[used_++] = static_cast<std::uint32_t>(carry);
    }

    // Decimal digits, most significant first, without leading zeros ("" for zero).
    [[nodiscard]] std::string digits() const {
        BigUint n = *this;
        std::string out;
        // Each pass divides the whole number by 10^9, from the top word down, and yields the
        // remainder as nine decimal digits, least significant first. Top words that become zero
        // are dropped, so the loop ends when the number reaches zero.
        while (n.used_ > 0) {
            std::uint64_t rem = 0;
            for (std::size_t i = n.used_; i-- > 0;) {
                const std::uint64_t cur = (rem << 32) | n.words_[i];
                n.words_[i] = static_cast<std::uint32_t>(cur / 1000000000U);
                rem = cur % 1000000000U;
            }
            while (n.used_ > 0 && n.words_[n.used_ - 1] == 0) --n.used_;
            // Every chunk gives exactly nine digits, so the top chunk may end in padding zeros.
            // After the reversal these would be leading zeros, which is why trailing zeros of out
            // are stripped before it.
            for (int k = 0; k < 9; ++k) {
                out.push_back(static_cast<char>('0' + rem % 10));
                rem /= 10;
            }
        }
        while (!out.empty() && out.back() == '0') out.pop_back();
        std::reverse(out.begin(), out.end());
        return out;
    }

  private:
    // Thirteen 32-bit words make 416 bits, enough for the largest product bounded above.
    std::array<std::uint32_t, 13> words_{};
    std::size_t used_ = 1;
};

// value = 0.digits * 10^exp10, digits without leading zeros; "" for zero.
struct Decimal {
    std::string digits;
    int exp10 = 0;
};

Decimal exact_decimal(float magnitude) {
    // The sign bit is masked off, so a negative float gives the digits of its magnitude. The low
    // 23 bits are the stored fraction and the next 8 are the biased exponent.
    const auto bits = std::bit_cast<std::uint32_t>(magnitude) & 0x7FFFFFFFU;
    const std::uint32_t biased = bits >> 23;
    std::uint32_t m = bits & 0x7FFFFFU;
    int e = -149;
    // A nonzero biased exponent means a normal number: the implicit leading bit is restored and
    // the exponent is rebased so that the value is the integer m times 2^e. For 1.0f, biased 127
    // gives m = 2^23 and e = -23. Subnormals keep m as stored, with e = -149.
    if (biased != 0) {
        m |= 0x800000U;
        e = static_cast<int>(biased) - 150;
    }
    // Zero of either sign gives no digits and exp10 0.
    if (m == 0) return {};
    BigUint n(m);
    int point_shift = 0;
    if (e >= 0) {
        for (int i = 0; i < e; ++i) n.mul(2);
    } else {
        // Multiplying by 5^-e keeps the value an integer: m * 2^e = m * 5^-e / 10^-e, so only the
        // decimal point moves -e places to the left.
        for (int i = 0; i < -e; ++i) n.mul(5);
        point_shift = e;
    }
    Decimal out{n.digits(), 0};
    // exp10 counts the digits to the left of the point. For 1.0f, 2^23 * 5^23 = 10^23 has 24
    // digits and the point shifts by 23. That gives exp10 = 1 and, once the trailing zeros are
    // stripped, digits "1", meaning 0.1 * 10^1.
    out.exp10 = static_cast<int>(out.digits.size()) + point_shift;
    while (!out.digits.empty() && out.digits.back() == '0') out.digits.pop_back();
    return out;
}

// Keeps the first `keep` digits of the expansion, correctly rounded half to even.
// Returns the kept digits (exactly `keep` of them, or keep + 1 when the rounding
// carried into a new leading digit). keep <= 0 keeps nothing.
std::string round_digits(const std::string &digits, int keep, bool &carried) {
    carried = false;
    if (keep < 0) return {};
    const auto k = static_cast<std::size_t>(keep);
    std::string head = digits.substr(0, std::min(k, digits.size()));
    // Digits past the end of the expansion are zeros, so a short expansion is padded to exactly
    // keep digits and needs no rounding.
    head.resize(k, '0');
    if (k >= digits.size()) return head;
    const char next = digits[k];
    // A 5 rounds up unless everything after it is zero and the last kept digit is even. With keep
    // 2, "125" stays "12", "135" becomes "14" and "1251" becomes "13". With keep 0 the empty head
    // counts as even, so "51" rounds to a carried "1".
    const bool rest_nonzero = digits.find_first_not_of('0', k + 1) != std::string::npos;
    const bool last_odd = !head.empty() && ((head.back() - '0') % 2 == 1);
    const bool up = next > '5' || (next == '5' && (rest_nonzero || last_odd));
    if (!up) return head;
    // Adds one from the right, turning 9s into 0s. If every kept digit was 9, a new leading 1 is
    // prepended and carried is set, as when "995" with keep 2 gives "100".
    std::size_t i = head.size();
    while (i > 0) {
        --i;
        if (head[i] == '9') {
            head[i] = '0';
        } else {
            ++head[i];
            return head;
        }
    }
    carried = true;
    return "1" + head;
}

std::string right_align(const std::string &s, int w) {
    const auto width = static_cast<std::size_t>(w);
    if (s.size() >= width) return s;
    return std::string(width - s.size(), ' ') + s;
}

// A field that cannot hold its value is filled with w asterisks; a negative width gives an empty
// string.
std::string stars(int w) {
    return std::string(static_cast<std::size_t>(std::max(w, 0)), '*');
}

// Infinity and not-a-number: the longest spelling that fits, right-aligned.
std::string non_finite(float x, int w) {
    // NaN is written without a sign. A signed infinity tries "Infinity" and then "Inf", minus sign
    // included, so width 3 shows "Inf" but only stars for -Inf.
    if (std::isnan(x)) return w >= 3 ? right_align("NaN", w) : stars(w);
    const std::string sign = std::signbit(x) ? "-" : "";
    for (const char *word : {"Infinity", "Inf"}) {
        const std::string s = sign + word;
        if (static_cast<int>(s.size()) <= w) return right_align(s, w);
    }
    return stars(w);
}

// The part left of the decimal point when no integer digit stands there: with two or
// more free columns a "0" (and the sign before it), with exactly one the sign or a
// "0", with none nothing.
std::string lead_without_digits(bool negative, int free_columns) {
    if (free_columns >= 2) return negative ? "-0" : "0";
    if (free_columns == 1) return negative ? "-" : "0";
    // A negative value never arrives here with zero free columns, because field_F and field_E
    // count the sign in their width checks first.
    return negative ? "-" : "";
}

// ---------------------------------------------------------------------------------
// Layout items
// ---------------------------------------------------------------------------------

struct Item {
    // A repeated field is stored as that many separate items, so render takes exactly one argument
    // for each Real, Integer or Text item.
    enum class Kind { Literal, Real, Integer, Text, Blanks, Scale, RecordEnd, PromptEnd };
    Kind kind;
    char letter = 0; // 'F' or 'E' for reals
    // Field width, or the number of blank columns for Blanks.
    int w = 0;
    int d = 0; // decimals, or the scale factor
    std::string text;

    static Item make(Kind kind, char letter = 0, int w = 0, int d = 0) {
        return Item{kind, letter, w, d, {}};
    }
};

[[noreturn]] void bad_layout(std::string_view layout, const char *why) {
    throw std::logic_error(std::string("record layout ") + why + ": " + std::string(layout));
}

// Reads the unsigned decimal at pos and moves past it. It throws as soon as the value passes 1000,
// which keeps the int from overflowing, and it also throws when there is no digit.
int parse_number(std::string_view layout, std::size_t &pos) {
    int v = 0;
    std::size_t start = pos;
    while (pos < layout.size() && layout[pos] >= '0' && layout[pos] <= '9') {
        v = v * 10 + (layout[pos] - '0');
        ++pos;
        if (v > 1000) bad_layout(layout, "has a number that is too large");
    }
    if (pos == start) bad_layout(layout, "lacks a number");
    return v;
}

std::vector<Item> parse_layout(std::string_view layout) {
    std::vector<Item> items;
    std::size_t pos = 0;
    while (pos < layout.size()) {
        const char c = layout[pos];
        if (c == ' ' || c == ',') {
            ++pos;
        } else if (c == '\'') {
            std::string text;
            ++pos;
            for (;;) {
                if (pos >= layout.size()) bad_layout(layout, "has an unclosed literal");
                if (layout[pos] == '\'') {
                    if (pos + 1 < layout.size() && layout[pos + 1] == '\'') {
                        text.push_back('\'');
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                text.push_back(layout[pos++]);
            }
            items.push_back(Item{Item::Kind::Literal, 0, 0, 0, std::move(text)});
        } else if (c == '/') {
            items.push_back(Item::make(Item::Kind::RecordEnd));
            ++pos;
        } else if (c == '$') {
            items.push_back(Item::make(Item::Kind::PromptEnd));
            ++pos;
        } else {
            // The optional count comes first. For P it is the scale factor itself, so "1P" and a
            // bare "P" set 1 and "0P" sets 0. For X it is the number of blanks, and for fields it
            // is a repeat count, so "3I4" becomes three Integer items and a count of 0 adds none.
            int count = 1;
            if (c >= '0' && c <= '9') count = parse_number(layout, pos);
            if (pos >= layout.size()) bad_layout(layout, "ends in a number");
            const char letter = layout[pos++];
            switch (letter) {
            case 'X':
                items.push_back(Item::make(Item::Kind::Blanks, 0, count));
                break;
            case 'P':
                if (count > 1) bad_layout(layout, "has an unsupported scale factor");
                items.push_back(Item::make(Item::Kind::Scale, 0, 0, count));
                break;
            case 'F':
            case 'E': {
                // Real fields need both a width and a number of decimals; "E18.10" reads w 18 and
                // d 10.
                const int w = parse_number(layout, pos);
                if (pos >= layout.size() || layout[pos] != '.')
                    bad_layout(layout, "has a real field without decimals");
                ++pos;
                const int d = parse_number(layout, pos);
                for (int i = 0; i < count; ++i)
                    items.push_back(Item::make(Item::Kind::Real, letter, w, d));
                break;
            }
            case 'I':
            case 'A': {
                const int w = parse_number(layout, pos);
                const auto kind = letter == 'I' ? Item::Kind::Integer : Item::Kind::Text;
                for (int i = 0; i < count; ++i) items.push_back(Item::make(kind, letter, w));
                break;
            }
            default:
                bad_layout(layout, "has an unknown item");
            }
        }
    }
    // render treats the prompt end only as a flag on the whole result, not as a position, so it is
    // accepted only as the final item.
    for (std::size_t i = 0; i + 1 < items.size(); ++i)
        if (items[i].kind == Item::Kind::PromptEnd) bad_layout(layout, "has $ before its end");
    return items;
}

} // namespace

// Fixed point: the magnitude rounded to d decimals; sign only on a nonzero result.
std::string field_F(float x, int w, int d) {
    if (!std::isfinite(x)) return non_finite(x, w);
    const Decimal dec = exact_decimal(std::fabs(x));
    bool carried = false;
    // Digits of round(|x| * 10^d): everything down to the d-th decimal.
    std::string r = round_digits(dec.digits, dec.exp10 + d, carried);
    r.erase(0, std::min(r.find_first_not_of('0'), r.size()));
    // A negative value that rounds to zero is printed without its minus: -0.004 in F6.2 gives "
    // 0.00".
    const bool negative = std::signbit(x) && !r.empty();
    const auto dd = static_cast<std::size_t>(d);
    std::string int_digits;
    std::string decimals;
    // The last d digits of r are the decimals, padded with zeros on the left when r is shorter: r
    // "5" with d 2 reads as .05.
    if (r.size() > dd) {
        int_digits = r.substr(0, r.size() - dd);
        decimals = r.substr(r.size() - dd);
    } else {
        decimals = std::string(dd - r.size(), '0') + r;
    }
    // The 0 before the point is optional and is not counted: F4.2 of -0.5 needs exactly 4 columns
    // and prints "-.50".
    const int required =
        (negative ? 1 : 0) + static_cast<int>(int_digits.size()) + 1 + static_cast<int>(dd);
    if (required > w) return stars(w);
    std::string s;
    if (int_digits.empty()) {
        s = lead_without_digits(negative, w - d - 1) + "." + decimals;
    } else {
        s = (negative ? "-" : "") + int_digits + "." + decimals;
    }
    return right_align(s, w);
}

// Exponent form with scale factor 0 (.DDDDE+xx) or 1 (D.DDDE+xx).
std::string field_E(float x, int w, int d, int scale) {
    // Only scale factors 0 and 1 exist; parse_layout already rejects larger counts.
    if (scale != 0 && scale != 1) throw std::logic_error("unsupported scale factor");
    if (!std::isfinite(x)) return non_finite(x, w);
    const auto dd = static_cast<std::size_t>(d);
    const Decimal dec = exact_decimal(std::fabs(x));
    if (dec.digits.empty()) {
        // Zero: no sign, exponent +00, scale factor ignored.
        const std::string body = "." + std::string(dd, '0') + "E+00";
        if (static_cast<int>(body.size()) > w) return stars(w);
        // The leading 0 goes in only when a column is spare: E9.3 of zero gives "0.000E+00".
        return right_align(static_cast<int>(body.size()) < w ? "0" + body : body, w);
    }
    // Scale 1 puts one digit in front of the point, so it shows one more significant digit than
    // scale 0.
    const int significant = scale == 1 ? d + 1 : d;
    bool carried = false;
    std::string digits = round_digits(dec.digits, significant, carried);
    int exp10 = dec.exp10;
    // A carry gives one digit too many: a leading 1 and zeros after it. Dropping the last digit
    // and raising the exponent restores the count, so a value just under 10 rounded to four digits
    // becomes .1000E+02.
    if (carried) {
        digits.pop_back();
        ++exp10;
    }
    const bool negative = std::signbit(x);
    // exp10 is the power for the form 0.DDDD, and scale 1 moves one digit left of the point, so
    // the shown exponent is one less. 1234.5 in E12.4 gives "0.1234E+04", the tie going to the
    // even 4; in 1PE12.4 it gives "1.2345E+03".
    const int shown = exp10 - scale;
    std::string exponent;
    const std::string mag = std::to_string(std::abs(shown));
    const char sign = shown < 0 ? '-' : '+';
    if (std::abs(shown) <= 99) {
        exponent = std::string("E") + sign + (mag.size() < 2 ? "0" : "") + mag;
    } else {
        // Both forms of the exponent take four columns, so the field width stays the same.
        exponent = std::string(1, sign) + mag; // three digits: the letter gives way
    }
    std::string mantissa;
    int required = 0;
    if (scale == 1) {
        mantissa = digits.substr(0, 1) + "." + digits.substr(1);
        required = (negative ? 1 : 0) + static_cast<int>(mantissa.size() + exponent.size());
        if (required > w) return stars(w);
        mantissa = (negative ? "-" : "") + mantissa;
    } else {
        // Scale 0 counts only the point, the d digits and the exponent. The optional leading 0 or
        // the sign fills free columns, as in field_F.
        required = (negative ? 1 : 0) + 1 + d + static_cast<int>(exponent.size());
        if (required > w) return stars(w);
        mantissa = lead_without_digits(negative, w - d - 1 - static_cast<int>(exponent.size())) +
                   "." + digits;
    }
    return right_align(mantissa + exponent, w);
}

std::string field_I(std::int32_t i, int w) {
    // Widening to 64 bits lets the most negative int32 be negated; it then needs 11 columns.
    const std::int64_t v = i;
    const std::string s = (v < 0 ? "-" : "") + std::to_string(v < 0 ? -v : v);
    if (static_cast<int>(s.size()) > w) return stars(w);
    return right_align(s, w);
}

std::string field_A(std::string_view text, int w) {
    const auto width = static_cast<std::size_t>(w);
    // Text longer than w keeps its leftmost w characters; shorter text is right-aligned behind
    // leading blanks.
    if (text.size() >= width) return std::string(text.substr(0, width));
    return std::string(width - text.size(), ' ') + std::string(text);
}

Records render(std::string_view layout, std::span<const Arg> args) {
    const std::vector<Item> items = parse_layout(layout);
    Records out;
    std::string current;
    std::size_t next = 0;
    // The scale factor set by a P item stays in force for every later E field, across record ends,
    // until the next P. F fields ignore it.
    int scale = 0;
    auto take = [&](Arg::Kind kind) -> const Arg & {
        if (next >= args.size() || args[next].kind() != kind)
            throw std::logic_error("value does not match record layout: " + std::string(layout));
        return args[next++];
    };
    for (const Item &item : items) {
        switch (item.kind) {
        case Item::Kind::Literal:
            current += item.text;
            break;
        case Item::Kind::Real: {
            const float v = take(Arg::Kind::Real).real();
            current +=
                item.letter == 'F' ? field_F(v, item.w, item.d) : field_E(v, item.w, item.d, scale);
            break;
        }
        case Item::Kind::Integer:
            current += field_I(take(Arg::Kind::Integer).integer(), item.w);
            break;
        case Item::Kind::Text:
            current += field_A(take(Arg::Kind::Text).text(), item.w);
            break;
        case Item::Kind::Blanks:
            current.append(static_cast<std::size_t>(item.w), ' ');
            break;
        case Item::Kind::Scale:
            scale = item.d;
            break;
        case Item::Kind::RecordEnd:
            // Each record end closes the current record, so a leading "/" gives an empty first
            // line and "//" an empty line between two records.
            out.lines.push_back(std::move(current));
            current.clear();
            break;
        case Item::Kind::PromptEnd:
            out.open = true;
            break;
        }
    }
    // Leftover arguments are also an error. They are checked only after every item has run, so a
    // layout without fields takes no arguments.
    if (next != args.size())
        throw std::logic_error("more values than fields in record layout: " + std::string(layout));
    // The last record is always appended, even when it is empty or open, so n record ends give n +
    // 1 lines. open only tells the caller to leave off its line end.
    out.lines.push_back(std::move(current));
    return out;
}

} // namespace ringfocus
