// The analysis steps as the main loop runs them: prompts, stored answers, row counts, the
// streams each report goes to and their order, and the identities between the tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "dialogue/steps.hpp"
#include "ringfocus/analysis/aperture.hpp"
#include "ringfocus/analysis/feed.hpp"
#include "ringfocus/analysis/pattern.hpp"
#include "ringfocus/analysis/rows.hpp"
#include "ringfocus/common/units.hpp"
#include "ringfocus/layout/layout.hpp"
#include "support/analysis.hpp"

namespace ringfocus {
namespace {

using testing::console_at;
using testing::listing_at;
using testing::Session;
using testing::split_streams;

// The worked design with its aperture table, before any feed, and the stored answers and
// results a run keeps for the analysis steps.
struct Worked {
    SolvedDesign solved = testing::worked_solved();
    AnalysisAnswers answers;
    FeedEvaluation fed;
    float reference_max = 0.0F;
    // A feed as a feed evaluation leaves it, and the reference reset that follows it.
    void feed(float beamwidth, float level) {
        fed = evaluate_feed(solved, beamwidth, level);
        reference_max = -5000.0F;
    }
    // Wavelength and directivity of an angle pattern at this frequency and unit.
    [[nodiscard]] AnglePatternHeader header(float frequency, std::int32_t unit) const {
        return angle_pattern_header(solved, fed, frequency, length_unit_of_code(unit));
    }
};

// Field k (0-based) of a row of fixed-width fields.
std::string field(const std::string &row, std::initializer_list<int> widths, int k) {
    std::size_t at = 0;
    int i = 0;
    for (const int w : widths) {
        if (i++ == k) return row.substr(at, static_cast<std::size_t>(w));
        at += static_cast<std::size_t>(w);
    }
    return {};
}

// The listing lines after the last occurrence of `heading`.
std::vector<std::string> rows_after(const std::string &text, const std::string &heading) {
    const std::vector<std::string> listing = split_streams(text).listing;
    std::vector<std::string> rows;
    for (const std::string &line : listing) {
        if (line == heading) {
            rows.clear();
        } else {
            rows.push_back(line);
        }
    }
    return rows;
}

// --- Feed evaluation -------------------------------------------------------------------

// One feed evaluation of the worked design: the answers (after those of an earlier feed,
// if any), the prompts and notes they bring, and the feed line. The losses follow in the
// listing, then on the console; they are those of the unsigned beamwidth and level, the
// signs being shown in the feed line only.
struct FeedCase {
    const char *name;
    std::string earlier; // answers of a feed evaluated before, "" for none
    std::string answers;
    std::string dialogue; // the console after the subtended angle, up to the feed line
    std::string feed_line;
    float beamwidth, level; // whose losses the records show
};

void PrintTo(const FeedCase &c, std::ostream *os) {
    *os << c.name;
}

// The two loss records as F8.3 writes them, rounded here by the C library: in the
// listing (first column kept, CR LF) or on the console (first column dropped, LF).
std::string loss_records(const SolvedDesign &solved, float beamwidth, float level, bool listing) {
    const FeedEvaluation e = evaluate_feed(solved, beamwidth, level);
    const char *first = listing ? " " : "";
    const char *end = listing ? "\r\n" : "\n";
    char text[160];
    std::snprintf(text, sizeof text, "%sSpillover Loss dB = %8.3f%s%sAmplitude Taper   = %8.3f%s",
                  first, static_cast<double>(e.spillover), end, first, static_cast<double>(e.taper),
                  end);
    return text;
}

const std::string prompt = "Enter beamwidth, level (dB) ";

const FeedCase feed_cases[] = {
    {"worked_feed", "", "128 10\n", prompt + "128 10\n",
     " Feed Beamwidth:   128.00 Level (dB):    10.00", 128.0F, 10.0F},
    // A beamwidth of 0 is refused and the beamwidth prompt (alone) comes again.
    {"zero_beamwidth_asked_again", "", "0 10\n128 -10\n",
     prompt + "0 10\nThe beamwidth must not be zero.\n" + prompt + "128 -10\n",
     " Feed Beamwidth:   128.00 Level (dB):   -10.00", 128.0F, 10.0F},
    {"narrow_feed", "", "20 10\n", prompt + "20 10\n",
     " Feed Beamwidth:    20.00 Level (dB):    10.00", 20.0F, 10.0F},
    {"negative_beamwidth", "", "-20 10\n", prompt + "-20 10\n",
     " Feed Beamwidth:   -20.00 Level (dB):    10.00", 20.0F, 10.0F},
    {"negative_level", "", "20 -10\n", prompt + "20 -10\n",
     " Feed Beamwidth:    20.00 Level (dB):   -10.00", 20.0F, 10.0F},
    {"both_negative", "", "-20 -10\n", prompt + "-20 -10\n",
     " Feed Beamwidth:   -20.00 Level (dB):   -10.00", 20.0F, 10.0F},
    // A slash keeps the beamwidth and level of the last feed evaluation.
    {"slash_keeps_the_last_feed", "100 12\n", "/\n", prompt + "/\n",
     " Feed Beamwidth:   100.00 Level (dB):    12.00", 100.0F, 12.0F},
};

class FeedEvaluationDialogue : public ::testing::TestWithParam<FeedCase> {};

TEST_P(FeedEvaluationDialogue, EveryRecordInItsStreamsAndOrder) {
    const FeedCase &c = GetParam();
    Worked w;
    if (!c.earlier.empty()) {
        Session first(c.earlier);
        feed_step(first.dialogue(), w.solved, w.answers, w.fed);
    }
    Session s(c.answers);
    feed_step(s.dialogue(), w.solved, w.answers, w.fed);
    EXPECT_EQ(s.text(), "Subreflector subtended angle:  128.022\n" + c.dialogue + c.feed_line +
                            "\r\n" + loss_records(w.solved, c.beamwidth, c.level, true) +
                            loss_records(w.solved, c.beamwidth, c.level, false));
    EXPECT_EQ(w.answers.beamwidth, w.fed.beamwidth);
    EXPECT_EQ(w.answers.level, w.fed.level);
}

INSTANTIATE_TEST_SUITE_P(Analysis, FeedEvaluationDialogue, ::testing::ValuesIn(feed_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// The worked feed's losses, as the worked session prints them.
TEST(FeedEvaluationDialogue, WorkedFeedLosses) {
    const SolvedDesign solved = testing::worked_solved();
    EXPECT_EQ(loss_records(solved, 128.0F, 10.0F, true),
              " Spillover Loss dB =   -0.324\r\n Amplitude Taper   =   -0.913\r\n");
}

// --- U-space tables --------------------------------------------------------------------

const std::string u_heading = " Sin(Theta)*dia/wavel  Amplitude dB";

TEST(USpaceTable, HeadingToTheConsoleFirstRowsToTheListingFirst) {
    Worked w;
    w.feed(128.0F, 10.0F);
    Session s("0 1 0.5\n");
    u_space_step(s.dialogue(), w.solved, w.fed, w.answers.u, w.reference_max);
    const std::string text = s.text();
    ASSERT_NE(console_at(text, u_heading), std::string::npos);
    EXPECT_LT(console_at(text, u_heading), listing_at(text, u_heading));
    const std::vector<std::string> rows = rows_after(text, u_heading);
    ASSERT_EQ(rows.size(), 3U);
    for (const std::string &row : rows) {
        ASSERT_NE(listing_at(text, row), std::string::npos) << row;
        EXPECT_LT(listing_at(text, row), console_at(text, row)) << row;
    }
    EXPECT_EQ(rows[0], "          0.0000           0.000"); // the main beam's peak
}

// A later table of the same feed evaluation is normalised to the largest magnitude of every
// table so far: rows at the same U read the same. After the next feed evaluation's reset a
// table is normalised to its own largest magnitude.
TEST(USpaceTable, ReferenceMaximumIsCarriedUntilTheNextFeed) {
    Worked w;
    w.feed(128.0F, 10.0F);
    Session s("0 5 0.25\n2 3 0.1\n");
    u_space_step(s.dialogue(), w.solved, w.fed, w.answers.u, w.reference_max);
    const std::vector<std::string> wide = rows_after(s.text(), u_heading);
    const float carried = w.reference_max;
    u_space_step(s.dialogue(), w.solved, w.fed, w.answers.u, w.reference_max);
    const std::vector<std::string> narrow = rows_after(s.text(), u_heading);
    ASSERT_EQ(wide.size(), 21U);
    ASSERT_EQ(narrow.size(), 11U);
    EXPECT_EQ(w.reference_max, carried);
    EXPECT_EQ(narrow[0], wide[8]);   // U = 2
    EXPECT_EQ(narrow[5], wide[10]);  // U = 2.5
    EXPECT_EQ(narrow[10], wide[12]); // U = 3

    w.feed(128.0F, 10.0F);
    Session fresh("2 3 0.1\n");
    u_space_step(fresh.dialogue(), w.solved, w.fed, w.answers.u, w.reference_max);
    const std::vector<std::string> own = rows_after(fresh.text(), u_heading);
    ASSERT_EQ(own.size(), 11U);
    EXPECT_LT(w.reference_max, carried);
    EXPECT_EQ(field(own[0], {16, 16}, 1), "           0.000"); // its largest magnitude is at U = 2
    EXPECT_NE(own[0], narrow[0]);
}

// A reference far above the table's values puts every row on the -240 dB floor.
TEST(USpaceTable, FloorBelowOneInATrillion) {
    Worked w;
    w.feed(128.0F, 10.0F);
    w.reference_max = 1.0e20F;
    Session s("0 1 0.5\n");
    u_space_step(s.dialogue(), w.solved, w.fed, w.answers.u, w.reference_max);
    for (const std::string &row : rows_after(s.text(), u_heading)) {
        EXPECT_EQ(field(row, {16, 16}, 1), "        -240.000");
    }
}

TEST(USpaceTable, SymmetricInU) {
    Worked w;
    w.feed(128.0F, 10.0F);
    Session s("-3 3 0.5\n");
    u_space_step(s.dialogue(), w.solved, w.fed, w.answers.u, w.reference_max);
    const std::vector<std::string> rows = rows_after(s.text(), u_heading);
    ASSERT_EQ(rows.size(), 13U);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(field(rows[i], {16, 16}, 1), field(rows[12 - i], {16, 16}, 1)) << i;
    }
}

// The pattern tables count their rows by the table rule (see the RowCount cases) and put
// row I at (I - 1)*step + start; the heading comes always.
TEST(USpaceTable, RowsByTheTableRule) {
    struct Case {
        const char *answer;
        std::vector<std::string> abscissas;
    };
    const std::vector<Case> cases = {
        {"0 1 0.6", {"0.0000", "0.6000", "1.2000"}},
        {"5 0 -1", {"5.0000", "4.0000", "3.0000", "2.0000", "1.0000", "0.0000"}},
        {"0 5 0", {}},
    };
    for (const Case &c : cases) {
        Worked w;
        w.feed(128.0F, 10.0F);
        Session s(std::string(c.answer) + "\n");
        u_space_step(s.dialogue(), w.solved, w.fed, w.answers.u, w.reference_max);
        ASSERT_NE(listing_at(s.text(), u_heading), std::string::npos) << c.answer;
        const std::vector<std::string> rows = rows_after(s.text(), u_heading);
        ASSERT_EQ(rows.size(), c.abscissas.size()) << c.answer;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(field(rows[i], {16, 16}, 0),
                      std::string(16 - c.abscissas[i].size(), ' ') + c.abscissas[i])
                << c.answer;
        }
    }
}

// --- Angle patterns --------------------------------------------------------------------

const std::string angle_heading = " Pattern Angle  Amplitude dB";
const std::string absolute_heading = " Without Diffraction Loss from Finite Subreflector";

TEST(AnglePattern, NormalisedPatternReadsZeroOnTheAxis) {
    Worked w;
    w.feed(128.0F, 10.0F);
    std::int32_t unit = 0;
    Session s("12\n1\n0 2 0.5\ny\n");
    angle_pattern_step(s.dialogue(), w.solved, w.fed, w.answers, unit);
    const std::string text = s.text();
    EXPECT_EQ(unit, 1);
    const std::string dir = field_F(w.header(12.0F, 1).directivity, 9, 2);
    const std::vector<std::string> block = {
        " Main diameter:          30.000 in", " Frequency (GHz):       12.0000",
        " Directivity:         " + dir + " dB without diffraction loss"};
    for (const std::string &line : block) {
        ASSERT_NE(console_at(text, line), std::string::npos) << line;
        EXPECT_LT(console_at(text, line), listing_at(text, line)) << line;
    }
    EXPECT_EQ(listing_at(text, absolute_heading), std::string::npos);
    EXPECT_EQ(console_at(text, absolute_heading), std::string::npos);
    EXPECT_LT(console_at(text, angle_heading), listing_at(text, angle_heading));
    // An empty record before the heading, in both streams.
    EXPECT_NE(text.find("\r\n" + angle_heading + "\r\n"), std::string::npos);
    EXPECT_NE(text.find("\n\n" + angle_heading.substr(1) + "\n"), std::string::npos);

    const std::vector<std::string> rows = rows_after(text, angle_heading);
    ASSERT_EQ(rows.size(), 5U);
    EXPECT_EQ(rows[0], "      0.0000         0.00");
    for (const std::string &row : rows) {
        EXPECT_LT(console_at(text, row), listing_at(text, row)) << row;
    }
    EXPECT_NEAR(w.header(12.0F, unit).wavelength, 0.2997925F / (12.0F * 0.0254F), 1e-6F);
}

// The absolute pattern adds the directivity: row 0 shows it; the pattern is even in angle.
TEST(AnglePattern, AbsolutePatternShowsTheDirectivityOnTheAxis) {
    Worked w;
    w.feed(128.0F, 10.0F);
    std::int32_t unit = 3;
    Session s("12\n/\n-4 4 1\nn\n");
    angle_pattern_step(s.dialogue(), w.solved, w.fed, w.answers, unit);
    const std::string text = s.text();
    EXPECT_EQ(unit, 3); // the run's code, kept by the slash
    EXPECT_NE(console_at(text, " Main diameter:          30.000 mm"), std::string::npos);
    const float expected_directivity =
        directivity(30.0F, wavelength(12.0F, LengthUnit::Millimetre), w.fed.spillover, w.fed.taper);
    EXPECT_NE(console_at(text, " Directivity:         " + field_F(expected_directivity, 9, 2) +
                                   " dB without diffraction loss"),
              std::string::npos);
    ASSERT_NE(console_at(text, absolute_heading), std::string::npos);
    EXPECT_LT(console_at(text, absolute_heading), listing_at(text, absolute_heading));
    EXPECT_LT(listing_at(text, absolute_heading), console_at(text, angle_heading));
    const std::vector<std::string> listing = split_streams(text).listing;
    const std::vector<std::string> headings = {"", absolute_heading, "", angle_heading};
    EXPECT_NE(std::search(listing.begin(), listing.end(), headings.begin(), headings.end()),
              listing.end());

    const std::vector<std::string> rows = rows_after(text, angle_heading);
    ASSERT_EQ(rows.size(), 9U);
    EXPECT_EQ(field(rows[4], {12, 13}, 0), "      0.0000");
    EXPECT_EQ(field(rows[4], {12, 13}, 1), "    " + field_F(expected_directivity, 9, 2));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(field(rows[i], {12, 13}, 1), field(rows[8 - i], {12, 13}, 1)) << i;
    }
}

// Same aperture at the same frequency: a normalised and an absolute table differ by the
// directivity in every row.
TEST(AnglePattern, AbsoluteIsNormalisedPlusDirectivity) {
    Worked w;
    w.feed(100.0F, 12.0F);
    std::int32_t unit = 1;
    Session s("12\n1\n0 6 0.25\ny\n12\n1\n0 6 0.25\nn\n");
    angle_pattern_step(s.dialogue(), w.solved, w.fed, w.answers, unit);
    const std::vector<std::string> normalised = rows_after(s.text(), angle_heading);
    angle_pattern_step(s.dialogue(), w.solved, w.fed, w.answers, unit);
    const std::vector<std::string> absolute = rows_after(s.text(), angle_heading);
    ASSERT_EQ(normalised.size(), 25U);
    ASSERT_EQ(absolute.size(), 25U);
    for (std::size_t i = 0; i < normalised.size(); ++i) {
        const float g = std::stof(field(normalised[i], {12, 13}, 1));
        const float a = std::stof(field(absolute[i], {12, 13}, 1));
        EXPECT_NEAR(a - g, w.header(12.0F, 1).directivity, 0.0101F) << i;
    }
}

// --- Loss sweeps -----------------------------------------------------------------------

const std::string beamwidth_heading = " Beamwidth  Spillover  Taper Loss   Total";
const std::string level_heading = " Edge Taper Spillover  Taper Loss   Total";

// Each row is what a feed evaluation at its beamwidth and level gives, the total being the
// single-precision sum of the two losses.
std::string expected_row(const Worked &w, float value, float beamwidth, float level) {
    const FeedEvaluation a = evaluate_feed(w.solved, beamwidth, level);
    return field_F(value, 8, 2) + field_F(a.spillover, 11, 3) + field_F(a.taper, 12, 3) +
           field_F(a.spillover + a.taper, 10, 3);
}

TEST(LossSweep, WorkedSweepAgreesWithFeedEvaluations) {
    Worked w;
    Session s("1\n10\n100 160 30\n");
    loss_sweep_step(s.dialogue(), w.solved, w.answers);
    const std::string text = s.text();
    EXPECT_NE(text.find("\r\n Beamwidth level dB =    10.00\r\n" + beamwidth_heading +
                        "\r\n\nBeamwidth level dB =    10.00\n" + beamwidth_heading.substr(1) +
                        "\n"),
              std::string::npos);
    const std::vector<std::string> rows = rows_after(text, beamwidth_heading);
    ASSERT_EQ(rows.size(), 3U);
    const float beamwidths[] = {100.0F, 130.0F, 160.0F};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i], expected_row(w, beamwidths[i], beamwidths[i], 10.0F));
        EXPECT_LT(listing_at(text, rows[i]), console_at(text, rows[i]));
    }
}

TEST(LossSweep, OtherModesAreAskedAgain) {
    Worked w;
    Session s("3\n0\n2\n128\n10 10 1\n");
    loss_sweep_step(s.dialogue(), w.solved, w.answers);
    EXPECT_EQ(split_streams(s.text()).console,
              (std::vector<std::string>{
                  "Vary: 1 beamwidth, 2 beamwidth level 3", "Enter 1 or 2.",
                  "Vary: 1 beamwidth, 2 beamwidth level 0", "Enter 1 or 2.",
                  "Vary: 1 beamwidth, 2 beamwidth level 2", "Enter beamwidth 128",
                  "Enter beamwidth level dB  start, stop, step 10 10 1", "", "Beamwidth =   128.00",
                  level_heading.substr(1), expected_row(w, 10.0F, 128.0F, 10.0F).substr(1)}));
}

// Only the level's magnitude counts; the first column shows it as swept.
TEST(LossSweep, LevelSignIsShownAndIgnored) {
    Worked w;
    Session s("2\n128\n-5 5 10\n");
    loss_sweep_step(s.dialogue(), w.solved, w.answers);
    const std::vector<std::string> rows = rows_after(s.text(), level_heading);
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0].substr(0, 8), "   -5.00");
    EXPECT_EQ(rows[1].substr(0, 8), "    5.00");
    EXPECT_EQ(rows[0].substr(8), rows[1].substr(8));
}

// Level 0: no taper in any row, so every row has the same losses and the spillover is
// 20 log10 sin(theta0/2).
TEST(LossSweep, LevelZeroIsAnUntaperedFeedInEveryRow) {
    Worked w;
    Session s("1\n0\n60 300 60\n");
    loss_sweep_step(s.dialogue(), w.solved, w.answers);
    const std::vector<std::string> rows = rows_after(s.text(), beamwidth_heading);
    ASSERT_EQ(rows.size(), 5U);
    const float spill = 20.0F * std::log10(std::sin(w.solved.design.theta0 / 2.0F));
    for (const std::string &row : rows) {
        EXPECT_NEAR(std::stof(row.substr(8, 11)), spill, 0.0015F) << row;
        EXPECT_EQ(row.substr(8), rows[0].substr(8));
    }
}

// The sweep counts its rows by the table rule too (see the RowCount cases).
TEST(LossSweep, RowsByTheTableRule) {
    struct Case {
        const char *answer;
        std::vector<std::string> values;
    };
    const std::vector<Case> cases = {
        {"10 16.5 10", {"10.00", "20.00"}},
        {"20 10 -2", {"20.00", "18.00", "16.00", "14.00", "12.00", "10.00"}},
        {"10 20 0", {}},
    };
    for (const Case &c : cases) {
        Worked w;
        Session s("1\n10\n" + std::string(c.answer) + "\n");
        loss_sweep_step(s.dialogue(), w.solved, w.answers);
        ASSERT_NE(listing_at(s.text(), beamwidth_heading), std::string::npos) << c.answer;
        const std::vector<std::string> rows = rows_after(s.text(), beamwidth_heading);
        ASSERT_EQ(rows.size(), c.values.size()) << c.answer;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].substr(0, 8), std::string(8 - c.values[i].size(), ' ') + c.values[i])
                << c.answer;
        }
    }
}

// A row at beamwidth 0 shows what the division by zero gives; the sweep goes on.
TEST(LossSweep, ZeroBeamwidthRowIsNotFiniteAndTheSweepGoesOn) {
    Worked w;
    Session s("1\n10\n0 40 20\n");
    loss_sweep_step(s.dialogue(), w.solved, w.answers);
    const std::vector<std::string> rows = rows_after(s.text(), beamwidth_heading);
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[0].substr(0, 8), "    0.00");
    EXPECT_EQ(rows[0].find_first_of("0123456789", 8), std::string::npos) << rows[0];
    EXPECT_EQ(rows[1], expected_row(w, 20.0F, 20.0F, 10.0F));
    EXPECT_EQ(rows[2], expected_row(w, 40.0F, 40.0F, 10.0F));
}

// The fixed level of mode 1 and the fixed beamwidth of mode 2 are one stored value, and each
// sweep keeps its own start, stop and step.
TEST(LossSweep, StoredAnswers) {
    Worked w;
    w.answers.u.start = 7.0F;
    Session s("1\n90\n100 130 15\n2\n/\n/\n");
    loss_sweep_step(s.dialogue(), w.solved, w.answers);
    loss_sweep_step(s.dialogue(), w.solved, w.answers);
    EXPECT_NE(listing_at(s.text(), " Beamwidth =    90.00"), std::string::npos);
    const std::vector<std::string> rows = rows_after(s.text(), level_heading);
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[2], expected_row(w, 130.0F, 90.0F, 130.0F));
    EXPECT_EQ(w.answers.u.start, 7.0F);
}

} // namespace
} // namespace ringfocus
