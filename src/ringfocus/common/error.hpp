// The one way the library refuses an input: which input, and why.
//
// Every check of an input lives once, in the library, and throws InputError. The field
// names the input as the library's request types name it, in snake_case ("diameter",
// "sub_diameter", "frequency_ghz", "feed_pattern", ...); each face translates it once into
// its own word for the input (the command line's flag, Python's argument, the dialogue's
// question) and shows the reason unchanged.
#pragma once

#include <stdexcept>
#include <string>

namespace ringfocus {

class InputError : public std::invalid_argument {
  public:
    InputError(std::string field, std::string reason)
        : std::invalid_argument(field + ": " + reason), field_(std::move(field)),
          reason_(std::move(reason)) {}

    // The input refused, as the request names it.
    [[nodiscard]] const std::string &field() const noexcept { return field_; }
    // Why, in words a user reads after the input's name ("not a positive number").
    [[nodiscard]] const std::string &reason() const noexcept { return reason_; }

  private:
    std::string field_;
    std::string reason_;
};

} // namespace ringfocus
