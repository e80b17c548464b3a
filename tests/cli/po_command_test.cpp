// The po command's listing: the same records whatever the format of standard output, so
// that ringfocus-report draws the planes of a JSON run as of a text run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support.hpp"

namespace ringfocus::cli_test {
namespace {

std::vector<std::string> po_args(const std::string &format) {
    return {"po",          "--focal-length",
            "12",          "--diameter",
            "36",          "--sub-diameter",
            "4",           "--fd",
            "0.4",         "--beamwidth",
            "128",         "--level=-10",
            "--frequency", "12",
            "--unit",      "in",
            "--angle",     "-1:1:0.5",
            "--format",    format,
            "--listing",   "po.lst"};
}

TEST(PoCommand, ListingHoldsThePlanesWhateverTheFormat) {
    const CommandRun text = run_command(po_args("text"));
    ASSERT_EQ(text.status, 0) << text.err;
    const std::string &listing = text.files.files.at("po.lst");
    // Three planes of five angles each.
    std::size_t planes = 0;
    for (std::size_t at = listing.find(" Plane phi ="); at != std::string::npos;
         at = listing.find(" Plane phi =", at + 1))
        ++planes;
    EXPECT_EQ(planes, 3U);
    for (const std::string format : {"json", "csv"}) {
        const CommandRun run = run_command(po_args(format));
        ASSERT_EQ(run.status, 0) << format << ": " << run.err;
        EXPECT_EQ(run.files.files.at("po.lst"), listing) << format;
    }
}

} // namespace
} // namespace ringfocus::cli_test
