/*
 * Writes a reflector's meridian outline as an R12 ASCII DXF. Every line goes through the group
 * overloads, which pad the group code to three columns and end each line with CR LF. write_dxf
 * emits a header with the two unit variables, then one POLYLINE whose VERTEX entities follow the
 * section's outline order, closed only when the section has thickness.
 */
#include "ringfocus/cad/dxf.hpp"

#include <array>
#include <charconv>
#include <string>

namespace ringfocus::cad {
namespace {

constexpr std::string_view line_end = "\r\n";
constexpr std::string_view layer = "PROFILE";
constexpr int closed_polyline = 1;

// One group: the code right-justified in three columns, then the value.
void group(std::ostream &out, int code, std::string_view value) {
    std::string code_text = std::to_string(code);
    // Codes of one or two digits are padded on the left, so 8 becomes "  8"; codes of three or
    // more digits, such as 999, are written unchanged.
    if (code_text.size() < 3) code_text.insert(0, 3 - code_text.size(), ' ');
    out << code_text << line_end << value << line_end;
}

void group(std::ostream &out, int code, double value) {
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    std::string number(text.data(), result.ptr);
    // A whole value prints as "12", and appending ".0" gives "12.0", so it reads back as a real;
    // "1e+20" already holds an exponent and is left alone.
    if (number.find_first_of(".eE") == std::string::npos) number += ".0";
    group(out, code, number);
}

void group(std::ostream &out, int code, int value) {
    group(out, code, std::to_string(value));
}

} // namespace

int dxf_unit_code(LengthUnit unit) {
    switch (unit) {
    case LengthUnit::Inch:
        return 1;
    case LengthUnit::Foot:
        return 2;
    case LengthUnit::Millimetre:
        return 4;
    case LengthUnit::Metre:
        return 6;
    }
    // Reached only for a value outside the four enumerators.
    return 0;
}

void write_dxf(std::ostream &out, const ShellSection &section, LengthUnit unit,
               std::string_view comment) {
    const bool metric = unit == LengthUnit::Millimetre || unit == LengthUnit::Metre;
    group(out, 999, comment);
    group(out, 0, "SECTION");
    group(out, 2, "HEADER");
    group(out, 9, "$ACADVER");
    group(out, 1, "AC1009");
    group(out, 9, "$INSUNITS");
    group(out, 70, dxf_unit_code(unit));
    group(out, 9, "$MEASUREMENT");
    // The value is 1 for millimetres and metres, 0 for inches and feet.
    group(out, 70, metric ? 1 : 0);
    group(out, 0, "ENDSEC");

    group(out, 0, "SECTION");
    group(out, 2, "ENTITIES");
    group(out, 0, "POLYLINE");
    group(out, 8, layer);
    // Flag 1 says VERTEX entities follow, ended by the SEQEND below.
    group(out, 66, 1);
    // The polyline's own location is the origin; the vertices carry all the coordinates.
    group(out, 10, 0.0);
    group(out, 20, 0.0);
    group(out, 30, 0.0);
    // Flag 1 joins the shell outline's last point to its first; the bare reflecting curve stays
    // open.
    group(out, 70, section.thickness > 0 ? closed_polyline : 0);
    for (const MeridianPoint &p : section.outline()) {
        group(out, 0, "VERTEX");
        group(out, 8, layer);
        group(out, 10, p.radius);
        group(out, 20, p.height);
        // Every vertex lies in the drawing's z = 0 plane, with X the radius and Y the height.
        group(out, 30, 0.0);
    }
    group(out, 0, "SEQEND");
    group(out, 8, layer);
    group(out, 0, "ENDSEC");
    group(out, 0, "EOF");
}

} // namespace ringfocus::cad
