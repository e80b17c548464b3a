// Writing the CAD files of the example design: F 12, D 36, Ds 4, f/D 0.4 in inches, at the
// tolerance 1e-6 of D (a large mesh, asked for), as surfaces and as 0.1-thick shells: both
// STEP solids, both STL meshes and both DXF profiles, into a temporary folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "ringfocus/cad/write_cad.hpp"

namespace {

ringfocus::Design example_design() {
    float fd = 0.4F;
    float theta0 = 0.0F;
    ringfocus::convert_fd(fd, theta0);
    ringfocus::RootSearch how = ringfocus::RootSearch::Converged;
    const float d = ringfocus::solve_axis_offset(12.0F, 36.0F, 4.0F, theta0, how);
    return ringfocus::design_equations(12.0F, 36.0F, 4.0F, fd, d);
}

void write_six_files(benchmark::State &state, const char *formats, double thickness) {
    const ringfocus::Design design = example_design();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "ringfocus-cad-bench";
    std::filesystem::create_directories(folder);
    ringfocus::cad::CadOptions options;
    options.prefix = folder / "dish";
    options.unit = ringfocus::LengthUnit::Inch;
    options.formats = ringfocus::cad::parse_formats(formats);
    if (thickness > 0) options.thickness = thickness;
    options.tolerance = 1e-6 * 36;
    options.large_mesh = true;
    std::int64_t triangles = 0;
    for (auto _ : state) {
        const ringfocus::cad::CadReport report = ringfocus::cad::write_cad(design, options);
        triangles = 0;
        for (const auto &file : report.files) triangles += file.triangles;
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    std::filesystem::remove_all(folder);
}

void BM_CadSixFilesShell(benchmark::State &state) {
    write_six_files(state, "step,stl,dxf", 0.1);
}
void BM_CadSixFilesSurface(benchmark::State &state) {
    write_six_files(state, "step,stl,dxf", 0);
}
void BM_CadStepOnlyShell(benchmark::State &state) {
    write_six_files(state, "step", 0.1);
}
void BM_CadStlOnlyShell(benchmark::State &state) {
    write_six_files(state, "stl", 0.1);
}
void BM_CadDxfOnlyShell(benchmark::State &state) {
    write_six_files(state, "dxf", 0.1);
}

} // namespace

BENCHMARK(BM_CadSixFilesShell)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CadSixFilesSurface)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CadStepOnlyShell)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CadStlOnlyShell)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CadDxfOnlyShell)->Unit(benchmark::kMillisecond)->Iterations(3);
