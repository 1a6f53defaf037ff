#include "core/count_index.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

struct Inputs {
    float n, i, R, q, p;
};

// Typical inputs: the usual calculations, a fractional period count as the graph grid gives,
// equal rates (the limit branch) and an overflowing sum.
constexpr std::array<Inputs, 5> kInputs{{
    {2.0f, 0.1f, 1000.0f, 1.05f, 1.0f},
    {1.0f, 0.1f, 1000.0f, 1.05f, 2.0f},
    {7.3f, 0.12f, 100.0f, 1.03f, 4.0f},
    {2.0f, 0.5f, 1000.0f, 1.5f, 1.0f},
    {2.0f, 0.1f, 3e38f, 1.05f, 1.0f},
}};

class NullReporter : public OverflowReporter {
public:
    void reportOverflow() override { benchmark::ClobberMemory(); }
};

void BM_fCountIndex(benchmark::State& state) {
    const Inputs& in = kInputs[static_cast<std::size_t>(state.range(0))];
    NullReporter reporter;
    for (auto _ : state) {
        float n = in.n, i = in.i, R = in.R, q = in.q, p = in.p;
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(i);
        benchmark::DoNotOptimize(R);
        benchmark::DoNotOptimize(q);
        benchmark::DoNotOptimize(p);
        float value = fCountIndex(n, i, R, q, p, reporter);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_fCountIndex)->DenseRange(0, static_cast<int>(kInputs.size()) - 1);

// A graph's scan: the period count stepping over a grid of 100 points.
void BM_countIndexGrid(benchmark::State& state) {
    for (auto _ : state) {
        float k = 0.0f;
        for (int step = 0; step < 100; ++step) {
            CountResult r = countIndex(k, 0.1f, 1000.0f, 1.05f, 12.0f);
            benchmark::DoNotOptimize(r);
            k += 0.1f;
        }
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_countIndexGrid);

} // namespace

BENCHMARK_MAIN();
