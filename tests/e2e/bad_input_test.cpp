// Bad input, end to end: each row is a session that a user or a script could throw at
// the program, with how the run must end, what it must say, and what the listing file
// must hold by then.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/process.hpp"

namespace ringfocus::e2e {
namespace {

const std::string listing = "run.lst\n";
// F = 10, D = 20, Ds = 3, f/D 0.4: the next question is the machining table's.
const std::string design = "10\n20\n3\n0.4\n";
// Every optional step of a design with small tables, then the end of the run.
const std::string every_step = "y\n0 1 0.5\n"
                               "y\na.prf\n0 1 3\n"
                               "y\nb.obj\n1\n0 1 3\n"
                               "y\nc.prf\n0 1 3\n"
                               "y\nd.obj\n1\n0 1 3\n"
                               "y\n30 10\ny\n0 2 1\nn\n"
                               "y\n12\n1\n0 2 1\nn\nn\n"
                               "n\ny\n1\n10\n20 40 20\n"
                               "0\n0\n";

// The listing file of the F = 10, D = 20 design up to its dimension report, taken from
// the session that answers every question of that design with no.
std::string design_report() {
    const std::string full =
        slurp(sessions_dir / "loop_exits_and_question_order" / "expected" / "run.lst");
    const auto end = full.find("\r\n Aperture distribution calculations");
    return full.substr(0, end);
}

enum class Listing { Missing, Empty, DesignReport, Complete };

struct Row {
    const char *name;
    std::string answers;
    int status;
    const char *gist; // of the diagnostic; "" for none
    Listing listing;
    std::string console_end;
    std::string setup = {};       // shell commands run in the folder first
    std::string prefix = {};      // before the program on the command line
    std::string console_has = {}; // a note the console must show
};

void PrintTo(const Row &row, std::ostream *os) {
    *os << row.name;
}

std::vector<Row> rows() {
    const std::string megabyte(1 << 20, ' ');
    return {
        // A malformed value at each kind of read.
        {"letters_as_focal_length", listing + "abc\n", 1, "not a number: \"abc\"", Listing::Empty,
         "(0 terminates) abc\n"},
        {"two_points_in_diameter", listing + "10\n1.2.3\n", 1, "not a number: \"1.2.3\"",
         Listing::Empty, "Enter parabola diameter 1.2.3\n"},
        {"bare_exponent", listing + "10\n20\n1e\n", 1, "malformed exponent: \"1e\"", Listing::Empty,
         "(.LE. 0 new f/D) 1e\n"},
        {"double_sign", listing + "10\n20\n3\n--5\n", 1, "not a number: \"--5\"", Listing::Empty,
         "subtended angle) --5\n"},
        {"beyond_single_precision", listing + design + "y\n0 1e99 1\n", 1,
         "outside the single-precision range: \"1e99\"", Listing::DesignReport,
         "start,stop,step 0 1e99 1\n"},
        {"fraction_as_unit_code", listing + design + "n\nn\ny\nsub.obj\n2.5\n", 1,
         "not an integer: \"2.5\"", Listing::DesignReport, "3 mm, 4 m 2.5\n"},
        {"fraction_as_point_count", listing + design + "n\ny\nsub.prf\n0 3 2.5\n", 1,
         "not an integer: \"2.5\"", Listing::DesignReport, "start,stop,# 0 3 2.5\n"},
        {"letters_as_beamwidth", listing + design + "n\nn\nn\nn\nn\ny\nwide 10\n", 1,
         "not a number: \"wide\"", Listing::Complete, "level (dB) wide 10\n"},
        // The end of input at each kind of read, and in the middle of a value list.
        {"end_at_listing_name", "", 1, "end of input while waiting for a file name",
         Listing::Missing, "Enter output file \n"},
        {"end_at_number", listing, 1, "end of input while waiting for a number", Listing::Empty,
         "(0 terminates) \n"},
        {"end_at_yes_no", listing + design, 1, "end of input while waiting for a yes/no answer",
         Listing::DesignReport, "machining dimensions? \n"},
        {"end_at_export_name", listing + design + "n\ny\n", 1,
         "end of input while waiting for a file name", Listing::DesignReport,
         "Enter output file \n"},
        {"end_in_value_list", listing + design + "y\n0 3\n", 1,
         "end of input while waiting for numbers", Listing::DesignReport, "start,stop,step 0 3\n"},
        {"end_without_line_end", listing + "10\n20\n3\n0.4", 1,
         "end of input while waiting for a yes/no answer", Listing::DesignReport,
         "machining dimensions? \n"},
        // Lines of a mebibyte, the longest answer line taken, and one byte more.
        {"megabyte_file_name", std::string(1 << 20, 'x') + "\nrun.lst\n0\n", 0, "", Listing::Empty,
         "Stop - Program terminated.\n", "", "", "\nA file name may have at most 70 characters.\n"},
        {"megabyte_yes_no",
         listing + design + std::string(1 << 20, 'k') + "\nn\nn\nn\nn\nn\nn\n0\n0\n", 0, "",
         Listing::Complete, "Stop - Program terminated.\n"},
        {"megabyte_number", listing + megabyte.substr(1) + "0\n", 0, "", Listing::Empty,
         "Stop - Program terminated.\n"},
        {"megabyte_of_digits", listing + "1" + std::string((1 << 20) - 1, '0') + "\n", 1,
         "outside the single-precision range", Listing::Empty, "0000\n"},
        {"line_beyond_a_megabyte", listing + megabyte + "0\n", 1,
         "an answer line longer than 1048576 bytes while waiting for a number", Listing::Empty,
         "(0 terminates) \n"},
        {"endless_line", listing + std::string(3 << 20, '\0'), 1,
         "an answer line longer than 1048576 bytes while waiting for a number", Listing::Empty,
         "(0 terminates) \n"},
        // Control and escape bytes of an answer are quoted escaped; the console shows the
        // line as typed.
        {"escape_sequence_as_number", listing + "\x1b[31m\x7f\n", 1,
         "not a number: \"\\x1b[31m\\x7f\"", Listing::Empty, "(0 terminates) \x1b[31m\x7f\n"},
        // File names that would go elsewhere than typed are refused and asked again.
        {"file_name_with_tab", "run\t.lst\nrun.lst\n0\n", 0, "", Listing::Empty,
         "Stop - Program terminated.\n", "", "",
         "\nA file name may not contain control characters.\n"},
        {"file_name_with_nul", std::string("run\0.lst\nrun.lst\n0\n", 19), 0, "", Listing::Empty,
         "Stop - Program terminated.\n", "", "",
         "\nA file name may not contain control characters.\n"},
        {"export_name_of_71_characters",
         listing + design + "n\ny\n" + std::string(71, 'x') +
             "\nsub.prf\n0 3 3\nn\nn\nn\nn\nn\n0\n0\n",
         0, "", Listing::Complete, "Stop - Program terminated.\n", "", "",
         "Enter output file " + std::string(71, 'x') +
             "\nA file name may have at most 70 characters.\nEnter output file sub.prf\n"},
        // A profile file's point count has four digits.
        {"profile_of_10000_points",
         listing + design + "n\ny\nsub.prf\n0 3 10000\n0 3 9999\nn\nn\nn\nn\nn\n0\n0\n", 0, "",
         Listing::Complete, "Stop - Program terminated.\n", "", "",
         "start,stop,# 0 3 10000\nToo many points (more than 9999).\nEnter diameter  start,stop,# "
         "0 3 9999\n"},
        // Export files that cannot be opened.
        {"export_name_is_a_folder", listing + design + "n\ny\nsub.prf\n", 1,
         "cannot open file \"sub.prf\": Is a directory", Listing::DesignReport,
         "Enter output file sub.prf\n", "mkdir sub.prf"},
        {"export_folder_missing", listing + design + "n\nn\nn\ny\nmissing/main.prf\n", 1,
         "cannot open file \"missing/main.prf\": No such file or directory", Listing::DesignReport,
         "Enter output file missing/main.prf\n"},
        // Another name of the listing file: writing both into one file would corrupt it.
        {"export_named_like_the_listing", listing + design + "n\ny\n./run.lst\n", 1,
         "cannot open file \"./run.lst\": the run is writing it already", Listing::DesignReport,
         "Enter output file ./run.lst\n"},
        // As an unprivileged user, since the superuser may write anywhere.
        {"export_folder_not_writable", listing + design + "n\nn\ny\nlocked/sub.obj\n", 1,
         "cannot open file \"locked/sub.obj\": Permission denied", Listing::DesignReport,
         "Enter output file locked/sub.obj\n", "mkdir locked && chmod 555 locked && chmod 777 .",
         getuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : ""},
        // Absurd designs run to the end, numbers rendered or shown as asterisks.
        {"negative_main_diameter", listing + "10\n-20\n3\n0.4\n" + every_step, 0, "",
         Listing::Complete, "Stop - Program terminated.\n"},
        {"zero_main_diameter", listing + "10\n0\n3\n0.4\n" + every_step, 0, "", Listing::Complete,
         "Stop - Program terminated.\n"},
        {"subreflector_wider_than_main", listing + "10\n3\n5\n0.4\n" + every_step, 0, "",
         Listing::Complete, "Stop - Program terminated.\n"},
        {"tiny_focal_length", listing + "1e-30\n20\n3\n0.4\n" + every_step, 0, "",
         Listing::Complete, "Stop - Program terminated.\n"},
        {"huge_focal_length", listing + "1e30\n20\n3\n0.4\n" + every_step, 0, "", Listing::Complete,
         "Stop - Program terminated.\n"},
        {"tiny_fd", listing + "10\n20\n3\n1e-30\n" + every_step, 0, "", Listing::Complete,
         "Stop - Program terminated.\n"},
        {"huge_angle", listing + "10\n20\n3\n-1e30\n" + every_step, 0, "", Listing::Complete,
         "Stop - Program terminated.\n"},
    };
}

class BadInput : public ::testing::TestWithParam<Row> {};

TEST_P(BadInput, EndsAsDesignedAndKeepsTheListing) {
    const Row &row = GetParam();
    const TempDir folder;
    if (!row.setup.empty()) {
        const std::string cmd = "cd " + shell_quote(folder.path().string()) + " && " + row.setup;
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    const Outcome out = run_program(folder.path(), row.answers, row.prefix);

    EXPECT_EQ(out.status, row.status);
    if (*row.gist == '\0') {
        EXPECT_EQ(out.diagnostics, "");
    } else {
        EXPECT_NE(out.diagnostics.find(row.gist), std::string::npos) << out.diagnostics;
        EXPECT_EQ(out.diagnostics.rfind("ringfocus: ", 0), 0U) << out.diagnostics;
        EXPECT_LT(out.diagnostics.size(), 300U) << "the diagnostic quotes a bounded text";
    }
    if (!row.console_has.empty()) {
        EXPECT_NE(out.console.find(row.console_has), std::string::npos) << row.console_has;
    }
    ASSERT_GE(out.console.size(), row.console_end.size());
    EXPECT_EQ(out.console.substr(out.console.size() - row.console_end.size()), row.console_end);

    const fs::path file = folder.path() / "run.lst";
    switch (row.listing) {
    case Listing::Missing:
        EXPECT_FALSE(fs::exists(file));
        break;
    case Listing::Empty:
        EXPECT_EQ(slurp(file), "");
        break;
    case Listing::DesignReport:
        EXPECT_EQ(slurp(file), design_report());
        break;
    case Listing::Complete: {
        // Every record whole and ended by CR LF.
        const std::string text = slurp(file);
        ASSERT_GE(text.size(), 2U);
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
        for (std::size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1))
            ASSERT_EQ(text[i - 1], '\r') << "a line feed without CR at " << i;
        EXPECT_NE(text.find(" Displaced axis double offset Cassegrain\r\n"), std::string::npos);
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(E2E, BadInput, ::testing::ValuesIn(rows()),
                         [](const auto &info) { return std::string(info.param.name); });

// A name of 71 characters is refused, not cut to another file's name; one of 70 is taken
// whole.
TEST(BadInputFiles, FileNameOfSeventyCharactersIsTheLongest) {
    const TempDir folder;
    const Outcome out =
        run_program(folder.path(), std::string(71, 'x') + "\n" + std::string(70, 'x') + "\n0\n");
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(files_below(folder.path()), std::vector<fs::path>{std::string(70, 'x')});
}

// Answers written with CR LF line ends read exactly like plain ones: every session gives
// the same console and the same files, file names included.
class CrLfSession : public ::testing::TestWithParam<std::string> {};

TEST_P(CrLfSession, ReadsLikeTheSessionWithPlainLineEnds) {
    const fs::path session = sessions_dir / GetParam();
    std::string answers;
    for (const char c : slurp(session / "answers.txt")) {
        if (c == '\n') answers += '\r';
        answers += c;
    }
    const TempDir folder;
    if (fs::exists(session / "given"))
        fs::copy(session / "given", folder.path(), fs::copy_options::recursive);
    const Outcome out = run_program(folder.path(), answers);
    const std::string want = slurp(session / "expected" / "console.txt");
    EXPECT_EQ(out.console, want) << diff(want, out.console);
    for (const fs::path &file : files_below(folder.path())) {
        const fs::path expected = session / "expected" / file;
        ASSERT_TRUE(fs::exists(expected)) << file;
        EXPECT_EQ(slurp(folder.path() / file), slurp(expected)) << file;
    }
}

INSTANTIATE_TEST_SUITE_P(E2E, CrLfSession, ::testing::ValuesIn(session_names()),
                         [](const auto &info) { return info.param; });

} // namespace
} // namespace ringfocus::e2e
