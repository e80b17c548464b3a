// Row counts of the series entered as start, stop, step.
#include "analysis/series.hpp"

#include <gtest/gtest.h>

namespace ringfocus {
namespace {

TEST(RowCount, TruncatesTheQuotientPlusTheRuleConstant) {
    struct Case {
        float start, stop, step;
        RowRule rule;
        std::int32_t rows;
    } cases[] = {
        {0, 12, 1, RowRule::Machining, 13},
        {0, 10, 3, RowRule::Machining, 4},
        {12, 0, -2, RowRule::Machining, 7},
        {0, 4.75F, 1, RowRule::Machining, 6},
        {0, 4.6F, 1, RowRule::Machining, 5},
        {0, -0.2F, 1, RowRule::Machining, 1},
        {0, -0.5F, 1, RowRule::Machining, 0},
        {0, 5, 0.5F, RowRule::Table, 11},
        {0, 1, 0.55F, RowRule::Table, 3},
        {5, 0, -1, RowRule::Table, 6},
        {5, 0, 1, RowRule::Table, 0},
        {10, 20, 2, RowRule::Table, 6},
        {10, 20, 3, RowRule::Table, 4},
        {10, 21, 4, RowRule::Table, 4},
        {10, 9.7F, 1, RowRule::Table, 1},
        {10, 9.5F, 1, RowRule::Table, 0},
        {10, 8, 1, RowRule::Table, 0},
        {20, 10, -2, RowRule::Table, 6},
        // A step of 0 gives no rows, whatever start and stop are.
        {0, 3, 0, RowRule::Machining, 0},
        {0, 0, 0, RowRule::Table, 0},
        // The largest table allowed, and far below zero.
        {1, 100000, 1, RowRule::Table, 100000},
        {0, -3e38F, 1e-30F, RowRule::Table, 0},
    };
    for (const Case &c : cases) {
        const auto rows = row_count(c.start, c.stop, c.step, c.rule);
        ASSERT_TRUE(rows.has_value()) << c.start << " " << c.stop << " " << c.step;
        EXPECT_EQ(*rows, c.rows) << c.start << " " << c.stop << " " << c.step;
    }
}

TEST(RowCount, RefusesMoreThanTheLimitInsteadOfOverflowing) {
    EXPECT_FALSE(row_count(0, 100001, 1, RowRule::Table).has_value());
    EXPECT_FALSE(row_count(0, 10, 1e-5F, RowRule::Table).has_value());
    EXPECT_FALSE(row_count(0, 3e38F, 1e-30F, RowRule::Machining).has_value());
    EXPECT_FALSE(row_count(-3e38F, 3e38F, 1, RowRule::Machining).has_value()); // inf quotient
}

} // namespace
} // namespace ringfocus
