// ringfocus-report [-o OUT.html] [--designs LIST] [--] LISTING: the listing file of a run
// as one HTML page.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "listing.hpp"
#include "page.hpp"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view usage =
    "Usage: ringfocus-report [-o OUT.html] [--designs LIST] [--] LISTING\n"
    "\n"
    "Turns the listing file of a ringfocus run into one self-contained HTML page: for\n"
    "every design its inputs and dimensions, a to-scale cross-section with rays, the\n"
    "machining table, the aperture amplitude and losses of every feed, every pattern\n"
    "and every loss sweep as plots.\n"
    "\n"
    "  -o OUT.html     where to write the page (default: the listing's name with .html;\n"
    "                  needed when the listing is not a regular file, e.g. /dev/stdin)\n"
    "  --designs LIST  the designs shown in full, e.g. 1-5,12 (default: all, or the\n"
    "                  first 20 of a listing with more; every design is in the summary)\n"
    "  --              what follows is the listing's name, even if it starts with -\n"
    "  --help          show this text\n"
    "  --version       show the version\n";

int fail(const std::string &message) {
    std::cerr << "ringfocus-report: " << message << '\n';
    return 1;
}

std::string system_reason(int error) {
    return std::strerror(error);
}

// Design numbers from "1-5,12": std::nullopt when the text is not such a list.
std::optional<std::vector<std::size_t>> design_list(std::string_view text) {
    std::vector<std::size_t> out;
    const auto number = [](std::string_view s) -> std::optional<std::size_t> {
        if (s.empty() || s.size() > 9 ||
            s.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        const std::size_t n = std::stoul(std::string(s));
        if (n == 0) return std::nullopt;
        return n;
    };
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        if (comma != std::string_view::npos && text.empty()) return std::nullopt;
        const std::size_t dash = item.find('-');
        const auto first = number(item.substr(0, dash));
        const auto last = dash == std::string_view::npos ? first : number(item.substr(dash + 1));
        if (!first || !last || *last < *first) return std::nullopt;
        for (std::size_t n = *first; n <= *last; ++n) {
            out.push_back(n);
            if (out.size() > ringfocus::report::max_full_designs) return out; // refused later
        }
    }
    if (out.empty()) return std::nullopt;
    return out;
}

// Whether the name is one of the system's device folders (/dev/stdin is a link to
// whatever standard input is, a regular file too).
bool names_a_device(const fs::path &name) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(name, ec).lexically_normal();
    const auto first = std::next(absolute.begin());
    return !ec && first != absolute.end() && (*first == "dev" || *first == "proc");
}

// Writes the whole page to a temporary file beside `target` and renames it into place,
// so `target` is either left as it was or holds the complete page. A target that
// exists and is no regular file (a device, a pipe) is written directly.
std::optional<std::string> write_page(const fs::path &target, std::string_view page) {
    const auto write_all = [&](int fd) -> int {
        std::size_t done = 0;
        while (done < page.size()) {
            const ssize_t n = ::write(fd, page.data() + done, page.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            done += static_cast<std::size_t>(n);
        }
        return 0;
    };
    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        if (fs::is_directory(status)) return target.string() + " is a folder";
        const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return "cannot write " + target.string() + ": " + system_reason(errno);
        const int error = write_all(fd);
        ::close(fd);
        if (error != 0) return "cannot write " + target.string() + ": " + system_reason(error);
        return std::nullopt;
    }

    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string name = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return "cannot write " + target.string() + ": " + system_reason(errno);
    // mkstemp makes the file private; the page gets the permissions of a new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    int error = ::fchmod(fd, 0666 & ~mask) == 0 ? 0 : errno;
    if (error == 0) error = write_all(fd);
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(name.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(name.c_str());
        return "cannot write " + target.string() + ": " + system_reason(error);
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    std::optional<fs::path> listing;
    std::optional<fs::path> output;
    std::optional<std::vector<std::size_t>> chosen;
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (options && (a == "--help" || a == "-h")) {
            std::cout << usage;
            return 0;
        }
        if (options && a == "--version") {
            std::cout << "ringfocus-report " << RINGFOCUS_VERSION << '\n';
            return 0;
        }
        if (options && a == "--") {
            options = false;
        } else if (options && a == "-o") {
            if (i + 1 >= args.size()) return fail("-o needs a file name\n" + std::string(usage));
            output = fs::path(args[++i]);
        } else if (options && a == "--designs") {
            if (i + 1 >= args.size())
                return fail("--designs needs a list such as 1-5,12\n" + std::string(usage));
            chosen = design_list(args[++i]);
            if (!chosen)
                return fail("--designs takes design numbers from 1, such as 1-5,12; not " +
                            std::string(args[i]));
            if (chosen->size() > ringfocus::report::max_full_designs)
                return fail("--designs may choose at most " +
                            std::to_string(ringfocus::report::max_full_designs) + " designs");
        } else if (options && a.size() > 1 && a.front() == '-') {
            return fail("unknown option " + std::string(a) + "\n" + std::string(usage));
        } else if (listing) {
            return fail("only one listing file, please\n" + std::string(usage));
        } else {
            listing = fs::path(a);
        }
    }
    if (!listing) return fail("no listing file given\n" + std::string(usage));

    std::error_code ec;
    const fs::file_status status = fs::status(*listing, ec);
    if (fs::is_directory(status))
        return fail(listing->string() + " is a folder, not a listing file");
    if (!output) {
        if ((fs::exists(status) && !fs::is_regular_file(status)) || names_a_device(*listing))
            return fail(listing->string() +
                        " is not a regular file, so the page cannot be named after it: give "
                        "-o OUT.html");
        output = fs::path(*listing).replace_extension(".html");
    }
    if (fs::exists(*output, ec) && fs::equivalent(*listing, *output, ec))
        return fail("the page would overwrite the listing " + listing->string());

    std::string page;
    try {
        const ringfocus::report::Listing parsed = ringfocus::report::read_listing(*listing);
        if (chosen) {
            for (const std::size_t n : *chosen) {
                if (n > parsed.designs.size())
                    return fail("--designs names design " + std::to_string(n) + ", but " +
                                listing->string() + " holds " +
                                std::to_string(parsed.designs.size()));
            }
        }
        page = ringfocus::report::render_page(
            parsed, {listing->filename().string(), RINGFOCUS_VERSION, chosen});
    } catch (const ringfocus::report::ParseError &e) {
        return fail(listing->string() + ": " + e.what());
    } catch (const std::exception &e) {
        return fail(e.what());
    }

    if (const auto problem = write_page(*output, page)) return fail(*problem);
    return 0;
}
