/*
 * Exercises the free-form answer reader, the file-name dialogue, the answer-line limit, console
 * write failure, the yes/no answer and echo. Each test feeds scripted answer text through a
 * Script, or through a Dialogue over a MemoryFileSystem, then checks the variables set, the
 * message of the RunAbort thrown, or what reached the console. Script builds its members in
 * declaration order, so the streams exist before the Console and Reader that use them. Refused
 * answers are checked by searching the abort message for a fragment, not by matching it whole.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <sstream>
#include <streambuf>
#include <string>

#include "dialogue/dialogue.hpp"
#include "dialogue/reader.hpp"
#include "io/memory_files.hpp"

namespace ringfocus {
namespace {

// A reader over a script of answer lines, echoing what it reads.
struct Script {
    // The initializers rely on member order: console binds to out and reader to in and console, so
    // moving a member above what it uses would hand it an unbuilt stream.
    explicit Script(std::string text, bool echo = false)
        : in(std::move(text)), console(out), reader(in, console, echo) {}
    std::istringstream in;
    std::ostringstream out;
    Console console;
    Reader reader;
};

TEST(FreeFormRead, WaitsForAShortAnswerAndDropsTheRestOfTheLine) {
    // The first read needs three values but "1 2" gives two, so it waits for "3" on the next line;
    // the second takes 1 2 3 from a four-value line.
    Script s("1 2\n3\n1 2 3 4\n5\n");
    float a = 0, b = 0, c = 0;
    s.reader.read({a, b, c});
    EXPECT_EQ(a, 1.0F);
    EXPECT_EQ(b, 2.0F);
    EXPECT_EQ(c, 3.0F);
    s.reader.read({a, b, c});
    EXPECT_EQ(c, 3.0F);
    float next = 0;
    s.reader.read({next}); // the 4 was dropped with its line
    EXPECT_EQ(next, 5.0F);
}

// A null (empty field between commas, or n* with no value) leaves its variable unchanged, n*v sets
// n variables, and / ends the read. A count past the list's end, as in 9*1, just fills the three.
TEST(FreeFormRead, NullValuesSlashAndRepeatsLeaveOrSetVariables) {
    struct Case {
        const char *line;
        float a, b, c; // expected, starting from 7, 8, 9
    } cases[] = {
        {"1,,3", 1, 8, 3},      {"1 /", 1, 8, 9},     {",5 /", 7, 5, 9},    {"2*5 /", 5, 5, 9},
        {"3*", 7, 8, 9},        {"1, ,3", 1, 8, 3},   {"/", 7, 8, 9},       {"1 , 2 , 3", 1, 2, 3},
        {"2*,4", 7, 8, 4},      {"1/", 1, 8, 9},      {"9*1", 1, 1, 1},     {",,\n/", 7, 8, 9},
        {"\t1\t2\t3", 1, 2, 3}, {"1,\n2,3", 1, 2, 3}, {"1\n,3 4", 1, 3, 4},
    };
    // In "1\n,3 4" the comma after a line break is a separator only, not a null, so b gets 3; in
    // ",,\n/" the two commas null a and b before / ends.
    for (const Case &c : cases) {
        Script s(std::string(c.line) + "\n");
        float a = 7, b = 8, x = 9;
        s.reader.read({a, b, x});
        EXPECT_EQ(a, c.a) << c.line;
        EXPECT_EQ(b, c.b) << c.line;
        EXPECT_EQ(x, c.c) << c.line;
    }
}

// Lines that are empty or hold only blanks are passed over while waiting, and the third value, 11,
// goes into an int32 variable.
TEST(FreeFormRead, PassesOverBlankLinesAndFillsIntegers) {
    Script s("\n   \n\n2 3 , 11\n");
    float start = 0, stop = 0;
    std::int32_t count = 0;
    s.reader.read({start, stop, count});
    EXPECT_EQ(start, 2.0F);
    EXPECT_EQ(stop, 3.0F);
    EXPECT_EQ(count, 11);
}

// Both e and d, in either case, mark the exponent. 1e-50 underflows to zero rather than failing,
// and -0 keeps its sign, which the signbit check below confirms.
TEST(FreeFormRead, ReadsEveryFormOfReal) {
    struct Case {
        const char *text;
        float value;
    } cases[] = {
        {"10", 10.0F},
        {"10.", 10.0F},
        {".25", 0.25F},
        {"-60", -60.0F},
        {"1.5E3", 1500.0F},
        {"1.5d3", 1500.0F},
        {"+2", 2.0F},
        {"1e-50", 0.0F},
        {"2.5D-1", 0.25F},
        {"-0", -0.0F},
        {"3.4028235e38", 3.4028235e38F},
    };
    for (const Case &c : cases) {
        std::string why;
        const auto v = parse_real(c.text, why);
        ASSERT_TRUE(v.has_value()) << c.text << ": " << why;
        EXPECT_EQ(*v, c.value) << c.text;
        EXPECT_EQ(std::signbit(*v), std::signbit(c.value)) << c.text;
    }
}

// An answer of the wrong form ends the run with a message quoting it.
struct MalformedAnswer {
    const char *name;
    const char *line;
    bool integer; // read into an integer, else into a real
    // A fragment that must appear within the abort message; control characters in the answer are
    // quoted as \x escapes, as with the carriage return shown as \x0d.
    const char *gist;
};
void PrintTo(const MalformedAnswer &c, std::ostream *os) {
    *os << c.name;
}

constexpr MalformedAnswer malformed_answers[] = {
    {"Letters", "abc", false, "not a number: \"abc\""},
    {"TwoPoints", "1.2.3", false, "not a number: \"1.2.3\""},
    {"ExponentWithoutDigits", "1e", false, "malformed exponent: \"1e\""},
    {"TwoSigns", "--5", false, "not a number: \"--5\""},
    {"BeyondSinglePrecision", "1e99", false, "outside the single-precision range: \"1e99\""},
    {"FractionForAnInteger", "2.5", true, "not an integer: \"2.5\""},
    {"BeyondTheIntegerRange", "99999999999", true, "outside the integer range"},
    {"ZeroRepeatCount", "0*5", false, "malformed repeat count"},
    {"RepeatWithoutCount", "*5", false, "malformed repeat count"},
    {"RepeatOfLetters", "2*x", false, "not a number: \"x\""},
    {"CarriageReturnInside", "1\r2", false, "not a number: \"1\\x0d2\""},
    {"TerminalControl", "\x1b]0;x\x07", false, "not a number: \"\\x1b]0;x\\x07\""},
};

class FreeFormReadRefuses : public ::testing::TestWithParam<MalformedAnswer> {};

TEST_P(FreeFormReadRefuses, EndsTheRunQuotingTheAnswer) {
    const MalformedAnswer &c = GetParam();
    Script s(std::string(c.line) + "\n");
    float real = 0;
    std::int32_t integer = 0;
    try {
        if (c.integer) {
            s.reader.read({integer});
        } else {
            s.reader.read({real});
        }
        ADD_FAILURE() << "accepted";
    } catch (const RunAbort &e) {
        EXPECT_NE(std::string(e.what()).find(c.gist), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, FreeFormReadRefuses, ::testing::ValuesIn(malformed_answers),
                         [](const ::testing::TestParamInfo<MalformedAnswer> &info) {
                             return std::string(info.param.name);
                         });

// Input ending before every variable is filled aborts the run, even after a partial line with no
// line end or after blank lines only.
TEST(FreeFormRead, EndOfInputEndsTheRun) {
    for (const char *text : {"", "1 2\n", "1 2", "\n\n"}) {
        Script s(text);
        float a = 0, b = 0, c = 0;
        EXPECT_THROW(s.reader.read({a, b, c}), RunAbort) << '"' << text << '"';
    }
    Script s("");
    EXPECT_THROW(s.reader.file_name(), RunAbort);
    EXPECT_THROW(s.reader.yes_no(), RunAbort);
}

// Each answer's trailing \r is dropped with its line end, so "out.lst" carries no \r and "  y" is
// read as yes.
TEST(FreeFormRead, CarriageReturnBeforeTheLineFeedIsPartOfTheLineEnd) {
    Script s("1 2\r\n3\r\nout.lst\r\n  y\r\n");
    float a = 0, b = 0, c = 0;
    s.reader.read({a, b, c});
    EXPECT_EQ(c, 3.0F);
    EXPECT_EQ(s.reader.file_name(), "out.lst");
    EXPECT_EQ(s.reader.yes_no(), 1);
}

// A file-name answer, and what the dialogue makes of it: the name, or the note before
// it asks again (the next answer, "next.lst", is then the name).
struct FileNameCase {
    const char *label;
    std::string line;
    std::string name; // the name taken
    std::string note; // shown on the console before the prompt comes again
};

void PrintTo(const FileNameCase &c, std::ostream *os) {
    *os << c.label;
}

const std::string needed = "A file name is needed.\n";
const std::string too_long = "A file name may have at most 70 characters.\n";
const std::string control = "A file name may not contain control characters.\n";

// The limit counts bytes: 69 x's plus the two-byte UTF-8 letter make 71 and are refused. Trailing
// blanks are dropped before the count, so 70 x's then blanks pass. Too long is reported before a
// control character when both apply.
const FileNameCase file_name_cases[] = {
    {"plain", "out.lst", "out.lst", ""},
    {"trailing_blanks_dropped", "out.lst    ", "out.lst", ""},
    {"leading_and_inner_blanks_kept", " a b ", " a b", ""},
    {"carriage_return_of_the_line_end", "out.lst\r", "out.lst", ""},
    {"seventy_characters", std::string(70, 'x'), std::string(70, 'x'), ""},
    {"seventy_characters_then_blanks", std::string(70, 'x') + "   ", std::string(70, 'x'), ""},
    {"utf8_within_seventy_bytes", "\xc3\xa4.lst", "\xc3\xa4.lst", ""},
    {"empty", "", "next.lst", needed},
    {"blanks_only", "   ", "next.lst", needed},
    {"carriage_return_only", "\r", "next.lst", needed},
    {"seventy_one_characters", std::string(71, 'x'), "next.lst", too_long},
    {"utf8_beyond_seventy_bytes", std::string(69, 'x') + "\xc3\xa4", "next.lst", too_long},
    {"long_and_with_a_tab", std::string(71, 'x') + "\t", "next.lst", too_long},
    {"tab", "a\tb", "next.lst", control},
    {"nul", std::string("a\0b", 3), "next.lst", control},
    {"escape", "\x1b[1m", "next.lst", control},
    {"unit_separator", "a\x1f", "next.lst", control},
    {"delete", "a\x7f", "next.lst", control},
    {"trailing_tab", "a\t", "next.lst", control},
};

class FileNameAnswer : public ::testing::TestWithParam<FileNameCase> {};

TEST_P(FileNameAnswer, IsTakenOrRefusedWithItsNote) {
    const FileNameCase &c = GetParam();
    // A second answer, next.lst, follows every line so that a refused name has something to be
    // asked again for.
    std::istringstream in(c.line + "\nnext.lst\n");
    std::ostringstream out;
    MemoryFileSystem files;
    Dialogue dialogue(in, out, false, files);
    EXPECT_EQ(dialogue.file_name(), c.name);
    // A taken name shows one prompt; a refused one shows the prompt, its note, then the prompt
    // again.
    EXPECT_EQ(out.str(),
              "Enter output file " + c.note + (c.note.empty() ? "" : "Enter output file "));
}

INSTANTIATE_TEST_SUITE_P(Dialogue, FileNameAnswer, ::testing::ValuesIn(file_name_cases),
                         [](const auto &info) { return std::string(info.param.label); });

// Answer lines up to max_line_length are read whole; a longer one ends the run, and
// the reader holds no more of it than the limit (it never reaches the console).
TEST(LineLimit, LongestLineIsReadAndALongerOneEndsTheRun) {
    // The first line is exactly max_line_length bytes with its 7 last; the second is
    // max_line_length y's, and its \r belongs to the line end, so it still fits.
    Script s(std::string(max_line_length - 1, ' ') + "7\n" + std::string(max_line_length, 'y') +
                 "\r\n",
             true);
    float a = 0;
    s.reader.read({a});
    EXPECT_EQ(a, 7.0F);
    EXPECT_EQ(s.reader.yes_no(), 1);
    // One blank more puts this line one byte over the limit, and echo is on so that any leak to
    // the console would show below.
    Script over(std::string(max_line_length, ' ') + "7\n", true);
    try {
        over.reader.read({a});
        ADD_FAILURE() << "accepted";
    } catch (const RunAbort &e) {
        EXPECT_EQ(std::string(e.what()),
                  "an answer line longer than 1048576 bytes while waiting for a number");
    }
    EXPECT_EQ(over.out.str(), "");
}

// A console that cannot take what is written ends the run at the next flush, with the
// system's reason.
TEST(ConsoleWrite, FailureEndsTheRunAtTheFlush) {
    // Every overflow fails with errno set to ENOSPC, so the first attempt to move buffered text to
    // the device fails.
    struct Refusing final : std::streambuf {
        int_type overflow(int_type) override {
            errno = ENOSPC;
            return traits_type::eof();
        }
    } refusing;
    std::ostream out(&refusing);
    Console console(out);
    // The record is left open as a prompt; only the flush sits inside the try, so a throw from put
    // itself would fail the test.
    console.put(Records{{" Enter output file "}, true});
    try {
        console.flush();
        ADD_FAILURE() << "no failure";
    } catch (const RunAbort &e) {
        EXPECT_EQ(std::string(e.what()), "cannot write the console: No space left on device");
    }
}

// Recognised letters include y, s, d, j and x for yes and n for no. "ok" has none and gives 0,
// "any" gives -1 by its n, and a y in column 21 is past the window and gives 0.
TEST(YesNo, FirstRecognisedLetterInTwentyColumnsDecides) {
    struct Case {
        std::string line;
        std::int32_t answer;
    } cases[] = {
        {"yes", 1},
        {"si", 1},
        {"da", 1},
        {"ja", 1},
        {"  Y", 1},
        {"no", -1},
        {"nein", -1},
        {"ok", 0},
        {"any", -1},
        {"", 0},
        {std::string(20, ' ') + "yes", 0},
        {std::string(19, ' ') + "y", 1},
        {"N", -1},
        {"Sure", 1},
        {"J", 1},
        {"D", 1},
        {"xyz", 1},
    };
    for (const Case &c : cases) {
        // The free function and the reader's yes_no are held to the same answer for each line.
        EXPECT_EQ(yes_no_answer(c.line), c.answer) << '"' << c.line << '"';
        Script s(c.line + "\n");
        EXPECT_EQ(s.reader.yes_no(), c.answer) << '"' << c.line << '"';
    }
}

// With echo on, each line read, blank ones too, is copied to the console with its line end; with
// echo off nothing is written.
TEST(Echo, ShowsEveryLineReadAsATerminalWould) {
    Script s("\n1 2\n3 4\n", true);
    float a = 0, b = 0, c = 0;
    s.reader.read({a, b, c});
    EXPECT_EQ(s.out.str(), "\n1 2\n3 4\n");
    Script quiet("1\n", false);
    quiet.reader.read({a});
    EXPECT_EQ(quiet.out.str(), "");
}

} // namespace
} // namespace ringfocus
