/*
 * Writes every requested file for both reflectors so that the targets appear only after all of
 * them are written. write_cad resolves the tolerance, samples both models and lists one CadFile
 * per part and format, refusing an STL mesh over its bound. It checks the targets' folders and
 * creates every .partial file before writing any content. Each format is written into its partial
 * file, and only when all succeed does PartialFiles::commit rename them onto the targets. An
 * exception before that point lets PartialFiles' destructor delete them.
 */
#include "ringfocus/cad/occt/write_cad.hpp"

#include <array>
#include <fstream>
#include <string>
#include <system_error>

#include <TopoDS_Shape.hxx>

#include "ringfocus/cad/dxf.hpp"
#include "ringfocus/cad/mesh.hpp"
#include "ringfocus/cad/model.hpp"
#include "ringfocus/cad/occt/step.hpp"

namespace ringfocus::cad {
namespace {

constexpr std::string_view partial_suffix = ".partial";

// Temporary files not yet renamed; removed unless released.
class PartialFiles {
  public:
    PartialFiles() = default;
    // Not copyable: a copy's destructor would delete the same files again.
    PartialFiles(const PartialFiles &) = delete;
    PartialFiles &operator=(const PartialFiles &) = delete;
    // Removal errors are ignored, so a file already renamed or never created is simply skipped.
    ~PartialFiles() {
        for (const auto &file : files_) {
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
        }
    }
    // Appends .partial to the target (a.stl becomes a.stl.partial) and records the path for
    // removal.
    std::filesystem::path add(const std::filesystem::path &target) {
        std::filesystem::path partial = target;
        partial += partial_suffix;
        files_.push_back(partial);
        return partial;
    }
    // Renames every temporary file to its target.
    void commit(const std::vector<CadFile> &targets) {
        // files_[i] pairs with targets[i] because add was called once per target, in the same
        // order.
        for (std::size_t i = 0; i < targets.size(); ++i) {
            std::error_code error;
            std::filesystem::rename(files_[i], targets[i].path, error);
            if (error) {
                // Throwing leaves files_ intact, so the destructor removes the partial files not
                // yet renamed.
                throw std::runtime_error("cannot rename " + files_[i].string() + " to " +
                                         targets[i].path.string() + ": " + error.message());
            }
        }
        // Cleared so that the destructor leaves the renamed files alone.
        files_.clear();
    }

  private:
    std::vector<std::filesystem::path> files_;
};

std::string part_title(Part part) {
    return part == Part::Subreflector ? "subreflector" : "main reflector";
}

// A target that exists as a folder, or a folder for the files that is missing or not one.
void check_writable(const std::vector<CadFile> &targets) {
    for (const CadFile &target : targets) {
        std::error_code error;
        // With an error code, is_directory reports false instead of throwing when the status
        // cannot be read.
        if (std::filesystem::is_directory(target.path, error)) {
            throw CadRefusal(CadSubject::Prefix,
                             "cannot write " + target.path.string() + ": it is a folder");
        }
        const std::filesystem::path folder = target.path.parent_path();
        // An empty parent means a bare name in the current folder, which is not checked.
        if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
            throw CadRefusal(CadSubject::Prefix, "cannot write " + target.path.string() +
                                                     ": no folder " + folder.string());
        }
    }
}

std::ofstream open_partial(const std::filesystem::path &partial, const CadFile &target) {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    // Refused under the target's name rather than the partial file's.
    if (!out) throw CadRefusal(CadSubject::Prefix, "cannot write " + target.path.string());
    return out;
}

void close_checked(std::ofstream &out, const CadFile &target) {
    // close flushes the stream. A failed flush, like an earlier failed write, leaves the stream
    // failed, so one test covers both.
    out.close();
    if (!out) throw std::runtime_error("writing " + target.path.string() + " failed");
}

} // namespace

CadReport write_cad(const Design &design, const CadOptions &options) {
    check_options(options);
    CadReport report;
    report.tolerance = resolved_tolerance(design, options);
    // No thickness in the options means the bare surface.
    report.thickness = options.thickness.value_or(0.0);

    constexpr std::array<Part, 2> parts{Part::Subreflector, Part::MainReflector};
    // Index 0 is the subreflector and 1 the main reflector; the model lookup below relies on this
    // order.
    std::array<ReflectorModel, 2> models{
        reflector_model(design, parts[0], report.thickness, report.tolerance),
        reflector_model(design, parts[1], report.thickness, report.tolerance)};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        for (const CadFormat format : options.formats) {
            // The triangle count stays 0 except for STL files.
            CadFile file{cad_file_name(options.prefix, parts[i], format), parts[i], format, 0};
            if (format == CadFormat::Stl) {
                check_mesh_size(models[i], report.tolerance);
                file.triangles = models[i].triangles;
            }
            report.files.push_back(file);
        }
    }
    // Refuses a target that is a folder, or a missing folder, before any file is created.
    check_writable(report.files);

    // Open every temporary file first: an unwritable place refuses before any work.
    PartialFiles partials;
    std::vector<std::filesystem::path> partial_paths;
    for (const CadFile &file : report.files) {
        partial_paths.push_back(partials.add(file.path));
        // The probe creates or truncates the partial file and closes it at the end of the
        // iteration; STEP is later written to the same path by the translator.
        std::ofstream probe = open_partial(partial_paths.back(), file);
    }

    const std::string unit_text(unit_words(options.unit));
    for (std::size_t f = 0; f < report.files.size(); ++f) {
        const CadFile &file = report.files[f];
        const ReflectorModel &model = models[file.part == Part::Subreflector ? 0 : 1];
        // The title goes into the STL header, cut to 80 bytes, and into the DXF.
        const std::string title = "ringfocus " + part_title(file.part) + ", " + unit_text;
        switch (file.format) {
        case CadFormat::Step:
            // The shape is rebuilt from the model for each STEP file.
            write_step(partial_paths[f], reflector_shape(model.curve, model.section), options.unit,
                       "ringfocus " + part_title(file.part));
            break;
        case CadFormat::Stl: {
            std::ofstream out = open_partial(partial_paths[f], file);
            write_stl(out, revolve(model.section, model.segments), title);
            close_checked(out, file);
            break;
        }
        case CadFormat::Dxf: {
            std::ofstream out = open_partial(partial_paths[f], file);
            write_dxf(out, model.section, options.unit,
                      title + ": meridian profile, X radius from the axis, Y height");
            close_checked(out, file);
            break;
        }
        }
    }
    // Reached only when every file has been written.
    partials.commit(report.files);
    return report;
}

} // namespace ringfocus::cad
