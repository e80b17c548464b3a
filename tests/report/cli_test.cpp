// The command line of ringfocus-report, on a listing the program writes for the example
// session.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "support/report.hpp"

namespace ringfocus::report::test {
namespace {

const std::string report = quote(report_program.string());

TEST(Cli, ExampleSessionBecomesAPage) {
    const TempDir dir;
    const fs::path listing = run_example(dir.path());
    const Outcome r = run_in(dir.path(), report + " session.lst");
    EXPECT_EQ(r.status, 0) << r.diagnostics;
    EXPECT_EQ(r.diagnostics, "");
    ASSERT_TRUE(fs::exists(dir.path() / "session.html"));
    const std::string page = slurp(dir.path() / "session.html");
    EXPECT_EQ(count(page, "<svg class=\"plot\""), expected_plots(read_listing(listing)));
    EXPECT_EQ(count(page, "<svg class=\"drawing\""), 4U); // two designs, two views each

    const Outcome named = run_in(dir.path(), report + " session.lst -o " + quote("out page.html"));
    EXPECT_EQ(named.status, 0) << named.diagnostics;
    EXPECT_EQ(slurp(dir.path() / "out page.html"), page);
}

TEST(Cli, HelpAndVersion) {
    const TempDir dir;
    const Outcome help = run_in(dir.path(), report + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(
        help.console.find("Usage: ringfocus-report [-o OUT.html] [--designs LIST] [--] LISTING"),
        std::string::npos);
    const Outcome version = run_in(dir.path(), report + " --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.console.rfind("ringfocus-report ", 0), 0U);
}

struct Refusal {
    std::string name;
    std::string arguments;
    std::string listing; // written to bad.lst first
    std::string says;
};

void PrintTo(const Refusal &r, std::ostream *os) {
    *os << r.name;
}

class CliRefuses : public ::testing::TestWithParam<Refusal> {};

TEST_P(CliRefuses, WithAMessageAndNoPage) {
    const Refusal &c = GetParam();
    const TempDir dir;
    spill(dir.path() / "bad.lst", c.listing);
    const Outcome r = run_in(dir.path(), report + " " + c.arguments);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.diagnostics.rfind("ringfocus-report: ", 0), 0U) << r.diagnostics;
    EXPECT_NE(r.diagnostics.find(c.says), std::string::npos) << r.diagnostics;
    EXPECT_FALSE(fs::exists(dir.path() / "bad.html"));
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliRefuses,
    ::testing::Values(
        Refusal{"CutListing", "bad.lst",
                "\r\n" + label(schema::banner, 1) + "\r\n\r\n \r\n" + label(schema::banner, 4) +
                    "  10.0000\r\n",
                "bad.lst: line 6: the listing ends here"},
        Refusal{"NotAListing", "bad.lst", "hello\r\n", "bad.lst: line 1: expected"},
        Refusal{"NoFile", "missing.lst", "", "cannot open missing.lst"},
        Refusal{"Folder", ".", "", "is a folder"},
        Refusal{"NoListing", "", "", "no listing file given"},
        Refusal{"TwoListings", "bad.lst other.lst", "", "only one listing file"},
        Refusal{"UnknownOption", "--colour bad.lst", "", "unknown option --colour"},
        Refusal{"OverwritesTheListing", "bad.lst -o ./bad.lst", "", "would overwrite"},
        Refusal{"NoNameFromADevice", "/dev/stdin", "",
                "is not a regular file, so the page cannot be named after it: give "
                "-o OUT.html"},
        Refusal{"DesignListNotNumbers", "--designs 2-x bad.lst", "",
                "--designs takes design numbers from 1"},
        Refusal{"DesignZero", "--designs 0 bad.lst", "", "--designs takes design numbers from 1"},
        Refusal{"TooManyDesignsChosen", "--designs 1-500 bad.lst", "",
                "--designs may choose at most 100 designs"},
        Refusal{"EndlessDevice", "-o zero.html /dev/zero", "",
                "line 1: the line is longer than 256 characters"}),
    [](const ::testing::TestParamInfo<Refusal> &info) { return info.param.name; });

TEST(Cli, ListingAfterDoubleDashAndFromStandardInput) {
    const TempDir dir;
    const fs::path listing = run_example(dir.path());
    fs::copy_file(listing, dir.path() / "-odd.lst");
    const Outcome dashed = run_in(dir.path(), report + " -- -odd.lst");
    EXPECT_EQ(dashed.status, 0) << dashed.diagnostics;
    ASSERT_TRUE(fs::exists(dir.path() / "-odd.html"));

    const Outcome piped = run_in(dir.path(), report + " -o piped.html /dev/stdin", slurp(listing));
    EXPECT_EQ(piped.status, 0) << piped.diagnostics;
    // The same page but for the name it shows.
    std::string page = slurp(dir.path() / "-odd.html");
    std::string from_pipe = slurp(dir.path() / "piped.html");
    for (std::string *p : {&page, &from_pipe}) {
        for (const std::string name : {"-odd.lst", "stdin"}) {
            for (auto at = p->find(name); at != std::string::npos; at = p->find(name))
                p->replace(at, name.size(), "NAME");
        }
    }
    EXPECT_EQ(from_pipe, page);
}

TEST(Cli, ChosenDesignsInFull) {
    const TempDir dir;
    run_example(dir.path());
    const Outcome r = run_in(dir.path(), report + " --designs 2 session.lst");
    EXPECT_EQ(r.status, 0) << r.diagnostics;
    const std::string page = slurp(dir.path() / "session.html");
    EXPECT_EQ(count(page, "<section class=\"design\""), 1U);
    EXPECT_NE(page.find("id=\"design-2\""), std::string::npos);
    const Outcome beyond = run_in(dir.path(), report + " --designs 3 session.lst");
    EXPECT_NE(beyond.status, 0);
    EXPECT_NE(beyond.diagnostics.find("--designs names design 3, but session.lst holds 2"),
              std::string::npos)
        << beyond.diagnostics;
}

// A listing whose write stopped inside a row of a table: the page draws it up to the
// last whole row, exactly as it draws the listing ending at that row's line end, and
// says above all of it that the listing is cut short; the program warns and exits 2.
// Both pages say that the table they end in may lack rows.
TEST(Cli, ListingCutInsideARowIsDrawnUpToItsLastWholeRowWithAWarning) {
    const TempDir dir;
    const std::string whole = slurp(run_example(dir.path()));
    const std::size_t heading = whole.find(label(schema::angle_pattern_heading, 1));
    ASSERT_NE(heading, std::string::npos);
    std::size_t row_end = heading;
    for (int k = 0; k < 4; ++k) row_end = whole.find('\n', row_end) + 1; // three whole rows
    const std::size_t lines = static_cast<std::size_t>(
        std::count(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(row_end), '\n'));
    fs::create_directory(dir.path() / "cut");
    fs::create_directory(dir.path() / "ends");
    spill(dir.path() / "cut" / "run.lst", whole.substr(0, row_end + 7));
    spill(dir.path() / "ends" / "run.lst", whole.substr(0, row_end));

    const Outcome cut = run_in(dir.path() / "cut", report + " run.lst");
    EXPECT_EQ(cut.status, 2) << cut.diagnostics;
    EXPECT_EQ(cut.diagnostics, "ringfocus-report: warning: run.lst: line " +
                                   std::to_string(lines + 1) +
                                   " has no line end: the listing is cut short, and the page "
                                   "draws it up to its last whole line\n");
    const Outcome ends = run_in(dir.path() / "ends", report + " run.lst");
    EXPECT_EQ(ends.status, 0) << ends.diagnostics;

    std::string page = slurp(dir.path() / "cut" / "run.html");
    const std::string note =
        "<p class=\"warning\">This listing is cut short: its last line (line " +
        std::to_string(lines + 1) + ") has no line end";
    const std::size_t at = page.find(note);
    ASSERT_NE(at, std::string::npos);
    page.erase(at, page.find("</p>", at) + 4 - at);
    EXPECT_EQ(page, slurp(dir.path() / "ends" / "run.html"));
    // Both end with a whole row of the table, which no closing record vouches for.
    EXPECT_NE(page.find("<p class=\"note\">The listing ends with a row of a table (line " +
                        std::to_string(lines) + ")"),
              std::string::npos);
}

// A report ended by a signal while it reads its listing removes its hidden temporary
// page: the listing is a pipe that the test holds open, so the report waits with the
// temporary file made until the signal comes.
class CliInterrupted : public ::testing::TestWithParam<int> {};

TEST_P(CliInterrupted, RemovesItsTemporaryPage) {
    const int signal = GetParam();
    const TempDir dir;
    const fs::path pipe = dir.path() / "in.lst";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string folder = dir.path().string();
    const std::string program = report_program.string();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::chdir(folder.c_str()) == 0)
            ::execl(program.c_str(), "ringfocus-report", "-o", "page.html", "in.lst", nullptr);
        ::_exit(127);
    }
    // The report opens its listing only after making the temporary page. Until then
    // the pipe has no reader; a report that ends before reading fails the test.
    int writer = -1;
    while ((writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK)) < 0) {
        ASSERT_EQ(errno, ENXIO);
        int early = 0;
        ASSERT_EQ(::waitpid(child, &early, WNOHANG), 0) << "the report ended before reading";
        ::usleep(1000);
    }
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 2U);
    EXPECT_EQ(names[0].rfind(".page.html.", 0), 0U) << names[0];
    EXPECT_EQ(names[1], "in.lst");

    ASSERT_EQ(::kill(child, signal), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(writer);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    names.clear();
    for (const auto &entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"in.lst"});
}

INSTANTIATE_TEST_SUITE_P(Cli, CliInterrupted, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(::sigabbrev_np(info.param));
                         });

// A page that cannot be written whole leaves the old one as it was and no temporary
// file behind: here the file size limit stops the write part way.
TEST(Cli, PageIsReplacedWholeOrNotAtAll) {
    const TempDir dir;
    run_example(dir.path());
    spill(dir.path() / "session.html", "the old page");
    const Outcome r = run_in(dir.path(), "trap '' XFSZ; ulimit -f 8; " + report + " session.lst");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.diagnostics.find("cannot write session.html"), std::string::npos) << r.diagnostics;
    EXPECT_EQ(slurp(dir.path() / "session.html"), "the old page");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 2U) << "the listing and the old page only";

    const Outcome whole = run_in(dir.path(), report + " session.lst");
    EXPECT_EQ(whole.status, 0) << whole.diagnostics;
    EXPECT_EQ(slurp(dir.path() / "session.html").rfind("<!DOCTYPE html>", 0), 0U);
}

} // namespace
} // namespace ringfocus::report::test
