// The CAD files of a design: for each reflector a STEP solid (or surface), an STL mesh and a
// DXF profile, named PREFIX-sub.step, PREFIX-main.step, PREFIX-sub.stl, ... (see
// cad/meridian.hpp for the frame and the shapes).
//
// Nothing half-written: every check that can refuse runs first; each file is written under a
// temporary name beside its target (target + ".partial") and all are renamed once every one
// is complete. On a refusal or a failure no target is touched and no temporary file is left.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "ringfocus/cad/options.hpp"
#include "ringfocus/geometry/design.hpp"

namespace ringfocus::cad {

struct CadFile {
    std::filesystem::path path;
    Part part = Part::Subreflector;
    CadFormat format = CadFormat::Step;
    std::int64_t triangles = 0; // STL only
};

struct CadReport {
    double tolerance = 0;
    double thickness = 0;       // 0: surfaces only
    std::vector<CadFile> files; // in the order written: sub then main, formats as asked
};

// Throws CadRefusal for a request that cannot be honoured (check_options, the shells, an
// unwritable prefix), std::runtime_error for a failure while writing.
CadReport write_cad(const Design &design, const CadOptions &options);

} // namespace ringfocus::cad
