// The listing reader on the program's own listings, field by field, and its refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "listing.hpp"
#include "support/report.hpp"

namespace ringfocus::report::test {
namespace {

// ---------------------------------------------------------------------------------------
// Fields
// ---------------------------------------------------------------------------------------

struct FieldCase {
    // Used both as the gtest parameter name and in PrintTo, so it must stay a valid test-name
    // identifier of letters, digits and underscores.
    const char *name;
    std::string field;
    // The fixed-point form Fwidth.decimals: the field must be exactly width characters, so the
    // wrong_width case refuses an eight-character field read as F7.3.
    std::size_t width, decimals;
    // Whether parse_fixed must return a Number at all; when false, value and text are not checked.
    bool accepted;
    // Empty for accepted fields that carry no number, such as asterisks, NaN and the infinities.
    std::optional<float> value;
    // The field as kept, with its leading blanks dropped: "   0.500" keeps "0.500", and "-.500"
    // keeps its missing leading zero.
    std::string text;
};

// gtest shows this on a failure in place of a byte dump, giving the case name, the raw field and
// the format it was read as.
void PrintTo(const FieldCase &c, std::ostream *os) {
    *os << c.name << ": \"" << c.field << "\" as F" << c.width << "." << c.decimals;
}

class Field : public ::testing::TestWithParam<FieldCase> {};

TEST_P(Field, ReadsExactlyTheFixedPointForm) {
    const FieldCase &c = GetParam();
    const std::optional<Number> n = parse_fixed(c.field, c.width, c.decimals);
    // ASSERT rather than EXPECT, because the lines below read *n; the field is printed in quotes
    // so its blanks show.
    ASSERT_EQ(n.has_value(), c.accepted) << '"' << c.field << '"';
    if (!n) return;
    EXPECT_EQ(n->text, c.text);
    // An accepted field may still have no value, as with "********" or "NaN", so the presence of
    // value is compared before the value itself.
    ASSERT_EQ(n->value.has_value(), c.value.has_value());
    if (c.value) {
        // EXPECT_FLOAT_EQ allows a few ULPs, since decimals such as -0.324 or -34.45133 have no
        // exact float.
        EXPECT_FLOAT_EQ(*n->value, *c.value);
    }
}

// The refusals show how strict the form is: exactly the given number of decimals, right-justified
// with no trailing blank, no plus sign, no inner blank and no lower-case "nan".
INSTANTIATE_TEST_SUITE_P(
    Listing, Field,
    ::testing::Values(
        FieldCase{"padded", "   0.500", 8, 3, true, 0.5F, "0.500"},
        FieldCase{"negative_without_leading_zero", "-.500", 5, 3, true, -0.5F, "-.500"},
        FieldCase{"without_leading_zero", ".500", 4, 3, true, 0.5F, ".500"},
        FieldCase{"negative", "  -0.324", 8, 3, true, -0.324F, "-0.324"},
        FieldCase{"four_decimals", "  10.0000", 9, 4, true, 10.0F, "10.0000"},
        FieldCase{"negative_filling_the_field", "-34.45133", 9, 5, true, -34.45133F, "-34.45133"},
        FieldCase{"asterisks", "********", 8, 2, true, std::nullopt, "********"},
        FieldCase{"nan", "     NaN", 8, 3, true, std::nullopt, "NaN"},
        FieldCase{"minus_infinity", "-Infinity", 9, 2, true, std::nullopt, "-Infinity"},
        FieldCase{"inf", "      Inf", 9, 2, true, std::nullopt, "Inf"},
        // Not the form of the field.
        FieldCase{"a_decimal_too_many", "  1.2345", 8, 3, false, {}, ""},
        FieldCase{"a_decimal_too_few", "   1.23", 7, 3, false, {}, ""},
        FieldCase{"a_blank_inside", " 1.2 45", 7, 3, false, {}, ""},
        FieldCase{"not_flush_right", " 0.324 ", 7, 3, false, {}, ""},
        FieldCase{"plus_sign", " +0.324", 7, 3, false, {}, ""},
        FieldCase{"letter", "  0.3x4", 7, 3, false, {}, ""},
        FieldCase{"no_point", "  12345", 7, 3, false, {}, ""},
        FieldCase{"blank", "       ", 7, 3, false, {}, ""},
        FieldCase{"lower_case_nan", "   -nan", 7, 3, false, {}, ""},
        FieldCase{"wrong_width", "   0.500", 7, 3, false, {}, ""}),
    [](const ::testing::TestParamInfo<FieldCase> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// The end-to-end sessions' listings
// ---------------------------------------------------------------------------------------

// What a listing holds, counted.
struct Shape {
    std::string file;
    std::size_t designs;
    // -1 tells a design without a machining table from one whose table has no rows, as the 0
    // entries of machining_tables show.
    std::vector<int> machining_rows; // per design, -1 for none
    // Totals over all designs and feeds; every angle pattern is counted once, as either absolute
    // or normalised.
    std::size_t feeds, u_tables, normalised, absolute;
    // The SweepMode cast to int so the vectors compare and print; designs without a sweep add
    // nothing, so the list can be shorter than designs.
    std::vector<int> sweep_modes; // per design with a sweep
    // Counts designs whose warning is anything but RootWarning::None, not the warnings themselves.
    std::size_t warnings;
};

Shape shape_of(const Listing &l, const std::string &file) {
    // Positional aggregate initialisation, so the order here must follow the order of Shape's
    // fields.
    Shape s{file, l.designs.size(), {}, 0, 0, 0, 0, {}, 0};
    for (const DesignListing &d : l.designs) {
        s.machining_rows.push_back(d.machining ? static_cast<int>(d.machining->rows.size()) : -1);
        s.feeds += d.feeds.size();
        for (const FeedEvaluation &f : d.feeds) {
            s.u_tables += f.u_space.size();
            for (const AnglePattern &p : f.angle_patterns)
                ++(p.absolute ? s.absolute : s.normalised);
        }
        // Beamwidth reads as 1 and Level as 2: WorkedSessionValues and
        // FieldsWithoutValueKeepTheirText give those modes to the designs listed here as {1} and
        // {1, 2}.
        if (d.sweep) s.sweep_modes.push_back(static_cast<int>(d.sweep->mode));
        if (d.warning != RootWarning::None) ++s.warnings;
    }
    return s;
}

void PrintTo(const Shape &s, std::ostream *os) {
    *os << s.file;
}

class SessionListing : public ::testing::TestWithParam<Shape> {};

TEST_P(SessionListing, HoldsEveryReport) {
    const Shape &want = GetParam();
    // The counted shape of what the reader returns for the listing text of that session, compared
    // field by field so a failure names the count that differs.
    const Shape got = shape_of(parse_listing(session_listing(want.file)), want.file);
    EXPECT_EQ(got.designs, want.designs);
    EXPECT_EQ(got.machining_rows, want.machining_rows);
    EXPECT_EQ(got.feeds, want.feeds);
    EXPECT_EQ(got.u_tables, want.u_tables);
    EXPECT_EQ(got.normalised, want.normalised);
    EXPECT_EQ(got.absolute, want.absolute);
    EXPECT_EQ(got.sweep_modes, want.sweep_modes);
    EXPECT_EQ(got.warnings, want.warnings);
}

// Traced for worked.lst: its first feed holds 2 of the 3 U-space tables and both angle patterns
// (see WorkedSessionValues), so its second feed holds one table and no pattern.
INSTANTIATE_TEST_SUITE_P(
    Listing, SessionListing,
    ::testing::Values(
        Shape{"analysis_worked/expected/worked.lst", 1, {-1}, 2, 3, 1, 1, {1}, 0},
        Shape{"analysis_sweeps/expected/sweeps.lst", 3, {-1, -1, -1}, 0, 0, 0, 0, {2, 1, 1}, 0},
        Shape{"analysis_refusals/expected/refusals.lst", 2, {-1, -1}, 2, 1, 1, 2, {1, 2}, 1},
        Shape{"machining_tables/expected/run.lst", 6, {13, 4, 7, 0, 2, 0}, 0, 0, 0, 0, {}, 0},
        Shape{"root_search_fallbacks/expected/run.lst", 2, {-1, -1}, 0, 0, 0, 0, {}, 2},
        Shape{"fd_answers_and_two_designs/expected/run.lst", 2, {-1, -1}, 0, 0, 0, 0, {}, 0},
        Shape{"full_run/expected/full.lst", 2, {7, 4}, 1, 1, 1, 1, {2}, 0},
        Shape{"end_of_input/expected/run.lst", 1, {-1}, 0, 0, 0, 0, {}, 0},
        Shape{"stop_at_once/expected/run.lst", 0, {}, 0, 0, 0, 0, {}, 0}),
    [](const ::testing::TestParamInfo<Shape> &info) {
        // The test name is the path up to its first '/', such as "analysis_worked"; these must be
        // distinct across the cases.
        return info.param.file.substr(0, info.param.file.find('/'));
    });

TEST(Listing, WorkedSessionValues) {
    const Listing l = parse_listing(session_listing("analysis_worked/expected/worked.lst"));
    ASSERT_EQ(l.designs.size(), 1U);
    const DesignListing &d = l.designs[0];
    EXPECT_EQ(d.line, 2U);
    EXPECT_FLOAT_EQ(*d.banner.focal_length.value, 10.0F);
    EXPECT_FLOAT_EQ(*d.banner.sub_diameter.value, 3.0F);
    EXPECT_FLOAT_EQ(*d.banner.main_diameter.value, 30.0F);
    // Compared by text, which checks the printed digits exactly rather than within float
    // precision.
    EXPECT_EQ(d.banner.half_angle_deg.text, "64.01");
    EXPECT_EQ(d.dimensions.axis_offset.text, "0.61683");
    EXPECT_EQ(d.dimensions.axis_tilt_deg.text, "-41.64");
    EXPECT_FLOAT_EQ(*d.dimensions.eccentricity.value, -34.45133F);
    EXPECT_TRUE(d.aperture);

    ASSERT_EQ(d.feeds.size(), 2U);
    const FeedEvaluation &f = d.feeds[0];
    // The line at which the first feed's report begins, as the reader records it.
    EXPECT_EQ(f.line, 20U);
    EXPECT_FLOAT_EQ(*f.beamwidth_deg.value, 128.0F);
    EXPECT_FLOAT_EQ(*f.level_db.value, 10.0F);
    EXPECT_FLOAT_EQ(*f.spillover_db.value, -0.324F);
    EXPECT_FLOAT_EQ(*f.taper_db.value, -0.913F);
    ASSERT_EQ(f.u_space.size(), 2U);
    ASSERT_EQ(f.u_space[0].rows.size(), 21U);
    EXPECT_FLOAT_EQ(*f.u_space[0].rows[6].abscissa.value, 1.5F);
    EXPECT_FLOAT_EQ(*f.u_space[0].rows[6].db.value, -67.751F);
    EXPECT_EQ(f.u_space[1].rows.size(), 11U);

    ASSERT_EQ(f.angle_patterns.size(), 2U);
    const AnglePattern &normal = f.angle_patterns[0];
    EXPECT_FALSE(normal.absolute);
    EXPECT_TRUE(normal.has_table);
    // The unit keeps its leading blank; the UnknownUnit damage relies on these three characters
    // ending the header line.
    EXPECT_EQ(normal.unit, " in");
    EXPECT_FLOAT_EQ(*normal.frequency_ghz.value, 12.0F);
    // The directivity of the full circle, as the worked design is known to read.
    EXPECT_FLOAT_EQ(*normal.directivity_db.value, 38.39F);
    EXPECT_EQ(normal.rows.size(), 21U);
    const AnglePattern &gain = f.angle_patterns[1];
    EXPECT_TRUE(gain.absolute);
    ASSERT_EQ(gain.rows.size(), 9U);
    // Nine rows starting at -4 with row 4 on the axis put the rows one unit apart, from -4 to 4.
    EXPECT_FLOAT_EQ(*gain.rows[0].abscissa.value, -4.0F);
    EXPECT_FLOAT_EQ(*gain.rows[4].db.value, 38.39F); // on the axis: the directivity

    ASSERT_TRUE(d.sweep.has_value());
    EXPECT_EQ(d.sweep->mode, SweepMode::Beamwidth);
    EXPECT_FLOAT_EQ(*d.sweep->fixed.value, 10.0F);
    ASSERT_EQ(d.sweep->rows.size(), 3U);
    // The row's total is the sum of its losses: -0.825 + -1.220 = -2.045.
    const SweepRow &last = d.sweep->rows[2];
    EXPECT_FLOAT_EQ(*last.swept.value, 160.0F);
    EXPECT_FLOAT_EQ(*last.spillover_db.value, -0.825F);
    EXPECT_FLOAT_EQ(*last.taper_db.value, -1.220F);
    EXPECT_FLOAT_EQ(*last.total_db.value, -2.045F);
}

TEST(Listing, FieldsWithoutValueKeepTheirText) {
    const Listing l = parse_listing(session_listing("analysis_refusals/expected/refusals.lst"));
    ASSERT_EQ(l.designs.size(), 2U);
    const FeedEvaluation &f = l.designs[0].feeds[0];
    ASSERT_EQ(f.u_space.size(), 1U);
    // The U-space table is kept even with no rows, so a report whose values were refused still
    // counts as present.
    EXPECT_TRUE(f.u_space[0].rows.empty());
    EXPECT_EQ(f.angle_patterns[0].directivity_db.text, "-Infinity");
    EXPECT_FALSE(f.angle_patterns[0].directivity_db.value);
    EXPECT_FALSE(f.angle_patterns[0].rows[0].db.value);
    EXPECT_TRUE(f.angle_patterns[1].rows.empty());
    const SweepRow &nan_row = l.designs[0].sweep->rows[0];
    EXPECT_EQ(nan_row.total_db.text, "NaN");
    EXPECT_FALSE(nan_row.total_db.value);
    EXPECT_EQ(l.designs[1].warning, RootWarning::NotBracketed);
    EXPECT_EQ(l.designs[1].sweep->mode, SweepMode::Level);

    const Listing m = parse_listing(session_listing("machining_tables/expected/run.lst"));
    // The fifth design's second row: an overflowed diameter keeps its ten asterisks as text, and
    // the depth has no value, while the radius of curvature on the same row is still read.
    const MachiningRow &wide = m.designs[4].machining->rows[1];
    EXPECT_EQ(wide.diameter.text, "**********");
    EXPECT_FALSE(wide.depth.value);
    EXPECT_FLOAT_EQ(*wide.radius_of_curvature.value, 10000.0F);
}

TEST(Listing, RunStoppedAtAQuestion) {
    const Listing l = parse_listing(session_listing("end_of_input/expected/run.lst"));
    ASSERT_EQ(l.designs.size(), 1U);
    // This run stopped before the aperture report, yet the dimension report is still read whole.
    EXPECT_FALSE(l.designs[0].aperture);
    EXPECT_EQ(l.designs[0].dimensions.eccentricity.text, "-4.49213");

    // Cut right after a directivity block: the run stopped at the angle question.
    const std::string worked = session_listing("analysis_worked/expected/worked.lst");
    // The listing's lines end in CRLF, so the cut keeps that line whole, with its line break.
    const std::string block_end = " dB without diffraction loss\r\n";
    const std::string cut = worked.substr(0, worked.find(block_end) + block_end.size());
    const Listing c = parse_listing(cut);
    const auto &patterns = c.designs[0].feeds[0].angle_patterns;
    ASSERT_EQ(patterns.size(), 1U);
    // The pattern's header is kept without its table, and no second pattern is started.
    EXPECT_FALSE(patterns[0].has_table);
}

TEST(Listing, PlainLineEndsReadLikeCrLf) {
    std::string text = session_listing("analysis_worked/expected/worked.lst");
    std::string plain;
    for (const char c : text)
        if (c != '\r') plain += c;
    // Every CR is removed, and the same two feeds must still be found.
    EXPECT_EQ(shape_of(parse_listing(plain), "").feeds, 2U);
}

// The rows of every table of a design, counted on what the reader returned.
std::size_t rows_in(const DesignListing &d) {
    // Counts rows across every kind of table the reader may keep, so the result can be compared
    // with Listing::rows_kept.
    std::size_t n = d.machining ? d.machining->rows.size() : 0;
    for (const FeedEvaluation &f : d.feeds) {
        for (const USpaceTable &t : f.u_space) n += t.rows.size();
        for (const AnglePattern &p : f.angle_patterns) n += p.rows.size();
    }
    if (d.sweep) n += d.sweep->rows.size();
    if (d.search) n += d.search->tradeoff.size() + d.search->feed_angle_sweep.size();
    if (d.po)
        for (const PoPlane &plane : d.po->planes) n += plane.rows.size();
    return n;
}

// A long listing read for a page: only the designs it keeps hold their rows, the others
// keep their reports without them, so what is held does not grow with the listing.
TEST(Listing, KeepsTheRowsOfTheDesignsAskedForOnly) {
    const std::string worked = session_listing("analysis_worked/expected/worked.lst");
    const Listing one = parse_listing(worked);
    ASSERT_EQ(one.designs.size(), 1U);
    const std::size_t per_design = rows_in(one.designs[0]);
    ASSERT_GT(per_design, 10U);
    // On a full read every row is kept, so rows_kept equals the count taken from the design
    // itself.
    EXPECT_EQ(one.rows_kept, per_design);

    // With per_design at 11, the smallest the assertion above admits, this gives 100000 / 11 + 1 =
    // 9091 copies.
    const std::size_t designs = 100000 / per_design + 1; // at least 100000 rows in all
    std::string text;
    // Each copy begins with its own banner, so the concatenation reads as that many separate
    // designs.
    for (std::size_t i = 0; i < designs; ++i) text += worked;
    std::istringstream stream(text);
    // The predicate receives a design's number; 2 and 5 land on designs[1] and designs[4] below,
    // so the numbering starts at 1.
    const Listing kept = parse_listing(stream, {[](std::size_t n) { return n == 2 || n == 5; }});
    ASSERT_EQ(kept.designs.size(), designs);
    EXPECT_EQ(kept.rows_kept, 2 * per_design);
    std::size_t held = 0;
    // Every design, kept or not, must keep its scalar fields and the number of its feeds, tables
    // and patterns; only the rows themselves are dropped.
    for (std::size_t i = 0; i < designs; ++i) {
        const DesignListing &d = kept.designs[i];
        held += rows_in(d);
        const DesignListing &first = one.designs[0];
        EXPECT_EQ(d.dimensions.axis_offset.text, first.dimensions.axis_offset.text);
        ASSERT_EQ(d.feeds.size(), first.feeds.size()) << "design " << i + 1;
        for (std::size_t f = 0; f < d.feeds.size(); ++f) {
            EXPECT_EQ(d.feeds[f].spillover_db.text, first.feeds[f].spillover_db.text);
            EXPECT_EQ(d.feeds[f].u_space.size(), first.feeds[f].u_space.size());
            EXPECT_EQ(d.feeds[f].angle_patterns.size(), first.feeds[f].angle_patterns.size());
        }
        EXPECT_EQ(d.sweep.has_value(), first.sweep.has_value());
    }
    // The rows of all other designs are gone, so what is held equals two designs' worth.
    EXPECT_EQ(held, 2 * per_design);
    EXPECT_EQ(rows_in(kept.designs[1]), per_design);
    EXPECT_EQ(rows_in(kept.designs[4]), per_design);
}

// ---------------------------------------------------------------------------------------
// Refusals: a listing that is cut off or altered names its line.
// ---------------------------------------------------------------------------------------

// The 1-based number of the first line that starts with `start`.
std::size_t line_of(const std::string &text, const std::string &start) {
    std::size_t line = 1;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text.compare(at, start.size(), start) == 0) return line;
        at = text.find('\n', at);
        if (at == std::string::npos) break;
        ++at;
        ++line;
    }
    // A damage whose anchor text is missing then errors out naming that text, instead of expecting
    // some arbitrary line.
    throw std::runtime_error("no line starts with " + start);
}

std::string replace_first(std::string text, const std::string &from, const std::string &to) {
    const auto at = text.find(from);
    // Throws when the text is absent, so a case whose damage cannot be applied stops with a
    // message instead of testing the undamaged listing.
    if (at == std::string::npos) throw std::runtime_error("not found: " + from);
    return text.replace(at, from.size(), to);
}

// A label with its colon turned into a semicolon.
std::string damaged(std::string text) {
    // Only the first colon is changed, so the label still has its length but no longer matches.
    text[text.find(':')] = ';';
    return text;
}

// apply is a plain function pointer, which the captureless lambdas below convert to.
struct Damage {
    std::string name;
    // Returns the damaged listing and the line the error must name.
    std::pair<std::string, std::size_t> (*apply)(const std::string &);
};

void PrintTo(const Damage &d, std::ostream *os) {
    *os << d.name;
}

class DamagedListing : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedListing, IsRefusedNamingTheLine) {
    const std::string worked = session_listing("analysis_worked/expected/worked.lst");
    const auto [text, line] = GetParam().apply(worked);
    try {
        parse_listing(text);
        // Reached only if parsing did not throw.
        FAIL() << "accepted";
    } catch (const ParseError &e) {
        EXPECT_EQ(e.line(), line) << e.what();
        // rfind from position 0 is a prefix test: the message must begin with "line N: ".
        EXPECT_EQ(std::string(e.what()).rfind("line " + std::to_string(line) + ": ", 0), 0U)
            << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Listing, DamagedListing,
    ::testing::Values(
        Damage{"CutInsideALine",
               [](const std::string &w) {
                   // The cut falls ten characters into the losses line, leaving it partial, and
                   // the error must name that line.
                   const std::size_t line = line_of(w, label(schema::feed_losses, 0));
                   const auto at = w.find(label(schema::feed_losses, 0)) + 10;
                   return std::make_pair(w.substr(0, at), line);
               }},
        Damage{"CutInsideTheBanner",
               [](const std::string &w) {
                   // The cut falls at the start of the banner's line with label 6, so the named
                   // line is the one that is missing, just past the end of the text.
                   const auto at = w.find(label(schema::banner, 6));
                   return std::make_pair(w.substr(0, at), line_of(w, label(schema::banner, 6)));
               }},
        Damage{"CutInsideTheDimensionReport",
               [](const std::string &w) {
                   const auto at = w.find(label(schema::dimensions, 6));
                   return std::make_pair(w.substr(0, at), line_of(w, label(schema::dimensions, 6)));
               }},
        Damage{"CutBetweenFeedLineAndLosses",
               [](const std::string &w) {
                   const auto at = w.find(label(schema::feed_losses, 0));
                   return std::make_pair(w.substr(0, at), line_of(w, label(schema::feed_losses, 0)));
               }},
        Damage{"CutAfterAnEmptyLine",
               [](const std::string &w) {
                   // Cut where label 1 of the beamwidth sweep heading would start.
                   const auto at = w.find(label(schema::beamwidth_sweep_heading, 1));
                   return std::make_pair(w.substr(0, at), line_of(w, label(schema::beamwidth_sweep_heading, 1)));
               }},
        Damage{"LetterInAField",
               [](const std::string &w) {
                   // The first occurrence of "   -0.324" is the spillover field, so the error must
                   // name the losses line.
                   return std::make_pair(replace_first(w, "   -0.324", "   -0.3x4"),
                                         line_of(w, label(schema::feed_losses, 0)));
               }},
        Damage{"RowShiftedByOneColumn",
               [](const std::string &w) {
                   // The row moves one column left and gains a trailing blank, so its length stays
                   // the same but its fields are no longer flush right.
                   const std::string row = "          0.5000          -2.053";
                   return std::make_pair(replace_first(w, row, row.substr(1) + " "),
                                         line_of(w, row));
               }},
        Damage{"ExtraDecimalInARow",
               [](const std::string &w) {
                   // The field keeps its width but gains a third decimal where the row's format
                   // has two.
                   const std::string row = "      1.5000        -5.55";
                   return std::make_pair(replace_first(w, row, "      1.5000       -5.550"),
                                         line_of(w, row));
               }},
        Damage{"MissingAngleHeading",
               [](const std::string &w) {
                   // The line is taken before the heading is removed, so the error names the line
                   // that takes the heading's place.
                   const std::size_t line = line_of(w, label(schema::angle_pattern_heading, 1));
                   return std::make_pair(replace_first(w, label(schema::angle_pattern_heading, 1) + "\r\n", ""),
                                         line);
               }},
        Damage{"WrongLabel",
               [](const std::string &w) {
                   return std::make_pair(replace_first(w, label(schema::dimensions, 6), damaged(label(schema::dimensions, 6))),
                                         line_of(w, label(schema::dimensions, 6)));
               }},
        Damage{"UnknownUnit",
               [](const std::string &w) {
                   // The header rendered from these values must appear verbatim in the listing;
                   // its last three characters, " in", become " yd".
                   const std::string line =
                       render(schema::angle_pattern_header, {30.0F, " in", 12.0F, 0.0F}).lines[0];
                   return std::make_pair(replace_first(w, line, line.substr(0, line.size() - 3) +
                                                                    " yd"),
                                         line_of(w, line));
               }},
        Damage{"ForeignLineBetweenReports",
               [](const std::string &w) {
                   // The foreign line takes the heading's line number, and the heading moves down
                   // by one.
                   return std::make_pair(replace_first(w, label(schema::u_space_heading, 0), "remark\r\n" + label(schema::u_space_heading, 0)),
                                         line_of(w, label(schema::u_space_heading, 0)));
               }},
        Damage{"TrailingEmptyLine",
               [](const std::string &w) {
                   const std::size_t lines = static_cast<std::size_t>(
                       std::count(w.begin(), w.end(), '\n'));
                   // If the listing ends with a line break and holds L of them, the added empty
                   // line is L + 1, and the error must name L + 2, the line after it.
                   return std::make_pair(w + "\r\n", lines + 2);
               }},
        Damage{"SomethingElseEntirely",
               [](const std::string &) {
                   // Text that is not a listing at all is refused at its first line.
                   return std::make_pair(std::string("an earlier run\r\nwith two lines\r\n"),
                                         std::size_t{1});
               }}),
    [](const ::testing::TestParamInfo<Damage> &info) { return info.param.name; });

// ---------------------------------------------------------------------------------------
// The rim warning after the dimension report
// ---------------------------------------------------------------------------------------

const std::string rim_warning = label(schema::rim_warning, 0);

// The worked listing with the rim warning after its dimension report.
std::string with_rim_warning(const std::string &listing) {
    // Label 8 of the dimension report is the eccentricity line, and the warning is inserted as the
    // line right after it.
    const auto eccentricity = listing.find(label(schema::dimensions, 8));
    const auto end = listing.find('\n', eccentricity) + 1;
    return listing.substr(0, end) + rim_warning + "\r\n" + listing.substr(end);
}

TEST(Listing, RimWarningIsReadAfterTheDimensions) {
    const std::string worked = session_listing("analysis_worked/expected/worked.lst");
    const Listing plain = parse_listing(worked);
    const Listing warned = parse_listing(with_rim_warning(worked));
    ASSERT_EQ(warned.designs.size(), 1U);
    EXPECT_FALSE(plain.designs[0].rim_beyond_focal_plane);
    EXPECT_TRUE(warned.designs[0].rim_beyond_focal_plane);
    // Everything after it is read as before.
    EXPECT_EQ(warned.designs[0].feeds.size(), plain.designs[0].feeds.size());
    EXPECT_TRUE(warned.designs[0].sweep.has_value());
    // Elsewhere the record does not belong.
    const std::string misplaced = replace_first(worked, label(schema::aperture_heading, 1),
                                                std::string(rim_warning.substr(0)) +
                                                    "\r\n Aperture distribution calculations");
    // Placed before the aperture heading, the same line is refused.
    EXPECT_THROW(parse_listing(misplaced), ParseError);
}

// ---------------------------------------------------------------------------------------
// Bounded reading: the reader stops at the first line that cannot belong.
// ---------------------------------------------------------------------------------------

// An endless stream of one character, counting what is read.
class Endless : public std::streambuf {
  public:
    explicit Endless(char c) { buffer_.fill(c); }
    [[nodiscard]] std::size_t delivered() const { return delivered_; }

  protected:
    // Each call hands out the whole buffer again and never signals end of file, so the stream has
    // no end and every refill adds 4096 to delivered_.
    int_type underflow() override {
        setg(buffer_.data(), buffer_.data(), buffer_.data() + buffer_.size());
        delivered_ += buffer_.size();
        // Returns the first of the refilled characters as the current one, which the streambuf
        // contract expects.
        return traits_type::to_int_type(buffer_[0]);
    }

  private:
    std::array<char, 4096> buffer_{};
    std::size_t delivered_ = 0;
};

struct EndlessCase {
    std::string name;
    char fill;
    std::size_t line;
    std::string says;
};

void PrintTo(const EndlessCase &c, std::ostream *os) {
    *os << c.name;
}

class EndlessListing : public ::testing::TestWithParam<EndlessCase> {};

TEST_P(EndlessListing, IsRefusedAtOnce) {
    Endless source(GetParam().fill);
    std::istream in(&source);
    try {
        parse_listing(in);
        FAIL() << "accepted";
    } catch (const ParseError &e) {
        // Only part of the message is matched, so any wording around it is free.
        EXPECT_EQ(e.line(), GetParam().line) << e.what();
        EXPECT_NE(std::string(e.what()).find(GetParam().says), std::string::npos) << e.what();
    }
    // At most two refills: a line without end must be refused as its length passes the limit, not
    // after reading it whole.
    EXPECT_LE(source.delivered(), 2U * 4096U) << "read no further than it had to";
}

INSTANTIATE_TEST_SUITE_P(
    Listing, EndlessListing,
    ::testing::Values(EndlessCase{"Zeros", '\0', 1, "longer than 256 characters"},
                      EndlessCase{"EmptyLines", '\n', 2, "expected the listing banner"},
                      EndlessCase{"Blanks", ' ', 1, "longer than 256 characters"}),
    [](const ::testing::TestParamInfo<EndlessCase> &info) { return info.param.name; });

TEST(Listing, LongestRecordFitsTheLineLimit) {
    // The longest line of the program's listings, with its CR, is well inside the limit;
    // one character past the limit is refused.
    std::size_t longest = 0;
    for (const auto &entry : fs::recursive_directory_iterator(sessions_dir)) {
        if (entry.path().extension() != ".lst") continue;
        std::istringstream in(slurp(entry.path()));
        // getline drops the '\n' but keeps the '\r', so each length includes the CR.
        for (std::string line; std::getline(in, line);) longest = std::max(longest, line.size());
    }
    EXPECT_LT(longest, max_line_length / 2);
    const std::string worked = session_listing("analysis_worked/expected/worked.lst");
    const std::string long_line = std::string(max_line_length + 2, 'x');
    try {
        // The message must say "longer than", so the line's length is judged before its content,
        // which would otherwise be refused as a foreign line after the listing.
        parse_listing(worked + long_line + "\r\n");
        FAIL() << "accepted";
    } catch (const ParseError &e) {
        EXPECT_NE(std::string(e.what()).find("longer than"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace ringfocus::report::test
