// Whole runs of the program on arbitrary answer bytes.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "dialogue/session.hpp"
#include "fuzz_support.hpp"

// Every input byte becomes answer text, so the bytes alone steer the whole dialogue.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::istringstream answers(std::string(reinterpret_cast<const char *>(data), size));
    ringfocus::fuzz::DiscardStream console;
    ringfocus::fuzz::DiscardStream diagnostics;
    // Opened files drop their bytes, except the name "unopenable", which fails to open, so memory
    // stays bounded and open failures get exercised.
    ringfocus::fuzz::DiscardFileSystem files;
    ringfocus::run(answers, console, diagnostics, files, true);
    return 0;
}
