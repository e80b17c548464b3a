/*
 * Runs the dialogue through a Session that reads scripted answers from a string, collects console
 * text in a string and keeps its files in memory. The first test checks that each question is
 * asked again, after its own error line, until an answer can be used. The second test checks which
 * stream each kind of report reaches, and how the listing and the console frame the same record
 * differently.
 */
#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "dialogue/dialogue.hpp"
#include "io/memory_files.hpp"
#include "ringfocus/common/units.hpp"

namespace ringfocus {
namespace {

// A dialogue over scripted answers, with files in memory.
struct Session {
    // The dialogue is declared last, so the streams and the file system it is built from already
    // exist when it is constructed.
    explicit Session(std::string answers)
        : in(std::move(answers)), dialogue(in, out, true, files) {}
    std::istringstream in;
    std::ostringstream out;
    MemoryFileSystem files;
    Dialogue dialogue;
};

TEST(DialogueRetries, AskAgainUntilTheAnswerCanBeUsed) {
    // The answers in order are an empty and then a blank file name, then run.lst; units 0 and 7,
    // which are out of range, then 3; 0 to 10 by 1e-5, which is about a million rows, then 0 to 10
    // by 5, which is three rows (0, 5, 10).
    Session s("\n   \nrun.lst\n0\n7\n3\n0 10 1e-5\n0 10 5\n");
    EXPECT_EQ(s.dialogue.file_name(), "run.lst");
    std::int32_t unit = 0;
    s.dialogue.unit_menu(unit);
    EXPECT_EQ(unit, 3);
    float start = 0, stop = 0, step = 0;
    EXPECT_EQ(
        s.dialogue.series(" Enter angle  start,stop,step ", start, stop, step, RowRule::Table), 3);
    // In this session each prompt is followed by the answer exactly as typed, blanks included, so
    // a rejected answer shows up once before its error line.
    EXPECT_EQ(s.out.str(), "Enter output file \n"
                           "A file name is needed.\n"
                           "Enter output file    \n"
                           "A file name is needed.\n"
                           "Enter output file run.lst\n"
                           "Enter length units: 1 in., 2 ft., 3 mm, 4 m 0\n"
                           "Length units must be 1, 2, 3 or 4.\n"
                           "Enter length units: 1 in., 2 ft., 3 mm, 4 m 7\n"
                           "Length units must be 1, 2, 3 or 4.\n"
                           "Enter length units: 1 in., 2 ft., 3 mm, 4 m 3\n"
                           "Enter angle  start,stop,step 0 10 1e-5\n"
                           "Too many rows (more than 100000); choose a larger step.\n"
                           "Enter angle  start,stop,step 0 10 5\n");
}

TEST(DialogueStreams, ReportsReachEachStreamInItsOrderWithItsFraming) {
    Session s("");
    s.dialogue.open_listing("run.lst");
    EXPECT_EQ(s.files.files.at("run.lst"), ""); // created at once
    // The leading / in the format makes an empty record first, which gives the leading CR LF in
    // the file and the empty first line on the console.
    s.dialogue.listing_then_console("/' Axis offset d:',F9.5", {0.61683F});
    s.dialogue.console_then_listing("F10.3", {123456.789F});
    s.dialogue.listing("' only in the listing'");
    s.dialogue.console("' only on the console'");
    // Records in the listing end in CR LF and keep their leading blank.
    EXPECT_EQ(s.files.files.at("run.lst"), "\r\n Axis offset d:  0.61683\r\n"
                                           "123456.789\r\n only in the listing\r\n");
    // On the console a leading blank is the line-control column; a record that fills
    // its first column with a digit is shown whole.
    EXPECT_EQ(s.out.str(), "\nAxis offset d:  0.61683\n123456.789\nonly on the console\n");
}

} // namespace
} // namespace ringfocus
