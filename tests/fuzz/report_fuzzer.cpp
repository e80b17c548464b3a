// The report tool on arbitrary listing bytes: a listing it cannot read is refused with
// a parse error; one it reads becomes a page, whatever numbers it holds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "listing.hpp"
#include "page.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    try {
        const ringfocus::report::Listing listing = ringfocus::report::parse_listing(text);
        const std::string page = ringfocus::report::render_page(listing, {"fuzz.lst", "0"});
        if (page.empty()) __builtin_trap();
    } catch (const ringfocus::report::ParseError &) {
        // The expected way to refuse a listing.
    }
    return 0;
}
