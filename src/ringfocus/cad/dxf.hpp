// DXF profile of a reflector for a turning program: the meridian section in one half-plane,
// X the radius from the axis and Y the height z, as one POLYLINE of straight segments
// through the section's points (closed for a shell, open for the reflecting curve alone).
//
// The file is an R12 ASCII DXF (AC1009): a header declaring the length unit ($INSUNITS,
// $MEASUREMENT), an entities section with the polyline on layer "PROFILE", lines ended by
// CR LF, numbers as the shortest decimal text that reads back as the same double.
// Deliberate deviation: $INSUNITS came with later versions of the format; readers of R12
// skip a header variable they do not know, later ones take the unit from it.
#pragma once

#include <ostream>
#include <string_view>

#include "ringfocus/cad/meridian.hpp"
#include "ringfocus/cad/options.hpp"

namespace ringfocus::cad {

// $INSUNITS code of a length unit (1 inches, 2 feet, 4 millimetres, 6 metres).
[[nodiscard]] int dxf_unit_code(LengthUnit unit);

// `comment` goes on a 999 comment line at the top.
void write_dxf(std::ostream &out, const ShellSection &section, LengthUnit unit,
               std::string_view comment);

} // namespace ringfocus::cad
