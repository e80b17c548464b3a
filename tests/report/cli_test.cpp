// The command line of ringfocus-report, on a listing the program writes for the example
// session.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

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
    EXPECT_NE(help.console.find("Usage: ringfocus-report [-o OUT.html] [--designs LIST] [--] LISTING"),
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
