#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>

#include "records/layout.hpp"

namespace ringfocus {
namespace {

struct FCase {
    float x;
    int w;
    int d;
    const char *expected;
};

TEST(FixedField, RendersTheDocumentedExamples) {
    const FCase cases[] = {
        {0.5F, 8, 3, "   0.500"},
        {-12.34567F, 9, 4, " -12.3457"},
        {0.0F, 12, 4, "      0.0000"},
        {-12345.67F, 8, 2, "********"},
        {-0.5F, 5, 3, "-.500"},
        {-0.5F, 6, 3, "-0.500"},
        {0.5F, 5, 3, "0.500"},
        {0.5F, 4, 3, ".500"},
        {-0.5F, 4, 3, "****"},
        {-0.0F, 8, 3, "   0.000"},
        {-0.0004F, 8, 3, "   0.000"},
        {-0.0006F, 8, 3, "  -0.001"},
        // Exact ties go to the even digit; 0.0625 is exact in binary.
        {0.125F, 5, 2, " 0.12"},
        {0.375F, 5, 2, " 0.38"},
        {0.0625F, 8, 3, "   0.062"},
        // Rounding adds an integer digit.
        {9.99996F, 8, 4, " 10.0000"},
        {9.99996F, 6, 4, "******"},
        // The float's own digits, not a shorter decimal: 0.1f is 0.100000001490116...
        {0.1F, 14, 10, "  0.1000000015"},
        // A full-width number leaves no blank in front.
        {123456.789F, 10, 3, "123456.789"},
        {-10000.0F, 10, 3, "-10000.000"},
        {1.0F, 4, 0, "  1."},
    };
    for (const FCase &c : cases)
        EXPECT_EQ(field_F(c.x, c.w, c.d), c.expected) << c.x << " F" << c.w << "." << c.d;
}

struct ECase {
    float x;
    int w;
    int d;
    int scale;
    const char *expected;
};

TEST(ExponentField, RendersTheDocumentedExamples) {
    const ECase cases[] = {
        {0.0F, 13, 6, 1, " 0.000000E+00"},
        {-0.0F, 13, 6, 1, " 0.000000E+00"},
        {1.0e-30F, 13, 6, 1, " 1.000000E-30"},
        {-1.0e+30F, 13, 6, 1, "-1.000000E+30"},
        {0.1F, 13, 6, 1, " 1.000000E-01"},
        {-1234.5F, 13, 6, 1, "-1.234500E+03"},
        {0.1F, 18, 10, 0, "  0.1000000015E+00"},
        {-12.34567F, 18, 10, 0, " -0.1234566975E+02"},
        {0.0F, 18, 10, 0, "  0.0000000000E+00"},
        {1.0009765625F, 18, 10, 0, "  0.1000976562E+01"},
        // A carry makes a new leading digit and raises the exponent.
        {9.9999999F, 13, 6, 1, " 1.000000E+01"},
        {0.99999994F, 18, 6, 0, "      0.100000E+01"},
        // The smallest and largest floats keep two exponent digits.
        {std::numeric_limits<float>::denorm_min(), 13, 6, 1, " 1.401298E-45"},
        {std::numeric_limits<float>::max(), 18, 10, 0, "  0.3402823466E+39"},
        // Too narrow: asterisks; exactly wide enough: no optional zero.
        {-1.5F, 12, 6, 1, "************"},
        {1.5F, 15, 10, 0, ".1500000000E+01"},
        {-1.5F, 16, 10, 0, "-.1500000000E+01"},
        {-1.5F, 15, 10, 0, "***************"},
    };
    for (const ECase &c : cases)
        EXPECT_EQ(field_E(c.x, c.w, c.d, c.scale), c.expected)
            << c.x << " " << c.scale << "PE" << c.w << "." << c.d;
}

TEST(IntegerAndTextFields, RenderTheDocumentedExamples) {
    EXPECT_EQ(field_I(7, 3), "  7");
    EXPECT_EQ(field_I(-25, 4), " -25");
    EXPECT_EQ(field_I(12, 1), "*");
    EXPECT_EQ(field_I(10, 1), "*");
    EXPECT_EQ(field_I(100, 3), "100");
    EXPECT_EQ(field_I(-10, 3), "-10");
    EXPECT_EQ(field_I(-100, 3), "***");
    EXPECT_EQ(field_I(0, 4), "   0");
    EXPECT_EQ(field_I(std::numeric_limits<std::int32_t>::min(), 11), "-2147483648");
    EXPECT_EQ(field_A(" m ", 3), " m ");
    EXPECT_EQ(field_A("ab", 4), "  ab");
    EXPECT_EQ(field_A("abcdef", 3), "abc");
}

TEST(NonFiniteValues, TakeTheLongestSpellingThatFits) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(field_F(nan, 9, 3), "      NaN");
    EXPECT_EQ(field_F(-nan, 9, 3), "      NaN");
    EXPECT_EQ(field_F(inf, 9, 3), " Infinity");
    EXPECT_EQ(field_F(-inf, 9, 3), "-Infinity");
    EXPECT_EQ(field_F(-inf, 8, 3), "    -Inf");
    EXPECT_EQ(field_F(inf, 3, 1), "Inf");
    EXPECT_EQ(field_F(-inf, 3, 1), "***");
    EXPECT_EQ(field_F(nan, 2, 0), "**");
    EXPECT_EQ(field_E(inf, 13, 6, 1), "     Infinity");
    EXPECT_EQ(field_E(nan, 18, 10, 0), "               NaN");
}

// The same float rendered independently: the C library's conversion of the value
// widened to double (exact, rounded half to even on the exact binary value), re-cut
// into the field's form.
std::string reference_F(float x, int w, int d) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.*f", d, static_cast<double>(std::fabs(x)));
    std::string s = buf;
    const bool zero = s.find_first_not_of("0.") == std::string::npos;
    if (s.rfind("0.", 0) == 0) s.erase(0, 1); // the optional zero is decided below
    const bool negative = std::signbit(x) && !zero;
    const int required = (negative ? 1 : 0) + static_cast<int>(s.size());
    if (required > w) return std::string(static_cast<std::size_t>(w), '*');
    if (s.front() == '.') {
        const int free = w - d - 1;
        if (free >= 2)
            s = (negative ? "-0" : "0") + s;
        else if (free == 1)
            s = (negative ? "-" : "0") + s;
    } else if (negative) {
        s = "-" + s;
    }
    return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

std::string reference_E(float x, int w, int d, int scale) {
    char buf[128];
    const int significant = scale == 1 ? d + 1 : d;
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, static_cast<double>(std::fabs(x)));
    // buf: D.DDDDe+XX (C's exponent is ours minus one for the .DDDD form)
    const std::string s = buf;
    const auto epos = s.find('e');
    std::string digits = s.substr(0, 1) + (significant > 1 ? s.substr(2, epos - 2) : "");
    int exponent = std::stoi(s.substr(epos + 1)) + 1 - scale;
    if (x == 0.0F) exponent = 0;
    char ebuf[16];
    std::snprintf(ebuf, sizeof ebuf, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    const bool negative = std::signbit(x) && x != 0.0F;
    std::string mantissa;
    if (scale == 1 && x != 0.0F) {
        mantissa = digits.substr(0, 1) + "." + digits.substr(1);
    } else {
        if (x == 0.0F) digits = std::string(static_cast<std::size_t>(d), '0');
        mantissa = "." + digits;
    }
    std::string body = mantissa + ebuf;
    if ((negative ? 1 : 0) + static_cast<int>(body.size()) > w)
        return std::string(static_cast<std::size_t>(w), '*');
    const int free = w - static_cast<int>(body.size());
    if (body.front() == '.') {
        if (free >= 2)
            body = (negative ? "-0" : "0") + body;
        else if (free == 1)
            body = (negative ? "-" : "0") + body;
    } else if (negative) {
        body = "-" + body;
    }
    return std::string(static_cast<std::size_t>(w) - body.size(), ' ') + body;
}

TEST(Rendering, AgreesWithAnIndependentExactConversion) {
    std::mt19937 rng(20261213);
    std::uniform_int_distribution<std::uint32_t> any_bits;
    std::uniform_real_distribution<float> moderate(-2000.0F, 2000.0F);
    const struct {
        int w, d;
    } fixed[] = {{8, 3}, {9, 4}, {9, 5}, {10, 3}, {12, 4}, {13, 2}, {16, 3}, {17, 3}, {5, 3}};
    for (int i = 0; i < 20000; ++i) {
        // Half the cases any finite float, half moderate values (where ties and
        // rounding to the last decimal matter).
        float x = 0.0F;
        if (i % 2 == 0) {
            do {
                x = std::bit_cast<float>(any_bits(rng));
            } while (!std::isfinite(x));
        } else {
            x = moderate(rng);
            if (i % 7 == 0) x = std::round(x * 8.0F) / 1024.0F; // exact binary ties
        }
        for (const auto &f : fixed) ASSERT_EQ(field_F(x, f.w, f.d), reference_F(x, f.w, f.d)) << x;
        ASSERT_EQ(field_E(x, 18, 10, 0), reference_E(x, 18, 10, 0)) << x;
        ASSERT_EQ(field_E(x, 13, 6, 1), reference_E(x, 13, 6, 1)) << x;
    }
}

TEST(Layout, ProducesRecordsInOrder) {
    const Records r = render("/' Beamwidth level dB = ',F8.2/' Beamwidth  Spillover'", {10.0F});
    ASSERT_EQ(r.lines.size(), 3U);
    EXPECT_EQ(r.lines[0], "");
    EXPECT_EQ(r.lines[1], " Beamwidth level dB =    10.00");
    EXPECT_EQ(r.lines[2], " Beamwidth  Spillover");
    EXPECT_FALSE(r.open);
}

TEST(Layout, RecordEndsMakeEmptyRecords) {
    // Two record ends in a row, and one at the end, each give an empty record.
    const Records r = render("' a'//' b'/");
    ASSERT_EQ(r.lines.size(), 4U);
    EXPECT_EQ(r.lines[0], " a");
    EXPECT_EQ(r.lines[1], "");
    EXPECT_EQ(r.lines[2], " b");
    EXPECT_EQ(r.lines[3], "");
}

TEST(Layout, PromptEndLeavesTheRecordOpen) {
    const Records r = render("' Angle: ',F8.3/' Enter beamwidth, level (dB) '$", {128.022F});
    ASSERT_EQ(r.lines.size(), 2U);
    EXPECT_EQ(r.lines[0], " Angle:  128.022");
    EXPECT_EQ(r.lines[1], " Enter beamwidth, level (dB) ");
    EXPECT_TRUE(r.open);
}

TEST(Layout, RepeatCountsScaleFactorBlanksTextAndQuotes) {
    EXPECT_EQ(render("3I4", {11, 1, 0}).lines.at(0), "  11   1   0");
    EXPECT_EQ(render("2E18.10", {0.0F, 0.1F}).lines.at(0), "  0.0000000000E+00  0.1000000015E+00");
    EXPECT_EQ(render("'   value    : ',1PE13.6", {-17.4941F}).lines.at(0),
              "   value    : -1.749410E+01");
    // The scale factor holds for the exponent fields that follow it in the layout.
    EXPECT_EQ(render("1P,E13.6,E13.6", {1.0F, 2.0F}).lines.at(0), " 1.000000E+00 2.000000E+00");
    EXPECT_EQ(render("4X,1PE13.6,3X,'\"ref(zsub1)\"'", {3.0F}).lines.at(0),
              "     3.000000E+00   \"ref(zsub1)\"");
    EXPECT_EQ(render("F9.3,A3", {36.0F, " in"}).lines.at(0), "   36.000 in");
    EXPECT_EQ(render("'it''s'").lines.at(0), "it's");
}

TEST(Layout, RejectsMistakesInTheProgram) {
    EXPECT_THROW(render("F8.3", {1}), std::logic_error);          // wrong kind
    EXPECT_THROW(render("F8.3"), std::logic_error);               // missing value
    EXPECT_THROW(render("F8.3", {1.0F, 2.0F}), std::logic_error); // extra value
    EXPECT_THROW(render("'open"), std::logic_error);              // unclosed literal
    EXPECT_THROW(render("Q4"), std::logic_error);                 // unknown item
    EXPECT_THROW(render("$' a'"), std::logic_error);              // $ not last
    EXPECT_THROW(render("F8", {1.0F}), std::logic_error);         // no decimals
}

} // namespace
} // namespace ringfocus
