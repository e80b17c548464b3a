// Benchmarks of the design search, from the library alone: no rendering, no output.
//
// - BM_SearchCandidate: one candidate through the feed path (solve_design, evaluate_feed,
//   the verdict) near the best of the issue's case: D 36 in, Ds 4.918, F 21.6, feed angle
//   175.9 degrees, feed 128 degrees at -10 dB; candidates per second.
// - BM_SearchIssueCase: the whole search of that case (12 GHz, Ds from 5 wavelengths),
//   trade-off and feed-angle sweep included: the time to a result, the number of candidates
//   evaluated, and candidates per second. A 41 x 41 x 41 grid over the same bounds is 68921
//   candidates.
// - BM_PoCandidate: one candidate analysed for its physical-optics gain on the axis: a
//   100-wavelength dish (D 2500 mm at 12 GHz), Ds 15 wavelengths, two threads.
// - BM_PoSearch100Wavelengths: the physical-optics search of that dish, feed 130 degrees at
//   11 dB, Ds free from 5 to 25 wavelengths, two threads: time, PO analyses evaluated.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "ringfocus/search/design_search.hpp"

namespace {

using namespace ringfocus;

SearchRequest issue_case() {
    SearchRequest request;
    request.diameter = 36.0F;
    request.beamwidth = 128.0F;
    request.level = -10.0F;
    request.frequency_ghz = 12.0F;
    request.unit = ringfocus::LengthUnit::Inch;
    return request;
}

void BM_SearchCandidate(benchmark::State &state) {
    for (auto _ : state) {
        const Candidate c = evaluate_candidate(36.0F, 128.0F, -10.0F, 4.918F, 21.6F, 175.9F);
        benchmark::DoNotOptimize(c.efficiency);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_SearchCandidate)->Unit(benchmark::kMicrosecond);

void BM_SearchIssueCase(benchmark::State &state) {
    const SearchRequest request = issue_case();
    std::int64_t evaluations = 0;
    for (auto _ : state) {
        const SearchResult result = search_design(request);
        evaluations = result.evaluations;
        benchmark::DoNotOptimize(result.best);
    }
    state.counters["evaluations"] = static_cast<double>(evaluations);
    state.counters["evaluations_per_second"] = benchmark::Counter(
        static_cast<double>(evaluations), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SearchIssueCase)->Unit(benchmark::kMillisecond);

void BM_PoCandidate(benchmark::State &state) {
    for (auto _ : state) {
        const Candidate c = evaluate_candidate_po(2500.0F, 130.0F, 11.0F, 374.7F, 1000.0F, 160.0F,
                                                  12.0F, LengthUnit::Millimetre, 2);
        benchmark::DoNotOptimize(c.gain_dbi);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_PoCandidate)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PoSearch100Wavelengths(benchmark::State &state) {
    SearchRequest request;
    request.diameter = 2500.0F;
    request.beamwidth = 130.0F;
    request.level = 11.0F;
    request.frequency_ghz = 12.0F;
    request.unit = LengthUnit::Millimetre;
    request.objective = SearchObjective::PhysicalOptics;
    request.min_sub_wavelengths = 5.0;
    request.sub_diameter = SearchRange{100.0, 625.0}; // to 25 wavelengths of 24.98 mm
    request.threads = 2;
    std::int64_t evaluations = 0;
    for (auto _ : state) {
        const SearchResult result = search_design(request);
        evaluations = result.evaluations;
        benchmark::DoNotOptimize(result.best);
    }
    state.counters["evaluations"] = static_cast<double>(evaluations);
}
BENCHMARK(BM_PoSearch100Wavelengths)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
