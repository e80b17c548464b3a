// The one length-unit type: its parse from a name (every face's), its menu codes, labels and
// lengths, and the single-precision wavelength every table forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ringfocus/common/error.hpp"
#include "ringfocus/common/units.hpp"

namespace ringfocus {
namespace {

TEST(LengthUnits, NamesReadInAnyCaseAndNothingElse) {
    struct Case {
        const char *name;
        LengthUnit unit;
    };
    for (const Case c : {Case{"in", LengthUnit::Inch}, Case{"IN", LengthUnit::Inch},
                         Case{"ft", LengthUnit::Foot}, Case{"mm", LengthUnit::Millimetre},
                         Case{"MM", LengthUnit::Millimetre}, Case{"Mm", LengthUnit::Millimetre},
                         Case{"m", LengthUnit::Metre}, Case{"M", LengthUnit::Metre}}) {
        EXPECT_EQ(parse_length_unit(c.name), c.unit) << c.name;
        // The name written back is the lower-case one.
        EXPECT_EQ(parse_length_unit(unit_name(c.unit)), c.unit);
    }
    for (const std::string refused : {"", "cm", "inch", " in", "in ", "m\n", "mmm", "1"}) {
        try {
            (void)parse_length_unit(refused);
            ADD_FAILURE() << "accepted \"" << refused << '"';
        } catch (const InputError &e) {
            EXPECT_EQ(e.field(), "unit");
            EXPECT_EQ(e.reason(), "is not a length unit (in, ft, mm or m)");
        }
    }
}

TEST(LengthUnits, MenuCodesOneToFourAndNoOther) {
    for (std::int32_t code = 1; code <= 4; ++code)
        EXPECT_EQ(static_cast<std::int32_t>(length_unit_of_code(code)), code);
    for (const std::int32_t code : {0, 5, 7, -1, 1000}) {
        EXPECT_FALSE(valid_unit_code(code));
        try {
            (void)length_unit_of_code(code);
            ADD_FAILURE() << "accepted code " << code;
        } catch (const InputError &e) {
            EXPECT_EQ(e.field(), "unit");
        }
    }
}

TEST(LengthUnits, LabelsLengthsAndWavelength) {
    EXPECT_EQ(unit_label(LengthUnit::Metre), " m ");
    EXPECT_EQ(unit_label(LengthUnit::Inch), " in");
    for (const LengthUnit unit : length_units)
        EXPECT_EQ(length_unit_of_label(unit_label(unit)), unit);
    EXPECT_FALSE(length_unit_of_label("in"));
    // An inch and a foot by their definitions, exactly as a float holds them.
    EXPECT_EQ(unit_metres(LengthUnit::Inch), 0.0254F);
    EXPECT_NEAR(unit_metres(LengthUnit::Foot), 12 * 0.0254, 1e-8);
    EXPECT_EQ(unit_metres(LengthUnit::Metre), 1.0F);
    // 30 GHz in millimetres: 299.792458 mm/ns / 30 = 9.9931 mm (c to seven digits).
    EXPECT_NEAR(wavelength(30.0F, LengthUnit::Millimetre), 299.792458 / 30.0, 2e-5);
    // Formed as every table forms it: the product first, then the constant divided by it.
    EXPECT_EQ(wavelength(30.0F, LengthUnit::Millimetre), 0.2997925F / (30.0F * 0.001F));
    // 12 GHz in inches: 0.299792458 / 12 / 0.0254 = 0.98357 in.
    EXPECT_NEAR(wavelength(12.0F, LengthUnit::Inch), 0.299792458 / 12.0 / 0.0254, 2e-6);
}

} // namespace
} // namespace ringfocus
