// The entry point of the STEP module (see cad/step_module.hpp): OpenCASCADE's failures and
// every exception end here as a message.
#include <cstring>
#include <exception>
#include <string>

#include <Standard_Failure.hxx>
#include <TopoDS_Shape.hxx>

#include "ringfocus/cad/occt/step.hpp"
#include "ringfocus/cad/step_module.hpp"

namespace {

// Copies at most size - 1 bytes of the reason and terminates the text; a zero-size buffer gets
// nothing. Always returns 1, the failure code.
int fail(char *message, std::size_t size, const std::string &why) {
    if (size == 0) return 1;
    const std::size_t n = std::min(size - 1, why.size());
    std::memcpy(message, why.data(), n);
    message[n] = '\0';
    return 1;
}

} // namespace

// Unmangled and exported so the module can be looked up by name. Returns 0 once the file is
// written; otherwise it fills message and returns 1. Standard_Failure gets its own handler after
// std::exception, and the last handler turns anything else into a message.
extern "C" __attribute__((visibility("default"))) int
ringfocus_write_step_1(const ringfocus::cad::StepRequest *request, char *message,
                       std::size_t message_size) noexcept {
    try {
        using namespace ringfocus::cad;
        write_step(request->file, reflector_shape(*request->curve, *request->section),
                   request->unit, request->product);
        return 0;
    } catch (const std::exception &error) {
        return fail(message, message_size, error.what());
    } catch (const Standard_Failure &failure) {
        return fail(message, message_size,
                    std::string("OpenCASCADE: ") + failure.GetMessageString());
    } catch (...) {
        return fail(message, message_size, "OpenCASCADE failed");
    }
}
