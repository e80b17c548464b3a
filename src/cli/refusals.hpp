// The command line's one translation of the library's refusals: an InputError names an
// input as the library's requests name it (snake_case); the command line shows the flag
// that gave it and the value as typed.
#pragma once

#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "ringfocus/common/error.hpp"

namespace ringfocus::cli {

// The flag of a field: "--" and the field with '-' for '_' ("sub_diameter" ->
// "--sub-diameter"), unless the table in refusals.cpp names another flag; empty for a field
// no flag gives (the design as a whole).
[[nodiscard]] std::string flag_of(std::string_view field);

// The one line of a refusal: FLAG: "VALUE" REASON with the value as the command was given
// it (control bytes shown as \xHH), FLAG: REASON when the flag was not given, and
// FIELD REASON for a field without a flag ("design needs ...").
[[nodiscard]] std::string refusal_message(const CLI::App &command, const InputError &error);

} // namespace ringfocus::cli
