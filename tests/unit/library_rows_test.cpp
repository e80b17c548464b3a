// The library's values against the dialogue's printed rows: for each case a whole session
// runs on scripted answers (files in memory), and every number of its listing and files is
// compared with the library's value for the same inputs, rendered through the listing's
// field for it. The fields are spelled out here, column by column, as the listing's
// headings lay them out, so a library value that differs in the last printed digit, a
// column in the wrong place or a row of the wrong abscissa shows up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue/session.hpp"
#include "io/memory_files.hpp"
#include "ringfocus/ringfocus.hpp"

namespace ringfocus {
namespace {

// One full scripted session holds the design input, the series of each table, the point series of
// the two export files, one unit code, the feed, and the sweep.
struct LibraryCase {
    const char *name;
    DesignInput input;
    Series machining;
    DiameterSeries sub_points;  // profile file of the subreflector
    DiameterSeries main_points; // object file of the main reflector
    // The unit code as typed in the dialogue; answers() sends it to both unit questions, and the
    // tests map it with length_unit_of_code.
    std::int32_t unit;
    float beamwidth, level;
    Series u;
    float frequency;
    Series angle;
    bool normalized;
    SweepMode sweep_mode;
    // The value held fixed in the sweep: the level when the beamwidth varies, the beamwidth when
    // the level varies.
    float sweep_fixed;
    Series sweep;
    // The axis offset as published for this design (the README's worked session, the
    // batch command line's acceptance case), when there is one.
    const char *published_axis_offset = nullptr;
};

void PrintTo(const LibraryCase &c, std::ostream *os) {
    *os << c.name;
}

// Uses default ostream formatting, which gives six significant digits. So 0.4F is typed as 0.4,
// and the case values read back as the same floats.
std::string number(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

std::string triple(const Series &s) {
    return number(s.start) + " " + number(s.stop) + " " + number(s.step);
}

// Only start, stop and count are typed; the step of each case is left at 0.
std::string points(const DiameterSeries &p) {
    return number(p.start) + " " + number(p.stop) + " " + std::to_string(p.count);
}

// Every question of a design answered: machining table, the subreflector's profile file, the
// main reflector's object file, one feed with one U-space table and one angle pattern, and a
// loss sweep.
std::string answers(const LibraryCase &c) {
    const DesignInput &s = c.input;
    // The order follows the dialogue's questions: the output file, then F, D, Ds and the f/D
    // answer. After that come y and the machining series; y, the file and the points of the
    // subreflector profile; two n; y, the file, the unit and the points of the main object file; y
    // and the feed; y and the U-space series; n; y, the frequency, the unit, the angle series and
    // the normalized answer; two n; y, the sweep mode 1 or 2, the fixed value and the series; and
    // finally 0 and 0.
    std::vector<std::string> lines = {"run.lst",
                                      number(s.focal_length),
                                      number(s.diameter),
                                      number(s.sub_diameter),
                                      number(s.fd_answer),
                                      "y",
                                      triple(c.machining),
                                      "y",
                                      "sub.prf",
                                      points(c.sub_points),
                                      "n",
                                      "n",
                                      "y",
                                      "main.obj",
                                      std::to_string(c.unit),
                                      points(c.main_points),
                                      "y",
                                      number(c.beamwidth) + " " + number(c.level),
                                      "y",
                                      triple(c.u),
                                      "n",
                                      "y",
                                      number(c.frequency),
                                      std::to_string(c.unit),
                                      triple(c.angle),
                                      c.normalized ? "y" : "n",
                                      "n",
                                      "n",
                                      "y",
                                      c.sweep_mode == SweepMode::Beamwidth ? "1" : "2",
                                      number(c.sweep_fixed),
                                      triple(c.sweep),
                                      "0",
                                      "0"};
    std::string text;
    // Every answer ends in a newline, the last one included.
    for (const std::string &line : lines) text += line + "\n";
    return text;
}

std::vector<std::string> records_of(const std::string &file) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // Splits on CR LF and keeps empty records; any text after the last CR LF is dropped.
    for (std::size_t end; (end = file.find("\r\n", start)) != std::string::npos; start = end + 2)
        out.push_back(file.substr(start, end - start));
    return out;
}

// The `count` records after the first record equal to `heading`.
std::vector<std::string> rows_after(const std::vector<std::string> &listing,
                                    const std::string &heading, std::int32_t count) {
    // Only the first matching heading counts. If fewer than count records follow it, the result is
    // empty, and the caller's size assertion reports that.
    const auto at = std::find(listing.begin(), listing.end(), heading);
    if (at == listing.end() || listing.end() - at - 1 < count) return {};
    return {at + 1, at + 1 + count};
}

// Matches whole records, so a value with another last digit or a shifted column fails.
bool has(const std::vector<std::string> &listing, const std::string &record) {
    return std::find(listing.begin(), listing.end(), record) != listing.end();
}

// Rebuilds a file from records with CR LF after each one, which is the form records_of reads.
std::string joined(const std::vector<std::string> &records) {
    std::string text;
    for (const std::string &r : records) text += r + "\r\n";
    return text;
}

class LibraryAgainstDialogue : public ::testing::TestWithParam<LibraryCase> {
  protected:
    void SetUp() override {
        std::istringstream in(answers(GetParam()));
        std::ostringstream console;
        std::ostringstream diagnostics;
        // run must return 0, and its diagnostics are printed if it does not. After that the
        // library solves the design and the feed on its own from the same inputs.
        ASSERT_EQ(run(in, console, diagnostics, files_, false), 0) << diagnostics.str();
        listing_ = records_of(files_.files.at("run.lst"));
        solved_ = solve_design(GetParam().input);
        feed_ = evaluate_feed(solved_, GetParam().beamwidth, GetParam().level);
    }
    // The expected row count: the machining table counts with RowRule::Machining, the other tables
    // with RowRule::Table.
    [[nodiscard]] static std::int32_t rows(const Series &s, RowRule rule) {
        return row_count(s.start, s.stop, s.step, rule).value();
    }

    MemoryFileSystem files_;
    std::vector<std::string> listing_;
    SolvedDesign solved_;
    FeedEvaluation feed_;
};

TEST_P(LibraryAgainstDialogue, DesignQuantities) {
    const Design &g = solved_.design;
    const DesignInput &input = GetParam().input;
    // Each record is a fixed label followed by the value in the listing's F field. has() needs the
    // whole record, so the blanks inside the labels count too.
    EXPECT_TRUE(has(listing_, " Main reflector focal length" + field_F(input.focal_length, 9, 4)));
    EXPECT_TRUE(
        has(listing_, " Feed half subtended angle: " + field_F(solved_.theta0 / degree, 9, 2)));
    // The label, value and decimals of each design quantity, all printed in width 9 after a
    // 28-character label.
    const struct {
        const char *label;
        float value;
        int decimals;
    } quantities[] = {
        {" Axis offset d:             ", g.d, 5},
        {" Effective f/D:             ", g.fd, 5},
        {" Main Vertex to feed:       ", g.vf, 4},
        {" Feed to subreflect.:       ", g.fs, 4},
        {" Main reflector depth:      ", g.depth, 4},
        {" Vertex to subr. Top:       ", solved_.profile.highest, 4},
        {" Axis tilt:                 ", g.tau / degree, 2},
        {" Ellipse 2*C:               ", g.c2, 3},
        {" Eccentricity:              ", g.e, 5},
    };
    for (const auto &q : quantities) {
        const std::string record = q.label + field_F(q.value, 9, q.decimals);
        EXPECT_TRUE(has(listing_, record)) << record;
    }
    if (GetParam().published_axis_offset != nullptr) {
        // The published value has 7 characters, so width 9 pads it with two blanks; for the worked
        // case, 0.61683 must print as "  0.61683".
        EXPECT_EQ(field_F(g.d, 9, 5), std::string("  ") + GetParam().published_axis_offset);
    }
    // The cases must converge with no warnings, so no case here sits at the edge of the search.
    EXPECT_EQ(solved_.search, RootSearch::Converged);
    EXPECT_TRUE(solved_.warnings.empty());
}

TEST_P(LibraryAgainstDialogue, MachiningRows) {
    const Series &series = GetParam().machining;
    const std::int32_t n = rows(series, RowRule::Machining);
    // The n records right after the heading; a row out of place shifts every comparison that
    // follows it.
    const std::vector<std::string> printed =
        rows_after(listing_, "   Diameter   Depth   Rad. of Curvature", n);
    ASSERT_EQ(static_cast<std::int32_t>(printed.size()), n);
    std::int32_t i = 0;
    // The callback runs once per row, in order, and i walks the printed rows beside it. The final
    // check then proves the library made exactly n rows.
    machining_rows(solved_, series, [&](const MachiningRow &row) {
        EXPECT_EQ(printed[static_cast<std::size_t>(i++)],
                  field_F(row.diameter, 10, 3) + field_F(row.depth, 9, 3) +
                      field_F(row.radius_of_curvature, 17, 3));
    });
    EXPECT_EQ(i, n);
}

TEST_P(LibraryAgainstDialogue, FeedLosses) {
    EXPECT_TRUE(has(listing_, " Feed Beamwidth: " + field_F(GetParam().beamwidth, 8, 2) +
                                  " Level (dB): " + field_F(GetParam().level, 8, 2)));
    EXPECT_TRUE(has(listing_, " Spillover Loss dB = " + field_F(feed_.spillover, 8, 3)));
    EXPECT_TRUE(has(listing_, " Amplitude Taper   = " + field_F(feed_.taper, 8, 3)));
}

TEST_P(LibraryAgainstDialogue, USpaceRows) {
    const Series &u = GetParam().u;
    const std::int32_t n = rows(u, RowRule::Table);
    const std::vector<std::string> printed =
        rows_after(listing_, " Sin(Theta)*dia/wavel  Amplitude dB", n);
    ASSERT_EQ(static_cast<std::int32_t>(printed.size()), n);
    // Starts at -5000, as in the other row tests; the call uses it as its running reference.
    float reference_max = -5000.0F;
    std::int32_t i = 0;
    u_space_rows(feed_, solved_, u, reference_max, [&](const PatternRow &row) {
        EXPECT_EQ(printed[static_cast<std::size_t>(i++)],
                  field_F(row.abscissa, 16, 4) + field_F(row.amplitude_db, 16, 3));
    });
    EXPECT_EQ(i, n);
}

TEST_P(LibraryAgainstDialogue, AnglePatternRows) {
    const LibraryCase &c = GetParam();
    // The header is built for the typed unit, so the directivity line checks the unit conversion
    // as well.
    const AnglePatternHeader header =
        angle_pattern_header(solved_, feed_, c.frequency, length_unit_of_code(c.unit));
    EXPECT_TRUE(has(listing_, " Directivity:         " + field_F(header.directivity, 9, 2) +
                                  " dB without diffraction loss"));
    const std::int32_t n = rows(c.angle, RowRule::Table);
    const std::vector<std::string> printed =
        rows_after(listing_, " Pattern Angle  Amplitude dB", n);
    ASSERT_EQ(static_cast<std::int32_t>(printed.size()), n);
    std::int32_t i = 0;
    angle_pattern_rows(solved_, feed_, header, c.angle, c.normalized, [&](const PatternRow &row) {
        EXPECT_EQ(printed[static_cast<std::size_t>(i++)],
                  field_F(row.abscissa, 12, 4) + field_F(row.amplitude_db, 13, 2));
    });
    EXPECT_EQ(i, n);
}

TEST_P(LibraryAgainstDialogue, SweepRows) {
    const LibraryCase &c = GetParam();
    const bool vary_beamwidth = c.sweep_mode == SweepMode::Beamwidth;
    const std::int32_t n = rows(c.sweep, RowRule::Table);
    // The heading names the varied column, so the mode picks which table's rows are read.
    const std::vector<std::string> printed =
        rows_after(listing_,
                   vary_beamwidth ? " Beamwidth  Spillover  Taper Loss   Total"
                                  : " Edge Taper Spillover  Taper Loss   Total",
                   n);
    ASSERT_EQ(static_cast<std::int32_t>(printed.size()), n);
    std::int32_t i = 0;
    sweep_rows(solved_, c.sweep_mode, c.sweep_fixed, c.sweep, [&](const SweepRow &row) {
        // Neither feed value is computed, so both compare exactly: the swept one equals the series
        // value at i, and the other equals the fixed answer.
        EXPECT_EQ(row.beamwidth, vary_beamwidth ? c.sweep.at(i) : c.sweep_fixed);
        EXPECT_EQ(row.level, vary_beamwidth ? c.sweep_fixed : c.sweep.at(i));
        // Only the swept value is printed, in width 8, followed by spillover, taper and total.
        const float varied = vary_beamwidth ? row.beamwidth : row.level;
        EXPECT_EQ(printed[static_cast<std::size_t>(i++)],
                  field_F(varied, 8, 2) + field_F(row.spillover, 11, 3) +
                      field_F(row.taper, 12, 3) + field_F(row.total, 10, 3));
    });
    EXPECT_EQ(i, n);
}

// The export files' contents are the library's records with CR LF.
TEST_P(LibraryAgainstDialogue, ExportFiles) {
    const LibraryCase &c = GetParam();
    DiameterSeries sub = c.sub_points;
    // The case's point series has step 0, and set_point_step derives it from start, stop and count
    // before any records are made.
    set_point_step(sub);
    std::vector<std::string> records;
    profile_file_records(Reflector::Sub, solved_, sub,
                         [&](const std::string &r) { records.push_back(r); });
    EXPECT_EQ(files_.files.at("sub.prf"), joined(records));
    // Two heading records, then one record per point.
    ASSERT_EQ(records.size(), 2U + static_cast<std::size_t>(sub.count));
    // Each point: radius and height in E18.10.
    for (std::int32_t k = 0; k < sub.count; ++k) {
        // Point k is start + k * step, halved to a radius, in the same float order as the library
        // so that the E18.10 digits match; the height is the fitted profile at that radius.
        const float u = (static_cast<float>(k) * sub.step + sub.start) / 2.0F;
        EXPECT_EQ(records[2U + static_cast<std::size_t>(k)],
                  field_E(u, 18, 10, 0) + field_E(solved_.profile.spline.eval(u).s, 18, 10, 0));
    }

    DiameterSeries main = c.main_points;
    set_point_step(main);
    records.clear();
    // Unlike the profile file, the main object file takes the typed length unit.
    object_file_records(Reflector::Main, solved_, main, length_unit_of_code(c.unit),
                        [&](const std::string &r) { records.push_back(r); });
    EXPECT_EQ(files_.files.at("main.obj"), joined(records));
}

// Worked and F12D36 carry a published axis offset, so their printed d is checked against it;
// FeedAngle has none.
INSTANTIATE_TEST_SUITE_P(Library, LibraryAgainstDialogue,
                         ::testing::Values(
                             // The worked design, its feed at 10 dB, a beamwidth sweep.
                             LibraryCase{"Worked",
                                         {10.0F, 30.0F, 3.0F, 0.4F},
                                         {0.0F, 3.0F, 0.25F},
                                         {0.0F, 3.0F, 0.0F, 7},
                                         {3.0F, 30.0F, 0.0F, 5},
                                         1,
                                         128.0F,
                                         10.0F,
                                         {0.0F, 5.0F, 0.25F},
                                         12.0F,
                                         {0.0F, 4.0F, 0.25F},
                                         true,
                                         SweepMode::Beamwidth,
                                         10.0F,
                                         {100.0F, 160.0F, 10.0F},
                                         "0.61683"},
                             // F 12, D 36, Ds 4, the feed at -10 dB, the pattern with the
                             // directivity in mm, a level sweep.
                             LibraryCase{"F12D36",
                                         {12.0F, 36.0F, 4.0F, 0.4F},
                                         {0.5F, 4.0F, 0.5F},
                                         {0.0F, 4.0F, 0.0F, 9},
                                         {4.0F, 36.0F, 0.0F, 4},
                                         3,
                                         128.0F,
                                         -10.0F,
                                         {-2.0F, 6.0F, 0.5F},
                                         30.0F,
                                         {-1.0F, 1.0F, 0.125F},
                                         false,
                                         SweepMode::Level,
                                         128.0F,
                                         {6.0F, 16.0F, 2.0F},
                                         "0.95800"},
                             // The f/D answer as minus a full subtended angle of 120 degrees.
                             LibraryCase{"FeedAngle",
                                         {15.0F, 48.0F, 5.0F, -120.0F},
                                         {1.0F, 5.0F, 1.0F},
                                         {1.0F, 5.0F, 0.0F, 5},
                                         {5.0F, 48.0F, 0.0F, 3},
                                         4,
                                         100.0F,
                                         12.0F,
                                         {0.0F, 3.0F, 0.5F},
                                         8.0F,
                                         {0.0F, 3.0F, 0.5F},
                                         true,
                                         SweepMode::Beamwidth,
                                         12.0F,
                                         {80.0F, 140.0F, 20.0F}}),
                         [](const ::testing::TestParamInfo<LibraryCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace ringfocus
