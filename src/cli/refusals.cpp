/*
 * Maps a library field name to the flag that gives it, and builds a refusal line from the option
 * as CLI11 parsed it. flag_of checks the table first and otherwise derives the flag from the
 * field. refusal_message uses that flag to look up the option on the command, so it can quote the
 * value the user typed.
 */
#include "cli/refusals.hpp"

#include <array>
#include <utility>

#include "cli/options.hpp"

namespace ringfocus::cli {
namespace {

// Fields whose flag is not the field's own name; an empty flag: no flag gives the field.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> flag_table{{
    {"prefix", "--out"},
    {"frequency_ghz", "--frequency"},
    {"angle_deg", "--angle"},
    {"design", ""},
    {"feed", ""},
}};

} // namespace

std::string flag_of(std::string_view field) {
    for (const auto &[name, flag] : flag_table)
        if (name == field) return std::string(flag);
    // Not in the table: "feed_angle" becomes "--feed-angle".
    std::string flag = "--" + std::string(field);
    for (char &c : flag)
        if (c == '_') c = '-';
    return flag;
}

std::string refusal_message(const CLI::App &command, const InputError &error) {
    const std::string flag = flag_of(error.field());
    // An empty flag means no option holds the value, so the field's own name leads the message.
    if (flag.empty()) return error.field() + " " + error.reason();
    const CLI::Option *option = command.get_option_no_throw(flag);
    // An unknown or ungiven flag has no typed value to quote.
    if (option == nullptr || option->count() == 0) return flag + ": " + error.reason();
    // results().back() is the last value given, which is the one that counts when the flag was
    // repeated.
    return usage_message(flag, option->results().back(), error.reason());
}

} // namespace ringfocus::cli
