// Benchmarks of the numerical routines on the sizes the program uses.
//
// The J0 benchmarks evaluate the same 201 arguments, spread evenly over 0..60 as in a 201-point
// pattern integral (both regimes of bessel_j0); the counter "per_call" is the time of one call.
#include "ringfocus/numeric/bessel.hpp"
#include "ringfocus/numeric/quadrature.hpp"
#include "ringfocus/numeric/spline.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstddef>

namespace {

constexpr std::size_t kPatternPoints = 201;

std::array<float, kPatternPoints> pattern_arguments() {
    std::array<float, kPatternPoints> x{};
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = 0.3f * static_cast<float>(i);
    return x;
}

void per_call_counter(benchmark::State &state, std::size_t calls) {
    state.counters["per_call"] = benchmark::Counter(static_cast<double>(calls),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void BM_bessel_j0(benchmark::State &state) {
    const auto xs = pattern_arguments();
    for (auto _ : state) {
        for (const float x : xs) benchmark::DoNotOptimize(ringfocus::bessel_j0(x));
    }
    per_call_counter(state, xs.size());
}
BENCHMARK(BM_bessel_j0);

void BM_libc_j0(benchmark::State &state) {
    const auto xs = pattern_arguments();
    for (auto _ : state) {
        for (const float x : xs) benchmark::DoNotOptimize(::j0(static_cast<double>(x)));
    }
    per_call_counter(state, xs.size());
}
BENCHMARK(BM_libc_j0);

void BM_std_cyl_bessel_j0(benchmark::State &state) {
    const auto xs = pattern_arguments();
    for (auto _ : state) {
        for (const float x : xs) {
            benchmark::DoNotOptimize(std::cyl_bessel_j(0.0, static_cast<double>(x)));
        }
    }
    per_call_counter(state, xs.size());
}
BENCHMARK(BM_std_cyl_bessel_j0);

// A 233-knot profile table (a gently curved, strictly increasing profile), fitted and then
// evaluated at 1000 abscissas across and slightly beyond its range.
void BM_fit_spline_and_1000_evaluate_spline(benchmark::State &state) {
    constexpr std::size_t kKnots = 233;
    ringfocus::Spline<float, kKnots> spline;
    for (std::size_t i = 0; i < kKnots; ++i) {
        const float r = 0.05f * static_cast<float>(i);
        spline.x[i] = r;
        spline.y[i] = 0.02f * r * r - 0.1f * std::sin(r);
    }
    const float span = spline.x[kKnots - 1] - spline.x[0];
    for (auto _ : state) {
        spline.fit();
        benchmark::ClobberMemory();
        for (int j = 0; j < 1000; ++j) {
            const float u = -0.01f * span + 1.02f * span * static_cast<float>(j) / 999.0f;
            benchmark::DoNotOptimize(spline.eval(u));
        }
    }
}
BENCHMARK(BM_fit_spline_and_1000_evaluate_spline);

void BM_simpson_integral_201(benchmark::State &state) {
    std::array<float, kPatternPoints> y{};
    for (std::size_t i = 0; i < y.size(); ++i) y[i] = std::cos(0.01f * static_cast<float>(i));
    for (auto _ : state) {
        benchmark::DoNotOptimize(y.data());
        benchmark::DoNotOptimize(ringfocus::simpson_integral(y, 0.01f));
    }
}
BENCHMARK(BM_simpson_integral_201);

} // namespace
