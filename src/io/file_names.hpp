// The rule a file name of the program obeys, on every face that takes one.
#pragma once

#include <cstddef>
#include <string_view>

namespace ringfocus {

// A file name has at most this many characters (bytes).
inline constexpr std::size_t max_file_name_length = 70;

// Why a name names no file, checked in this order: it is empty, it is longer than
// max_file_name_length, or it holds a control character (below code 32, tab and NUL
// included, or code 127).
enum class FileNameFault { None, Empty, TooLong, ControlCharacter };
FileNameFault file_name_fault(std::string_view name);

} // namespace ringfocus
