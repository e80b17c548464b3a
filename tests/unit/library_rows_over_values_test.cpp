// The tables over abscissas given one by one (the Python module's arrays) against the same
// tables over a series: the same abscissas must give the same rows, bit for bit, and rows
// given in another order must come back in that order with the same values.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "ringfocus/ringfocus.hpp"

namespace ringfocus {
namespace {

struct OverValuesCase {
    const char *name;
    DesignInput input;
    float beamwidth, level;
    Series series;
};

void PrintTo(const OverValuesCase &c, std::ostream *os) {
    *os << c.name;
}

// Bit patterns, so that NaN rows compare equal to NaN rows.
std::vector<std::uint32_t> bits(const std::vector<float> &values) {
    std::vector<std::uint32_t> out;
    // bit_cast keeps the exact pattern, so values compare bit for bit and a NaN matches a NaN of
    // the same pattern, where float == would always fail.
    for (const float v : values) out.push_back(std::bit_cast<std::uint32_t>(v));
    return out;
}

class RowsOverValues : public testing::TestWithParam<OverValuesCase> {
  protected:
    // Solves the design and the feed once for each test, then turns the case's series into count_
    // explicit values through the series' own at(i), plus a reversed copy.
    void SetUp() override {
        solved_ = solve_design(GetParam().input);
        feed_ = evaluate_feed(solved_, GetParam().beamwidth, GetParam().level);
        const Series &s = GetParam().series;
        // Each case's series must be countable under the table rule; value() is taken without a
        // check.
        count_ = row_count(s.start, s.stop, s.step, RowRule::Table).value();
        for (std::int32_t i = 0; i < count_; ++i) values_.push_back(s.at(i));
        reversed_ = values_;
        std::reverse(reversed_.begin(), reversed_.end());
    }

    // Abscissas and amplitudes of a pattern's rows.
    struct Rows {
        std::vector<float> abscissa, amplitude;
    };
    // The returned sink appends each row's abscissa and dB amplitude. It captures rows by
    // reference, so rows must outlive every call that uses the sink.
    static RowSink<PatternRow> into(Rows &rows) {
        return [&rows](const PatternRow &row) {
            rows.abscissa.push_back(row.abscissa);
            rows.amplitude.push_back(row.amplitude_db);
        };
    }
    // Takes the rows by value and reverses both columns, so rows made over reversed_ can be
    // compared in series order.
    static Rows reversed(Rows rows) {
        std::reverse(rows.abscissa.begin(), rows.abscissa.end());
        std::reverse(rows.amplitude.begin(), rows.amplitude.end());
        return rows;
    }

    SolvedDesign solved_;
    FeedEvaluation feed_;
    std::int32_t count_ = 0;
    std::vector<float> values_, reversed_;
};

TEST_P(RowsOverValues, USpaceRowsAreTheSeriesRows) {
    Rows by_series, by_values, backwards;
    // Each run gets its own reference starting at -5000, and the call leaves its result there for
    // the comparison below.
    float reference_series = -5000.0F, reference_values = -5000.0F, reference_backwards = -5000.0F;
    u_space_rows(feed_, solved_, GetParam().series, reference_series, into(by_series));
    u_space_rows(feed_, solved_, std::span<const float>(values_), reference_values,
                 into(by_values));
    u_space_rows(feed_, solved_, std::span<const float>(reversed_), reference_backwards,
                 into(backwards));
    ASSERT_EQ(by_series.abscissa.size(), static_cast<std::size_t>(count_));
    EXPECT_EQ(bits(by_values.abscissa), bits(by_series.abscissa));
    EXPECT_EQ(bits(by_values.amplitude), bits(by_series.amplitude));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(reference_values),
              std::bit_cast<std::uint32_t>(reference_series));
    // The reference is the largest magnitude, whatever the order.
    EXPECT_EQ(bits(reversed(backwards).amplitude), bits(by_series.amplitude));
}

TEST_P(RowsOverValues, AnglePatternRowsAreTheSeriesRows) {
    const AnglePatternHeader header = angle_pattern_header(solved_, feed_, 12.0F, LengthUnit::Inch);
    // The same header serves both the normalized and the raw amplitudes; each mode is checked over
    // all three orders.
    for (const bool normalized : {true, false}) {
        Rows by_series, by_values, backwards;
        angle_pattern_rows(solved_, feed_, header, GetParam().series, normalized, into(by_series));
        angle_pattern_rows(solved_, feed_, header, std::span<const float>(values_), normalized,
                           into(by_values));
        angle_pattern_rows(solved_, feed_, header, std::span<const float>(reversed_), normalized,
                           into(backwards));
        ASSERT_EQ(by_series.abscissa.size(), static_cast<std::size_t>(count_));
        EXPECT_EQ(bits(by_values.abscissa), bits(by_series.abscissa));
        EXPECT_EQ(bits(by_values.amplitude), bits(by_series.amplitude));
        EXPECT_EQ(bits(reversed(backwards).amplitude), bits(by_series.amplitude));
    }
}

TEST_P(RowsOverValues, SweepRowsAreTheSeriesRows) {
    for (const SweepMode mode : {SweepMode::Beamwidth, SweepMode::Level}) {
        // Beamwidths (or levels) of 60 and more, spaced as the case's series.
        const Series series{GetParam().series.start + 60.0F, GetParam().series.stop + 60.0F,
                            GetParam().series.step};
        const std::int32_t count =
            row_count(series.start, series.stop, series.step, RowRule::Table).value();
        std::vector<float> values;
        for (std::int32_t i = 0; i < count; ++i) values.push_back(series.at(i));
        // The quantity that is not swept stays at the case's other value: the level when the
        // beamwidth varies, the beamwidth when the level varies.
        const float fixed = mode == SweepMode::Beamwidth ? GetParam().level : GetParam().beamwidth;
        std::vector<float> by_series, by_values;
        const auto into_columns = [](std::vector<float> &out) {
            return [&out](const SweepRow &row) {
                // Five floats per row, so both runs flatten into the same 5 * count layout that is
                // compared below.
                out.insert(out.end(),
                           {row.beamwidth, row.level, row.spillover, row.taper, row.total});
            };
        };
        sweep_rows(solved_, mode, fixed, series, into_columns(by_series));
        sweep_rows(solved_, mode, fixed, std::span<const float>(values), into_columns(by_values));
        ASSERT_EQ(by_series.size(), 5 * static_cast<std::size_t>(count));
        EXPECT_EQ(bits(by_values), bits(by_series));
    }
}

// The last case pushes the focal length to 1e30. Whatever values that yields, the series path and
// the value path must agree bit for bit.
const OverValuesCase over_values_cases[] = {
    {"worked_example", {12, 36, 4, 0.4F}, 100, 12, {-3, 5, 0.25F}},
    {"feed_angle", {24, 60, 6, -100}, 80, 10, {0, 10, 0.1F}},
    {"absurd_focal_length", {1e30F, 36, 4, 0.4F}, 100, 12, {0, 2, 0.5F}},
};

// Each instantiation is named after its case, e.g.
// Library/RowsOverValues.USpaceRowsAreTheSeriesRows/worked_example.
INSTANTIATE_TEST_SUITE_P(Library, RowsOverValues, testing::ValuesIn(over_values_cases),
                         [](const testing::TestParamInfo<OverValuesCase> &info) {
                             return std::string(info.param.name);
                         });

// A table over a series makes the rows of its series and no more: 0 to 1 by 0.5 is three
// rows ending at 1, whatever a caller might have thought the count was; a series of more
// rows than any table holds is refused, naming the series.
TEST(LibrarySeriesTables, CountTheirOwnRows) {
    const SolvedDesign solved = solve_design({12, 36, 4, 0.4F});
    const FeedEvaluation feed = evaluate_feed(solved, 128, -10);
    std::vector<float> u;
    float reference_max = -5000.0F;
    u_space_rows(feed, solved, Series{0, 1, 0.5F}, reference_max,
                 [&](const PatternRow &row) { u.push_back(row.abscissa); });
    EXPECT_EQ(u, (std::vector<float>{0.0F, 0.5F, 1.0F}));

    std::vector<float> diameters;
    machining_rows(solved, Series{0, 4, 1},
                   [&](const MachiningRow &row) { diameters.push_back(row.diameter); });
    EXPECT_EQ(diameters, (std::vector<float>{0, 1, 2, 3, 4}));

    // Runs one table and returns the field named by the InputError it throws, or "accepted" if it
    // returns normally. Any other exception passes through and fails the test.
    const auto refused_field = [](const auto &table) -> std::string {
        try {
            table();
        } catch (const InputError &e) {
            return e.field();
        }
        return "accepted";
    };
    // 0 to 1e6 by 1 is about a million rows, far more than any table takes.
    const Series huge{0, 1e6F, 1};
    const AnglePatternHeader header = angle_pattern_header(solved, feed, 12, LengthUnit::Inch);
    // A generic lambda accepts every row type, so one sink fits all four tables.
    const auto ignore = [](const auto &) {};
    EXPECT_EQ(refused_field([&] { u_space_rows(feed, solved, huge, reference_max, ignore); }), "u");
    EXPECT_EQ(refused_field([&] { angle_pattern_rows(solved, feed, header, huge, true, ignore); }),
              "angles");
    EXPECT_EQ(refused_field([&] { machining_rows(solved, huge, ignore); }), "diameters");
    // Each table names its own series in the error: u, angles, diameters or values.
    EXPECT_EQ(refused_field([&] { sweep_rows(solved, SweepMode::Beamwidth, -10, huge, ignore); }),
              "values");
}

} // namespace
} // namespace ringfocus
