// CAD files of a design: Design.write_cad.
#include <pybind11/stl.h>

#include <optional>
#include <string>

#include "common.hpp"
#include "ringfocus/analysis/warnings.hpp"
#ifdef RINGFOCUS_HAVE_CAD
#include "ringfocus/cad/write_cad.hpp"
#endif

namespace ringfocus::python {
namespace {

#ifdef RINGFOCUS_HAVE_CAD

// Turns the subject of a refusal into the Python keyword it concerns, so the message names the
// argument the caller passed; Design, and any subject the switch does not list, both fall through
// to "design".
const char *argument_of(cad::CadSubject subject) {
    switch (subject) {
    case cad::CadSubject::Unit:
        return "unit";
    case cad::CadSubject::Formats:
        return "formats";
    case cad::CadSubject::Thickness:
        return "thickness";
    case cad::CadSubject::Tolerance:
        return "tolerance";
    case cad::CadSubject::Prefix:
        return "prefix";
    case cad::CadSubject::Design:
        break;
    }
    return "design";
}

// Puts the argument name before the refusal's own text, for example "tolerance: ..." when the
// subject is Tolerance, and passes it to refuse, which must not return since this function is
// [[noreturn]].
[[noreturn]] void refuse_cad(const cad::CadRefusal &refusal) {
    refuse(std::string(argument_of(refusal.subject())) + ": " + refusal.what());
}

// Runs in two phases. Checks and option parsing happen while the GIL is held, so a bad request is
// refused before anything is written. The write itself runs with the GIL released. Any failure
// from the write is stored and only raised as a Python error once the GIL is held again.
py::dict write_cad(const PyDesign &design, const py::object &prefix, const std::string &unit,
                   std::optional<double> thickness, std::optional<double> tolerance,
                   const py::object &formats, bool large_mesh) {
    require_edge_angles_below_90(design.solved->design);
    cad::CadOptions options;
    options.prefix = path_of(prefix);
    // formats: "step,stl" as the program takes it, or a sequence of names.
    std::string format_list;
    // A string is taken exactly as given. Any other iterable has each element passed through str()
    // and joined with commas, so ("step", "stl") becomes "step,stl".
    if (py::isinstance<py::str>(formats)) {
        format_list = formats.cast<std::string>();
    } else {
        for (const py::handle name : formats)
            format_list += (format_list.empty() ? "" : ",") + py::str(name).cast<std::string>();
    }
    // Every refusal raised in this block comes before write_cad runs, so no file has been touched
    // yet.
    try {
        options.unit = parse_length_unit(unit);
        options.formats = cad::parse_formats(format_list);
        // As given: the program, too, reads these two in double precision.
        options.thickness = thickness;
        options.tolerance = tolerance;
        options.large_mesh = large_mesh;
        cad::check_options(options);
    } catch (const cad::CadRefusal &refusal) {
        refuse_cad(refusal);
    }
    cad::CadReport report;
    std::optional<cad::CadRefusal> refused;
    std::optional<std::string> failed;
    {
        // Other Python threads can run during the long write. Nothing inside this block touches
        // Python objects. C++ exceptions are caught here, because raising a Python error needs the
        // GIL.
        py::gil_scoped_release release;
        try {
            report = cad::write_cad(design.solved->design, options);
        } catch (const cad::CadRefusal &refusal) {
            refused = refusal;
        } catch (const std::runtime_error &failure) {
            failed = failure.what();
        }
    }
    // A refusal found only during the write is reported the same way as one found during the
    // checks above.
    if (refused) refuse_cad(*refused);
    // A write that failed on the way (a full disk, a file size limit, files in use by
    // another run): OSError, as Python's own writes raise; nothing is left behind.
    if (failed) {
        PyErr_SetString(PyExc_OSError, failed->c_str());
        throw py::error_already_set();
    }

    py::list files;
    for (const cad::CadFile &file : report.files) {
        py::dict entry;
        // Any part other than Subreflector is labelled "main".
        entry["reflector"] = file.part == cad::Part::Subreflector ? "sub" : "main";
        entry["format"] = std::string(cad::format_extension(file.format));
        entry["file"] = file.path.string();
        // The "triangles" key is added only for STL files; STEP and DXF entries leave it out.
        if (file.format == cad::CadFormat::Stl) entry["triangles"] = file.triangles;
        entry["bytes"] = file.bytes;
        files.append(entry);
    }
    py::dict out;
    // The unit comes from the parsed options, not from the raw string the caller passed.
    out["unit"] = std::string(unit_name(options.unit));
    out["tolerance"] = report.tolerance;
    out["thickness"] = report.thickness;
    out["files"] = files;
    return out;
}

#else

// Keeps the same signature as the CAD build, so bind_cad registers the method either way. Every
// call raises NotImplementedError.
py::dict write_cad(const PyDesign &, const py::object &, const std::string &, std::optional<double>,
                   std::optional<double>, const py::object &, bool) {
    PyErr_SetString(PyExc_NotImplementedError,
                    "ringfocus was built without CAD files: OpenCASCADE was missing "
                    "(Debian: libocct-data-exchange-dev)");
    throw py::error_already_set();
}

#endif

} // namespace

// has_cad lets Python code test for CAD support before calling write_cad. Every argument after
// prefix is keyword-only, and formats defaults to all three formats.
void bind_cad(py::module_ &module, DesignClass &design_class) {
    module.attr("has_cad") = py::bool_(
#ifdef RINGFOCUS_HAVE_CAD
        true
#else
        false
#endif
    );
    design_class.def(
        "write_cad", &write_cad, py::arg("prefix"), py::kw_only(), py::arg("unit"),
        py::arg("thickness") = py::none(), py::arg("tolerance") = py::none(),
        py::arg("formats") = py::make_tuple("step", "stl", "dxf"), py::arg("large_mesh") = false,
        R"(Writes both reflectors as CAD files, as ``ringfocus cad`` does.

prefix: the files are PREFIX-sub.step, PREFIX-main.step, PREFIX-sub.stl, PREFIX-main.stl,
PREFIX-sub.dxf and PREFIX-main.dxf. unit: the design's length unit, declared in the files
('in', 'ft', 'mm' or 'm'). thickness: each reflector a solid shell this thick behind its
reflecting surface (None: the surfaces alone). tolerance: largest distance of any surface
point from the exact surface (None: 0.01 mm in the design's unit). formats: a sequence of
'step', 'stl', 'dxf' (or "step,stl" as the program takes it). large_mesh: allows an STL mesh
of up to 20,000,000 triangles (about 1 GB); without it one of over 2,000,000 is refused.

Returns a dict: ``unit``, ``tolerance``, ``thickness`` (0 for surfaces alone) and
``files``, a list of dicts ``reflector`` ('sub' or 'main'), ``format``, ``file`` and, for
STL, ``triangles``, and ``bytes``, the file's size. Raises ValueError for a request that
cannot be honoured, before any work, and OSError for a write that fails on the way; either
way no file is changed and none is left. Raises NotImplementedError when the module was
built without OpenCASCADE.)");
}

} // namespace ringfocus::python
