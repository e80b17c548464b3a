/*
 * Turns a dialogue menu code or a typed unit name into a LengthUnit, and refuses any other input
 * with InputError on the field "unit".
 */
#include "ringfocus/common/units.hpp"

#include <string>

#include "ringfocus/common/error.hpp"

namespace ringfocus {

LengthUnit length_unit_of_code(std::int32_t code) {
    if (!valid_unit_code(code))
        throw InputError("unit", "code " + std::to_string(code) +
                                     " is no length unit (1 in, 2 ft, 3 mm, 4 m)");
    return static_cast<LengthUnit>(code);
}

LengthUnit parse_length_unit(std::string_view name) {
    // Folds only ASCII capitals, adding 32 so 'A' becomes 'a'. The table's names are already lower
    // case, so "MM" matches "mm", while a different length such as "mmx" fails before any
    // character is compared.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    for (const LengthUnit unit : length_units) {
        const std::string_view known = unit_name(unit);
        bool same = known.size() == name.size();
        for (std::size_t i = 0; same && i < known.size(); ++i) same = lower(name[i]) == known[i];
        if (same) return unit;
    }
    throw InputError("unit", "is not a length unit (in, ft, mm or m)");
}

} // namespace ringfocus
