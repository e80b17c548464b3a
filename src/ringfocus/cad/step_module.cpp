/*
 * Finds and loads the STEP module on each call, passes it one request and turns a nonzero answer
 * into an exception carrying the module's message.
 */
#include "ringfocus/cad/step_module.hpp"

#include <dlfcn.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace ringfocus::cad {
namespace {

constexpr const char *module_name = "ringfocus_step.so";
constexpr std::size_t message_bytes = 1024;

std::vector<std::filesystem::path> module_places() {
    std::vector<std::filesystem::path> places;
    Dl_info info{};
    // dladdr names the file that holds this code, whether program or shared library. Its real
    // folder, with symbolic links resolved, is searched first; if that folder cannot be resolved,
    // those two places are skipped.
    if (::dladdr(reinterpret_cast<const void *>(&write_step_file), &info) != 0 &&
        info.dli_fname != nullptr) {
        std::error_code error;
        const std::filesystem::path caller =
            std::filesystem::canonical(info.dli_fname, error).parent_path();
        if (!error) {
            places.push_back(caller / module_name);
            places.push_back(caller / RINGFOCUS_STEP_MODULE_FROM_BIN);
        }
    }
    places.emplace_back(RINGFOCUS_STEP_MODULE_INSTALLED);
    places.emplace_back(RINGFOCUS_STEP_MODULE_BUILT);
    return places;
}

StepEntry step_entry() {
    std::string tried;
    for (const std::filesystem::path &place : module_places()) {
        std::error_code error;
        // A missing place is skipped silently, so when no place holds the module the error says it
        // is not installed.
        if (!std::filesystem::is_regular_file(place, error)) continue;
        // Never closed: OpenCASCADE keeps process-long state.
        void *module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            const char *why = ::dlerror();
            tried += std::string(tried.empty() ? "" : "; ") + (why != nullptr ? why : "?");
            continue;
        }
        // A module without the entry name that matches this build's StepRequest layout is passed
        // over and reported, and the search goes on.
        if (void *entry = ::dlsym(module, step_entry_name); entry != nullptr)
            return reinterpret_cast<StepEntry>(entry);
        tried += (tried.empty() ? "" : "; ") + place.string() + " is of another build";
    }
    throw std::runtime_error("cannot load the STEP module " + std::string(module_name) +
                             (tried.empty() ? ": not installed" : ": " + tried));
}

} // namespace

void write_step_file(const GeneratingCurve &curve, const ShellSection &section, LengthUnit unit,
                     const std::string &product, const std::filesystem::path &file) {
    const StepEntry entry = step_entry();
    const std::string name = file.string();
    const StepRequest request{&curve, &section, unit, product.c_str(), name.c_str()};
    // Zeroed, so the buffer holds an empty string if the module writes no message.
    std::array<char, message_bytes> message{};
    if (entry(&request, message.data(), message.size()) != 0)
        throw std::runtime_error(message.data());
}

} // namespace ringfocus::cad
