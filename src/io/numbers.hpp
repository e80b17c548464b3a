// Numbers as the program reads them from text, on every face that takes text: the
// dialogue's answers and the command line's flags read the same text as the same value.
//
// A real is [sign] digits [. [digits]] or [sign] . digits, then optionally an exponent
// letter E or D (either case), [sign], digits; it must fit single precision (a value too
// small for it reads as zero). An integer is [sign] digits within 32 bits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ringfocus {

// The value of the text; std::nullopt with `why` set ("not a number", "malformed exponent",
// "outside the single-precision range", "not an integer", "outside the integer range") when
// the text does not have the form.
std::optional<float> parse_real(std::string_view text, std::string &why);
std::optional<std::int32_t> parse_integer(std::string_view text, std::string &why);

} // namespace ringfocus
