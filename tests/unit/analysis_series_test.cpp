// Row counts of the series entered as start, stop, step.
#include "ringfocus/analysis/series.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <ostream>
#include <string>

namespace ringfocus {
namespace {

// The row-count rule: trunc((stop - start)/step + 1.3) for the machining table, the same
// with + 1.4 in double precision for the pattern tables and the loss sweep; no rows for a
// step of 0; a count beyond max_rows refused (std::nullopt) rather than overflowing.
struct RowCase {
    float start, stop, step;
    RowRule rule;
    std::optional<std::int32_t> rows;
};

std::string rule_name(RowRule rule) {
    return rule == RowRule::Machining ? "machining" : "table";
}

// A number as a test name can hold it: 4.75 -> 4p75, -2 -> minus2, 1e-30 -> 1eminus30.
std::string name_of(float x) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(x));
    std::string out;
    for (const char c : std::string(text)) {
        if (c == '-') {
            out += "minus";
        } else if (c == '.') {
            out += 'p';
        } else if (c != '+') {
            out += c;
        }
    }
    return out;
}

void PrintTo(const RowCase &c, std::ostream *os) {
    *os << rule_name(c.rule) << " rows from " << c.start << " to " << c.stop << " by " << c.step;
}

class RowCount : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowCount, TruncatesTheQuotientPlusTheRuleConstant) {
    const RowCase &c = GetParam();
    EXPECT_EQ(row_count(c.start, c.stop, c.step, c.rule), c.rows);
}

constexpr auto machining = RowRule::Machining;
constexpr auto table = RowRule::Table;
constexpr std::optional<std::int32_t> refused = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Series, RowCount,
    ::testing::Values(RowCase{0, 12, 1, machining, 13}, RowCase{0, 10, 3, machining, 4},
                      RowCase{12, 0, -2, machining, 7}, RowCase{0, 4.75F, 1, machining, 6},
                      RowCase{0, 4.6F, 1, machining, 5}, RowCase{0, -0.2F, 1, machining, 1},
                      RowCase{0, -0.5F, 1, machining, 0},
                      // Where the two constants differ: 1.667 + 1.3 and + 1.4.
                      RowCase{0, 1, 0.6F, machining, 2}, RowCase{0, 1, 0.6F, table, 3},
                      RowCase{10, 16.5F, 10, machining, 1}, RowCase{10, 16.5F, 10, table, 2},
                      RowCase{0, 5, 0.5F, table, 11}, RowCase{0, 1, 0.55F, table, 3},
                      RowCase{5, 0, -1, table, 6}, RowCase{5, 0, 1, table, 0},
                      RowCase{10, 20, 2, table, 6}, RowCase{10, 20, 3, table, 4},
                      RowCase{10, 21, 4, table, 4}, RowCase{10, 9.7F, 1, table, 1},
                      RowCase{10, 9.5F, 1, table, 0}, RowCase{10, 8, 1, table, 0},
                      RowCase{20, 10, -2, table, 6},
                      // A step of 0 gives no rows, whatever start and stop are.
                      RowCase{0, 3, 0, machining, 0}, RowCase{0, 0, 0, table, 0},
                      // The largest table allowed, far below zero, and beyond the limit.
                      RowCase{1, 100000, 1, table, 100000}, RowCase{0, -3e38F, 1e-30F, table, 0},
                      RowCase{0, 100001, 1, table, refused}, RowCase{0, 10, 1e-5F, table, refused},
                      RowCase{0, 3e38F, 1e-30F, machining, refused},
                      // An infinite quotient.
                      RowCase{-3e38F, 3e38F, 1, machining, refused}),
    [](const ::testing::TestParamInfo<RowCase> &info) {
        const RowCase &c = info.param;
        return rule_name(c.rule) + "_" + name_of(c.start) + "_to_" + name_of(c.stop) + "_by_" +
               name_of(c.step);
    });

} // namespace
} // namespace ringfocus
