// Numbers as JSON and CSV write them, and the JSON writer.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "cli/output.hpp"

namespace ringfocus::cli {
namespace {

// Significant digits of a decimal text: the digits of its mantissa without leading zeros
// (trailing zeros of an integer part count as written).
int significant_digits(const std::string &text) {
    std::string digits;
    for (const char c : text) {
        if (c == 'e' || c == 'E') break;
        if (c >= '0' && c <= '9') digits.push_back(c);
    }
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 1;
    digits.erase(0, first);
    // Positional integers such as 10000 carry their zeros only to place the point.
    if (text.find('.') == std::string::npos && text.find('e') == std::string::npos) {
        while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    }
    return static_cast<int>(digits.size());
}

// Whether some decimal of fewer significant digits reads back as the float: each shorter
// length is tried with printf's own correct rounding, independently of the code.
bool shorter_exists(float value, int digits) {
    for (int k = 1; k < digits; ++k) {
        std::array<char, 400> buffer{};
        std::snprintf(buffer.data(), buffer.size(), "%.*g", k, static_cast<double>(value));
        if (std::strtof(buffer.data(), nullptr) == value) return true;
    }
    return false;
}

// Floats spread over the whole range: every 65537th bit pattern of both signs, skipping
// NaN and the infinities.
std::vector<float> spread_floats() {
    std::vector<float> out;
    for (std::uint64_t bits = 0; bits < 0x7F800000U; bits += 65537U) {
        const auto b = static_cast<std::uint32_t>(bits);
        out.push_back(std::bit_cast<float>(b));
        out.push_back(-std::bit_cast<float>(b));
    }
    return out;
}

TEST(ShortestFloatText, ReadsBackAsTheSameFloatDirectlyAndThroughDouble) {
    for (const float value : spread_floats()) {
        const std::string text = shortest_float_text(value);
        ASSERT_EQ(std::strtof(text.c_str(), nullptr), value) << text;
        ASSERT_EQ(static_cast<float>(std::strtod(text.c_str(), nullptr)), value) << text;
        // And as a JSON reader reads it.
        ASSERT_EQ(nlohmann::json::parse(text).get<float>(), value) << text;
    }
}

TEST(ShortestFloatText, NoShorterDecimalReadsBack) {
    for (const float value : spread_floats()) {
        const std::string text = shortest_float_text(value);
        ASSERT_FALSE(shorter_exists(value, significant_digits(text))) << text;
    }
}

TEST(ShortestFloatText, WritesKnownValues) {
    struct Case {
        float value;
        const char *text;
    } cases[] = {
        // The literal is the shortest decimal of its own float.
        {0.958F, "0.958"},
        {0.1F, "0.1"},
        {-2.5F, "-2.5"},
        {0.0F, "0"},
        {-0.0F, "-0"},
        // Whole numbers without an exponent up to 1e21, as JavaScript writes them.
        {10000.0F, "10000"},
        {20.0F, "20"},
        {1e20F, "100000000000000000000"},
        {1e21F, "1e+21"},
        {0.000001F, "0.000001"},
        {1e-7F, "1e-7"},
        // 2^24 + 1 is no float: 16777216 needs all eight digits.
        {16777216.0F, "16777216"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
    };
    for (const Case &c : cases) EXPECT_EQ(shortest_float_text(c.value), c.text) << c.text;
}

TEST(JsonNumber, IsNullForNanAndInfinities) {
    EXPECT_TRUE(json_number(std::numeric_limits<float>::quiet_NaN()).is_null());
    EXPECT_TRUE(json_number(std::numeric_limits<float>::infinity()).is_null());
    EXPECT_TRUE(json_number(-std::numeric_limits<float>::infinity()).is_null());
    EXPECT_EQ(json_number(0.958F).get<float>(), 0.958F);
}

TEST(WriteJson, WritesNumbersAsTheirShortestDecimalAndParsesBack) {
    nlohmann::json document = {{"axis_offset", json_number(0.95799875F)},
                               {"double", 0.1},
                               {"count", 3},
                               {"name", "a \"quoted\" name"},
                               {"empty", nlohmann::json::array()},
                               {"none", nullptr},
                               {"rows", {{{"u", json_number(0.5F)}}, {{"u", json_number(1e4F)}}}}};
    std::ostringstream out;
    write_json(out, document);
    const std::string text = out.str();
    EXPECT_NE(text.find("\"axis_offset\": 0.95799875"), std::string::npos) << text;
    EXPECT_NE(text.find("\"double\": 0.1,"), std::string::npos) << text;
    EXPECT_NE(text.find("{\"u\": 10000}"), std::string::npos) << text;
    EXPECT_EQ(nlohmann::json::parse(text), document);
}

TEST(NullNotes, NameEachQuantityOnceWithItsRowCount) {
    NullNotes notes;
    EXPECT_TRUE(notes.number("axis_offset", std::nanf("")).is_null());
    EXPECT_FALSE(notes.number("effective_fd", 0.4F).is_null());
    notes.row_value("taper_db");
    notes.row_value("taper_db");
    const std::vector<std::string> texts = notes.texts();
    ASSERT_EQ(texts.size(), 2U);
    EXPECT_NE(texts[0].find("axis_offset"), std::string::npos);
    EXPECT_NE(texts[1].find("taper_db"), std::string::npos);
    EXPECT_NE(texts[1].find("2 rows"), std::string::npos);
}

} // namespace
} // namespace ringfocus::cli
