// The command line of ringfocus-report, on a listing the program writes for the example
// session.
#include <gtest/gtest.h>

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
    EXPECT_NE(help.console.find("Usage: ringfocus-report LISTING [-o OUT.html]"),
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

void PrintTo(const Refusal &c, std::ostream *os) {
    *os << c.name;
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
    ::testing::Values(Refusal{"CutListing", "bad.lst",
                              "\r\n Displaced axis double offset Cassegrain\r\n\r\n \r\n"
                              " Main reflector focal length  10.0000\r\n",
                              "bad.lst: line 6: the listing ends here"},
                      Refusal{"NotAListing", "bad.lst", "hello\r\n", "bad.lst: line 1: expected"},
                      Refusal{"NoFile", "missing.lst", "", "cannot open missing.lst"},
                      Refusal{"Folder", ".", "", "is a folder"},
                      Refusal{"NoListing", "", "", "no listing file given"},
                      Refusal{"TwoListings", "bad.lst other.lst", "", "only one listing file"},
                      Refusal{"UnknownOption", "--colour bad.lst", "", "unknown option --colour"},
                      Refusal{"OverwritesTheListing", "bad.lst -o ./bad.lst", "",
                              "would overwrite"}),
    [](const ::testing::TestParamInfo<Refusal> &info) { return info.param.name; });

} // namespace
} // namespace ringfocus::report::test
