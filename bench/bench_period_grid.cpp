// Finding the first value of each of the scan's stretches of 65536 grid values, over the whole
// grid: PeriodGrid::advance against the yardstick, the plain serial additions that make every
// value. Sizes as in bench_graph: -1 is the s = 1 grid (the counter stalls at 16777216), -2 the
// longest grid (n = 100000000, s = 1.0000001: 25165824 values before the counter stalls), and
// 0.3 to 10000000.
#include "graph/period_grid.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

namespace {

constexpr std::uint64_t kStretch = 65536;

PeriodGrid gridFor(std::int64_t which) {
    if (which == -1)
        return {1e8f, 1.0f};
    if (which == -2)
        return {1e8f, 1.0000001f};
    return {1e7f, 0.3f};
}

// The serial additions, every grid value made: 0, then k + s while the counter moves, stays
// finite and does not pass n.
void BM_gridSums(benchmark::State& state) {
    const PeriodGrid grid = gridFor(state.range(0));
    std::uint64_t values = 0;
    for (auto _ : state) {
        const float n = grid.n, s = grid.s;
        float k = 0.0f;
        values = 1;
        for (;;) {
            const float after = k + s;
            if (after == k || !std::isfinite(after) || !(after <= n))
                break;
            k = after;
            ++values;
        }
        benchmark::DoNotOptimize(k);
    }
    state.counters["values"] = double(values);
}

// The stretches' starts as the scan's planner finds them.
void BM_gridStretchStarts(benchmark::State& state) {
    const PeriodGrid grid = gridFor(state.range(0));
    std::uint64_t values = 0;
    for (auto _ : state) {
        float k = 0.0f;
        values = 0;
        for (bool more = true; more;) {
            std::uint64_t taken = 0;
            k = grid.advance(k, kStretch, taken);
            more = taken == kStretch;
            values += more ? kStretch : taken + 1;
        }
        benchmark::DoNotOptimize(k);
    }
    state.counters["values"] = double(values);
}

BENCHMARK(BM_gridSums)->Arg(-2)->Arg(-1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_gridStretchStarts)->Arg(-2)->Arg(-1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
