/*
 * Checks a file name against the program's rule and reports the first fault found.
 */
#include "io/file_names.hpp"

#include <algorithm>

#include "io/quoting.hpp"

namespace ringfocus {

FileNameFault file_name_fault(std::string_view name) {
    if (name.empty()) return FileNameFault::Empty;
    if (name.size() > max_file_name_length) return FileNameFault::TooLong;
    // Checked last, so an empty or over-long name reports that fault first.
    if (std::any_of(name.begin(), name.end(), is_control)) return FileNameFault::ControlCharacter;
    return FileNameFault::None;
}

} // namespace ringfocus
