// Benchmarks of the physical-optics analysis on a design with D = 100 wavelengths and
// Ds = 10 wavelengths (F 10, D 30, Ds 3 in metres, feed half-angle 64.01 deg, 12 dB down at
// the rim, 9.993 GHz), on two threads.
//
// - BM_PoAnalysis3Planes3601: the whole analysis as a caller gets it: currents on both
//   reflectors (near-field coupling included), the power integral over the sphere, and
//   three planes (phi 0, 45, 90) of 3601 angles, -180 to 180 by 0.1 deg.
// - BM_PoCurrents: the currents alone (sampling, PO, near-field coupling).
// - BM_PoPatterns3Planes3601: the three planes' far fields alone from given currents, by the
//   Bessel-reduced line integrals (one evaluation per distinct |angle|).
// - BM_DirectSurfacePatterns3Planes37: the same currents' far field by direct
//   two-dimensional integration (every node, 1.2 k rho_max + 32 azimuths per turn) on 37
//   angles per plane (every 10 deg); its time per direction times 3 x 3601 is the
//   comparison figure.
#include "ringfocus/physics/po.hpp"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace ringfocus::physics;

constexpr unsigned kThreads = 2;

PoSettings settings() {
    PoSettings s;
    s.unit = ringfocus::LengthUnit::Metre;
    s.frequency_ghz = speed_of_light / 0.3; // wavelength 0.3 m: Ds 10, D 100 wavelengths
    s.threads = kThreads;
    return s;
}

const ringfocus::SolvedDesign &design() {
    static const ringfocus::SolvedDesign d =
        ringfocus::solve_design({10.0F, 30.0F, 3.0F, -128.02F});
    return d;
}

const PoSolution &solution() {
    static const PoSolution s = solve_currents(
        ring_focus_system(design().design, FeedPattern::cosine_power(8.379)), 0.3, 1.0, kThreads);
    return s;
}

void BM_PoAnalysis3Planes3601(benchmark::State &state) {
    const FeedChoice feed{128.02F, 12.0F, {}};
    for (auto _ : state) benchmark::DoNotOptimize(physical_optics(design(), feed, settings()));
}
BENCHMARK(BM_PoAnalysis3Planes3601)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_PoCurrents(benchmark::State &state) {
    const ReflectorSystem system =
        ring_focus_system(design().design, FeedPattern::cosine_power(8.379));
    for (auto _ : state) benchmark::DoNotOptimize(solve_currents(system, 0.3, 1.0, kThreads));
}
BENCHMARK(BM_PoCurrents)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_PoPatterns3Planes3601(benchmark::State &state) {
    const PoSolution &s = solution();
    // 3601 angles per plane; the far field depends on |angle| only: 1801 evaluations serve
    // all three planes (the planes differ by cos and sin of phi).
    for (auto _ : state) {
        std::vector<FarField> fields(1801);
        parallel_for(fields.size(), kThreads, [&](std::size_t i) {
            fields[i] = total_far_field(s, static_cast<double>(i) * 0.1 * degree);
        });
        benchmark::DoNotOptimize(fields.data());
    }
}
BENCHMARK(BM_PoPatterns3Planes3601)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_DirectSurfacePatterns3Planes37(benchmark::State &state) {
    const PoSolution &s = solution();
    double rho_max = 0;
    for (const SurfaceNode &n : s.main.nodes) rho_max = std::max(rho_max, n.rho);
    const auto azimuths = static_cast<std::size_t>(std::ceil(1.2 * s.k * rho_max + 32.0));
    constexpr std::size_t directions = 3 * 37;
    for (auto _ : state) {
        std::vector<VectorFarField> fields(directions);
        parallel_for(directions, kThreads, [&](std::size_t i) {
            const double phi = static_cast<double>(i / 37) * 45.0 * degree;
            const double theta = (static_cast<double>(i % 37) * 10.0 - 180.0) * degree;
            VectorFarField sum = direct_far_field(s.main, s.k, std::fabs(theta), phi, azimuths);
            const VectorFarField sub =
                direct_far_field(*s.sub, s.k, std::fabs(theta), phi, azimuths);
            sum.e_theta += sub.e_theta;
            sum.e_phi += sub.e_phi;
            fields[i] = sum;
        });
        benchmark::DoNotOptimize(fields.data());
    }
    state.counters["per_direction_s"] = benchmark::Counter(
        static_cast<double>(directions),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DirectSurfacePatterns3Planes37)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace
