// ringfocus-report [-o OUT.html] [--designs LIST] [--] LISTING: the listing file of a run
// as one HTML page.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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
    "  --version       show the version\n"
    "\n"
    "Exit status: 0 when the page is written; 1 when nothing is written; 2 when the page\n"
    "is written from a listing cut short (its last line has no line end).\n";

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

// The hidden temporary page while it exists, for the signal handler below.
// Deliberate deviation from keeping no globals: a signal handler reaches nothing else, so
// the name lives in this one buffer, written before the handlers are installed and marked
// unused before the file is renamed into place.
std::array<char, 4096> pending_name{};
volatile std::sig_atomic_t pending = 0;

// SIGINT, SIGTERM or SIGHUP while the temporary page exists: remove it, then end as the
// signal ends a program (the handler is reset on entry, so the signal raised again kills).
extern "C" void remove_pending_page(int signal) {
    if (pending != 0) ::unlink(pending_name.data());
    ::raise(signal);
}

constexpr std::array<int, 3> ending_signals{SIGINT, SIGTERM, SIGHUP};

// The page's file. A target that is a regular file or does not exist yet gets the page
// through a hidden temporary file beside it, created before the listing is read (so a
// page that cannot be written is known at once) and renamed into place when complete:
// the target is either left as it was or holds the complete page, and the temporary
// file is removed however the run ends. A target that exists and is no regular file (a
// device, a pipe) is written directly.
class PageFile {
  public:
    explicit PageFile(fs::path target) : target_(std::move(target)) {}
    PageFile(const PageFile &) = delete;
    PageFile &operator=(const PageFile &) = delete;
    ~PageFile() { discard(); }

    // Makes the temporary file; the reason when it cannot.
    std::optional<std::string> open() {
        std::error_code ec;
        const fs::file_status status = fs::status(target_, ec);
        if (fs::is_directory(status)) return target_.string() + " is a folder";
        if (fs::exists(status) && !fs::is_regular_file(status)) return std::nullopt;
        const fs::path folder = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
        std::string name = (folder / ("." + target_.filename().string() + ".XXXXXX")).string();
        if (name.size() >= pending_name.size())
            return "cannot write " + target_.string() + ": " + system_reason(ENAMETOOLONG);
        std::copy(name.begin(), name.end(), pending_name.begin());
        pending_name[name.size()] = '\0';
        // The handlers are in place before the file exists, and the name is complete
        // before they may look at it.
        struct sigaction action {};
        action.sa_handler = remove_pending_page;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        for (const int signal : ending_signals) sigaddset(&action.sa_mask, signal);
        for (const int signal : ending_signals) {
            struct sigaction before {};
            // A signal ignored from the start (a background job's SIGINT) stays ignored.
            if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
                continue;
            ::sigaction(signal, &action, nullptr);
        }
        fd_ = ::mkstemp(pending_name.data());
        if (fd_ < 0) return "cannot write " + target_.string() + ": " + system_reason(errno);
        pending = 1;
        temporary_ = pending_name.data();
        // mkstemp makes the file private; the page gets the permissions of a new file.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(fd_, 0666 & ~mask) != 0) {
            const int error = errno;
            discard();
            return "cannot write " + target_.string() + ": " + system_reason(error);
        }
        return std::nullopt;
    }

    // Writes the whole page and puts it in place; the reason when it cannot (the
    // temporary file is then removed).
    std::optional<std::string> commit(std::string_view page) {
        int error = 0;
        if (fd_ < 0) { // a device or a pipe
            const int fd = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0) return "cannot write " + target_.string() + ": " + system_reason(errno);
            error = write_all(fd, page);
            ::close(fd);
        } else {
            error = write_all(fd_, page);
            const int fd = std::exchange(fd_, -1);
            if (::close(fd) != 0 && error == 0) error = errno;
            if (error == 0 && std::rename(temporary_.c_str(), target_.c_str()) != 0) error = errno;
            if (error == 0) {
                pending = 0;
                temporary_.clear();
            }
        }
        if (error != 0) {
            discard();
            return "cannot write " + target_.string() + ": " + system_reason(error);
        }
        return std::nullopt;
    }

  private:
    static int write_all(int fd, std::string_view page) {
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
    }

    void discard() {
        if (fd_ >= 0) ::close(std::exchange(fd_, -1));
        if (!temporary_.empty()) {
            ::unlink(temporary_.c_str());
            pending = 0;
            temporary_.clear();
        }
    }

    fs::path target_;
    int fd_ = -1;
    std::string temporary_; // the hidden temporary file while it exists
};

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

    PageFile page_file(*output);
    if (const auto problem = page_file.open()) return fail(*problem);
    std::string page;
    std::optional<std::size_t> cut_short_at;
    try {
        // Only the designs the page draws in full keep the rows of their tables.
        ringfocus::report::ReadOptions read;
        read.keeps_rows_of = [&chosen](std::size_t n) {
            return chosen ? std::find(chosen->begin(), chosen->end(), n) != chosen->end()
                          : n <= ringfocus::report::default_full_designs;
        };
        const ringfocus::report::Listing parsed = ringfocus::report::read_listing(*listing, read);
        if (chosen) {
            for (const std::size_t n : *chosen) {
                if (n > parsed.designs.size())
                    return fail("--designs names design " + std::to_string(n) + ", but " +
                                listing->string() + " holds " +
                                std::to_string(parsed.designs.size()));
            }
        }
        cut_short_at = parsed.cut_short_at;
        page = ringfocus::report::render_page(
            parsed, {listing->filename().string(), RINGFOCUS_VERSION, chosen});
    } catch (const ringfocus::report::ParseError &e) {
        return fail(listing->string() + ": " + e.what());
    } catch (const std::exception &e) {
        return fail(e.what());
    }

    if (const auto problem = page_file.commit(page)) return fail(*problem);
    if (cut_short_at) {
        std::cerr << "ringfocus-report: warning: " << listing->string() << ": line "
                  << *cut_short_at
                  << " has no line end: the listing is cut short, and the page draws it up "
                     "to its last whole line\n";
        return 2;
    }
    return 0;
}
