// Solving for one input against one evaluation of the formula on the same inputs, the
// yardstick. Each iteration times a batch of countIndex calls (their time over their number
// is one call's) and one solve back to back, so that the machine's drift falls on both alike;
// `ratio` is the median of the pairs' ratios, the solve over one call, and `solve_us` and
// `call_ns` the medians of the times. The first argument picks the inputs, the second the
// unknown (0 periods, 1 rate, 2 payment, 3 growth); the target is the inputs' own sum.
// Run pinned to two cores: taskset -c 8,9 bench_solve --benchmark_repetitions=5
#include "bench/median.h"
#include "core/count_index.h"
#include "core/solve_parameter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

struct Inputs {
    float n, i, R, q, p;
};

// q a float next to (1+i)^(1/p), above it
float nextToRate(float i, float p) {
    const auto c = static_cast<float>(std::pow(1 + double(i), 1 / double(p)));
    return std::nextafter(c, 2.0f);
}

// The worked values, then inputs of a million payments and more with the growth next to the
// interest per payment period, where the numerator and the denominator cancel.
const std::array<Inputs, 4> kInputs{{
    {2.0f, 0.1f, 1000.0f, 1.05f, 1.0f},
    {10.0f, 0.12f, 100.0f, 1.03f, 4.0f},
    {1000.0f, 0.001f, 1000.0f, nextToRate(0.001f, 1000.0f), 1000.0f},
    {10000.0f, 0.0001f, 100.0f, nextToRate(0.0001f, 365.0f), 365.0f},
}};

constexpr int kCalls = 16;

void BM_SolveOverCall(benchmark::State& state) {
    const Inputs in = kInputs[static_cast<std::size_t>(state.range(0))];
    const auto unknown = static_cast<SolveUnknown>(state.range(1));
    const SolveInputs inputs{in.n, in.i, in.R,
                             in.q, in.p, countIndex(in.n, in.i, in.R, in.q, in.p).value};
    std::vector<double> ratios, solves, calls;
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        const auto t0 = Clock::now();
        for (int k = 0; k < kCalls; ++k) {
            Inputs v = in;
            benchmark::DoNotOptimize(v);
            CountResult r = countIndex(v.n, v.i, v.R, v.q, v.p);
            benchmark::DoNotOptimize(r);
        }
        const auto t1 = Clock::now();
        SolveInputs s = inputs;
        benchmark::DoNotOptimize(s);
        SolveResult r = solveParameter(unknown, s);
        benchmark::DoNotOptimize(r);
        const auto t2 = Clock::now();
        const double call = std::chrono::duration<double>(t1 - t0).count() / kCalls;
        const double solve = std::chrono::duration<double>(t2 - t1).count();
        ratios.push_back(solve / call);
        solves.push_back(solve);
        calls.push_back(call);
        state.SetIterationTime(solve);
    }
    state.counters["ratio"] = medianOf(ratios);
    state.counters["solve_us"] = medianOf(solves) * 1e6;
    state.counters["call_ns"] = medianOf(calls) * 1e9;
}

BENCHMARK(BM_SolveOverCall)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2, 3}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
