// What hearing the graph costs: the sweep's samples of the longest grid (n = 100000000,
// s = 1.0000001: 25165824 values) made from its graph, every value evaluated once and reduced
// to the sweep's steps (BM_SweepOfGraph), and the samples alone from a reduced profile
// (BM_SweepSamples). The yardstick is reading those values once and nothing of ours: the grid
// by repeated addition and the formula in double with std::pow, keeping the smallest and the
// largest value (BM_ValuesFloor).
//
// Run pinned to two processors: taskset -c 8,9 build/bench/bench_graph_sound
// --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "bench/longest_grid.h"
#include "core/calc_state.h"
#include "graph/draw_graph.h"
#include "graph/period_grid.h"
#include "window/graph/graph_sound.h"
#include "window/graph/sweep_profile.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

void BM_ValuesFloor(benchmark::State& state) {
    const CalcState st = longestGrid();
    const double i = st.mPercentRate, rent = st.mYearRent, q = st.mTempGrow, p = st.mPaysQty;
    for (auto _ : state) {
        float low = INFINITY, high = -INFINITY;
        std::uint64_t count = 0;
        const double d = q - std::pow(1 + i, 1 / p);
        // the grid ends where an addition no longer moves it, as the program's does
        for (float k = 0.0f, last = -1.0f; k <= st.mPeriodQty && k != last;
             last = k, k = k + st.mGraphStep) {
            const float v =
                float(rent * (std::pow(q, double(k) * p) - std::pow(1 + i, double(k))) / d);
            low = std::min(low, v);
            high = std::max(high, v);
            ++count;
        }
        benchmark::DoNotOptimize(low);
        benchmark::DoNotOptimize(high);
        state.counters["values"] = double(count);
    }
}
BENCHMARK(BM_ValuesFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SweepOfGraph(benchmark::State& state) {
    const GraphResult graph = resultOf(longestGrid());
    for (auto _ : state) {
        const auto samples = sweepSamples(sweepOf(sweepProfileOf(graph)));
        benchmark::DoNotOptimize(samples.data());
    }
    state.counters["values"] = double(graph.gridSize);
}
BENCHMARK(BM_SweepOfGraph)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SweepSamples(benchmark::State& state) {
    const Sweep sweep = sweepOf(sweepProfileOf(resultOf(longestGrid())));
    for (auto _ : state) {
        const auto samples = sweepSamples(sweep);
        benchmark::DoNotOptimize(samples.data());
    }
}
BENCHMARK(BM_SweepSamples)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
