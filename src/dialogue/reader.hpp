// Reading the answers: free-form numbers, a file-name line and the yes/no answer.
//
// Free-form reading follows the list-directed rules engineers know from the old
// console programs: every read starts on a new line; blanks, or a comma with any
// blanks around it, separate values; the end of a line counts as a blank, so a short
// answer waits for the next line; once every value has arrived the rest of the line
// is dropped. Each value reads by the rules of io/numbers.hpp. A null value (a comma after a comma,
// or before the first value) leaves its variable unchanged, a slash leaves all the remaining ones
// unchanged, r*v stands for r copies of v and r* for r null values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include "io/file_names.hpp"
#include "io/numbers.hpp"
#include "io/streams.hpp"

namespace ringfocus {

// The longest answer line read; a longer one ends the run, and no more of it is held.
inline constexpr std::size_t max_line_length = std::size_t{1} << 20;

// A variable that a free-form read may fill.
class Slot {
  public:
    Slot(float &v) : real_(&v) {}
    Slot(std::int32_t &v) : integer_(&v) {}
    [[nodiscard]] float *real() const { return real_; }
    [[nodiscard]] std::int32_t *integer() const { return integer_; }

  private:
    float *real_ = nullptr;
    std::int32_t *integer_ = nullptr;
};

// Yes (1), no (-1) or no answer (0) from the first 20 characters of a line: the first
// of y, s, d, j (any case) or n decides.
std::int32_t yes_no_answer(std::string_view line);

class Reader {
  public:
    // When `echo` is set, every line read is shown on the console as a terminal would
    // have shown it while typing (for answers that come from a file).
    Reader(std::istream &in, Console &console, bool echo)
        : in_(&in), console_(&console), echo_(echo) {}

    // Free-form read into the given variables.
    void read(std::initializer_list<Slot> slots);
    // One line, trailing blanks dropped; see file_name_fault (io/file_names.hpp) for what
    // it must be.
    std::string file_name();
    // One line; see yes_no_answer.
    std::int32_t yes_no();

  private:
    // The next line without its line end; throws RunAbort at the end of input and on a
    // line longer than max_line_length, which is read no further.
    std::string next_line(std::string_view what);

    std::istream *in_;
    Console *console_;
    bool echo_;
};

} // namespace ringfocus
