// Record layouts: the fixed-column notation in which every prompt, report line and
// file line of the program is written, and the exact characters of each field.
//
// A layout is a string of items separated by commas or blanks:
//   'text'     literal text ('' inside stands for one quote)
//   Fw.d       real, fixed point, w columns, d decimals
//   Ew.d       real, exponent form; 1PEw.d (or 1P then Ew.d) with scale factor 1
//   kP         scale factor for the exponent fields that follow (k = 0 or 1)
//   Iw         integer, w columns
//   Aw         text, w columns
//   nX         n blank columns
//   /          record end
//   $          prompt end, as last item: the last record stays open
//   r before a field repeats it r times (2E18.10, 3I4).
// A layout always ends its last record unless its last item is the prompt end.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ringfocus {

// One value written through a field of a layout.
class Arg {
  public:
    enum class Kind { Real, Integer, Text };

    Arg(float v) : kind_(Kind::Real), real_(v) {}
    Arg(std::int32_t v) : kind_(Kind::Integer), integer_(v) {}
    Arg(std::string_view v) : kind_(Kind::Text), text_(v) {}
    Arg(const char *v) : kind_(Kind::Text), text_(v) {}
    Arg(const std::string &v) : kind_(Kind::Text), text_(v) {}
    // Every real of the program is single precision; a double here is a mistake.
    Arg(double) = delete;

    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] float real() const { return real_; }
    [[nodiscard]] std::int32_t integer() const { return integer_; }
    [[nodiscard]] std::string_view text() const { return text_; }

  private:
    Kind kind_;
    float real_ = 0.0F;
    std::int32_t integer_ = 0;
    std::string_view text_;
};

// The records a layout produced. `open` is set when the layout ended with the prompt
// end: the last record then has no line end.
struct Records {
    std::vector<std::string> lines;
    bool open = false;
};

// Renders the values through the layout. Throws std::logic_error for a malformed
// layout or a value of the wrong kind (both are mistakes in the program, not input).
Records render(std::string_view layout, std::span<const Arg> args);
inline Records render(std::string_view layout, std::initializer_list<Arg> args = {}) {
    return render(layout, std::span<const Arg>(args.begin(), args.size()));
}

// The single fields.
std::string field_F(float x, int w, int d);
std::string field_E(float x, int w, int d, int scale);
std::string field_I(std::int32_t i, int w);
std::string field_A(std::string_view text, int w);

} // namespace ringfocus
