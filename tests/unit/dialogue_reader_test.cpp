#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "dialogue/reader.hpp"

namespace ringfocus {
namespace {

// A reader over a script of answer lines, echoing what it reads.
struct Script {
    explicit Script(std::string text, bool echo = false)
        : in(std::move(text)), console(out), reader(in, console, echo) {}
    std::istringstream in;
    std::ostringstream out;
    Console console;
    Reader reader;
};

TEST(FreeFormRead, WaitsForAShortAnswerAndDropsTheRestOfTheLine) {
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
    for (const Case &c : cases) {
        Script s(std::string(c.line) + "\n");
        float a = 7, b = 8, x = 9;
        s.reader.read({a, b, x});
        EXPECT_EQ(a, c.a) << c.line;
        EXPECT_EQ(b, c.b) << c.line;
        EXPECT_EQ(x, c.c) << c.line;
    }
}

TEST(FreeFormRead, PassesOverBlankLinesAndFillsIntegers) {
    Script s("\n   \n\n2 3 , 11\n");
    float start = 0, stop = 0;
    std::int32_t count = 0;
    s.reader.read({start, stop, count});
    EXPECT_EQ(start, 2.0F);
    EXPECT_EQ(stop, 3.0F);
    EXPECT_EQ(count, 11);
}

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

TEST(FreeFormRead, EndsTheRunOnAnswersOfTheWrongForm) {
    struct Case {
        const char *line;
        bool integer;
        const char *gist;
    } cases[] = {
        {"abc", false, "not a number: \"abc\""},
        {"1.2.3", false, "not a number: \"1.2.3\""},
        {"1e", false, "malformed exponent: \"1e\""},
        {"--5", false, "not a number: \"--5\""},
        {"1e99", false, "outside the single-precision range: \"1e99\""},
        {"2.5", true, "not an integer: \"2.5\""},
        {"99999999999", true, "outside the integer range"},
        {"0*5", false, "malformed repeat count"},
        {"*5", false, "malformed repeat count"},
        {"2*x", false, "not a number: \"x\""},
        {"1\r2", false, "not a number"},
    };
    for (const Case &c : cases) {
        Script s(std::string(c.line) + "\n");
        float real = 0;
        std::int32_t integer = 0;
        try {
            if (c.integer) {
                s.reader.read({integer});
            } else {
                s.reader.read({real});
            }
            ADD_FAILURE() << c.line << " was accepted";
        } catch (const RunAbort &e) {
            EXPECT_NE(std::string(e.what()).find(c.gist), std::string::npos)
                << c.line << ": " << e.what();
        }
    }
}

TEST(FreeFormRead, EndOfInputEndsTheRun) {
    for (const char *text : {"", "1 2\n", "1 2", "\n\n"}) {
        Script s(text);
        float a = 0, b = 0, c = 0;
        EXPECT_THROW(s.reader.read({a, b, c}), RunAbort) << '"' << text << '"';
    }
    Script s("");
    EXPECT_THROW(s.reader.file_name(), RunAbort);
    EXPECT_THROW(s.reader.NYES(), RunAbort);
}

TEST(FreeFormRead, CarriageReturnBeforeTheLineFeedIsPartOfTheLineEnd) {
    Script s("1 2\r\n3\r\nout.lst\r\n  y\r\n");
    float a = 0, b = 0, c = 0;
    s.reader.read({a, b, c});
    EXPECT_EQ(c, 3.0F);
    EXPECT_EQ(s.reader.file_name(), "out.lst");
    EXPECT_EQ(s.reader.NYES(), 1);
}

TEST(FileNameRead, TakesSeventyCharactersWithoutTrailingBlanks) {
    const std::string long_name(75, 'x');
    Script s(long_name + "\nshort.lst     \n   \n a b \n");
    EXPECT_EQ(s.reader.file_name(), std::string(70, 'x'));
    EXPECT_EQ(s.reader.file_name(), "short.lst");
    EXPECT_EQ(s.reader.file_name(), "");
    EXPECT_EQ(s.reader.file_name(), " a b");
}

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
        EXPECT_EQ(yes_no_answer(c.line), c.answer) << '"' << c.line << '"';
        Script s(c.line + "\n");
        EXPECT_EQ(s.reader.NYES(), c.answer) << '"' << c.line << '"';
    }
}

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
