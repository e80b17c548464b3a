// The answer reader on arbitrary bytes: free-form reads of one to three values of
// either kind, file names and yes/no answers, in an order the bytes choose.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "dialogue/reader.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the sequence of reads; the rest is the answer text.
    const std::uint8_t plan = data[0];
    std::istringstream in(std::string(reinterpret_cast<const char *>(data + 1), size - 1));
    ringfocus::fuzz::DiscardStream out;
    ringfocus::Console console(out);
    ringfocus::Reader reader(in, console, (plan & 1) != 0);
    float a = 0, b = 0, c = 0;
    std::int32_t n = 0;
    try {
        for (unsigned step = 0;; ++step) {
            switch (((plan >> 1) + step * 7) % 6) {
            case 0:
                reader.read({a});
                break;
            case 1:
                reader.read({a, b, c});
                break;
            case 2:
                reader.read({a, b, n});
                break;
            case 3:
                reader.read({n});
                break;
            case 4:
                if (reader.file_name().size() > ringfocus::max_line_length) __builtin_trap();
                break;
            default: {
                const std::int32_t yes = reader.yes_no();
                if (yes < -1 || yes > 1) __builtin_trap();
            }
            }
        }
    } catch (const ringfocus::RunAbort &) {
        // A malformed answer or the end of input ends the run: the expected way out.
    }
    return 0;
}
