// ringfocus-report LISTING [-o OUT.html]: the listing file of a run as one HTML page.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "listing.hpp"
#include "page.hpp"

namespace {

constexpr std::string_view usage =
    "Usage: ringfocus-report LISTING [-o OUT.html]\n"
    "\n"
    "Turns the listing file of a ringfocus run into one self-contained HTML page: for\n"
    "every design its inputs and dimensions, a to-scale cross-section with rays, the\n"
    "machining table, the aperture amplitude and losses of every feed, every pattern\n"
    "and every loss sweep as plots.\n"
    "\n"
    "  -o OUT.html   where to write the page (default: the listing's name with .html)\n"
    "  --help        show this text\n"
    "  --version     show the version\n";

int fail(const std::string &message) {
    std::cerr << "ringfocus-report: " << message << '\n';
    return 1;
}

} // namespace

int main(int argc, char **argv) {
    namespace fs = std::filesystem;
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    std::optional<fs::path> listing;
    std::optional<fs::path> output;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (a == "--help" || a == "-h") {
            std::cout << usage;
            return 0;
        }
        if (a == "--version") {
            std::cout << "ringfocus-report " << RINGFOCUS_VERSION << '\n';
            return 0;
        }
        if (a == "-o") {
            if (i + 1 >= args.size()) return fail("-o needs a file name\n" + std::string(usage));
            output = fs::path(args[++i]);
        } else if (a.size() > 1 && a.front() == '-') {
            return fail("unknown option " + std::string(a) + "\n" + std::string(usage));
        } else if (listing) {
            return fail("only one listing file, please\n" + std::string(usage));
        } else {
            listing = fs::path(a);
        }
    }
    if (!listing) return fail("no listing file given\n" + std::string(usage));
    if (!output) output = fs::path(*listing).replace_extension(".html");

    std::error_code ec;
    if (fs::exists(*output, ec) && fs::equivalent(*listing, *output, ec))
        return fail("the page would overwrite the listing " + listing->string());

    std::string page;
    try {
        const ringfocus::report::Listing parsed = ringfocus::report::read_listing(*listing);
        page = ringfocus::report::render_page(parsed,
                                              {listing->filename().string(), RINGFOCUS_VERSION});
    } catch (const ringfocus::report::ParseError &e) {
        return fail(listing->string() + ": " + e.what());
    } catch (const std::exception &e) {
        return fail(e.what());
    }

    std::ofstream out(*output, std::ios::binary | std::ios::trunc);
    out << page;
    out.close();
    if (!out) return fail("cannot write " + output->string());
    return 0;
}
