// Benchmarks of the analysis on the worked design (F 10, D 30, Ds 3, f/D 0.4) with the
// feed 128 degrees at 10 dB.
//
// - BM_AnglePattern2001: the rows of one 2001-row angle pattern, 0 to 20 degrees at 12 GHz in
//   inches (scale values up to about 33, both regimes of BESSJ0): per row the scale value, one
//   pattern integral (201 BESSJ0 calls and one SIMP) and the dB value.
// - BM_BareBessel2001x201: the same 2001 x 201 BESSJ0 calls on the same arguments, formed the
//   same way, and nothing else. The pattern's target is at most 1.25 times this.
// - BM_AnglePattern2001Dialogue: the whole angle pattern step as a run performs it, rendering
//   and writing every row to both streams (for information).
// - BM_LossSweep201: the rows of one 201-row loss sweep (exponent, spillover, aperture
//   amplitude and taper per row).
#include "analysis/analysis.hpp"
#include "analysis/aperture.hpp"
#include "analysis/feed.hpp"
#include "analysis/pattern.hpp"
#include "app/files.hpp"
#include "dialogue/units.hpp"
#include "numeric/bessel.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

using namespace ringfocus;

constexpr std::int32_t kPatternRows = 2001;
constexpr float kAngleStep = 0.01F; // degrees: 0 to 20
constexpr std::int32_t kSweepRows = 201;

Design worked_design() {
    float fd = 0.4F;
    float theta0 = 0.0F;
    convert_fd(fd, theta0);
    RaySet set{0.0F, 30.0F, 3.0F, 10.0F, theta0};
    RootSearch how = RootSearch::Converged;
    const float d = solve_axis_offset(set, how);
    return design_equations(10.0F, 30.0F, 3.0F, fd, d);
}

struct Prepared {
    Design design = worked_design();
    Analysis analysis;
    float lambda = wavelength(12.0F, 1);
    Prepared() {
        analysis.mapping.build(design);
        fill_aperture_table(analysis.mapping, design.D, design.Ds, analysis.aperture);
        evaluate_feed(analysis, design.theta0, 128.0F, 10.0F);
    }
    [[nodiscard]] float scale(std::int32_t row) const {
        const float angle = static_cast<float>(row) * kAngleStep;
        const float s = std::sin(std::fabs(degree * angle));
        return ((design.D * pi) * s) / lambda;
    }
};

void per_row_counter(benchmark::State &state, std::int32_t rows) {
    state.counters["per_row"] = benchmark::Counter(static_cast<double>(rows),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void BM_AnglePattern2001(benchmark::State &state) {
    const Prepared p;
    const PatternRadii radii = pattern_radii(p.analysis.aperture);
    const float reciprocal = 1.0F / on_axis_integral(radii, p.analysis.aperture.E);
    for (auto _ : state) {
        for (std::int32_t i = 0; i < kPatternRows; ++i) {
            const float value = pattern_integral(radii, p.analysis.aperture.E, p.scale(i));
            benchmark::DoNotOptimize(20.0F * std::log10(std::fabs(value * reciprocal)));
        }
    }
    per_row_counter(state, kPatternRows);
}
BENCHMARK(BM_AnglePattern2001)->Unit(benchmark::kMillisecond);

void BM_BareBessel2001x201(benchmark::State &state) {
    const Prepared p;
    const PatternRadii radii = pattern_radii(p.analysis.aperture);
    for (auto _ : state) {
        for (std::int32_t i = 0; i < kPatternRows; ++i) {
            const float v = p.scale(i);
            for (const float r : radii.r) benchmark::DoNotOptimize(BESSJ0(v * r));
        }
    }
    per_row_counter(state, kPatternRows);
}
BENCHMARK(BM_BareBessel2001x201)->Unit(benchmark::kMillisecond);

void BM_AnglePattern2001Dialogue(benchmark::State &state) {
    Prepared p;
    std::int32_t unit = 1;
    const std::string answers = "12\n1\n0 20 0.01\ny\n";
    for (auto _ : state) {
        std::istringstream in(answers);
        std::ostringstream out;
        MemoryFileSystem files;
        Dialogue dialogue(in, out, false, files);
        dialogue.open_listing("listing");
        angle_pattern(dialogue, p.design, p.analysis, unit);
        benchmark::DoNotOptimize(out.str().size());
    }
    per_row_counter(state, kPatternRows);
}
BENCHMARK(BM_AnglePattern2001Dialogue)->Unit(benchmark::kMillisecond);

void BM_LossSweep201(benchmark::State &state) {
    Prepared p;
    for (auto _ : state) {
        for (std::int32_t i = 0; i < kSweepRows; ++i) {
            const float beamwidth = static_cast<float>(i) * 1.0F + 60.0F;
            evaluate_feed(p.analysis, p.design.theta0, beamwidth, 10.0F);
            benchmark::DoNotOptimize(p.analysis.spillover + p.analysis.taper);
        }
    }
    per_row_counter(state, kSweepRows);
}
BENCHMARK(BM_LossSweep201)->Unit(benchmark::kMillisecond);

} // namespace
