#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ringfocus/layout/layout.hpp"

namespace ringfocus {
namespace {

// One field of a layout and one value: what the record holds.
struct FieldCase {
    const char *layout;
    Arg value;
    const char *expected;
};

std::string value_text(const Arg &value) {
    char text[48];
    switch (value.kind()) {
    case Arg::Kind::Real:
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value.real()));
        return text;
    case Arg::Kind::Integer:
        return std::to_string(value.integer());
    case Arg::Kind::Text:
        return "'" + std::string(value.text()) + "'";
    }
    return {};
}

void PrintTo(const FieldCase &c, std::ostream *os) {
    *os << c.layout << " of " << value_text(c.value);
}

// A test name from the layout and the value: F8.3 of -0.5 -> F8_3_of_minus0p5.
std::string case_name(const FieldCase &c) {
    std::string out;
    for (const char ch : std::string(c.layout)) out += ch == '.' ? '_' : ch;
    out += "_of_";
    for (const char ch : value_text(c.value)) {
        if (std::isalnum(static_cast<unsigned char>(ch)) != 0) {
            out += ch;
        } else if (ch == '-') {
            out += "minus";
        } else if (ch == '.') {
            out += 'p';
        } else if (ch == ' ') {
            out += '_';
        }
    }
    return out;
}

class FieldRendering : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldRendering, RendersTheDocumentedExamples) {
    const FieldCase &c = GetParam();
    EXPECT_EQ(render(c.layout, {c.value}).lines.at(0), c.expected);
}

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

const FieldCase fixed_cases[] = {
    {"F8.3", 0.5F, "   0.500"},
    {"F9.4", -12.34567F, " -12.3457"},
    {"F12.4", 0.0F, "      0.0000"},
    {"F8.2", -12345.67F, "********"},
    {"F5.3", -0.5F, "-.500"},
    {"F6.3", -0.5F, "-0.500"},
    {"F5.3", 0.5F, "0.500"},
    {"F4.3", 0.5F, ".500"},
    {"F4.3", -0.5F, "****"},
    {"F8.3", -0.0F, "   0.000"},
    {"F8.3", -0.0004F, "   0.000"},
    {"F8.3", -0.0006F, "  -0.001"},
    // Exact ties go to the even digit; 0.0625 is exact in binary.
    {"F5.2", 0.125F, " 0.12"},
    {"F5.2", 0.375F, " 0.38"},
    {"F8.3", 0.0625F, "   0.062"},
    // Rounding adds an integer digit.
    {"F8.4", 9.99996F, " 10.0000"},
    {"F6.4", 9.99996F, "******"},
    // The float's own digits, not a shorter decimal: 0.1f is 0.100000001490116...
    {"F14.10", 0.1F, "  0.1000000015"},
    // A full-width number leaves no blank in front.
    {"F10.3", 123456.789F, "123456.789"},
    {"F10.3", -10000.0F, "-10000.000"},
    {"F4.0", 1.0F, "  1."},
};

const FieldCase exponent_cases[] = {
    {"1PE13.6", 0.0F, " 0.000000E+00"},
    {"1PE13.6", -0.0F, " 0.000000E+00"},
    {"1PE13.6", 1.0e-30F, " 1.000000E-30"},
    {"1PE13.6", -1.0e+30F, "-1.000000E+30"},
    {"1PE13.6", 0.1F, " 1.000000E-01"},
    {"1PE13.6", -1234.5F, "-1.234500E+03"},
    {"E18.10", 0.1F, "  0.1000000015E+00"},
    {"E18.10", -12.34567F, " -0.1234566975E+02"},
    {"E18.10", 0.0F, "  0.0000000000E+00"},
    {"E18.10", 1.0009765625F, "  0.1000976562E+01"},
    // A carry makes a new leading digit and raises the exponent.
    {"1PE13.6", 9.9999999F, " 1.000000E+01"},
    {"E18.6", 0.99999994F, "      0.100000E+01"},
    // The smallest and largest floats keep two exponent digits.
    {"1PE13.6", std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
    {"E18.10", std::numeric_limits<float>::max(), "  0.3402823466E+39"},
    // Too narrow: asterisks; exactly wide enough: no optional zero.
    {"1PE12.6", -1.5F, "************"},
    {"E15.10", 1.5F, ".1500000000E+01"},
    {"E16.10", -1.5F, "-.1500000000E+01"},
    {"E15.10", -1.5F, "***************"},
};

// Not-a-number and infinity take the longest spelling that fits.
const FieldCase non_finite_cases[] = {
    {"F9.3", nan, "      NaN"},
    {"F9.3", -nan, "      NaN"},
    {"F9.3", inf, " Infinity"},
    {"F9.3", -inf, "-Infinity"},
    {"F8.3", -inf, "    -Inf"},
    {"F3.1", inf, "Inf"},
    {"F3.1", -inf, "***"},
    {"F2.0", nan, "**"},
    {"1PE13.6", inf, "     Infinity"},
    {"E18.10", nan, "               NaN"},
};

const FieldCase integer_and_text_cases[] = {
    {"I3", 7, "  7"},
    {"I4", -25, " -25"},
    {"I1", 12, "*"},
    {"I1", 10, "*"},
    {"I3", 100, "100"},
    {"I3", -10, "-10"},
    {"I3", -100, "***"},
    {"I4", 0, "   0"},
    {"I11", std::numeric_limits<std::int32_t>::min(), "-2147483648"},
    {"A3", " m ", " m "},
    {"A4", "ab", "  ab"},
    {"A3", "abcdef", "abc"},
};

const auto field_name = [](const ::testing::TestParamInfo<FieldCase> &info) {
    return case_name(info.param);
};
INSTANTIATE_TEST_SUITE_P(Fixed, FieldRendering, ::testing::ValuesIn(fixed_cases), field_name);
INSTANTIATE_TEST_SUITE_P(Exponent, FieldRendering, ::testing::ValuesIn(exponent_cases), field_name);
INSTANTIATE_TEST_SUITE_P(NonFinite, FieldRendering, ::testing::ValuesIn(non_finite_cases),
                         field_name);
INSTANTIATE_TEST_SUITE_P(IntegerAndText, FieldRendering,
                         ::testing::ValuesIn(integer_and_text_cases), field_name);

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

// A whole layout with its values: the records it makes, and whether the last one is left
// open for an answer.
struct LayoutCase {
    const char *name;
    const char *layout;
    std::vector<Arg> values;
    std::vector<std::string> lines;
    bool open = false;
};

void PrintTo(const LayoutCase &c, std::ostream *os) {
    *os << c.name << ": " << c.layout;
}

Records render_all(std::string_view layout, const std::vector<Arg> &v) {
    switch (v.size()) {
    case 0:
        return render(layout);
    case 1:
        return render(layout, {v[0]});
    case 2:
        return render(layout, {v[0], v[1]});
    default:
        return render(layout, {v.at(0), v.at(1), v.at(2)});
    }
}

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, ProducesTheRecords) {
    const LayoutCase &c = GetParam();
    const Records r = render_all(c.layout, c.values);
    EXPECT_EQ(r.lines, c.lines);
    EXPECT_EQ(r.open, c.open);
}

INSTANTIATE_TEST_SUITE_P(
    Records, Layout,
    ::testing::Values(
        LayoutCase{"records_in_order",
                   "/' Beamwidth level dB = ',F8.2/' Beamwidth  Spillover'",
                   {10.0F},
                   {"", " Beamwidth level dB =    10.00", " Beamwidth  Spillover"}},
        // Two record ends in a row, and one at the end, each give an empty record.
        LayoutCase{"record_ends_make_empty_records", "' a'//' b'/", {}, {" a", "", " b", ""}},
        LayoutCase{"prompt_end_leaves_the_record_open",
                   "' Angle: ',F8.3/' Enter beamwidth, level (dB) '$",
                   {128.022F},
                   {" Angle:  128.022", " Enter beamwidth, level (dB) "},
                   true},
        LayoutCase{"repeated_integer_field", "3I4", {11, 1, 0}, {"  11   1   0"}},
        LayoutCase{"repeated_exponent_field",
                   "2E18.10",
                   {0.0F, 0.1F},
                   {"  0.0000000000E+00  0.1000000015E+00"}},
        LayoutCase{"text_then_scaled_exponent",
                   "'   value    : ',1PE13.6",
                   {-17.4941F},
                   {"   value    : -1.749410E+01"}},
        // The scale factor holds for the exponent fields that follow it in the layout.
        LayoutCase{
            "scale_factor_holds", "1P,E13.6,E13.6", {1.0F, 2.0F}, {" 1.000000E+00 2.000000E+00"}},
        LayoutCase{"blanks_around_fields",
                   "4X,1PE13.6,3X,'\"ref(zsub1)\"'",
                   {3.0F},
                   {"     3.000000E+00   \"ref(zsub1)\""}},
        LayoutCase{"fixed_then_text", "F9.3,A3", {36.0F, " in"}, {"   36.000 in"}},
        LayoutCase{"doubled_quote", "'it''s'", {}, {"it's"}}),
    [](const ::testing::TestParamInfo<LayoutCase> &info) { return std::string(info.param.name); });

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
