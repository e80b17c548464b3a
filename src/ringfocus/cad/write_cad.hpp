// The CAD files of a design: for each reflector a STEP solid (or surface), an STL mesh and a
// DXF profile, named PREFIX-sub.step, PREFIX-main.step, PREFIX-sub.stl, ... (see
// cad/meridian.hpp for the frame and the shapes).
//
// All or none: every check that can refuse runs first, on the design, the options and the
// work the tolerance implies (cad/model.hpp), before anything is sampled or any file is
// made; then the files are written as cad/output_files.hpp says (locked, under temporary
// names of their own, renamed once all are complete). On a refusal or a failure no target is
// changed and no temporary file is left. A STEP file is written by the module that carries
// OpenCASCADE (cad/step_module.hpp), loaded only then.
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
    std::uintmax_t bytes = 0;   // the file's size
};

struct CadReport {
    double tolerance = 0;
    double thickness = 0;       // 0: surfaces only
    std::vector<CadFile> files; // in the order written: sub then main, formats as asked
};

// Throws CadRefusal for a request that cannot be honoured (check_options, the design, a
// shell too thin or too thick, a file too large for the tolerance, an unwritable prefix)
// before any work, and std::runtime_error for a failure while writing (a full disk, a file
// size limit, a target locked by another run).
CadReport write_cad(const Design &design, const CadOptions &options);

} // namespace ringfocus::cad
