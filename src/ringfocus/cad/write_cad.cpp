/*
 * Writes every CAD file of a design in stages that refuse before anything is written. First the
 * options and tolerance are resolved, both generating curves are built, the thickness and size
 * estimates are checked, and only then are models and sections sampled and their exact counts
 * checked. OutputFiles then locks the targets and gives each one a temporary file. Each file is
 * written to its descriptor in report order: STEP through the loaded module, STL and DXF through a
 * buffered stream. Commit renames them all at the end.
 */
#include "ringfocus/cad/write_cad.hpp"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "ringfocus/cad/dxf.hpp"
#include "ringfocus/cad/mesh.hpp"
#include "ringfocus/cad/model.hpp"
#include "ringfocus/cad/output_files.hpp"
#include "ringfocus/cad/step_module.hpp"

namespace ringfocus::cad {
namespace {

constexpr std::size_t write_buffer_bytes = 64 * 1024;

// A stream buffer writing to a descriptor, which remembers why a write failed.
class DescriptorBuffer : public std::streambuf {
  public:
    // The put area is the whole 64 KiB buffer; overflow and sync hand it to the descriptor.
    explicit DescriptorBuffer(int fd) : fd_(fd), buffer_(write_buffer_bytes) {
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }
    // The reason of the first failed write, or empty.
    [[nodiscard]] const std::string &failure() const { return failure_; }

  protected:
    // Called when the put area is full: the buffer is written out first, then the pending
    // character goes into the emptied buffer; an EOF argument only flushes.
    int_type overflow(int_type c) override {
        if (!hand_on()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return hand_on() ? 0 : -1; }

  private:
    // Writes the buffer in as many calls as write needs and retries after EINTR. A write of zero
    // bytes counts as a failure, and only the first failure's reason is kept.
    bool hand_on() {
        const char *at = pbase();
        while (at < pptr()) {
            const ssize_t n = ::write(fd_, at, static_cast<std::size_t>(pptr() - at));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (failure_.empty()) failure_ = n < 0 ? std::strerror(errno) : "nothing written";
                return false;
            }
            at += n;
        }
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return true;
    }
    int fd_;
    std::vector<char> buffer_;
    std::string failure_;
};

std::string part_title(Part part) {
    return part == Part::Subreflector ? "subreflector" : "main reflector";
}

bool asked(const CadOptions &options, CadFormat format) {
    for (const CadFormat f : options.formats) {
        if (f == format) return true;
    }
    return false;
}

// What one reflector's files need, sampled once every check has passed.
struct ReflectorWork {
    GeneratingCurve curve;
    std::optional<ReflectorModel> mesh_model; // STL and DXF
    std::optional<ShellSection> step_section; // STEP
};

} // namespace

CadReport write_cad(const Design &design, const CadOptions &options) {
    check_options(options);
    CadReport report;
    report.tolerance = resolved_tolerance(design, options);
    report.thickness = options.thickness.value_or(0.0);
    const double tolerance = report.tolerance;
    const double thickness = report.thickness;

    // The design: both curves, before any sampling.
    std::array<ReflectorWork, 2> work{
        ReflectorWork{GeneratingCurve::subreflector(design), {}, {}},
        ReflectorWork{GeneratingCurve::main_reflector(design), {}, {}}};
    // Only a solid has a shell that can be too thin; thickness 0 asks for surfaces and skips this
    // check.
    if (thickness > 0 && thickness < thinnest_shell(design, tolerance)) {
        throw CadRefusal(CadSubject::Thickness,
                         "thickness " + length_text(thickness) +
                             " is too thin for a solid: it must be at least the tolerance and " +
                             length_text(thinnest_shell_parts) + " of the main diameter (" +
                             length_text(thinnest_shell(design, tolerance)) + ")");
    }
    // The work the tolerance implies, before any sampling.
    const bool mesh = asked(options, CadFormat::Stl);
    const bool profile = asked(options, CadFormat::Dxf);
    const bool step = asked(options, CadFormat::Step);
    // The STEP section may be sampled at its own tolerance, so its point count is bounded
    // separately when a solid is asked for.
    const double step_tolerance = step_back_tolerance(design, tolerance);
    for (const ReflectorWork &w : work) {
        if (mesh)
            check_mesh_size(estimated_triangles(w.curve, thickness, tolerance), tolerance,
                            options.large_mesh);
        if (profile)
            check_profile_size(estimated_points(w.curve, thickness, meridian_share * tolerance),
                               tolerance);
        if (step && thickness > 0)
            check_profile_size(
                estimated_points(w.curve, thickness, meridian_share * step_tolerance), tolerance);
    }
    // The sampling, and its exact counts.
    for (ReflectorWork &w : work) {
        // One model serves both STL and DXF; its exact triangle count is checked again, since the
        // estimate made before sampling can differ.
        if (mesh || profile) {
            w.mesh_model = reflector_model(w.curve, thickness, tolerance);
            if (mesh)
                check_mesh_size(static_cast<double>(w.mesh_model->triangles), tolerance,
                                options.large_mesh);
        }
        if (step) {
            // Surfaces only: a section carrying just the part and a zero thickness.
            if (thickness == 0) {
                w.step_section = ShellSection{w.curve.part(), 0.0, {}, {}, {}, {}};
            } else if (w.mesh_model && step_tolerance == tolerance) {
                w.step_section = w.mesh_model->section;
            } else {
                w.step_section = shell_section(w.curve, thickness, meridian_share * step_tolerance);
            }
        }
    }

    // Sub then main, each in the order the formats were asked for; index f of report.files is
    // index f of targets and so of the OutputFiles entries.
    std::vector<std::filesystem::path> targets;
    for (const ReflectorWork &w : work) {
        for (const CadFormat format : options.formats) {
            CadFile file{cad_file_name(options.prefix, w.curve.part(), format), w.curve.part(),
                         format, 0, 0};
            // A mesh model exists here, since STL being asked for set mesh.
            if (format == CadFormat::Stl) file.triangles = w.mesh_model->triangles;
            report.files.push_back(file);
            targets.push_back(file.path);
        }
    }
    // Locks every target and opens its temporary file; from here on, any throw lets the destructor
    // remove what the run made.
    OutputFiles files(targets);

    const std::string unit_text(unit_words(options.unit));
    for (std::size_t f = 0; f < report.files.size(); ++f) {
        CadFile &file = report.files[f];
        const ReflectorWork &w = work[file.part == Part::Subreflector ? 0 : 1];
        const std::string title = "ringfocus " + part_title(file.part) + ", " + unit_text;
        if (file.format == CadFormat::Step) {
            // The STEP module takes only a file name, so it writes through the /proc/self/fd path
            // of the temporary file.
            const std::string through = files.descriptor_path(f).string();
            try {
                write_step_file(w.curve, *w.step_section, options.unit,
                                "ringfocus " + part_title(file.part), through);
            } catch (const std::runtime_error &error) {
                // Named as the user named it, not by the descriptor it was written through.
                std::string message = error.what();
                // Replaces every occurrence of the descriptor path in the module's message with
                // the target's name.
                for (std::size_t at = message.find(through); at != std::string::npos;
                     at = message.find(through, at))
                    message.replace(at, through.size(), file.path.string());
                throw std::runtime_error(message);
            }
        } else {
            DescriptorBuffer buffer(files.descriptor(f));
            std::ostream out(&buffer);
            if (file.format == CadFormat::Stl) {
                write_stl(out, revolve(w.mesh_model->section, w.mesh_model->segments), title);
            } else {
                write_dxf(out, w.mesh_model->section, options.unit,
                          title + ": meridian profile, X radius from the axis, Y height");
            }
            // flush calls sync, which writes what is left in the buffer; a failed write shows
            // either in the stream state or in the recorded reason.
            out.flush();
            if (!out || !buffer.failure().empty()) {
                throw std::runtime_error("cannot write " + file.path.string() + ": " +
                                         buffer.failure());
            }
        }
        file.bytes = files.size(f);
    }
    // Only now are the temporary files renamed onto the targets, so a failure in any earlier file
    // renames nothing over a target.
    files.commit();
    return report;
}

} // namespace ringfocus::cad
