// The graph's evaluation of its values against the arithmetic it replaces. The yardstick,
// BM_floor2, is the formula alone with libm's pow, two powers per grid value and the part that
// depends only on the parameters computed once, nothing of ours in it. BM_curve is the same
// grid through CountIndexCurve::plainValues, as the scan calls it: the proven values where the
// bound allows and the plain ones elsewhere. BM_CurveOverFloor times the two back to back in
// each iteration, so that the machine's drift falls on both alike; `ratio` is the median of
// the pairs' ratios. `step_by_step` is the share of grid values that went the plain way.
// BM_ProvenOverFloor pairs the floor with ProvenValues alone in each of its arithmetics
// (second argument: 0 separate, 1 fused; skipped where the processor lacks it); `chosen` is 1
// for the one the graph runs with, the faster at its first timing.
// The grids are bench_graph's: n = 100, rate 10 %, payment 1000, growth 5 %, one payment a
// year, and a step that gives about the argument's number of values.
#include "bench/median.h"
#include "core/count_index.h"
#include "core/proven_values.h"
#include "core/vector_state.h"
#include "graph/period_grid.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

struct Grid {
    float n, i, R, q, p, s;
};

Grid gridFor(std::int64_t values) {
    return {100.0f,  float(10.0 / 100),
            1000.0f, float(5.0 / 100 + 1),
            1.0f,    float(100.0 / double(values))};
}

// The grid as the graph builds it: 0, then k + s while k <= n, until the counter stalls.
std::vector<float> periodsOf(const Grid& g) {
    const PeriodGrid grid{g.n, g.s};
    std::vector<float> ks{0.0f};
    for (auto k = grid.next(0.0f); k; k = grid.next(*k))
        ks.push_back(*k);
    return ks;
}

void floor2(const Grid& g, std::size_t count) {
    cleanVectorState();
    const double i = g.i, R = g.R, q = g.q, p = g.p;
    const double b = 1 + i;
    const double D = q - std::pow(b, 1 / p);
    float k = 0.0f;
    for (std::size_t j = 0; j < count; ++j) {
        const double n = k;
        const double S = (std::pow(q, n * p) - std::pow(b, n)) / D * R;
        benchmark::DoNotOptimize(float(S));
        k = k + g.s;
    }
}

// The curve's values in the scan's blocks of 256, the grid counter made as they are evaluated.
void curve(const Grid& g, const CountIndexCurve& f, std::size_t count) {
    cleanVectorState();
    struct Next {
        float k, s;
        float operator()() {
            const float at = k;
            k = k + s;
            return at;
        }
    } next{0.0f, g.s};
    float ks[256], ys[256];
    for (std::size_t from = 0; from < count; from += 256) {
        const std::size_t m = std::min<std::size_t>(256, count - from);
        benchmark::DoNotOptimize(f.plainValues(next, ks, ys, m));
        benchmark::DoNotOptimize(ys);
    }
}

ProvenValues provenFor(const Grid& g, ProvenValues::Arithmetic arithmetic) {
    const double b = 1.0 + double(g.i);
    return ProvenValues(g.q, b, g.p, double(g.q) - std::pow(b, 1.0 / double(g.p)), g.R, arithmetic);
}

// The proven values alone, over the same blocks, the grid counter made beforehand.
void proven(const ProvenValues& f, const std::vector<float>& ks) {
    cleanVectorState();
    float ys[256];
    for (std::size_t from = 0; from < ks.size(); from += 256) {
        const std::size_t m = std::min<std::size_t>(256, ks.size() - from);
        f.values(ks.data() + from, ys, m);
        benchmark::DoNotOptimize(ys);
    }
}

double stepByStepShare(const Grid& g,
                       ProvenValues::Arithmetic arithmetic = ProvenValues::fastest()) {
    const std::vector<float> ks = periodsOf(g);
    const ProvenValues proven = provenFor(g, arithmetic);
    std::vector<float> values(ks.size());
    proven.values(ks.data(), values.data(), ks.size());
    return double(
               std::count_if(values.begin(), values.end(), [](float v) { return std::isnan(v); })) /
           double(ks.size());
}

void BM_floor2(benchmark::State& state) {
    const Grid g = gridFor(state.range(0));
    const std::size_t count = periodsOf(g).size();
    for (auto _ : state)
        floor2(g, count);
    state.counters["values"] = double(count);
}

void BM_curve(benchmark::State& state) {
    const Grid g = gridFor(state.range(0));
    const std::size_t count = periodsOf(g).size();
    const CountIndexCurve f(g.i, g.R, g.q, g.p);
    for (auto _ : state)
        curve(g, f, count);
    state.counters["values"] = double(count);
    state.counters["step_by_step"] = stepByStepShare(g);
}

// The floor and `ours` timed back to back in each iteration; `ratio` is the median of the
// pairs' ratios, ours over the floor.
template <class Ours> void overFloor(benchmark::State& state, const Grid& g, Ours ours) {
    const std::size_t count = periodsOf(g).size();
    std::vector<double> ratios;
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        const auto t0 = Clock::now();
        floor2(g, count);
        const auto t1 = Clock::now();
        ours();
        const auto t2 = Clock::now();
        const double fl = std::chrono::duration<double>(t1 - t0).count();
        const double ou = std::chrono::duration<double>(t2 - t1).count();
        ratios.push_back(ou / fl);
        state.SetIterationTime(fl + ou);
    }
    state.counters["ratio"] = medianOf(ratios);
}

void BM_CurveOverFloor(benchmark::State& state) {
    const Grid g = gridFor(state.range(0));
    const std::size_t count = periodsOf(g).size();
    const CountIndexCurve f(g.i, g.R, g.q, g.p);
    overFloor(state, g, [&] { curve(g, f, count); });
    state.counters["step_by_step"] = stepByStepShare(g);
}

void BM_ProvenOverFloor(benchmark::State& state) {
    const Grid g = gridFor(state.range(0));
    const auto arithmetic =
        state.range(1) ? ProvenValues::Arithmetic::Fused : ProvenValues::Arithmetic::Separate;
    if (!ProvenValues::available(arithmetic)) {
        state.SkipWithError("this processor has no fused multiply-add");
        return;
    }
    const std::vector<float> ks = periodsOf(g);
    const ProvenValues f = provenFor(g, arithmetic);
    overFloor(state, g, [&] { proven(f, ks); });
    state.counters["step_by_step"] = stepByStepShare(g, arithmetic);
    // 1 for the arithmetic that ProvenValues::fastest() timed faster on this machine
    state.counters["chosen"] = ProvenValues::fastest() == arithmetic ? 1.0 : 0.0;
}

BENCHMARK(BM_floor2)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_curve)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurveOverFloor)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProvenOverFloor)
    ->ArgsProduct({{1000, 100000, 1000000}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
