// STEP files through OpenCASCADE, loaded only when a STEP file is written.
//
// OpenCASCADE is some twenty shared libraries (with TBB): loading them costs a program far
// more than everything else it does to start. So the solid model and the STEP translation
// live in a module of their own (ringfocus_step.so, built from cad/occt), which this loads
// with dlopen at the first STEP file; a program that writes none, or only STL and DXF files,
// never loads OpenCASCADE.
//
// The module is looked for beside the program (or the library) that calls it, then in the
// library folder of the prefix it is installed in (../lib/ringfocus/ from its bin/), then
// where the build installs it, then where the build made it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "ringfocus/cad/meridian.hpp"
#include "ringfocus/common/units.hpp"

namespace ringfocus::cad {

// What the module writes: the reflector of `curve` and `section` (see occt/step.hpp) as the
// STEP file `file`, lengths in `unit`, its product named `product`.
struct StepRequest {
    const GeneratingCurve *curve = nullptr;
    const ShellSection *section = nullptr;
    LengthUnit unit = LengthUnit::Inch;
    const char *product = "";
    const char *file = "";
};

// The module's one entry point: 0 when written, else nonzero with the reason in `message`
// (cut to `message_size` bytes, ended by a NUL). Never throws. The name carries the
// layout of StepRequest: a module of another build is not taken.
using StepEntry = int (*)(const StepRequest *request, char *message, std::size_t message_size);
inline constexpr const char *step_entry_name = "ringfocus_write_step_1";

// Loads the module if need be and writes the file; throws std::runtime_error when the
// module cannot be loaded or the file cannot be written.
void write_step_file(const GeneratingCurve &curve, const ShellSection &section, LengthUnit unit,
                     const std::string &product, const std::filesystem::path &file);

} // namespace ringfocus::cad
