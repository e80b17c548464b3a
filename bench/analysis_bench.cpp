// Benchmarks of the library on the worked design (F 10, D 30, Ds 3, f/D 0.4) with the feed
// 128 degrees at 10 dB, from the library alone: no rendering, no output.
//
// - BM_SolveDesign: solve_design alone (f/D conversion, axis-offset search, design
//   equations, profile and its double twin, aperture mapping and table); designs per second.
// - BM_SolveDesignAndFeed: solve_design and one evaluate_feed, what a batch design with a
//   feed costs; designs per second.
// - BM_AnglePattern2001: angle_pattern_rows for 2001 rows, 0 to 20 degrees at 12 GHz in
//   inches (scale values up to about 33, both regimes of bessel_j0): per row the scale value,
//   one pattern integral (201 bessel_j0 calls and one simpson_integral) and the dB value;
//   rows per second.
// - BM_BareBessel2001x201: the same 2001 x 201 bessel_j0 calls on the same arguments, formed the
//   same way, and nothing else. The pattern's target is at most 1.25 times this.
// - BM_AnglePattern2001Dialogue: the whole angle pattern step as a run performs it, rendering
//   and writing every row to both streams (for information).
// - BM_LossSweep201: sweep_rows for 201 rows (exponent, spillover, aperture amplitude and
//   taper per row); rows per second.
#include "dialogue/steps.hpp"
#include "io/memory_files.hpp"
#include "ringfocus/analysis/feed.hpp"
#include "ringfocus/analysis/pattern.hpp"
#include "ringfocus/analysis/rows.hpp"
#include "ringfocus/analysis/solve.hpp"
#include "ringfocus/common/units.hpp"
#include "ringfocus/numeric/bessel.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

using namespace ringfocus;

constexpr DesignInput kWorked{10.0F, 30.0F, 3.0F, 0.4F};
constexpr std::int32_t kPatternRows = 2001;
constexpr Series kAngles{0.0F, 20.0F, 0.01F}; // degrees
constexpr std::int32_t kSweepRows = 201;
constexpr Series kBeamwidths{60.0F, 260.0F, 1.0F};

struct Prepared {
    SolvedDesign solved = solve_design(kWorked);
    FeedEvaluation feed = evaluate_feed(solved, 128.0F, 10.0F);
    AnglePatternHeader header = angle_pattern_header(solved, feed, 12.0F, LengthUnit::Inch);
    [[nodiscard]] float scale(std::int32_t row) const {
        const float angle = kAngles.at(row);
        const float s = std::sin(std::fabs(degree * angle));
        return ((solved.design.D * pi) * s) / header.wavelength;
    }
};

// Reports the time per item besides the items per second.
void per_item_counter(benchmark::State &state, std::int32_t items, const char *name) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * items);
    state.counters[name] = benchmark::Counter(static_cast<double>(items),
                                              benchmark::Counter::kIsIterationInvariantRate |
                                                  benchmark::Counter::kInvert);
}

void BM_SolveDesign(benchmark::State &state) {
    for (auto _ : state) {
        const SolvedDesign solved = solve_design(kWorked);
        benchmark::DoNotOptimize(solved.design.d);
    }
    per_item_counter(state, 1, "per_design");
}
BENCHMARK(BM_SolveDesign)->Unit(benchmark::kMicrosecond);

void BM_SolveDesignAndFeed(benchmark::State &state) {
    for (auto _ : state) {
        const SolvedDesign solved = solve_design(kWorked);
        const FeedEvaluation feed = evaluate_feed(solved, 128.0F, 10.0F);
        benchmark::DoNotOptimize(feed.taper);
    }
    per_item_counter(state, 1, "per_design");
}
BENCHMARK(BM_SolveDesignAndFeed)->Unit(benchmark::kMicrosecond);

void BM_AnglePattern2001(benchmark::State &state) {
    const Prepared p;
    for (auto _ : state) {
        angle_pattern_rows(p.solved, p.feed, p.header, kAngles, true, [](const PatternRow &row) {
            benchmark::DoNotOptimize(row.amplitude_db);
        });
    }
    per_item_counter(state, kPatternRows, "per_row");
}
BENCHMARK(BM_AnglePattern2001)->Unit(benchmark::kMillisecond);

void BM_BareBessel2001x201(benchmark::State &state) {
    const Prepared p;
    const PatternRadii radii = pattern_radii(p.solved.aperture);
    for (auto _ : state) {
        for (std::int32_t i = 0; i < kPatternRows; ++i) {
            const float v = p.scale(i);
            for (const float r : radii.r) benchmark::DoNotOptimize(bessel_j0(v * r));
        }
    }
    per_item_counter(state, kPatternRows, "per_row");
}
BENCHMARK(BM_BareBessel2001x201)->Unit(benchmark::kMillisecond);

void BM_AnglePattern2001Dialogue(benchmark::State &state) {
    const Prepared p;
    std::int32_t unit = 1;
    AnalysisAnswers answers;
    const std::string script = "12\n1\n0 20 0.01\ny\n";
    for (auto _ : state) {
        std::istringstream in(script);
        std::ostringstream out;
        MemoryFileSystem files;
        Dialogue dialogue(in, out, false, files);
        dialogue.open_listing("listing");
        angle_pattern_step(dialogue, p.solved, p.feed, answers, unit);
        benchmark::DoNotOptimize(out.str().size());
    }
    per_item_counter(state, kPatternRows, "per_row");
}
BENCHMARK(BM_AnglePattern2001Dialogue)->Unit(benchmark::kMillisecond);

void BM_LossSweep201(benchmark::State &state) {
    const Prepared p;
    for (auto _ : state) {
        sweep_rows(p.solved, SweepMode::Beamwidth, 10.0F, kBeamwidths,
                   [](const SweepRow &row) { benchmark::DoNotOptimize(row.total); });
    }
    per_item_counter(state, kSweepRows, "per_row");
}
BENCHMARK(BM_LossSweep201)->Unit(benchmark::kMillisecond);

} // namespace
