// The page of the example session in a real browser: headless Chromium renders it
// without complaint, every plot is in the rendered document, and it takes a screenshot.
// Skipped where Chromium is not installed.
#include <gtest/gtest.h>

#include <string>

#include "support/report.hpp"

namespace ringfocus::report::test {
namespace {

const fs::path chromium = "/usr/bin/chromium";

// A browser that hangs must not hold the suite up: two minutes are plenty.
std::string chromium_command(const fs::path &profile) {
    const std::string limit = fs::exists("/usr/bin/timeout") ? "/usr/bin/timeout 120 " : "";
    return limit + quote(chromium.string()) +
           " --headless --no-sandbox --disable-gpu --disable-quic --no-first-run"
           " --disable-background-networking --disable-component-update --disable-sync"
           " --hide-scrollbars --enable-logging=stderr --v=0 --user-data-dir=" +
           quote(profile.string());
}

// What the browser's console or renderer says about a broken page or SVG.
bool complains(const std::string &log) {
    for (const char *sign : {"Uncaught", "Error: <", "attribute d:", "Expected number",
                             "Unsafe attempt", "Not allowed to load", "net::ERR_", ":CONSOLE"}) {
        if (log.find(sign) != std::string::npos) return true;
    }
    return false;
}

TEST(Browser, RendersEveryPlot) {
    if (!fs::exists(chromium)) GTEST_SKIP() << "no " << chromium;
    const TempDir dir;
    const fs::path listing = run_example(dir.path());
    const Outcome made = run_in(dir.path(), quote(report_program.string()) + " session.lst");
    ASSERT_EQ(made.status, 0) << made.diagnostics;
    const std::string url = "file://" + (dir.path() / "session.html").string();
    const std::size_t plots = expected_plots(read_listing(listing));
    ASSERT_GE(plots, 9U);

    const Outcome dom = run_in(dir.path(), chromium_command(dir.path() / "profile-dom") +
                                               " --dump-dom " + quote(url));
    ASSERT_EQ(dom.status, 0) << dom.diagnostics;
    EXPECT_FALSE(complains(dom.diagnostics)) << dom.diagnostics;
    EXPECT_EQ(count(dom.console, "<svg class=\"plot\""), plots);
    EXPECT_EQ(count(dom.console, "<svg class=\"drawing\""), 4U);
    EXPECT_EQ(count(dom.console, "<polyline"),
              count(slurp(dir.path() / "session.html"), "<polyline"));
    EXPECT_NE(dom.console.find("Ring-focus antenna report"), std::string::npos);

    const fs::path png = dir.path() / "page.png";
    const Outcome shot =
        run_in(dir.path(), chromium_command(dir.path() / "profile-shot") +
                               " --window-size=1400,2400 --screenshot=" + quote(png.string()) +
                               " " + quote(url));
    ASSERT_EQ(shot.status, 0) << shot.diagnostics;
    EXPECT_FALSE(complains(shot.diagnostics)) << shot.diagnostics;
    ASSERT_TRUE(fs::exists(png));
    const std::string bytes = slurp(png);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // A blank page compresses to a few kilobytes; this one holds drawings and plots.
    EXPECT_GT(bytes.size(), 100000U);
}

} // namespace
} // namespace ringfocus::report::test
