// The listing schema: every layout the program writes its listing through can be taken
// apart by the reader, and the records it writes fit the records the reader expects.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ringfocus/layout/layout.hpp"
#include "ringfocus/layout/schema.hpp"

namespace ringfocus::schema::test {
namespace {

// One case names a layout string and the values it is written with, given in the order of its
// fields.
struct LayoutCase {
    std::string name;
    std::string_view layout;
    std::vector<Arg> args;
};

// Lets gtest print a failing case by its name instead of by its bytes.
void PrintTo(const LayoutCase &c, std::ostream *os) {
    *os << c.name;
}

class ListingLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ListingLayout, WrittenRecordsFitTheReadersRecords) {
    const LayoutCase &c = GetParam();
    // The program writes the records from the layout; the reader then parses the same layout into
    // record layouts, and the two must agree line for line.
    const Records written = render(c.layout, c.args);
    const std::vector<RecordLayout> read = records_of(c.layout);
    ASSERT_EQ(written.lines.size(), read.size());
    std::size_t fields = 0;
    for (std::size_t k = 0; k < read.size(); ++k) {
        // Cuts the written line into its fields at the layout's columns; no value means the line
        // does not fit the record.
        const auto found = fields_of(written.lines[k], read[k]);
        ASSERT_TRUE(found.has_value()) << "record " << k << ": \"" << written.lines[k] << "\"";
        fields += found->size();
        // One character more or a label altered no longer fits.
        EXPECT_FALSE(fields_of(written.lines[k] + " ", read[k]).has_value());
        const std::string label = read[k].label();
        if (!label.empty() && label.find_first_not_of(' ') != std::string::npos) {
            std::string altered = written.lines[k];
            // XOR with 0x20 changes the first non-blank label character, for example swapping a
            // letter's case, so the fixed label text no longer matches.
            altered[label.find_first_not_of(' ')] ^= 0x20;
            EXPECT_FALSE(fields_of(altered, read[k]).has_value()) << altered;
        }
    }
    // Across all records, the fields found must equal the arguments written, one field each;
    // headings and labels add none.
    EXPECT_EQ(fields, c.args.size());
}

// The arguments mix floats, 32-bit integers and strings to match each layout's fields. Records
// without fields, such as headings and warnings, are written with an empty list.
INSTANTIATE_TEST_SUITE_P(
    Schema, ListingLayout,
    ::testing::Values(
        LayoutCase{"Banner", banner, {10.0F, 3.0F, 30.0F, 64.01F}},
        LayoutCase{"NotBracketed", not_bracketed_warning, {90.0F}},
        LayoutCase{"NotConverged", not_converged_warning, {0.5F}},
        LayoutCase{"Rim", rim_warning, {}},
        LayoutCase{"Dimensions",
                   dimensions,
                   {0.61683F, 0.4F, 7.292F, 2.0501F, 6.9976F, 9.3421F, -41.64F, 3.186F, -34.45F}},
        LayoutCase{"MachiningHeading", machining_heading, {}},
        LayoutCase{"MachiningRow", machining_row, {1.0F, 1.047F, -9.666F}},
        LayoutCase{"ApertureHeading", aperture_heading, {}},
        LayoutCase{"FeedLine", feed_line, {128.0F, 10.0F}},
        LayoutCase{"FeedLosses", feed_losses, {-0.324F, -0.913F}},
        LayoutCase{"USpaceHeading", u_space_heading, {}},
        LayoutCase{"USpaceRow", u_space_row, {0.25F, -0.5F}},
        LayoutCase{"AnglePatternHeader", angle_pattern_header, {30.0F, " in", 12.0F, 38.39F}},
        LayoutCase{"WithoutDiffraction", without_diffraction, {}},
        LayoutCase{"AnglePatternHeading", angle_pattern_heading, {}},
        LayoutCase{"AnglePatternRow", angle_pattern_row, {-4.0F, 38.39F}},
        LayoutCase{"BeamwidthSweepHeading", beamwidth_sweep_heading, {10.0F}},
        LayoutCase{"LevelSweepHeading", level_sweep_heading, {10.0F}},
        LayoutCase{"SweepRow", sweep_row, {100.0F, -0.1F, -0.6F, -0.7F}},
        LayoutCase{"SearchCounts", search_counts, {std::int32_t{5787}, std::int32_t{173}}},
        LayoutCase{"SearchTradeoffTitle", search_tradeoff_title, {}},
        LayoutCase{"SearchSweepTitle", search_sweep_title, {}},
        LayoutCase{"SearchHeading", search_heading, {}},
        LayoutCase{"SearchRow", search_row, {4.9179F, 21.6F, 175.87F, -0.027F, -0.5228F, -0.5497F}},
        LayoutCase{"SearchChosen", search_chosen, {}},
        LayoutCase{"PoBlock",
                   po_block,
                   {39.446F, 39.316F, -0.324F, -0.468F, -1.071F, -0.014F, -0.019F, -1.897F, -0.324F,
                    -0.912F, 39.977F}},
        LayoutCase{"PoPlaneHeading", po_plane_heading, {45.0F}},
        LayoutCase{"PoRow", po_row, {-10.0F, -4.783F, -300.0F, 12.49F}},
        LayoutCase{"NoiseHeading", noise_heading, {0.0138F, 290.0F, 50.0F, 0.2F}},
        LayoutCase{"NoiseRow",
                   noise_row,
                   {10.0F, 61.44F, 3.17F, 14.69F, 32.45F, 11.13F, 127.47F, 7.57F}},
        LayoutCase{"MaskBlock",
                   mask_block,
                   {"s465", "FAIL", 12.0F, -10.022F, 42.0F, 0.0F, 0.5F, std::int32_t{9}}},
        LayoutCase{"MaskViolationHeading", mask_violation_heading, {}},
        LayoutCase{"MaskViolationRow", mask_violation_row, {45.0F, -28.5F, -3.365F, -4.371F}}),
    [](const ::testing::TestParamInfo<LayoutCase> &info) { return info.param.name; });

TEST(Schema, FieldsAreCutAtTheirColumns) {
    // A 13-character label, then an 8-wide fixed field with 2 decimals and a 3-character text
    // field.
    const std::vector<RecordLayout> r = records_of("' Level (dB): ',F8.2,A3");
    ASSERT_EQ(r.size(), 1U);
    // 13 + 8 + 3 = 24, the width of the whole record.
    EXPECT_EQ(r[0].width(), 13U + 8U + 3U);
    EXPECT_EQ(r[0].label(), " Level (dB): ");
    const auto f = fields_of(" Level (dB):    10.00 in", r[0]);
    ASSERT_TRUE(f.has_value());
    // The number keeps its leading blanks: the field is the 8 columns as written, not a trimmed
    // value.
    EXPECT_EQ((*f)[0], "   10.00");
    EXPECT_EQ((*f)[1], " in");
}

TEST(Schema, ItemsTheListingDoesNotUseAreAMistake) {
    // A scale factor, skipped columns, an unclosed label and a fixed field with no decimal count
    // must each throw, rather than be read in some way the listing never uses.
    for (const char *layout : {"1PE12.4", "3X", "'open", "F8"})
        EXPECT_THROW(records_of(layout), std::logic_error) << layout;
}

} // namespace
} // namespace ringfocus::schema::test
