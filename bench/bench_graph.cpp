// Graph mode's cost: one evaluation of the formula, DrawGraph on the window's surface for grids
// of 1e3 to 1.7e7 points, and beside it the plain way (every evaluation the algorithm names,
// every primitive drawn). Run with QT_QPA_PLATFORM=offscreen; peak memory is the process's
// maximum resident size, so run one size per process to compare sizes.
#include "core/count_index.h"
#include "graph/draw_graph.h"
#include "tests/graph/reference_graph.h"
#include "ui/qt_drawing_surface.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sys/resource.h>

namespace {

CalcState rising(double n, double step) {
    CalcState st;
    st.mPeriodQty = float(n);
    st.mPercentRate = 0.1f;
    st.mYearRent = 1000.0f;
    st.mTempGrow = 1.05f;
    st.mPaysQty = 1.0f;
    st.mGraphStep = float(step);
    return st;
}

// n = 1e8, s = 1: the counter stalls at 16777216, about 1.7e7 points.
CalcState worstCase() {
    CalcState st = rising(1e8, 1);
    st.mPercentRate = 1e-7f; // small enough that nothing overflows
    st.mTempGrow = 1.0f;
    st.mYearRent = 1.0f;
    return st;
}

CalcState forPoints(std::int64_t points) {
    return points < 0 ? worstCase() : rising(100, 100.0 / double(points));
}

struct NoReporter : OverflowReporter {
    void reportOverflow() override {}
};

QtDrawingSurface& surface() {
    static QtDrawingSurface s; // 6495 x 5895 twips
    s.resize(433, 393);
    return s;
}

void reportMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024.0;
}

void BM_countIndex(benchmark::State& state) {
    float k = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(countIndex(k, 0.1f, 1000.0f, 1.05f, 1.0f));
        k += 0.001f;
        if (k > 100.0f)
            k = 0.0f;
    }
}
BENCHMARK(BM_countIndex);

// The yardstick for DrawGraph: grid size times one evaluation, on one core.
void BM_evaluationsOnly(benchmark::State& state) {
    const CalcState st = forPoints(state.range(0));
    std::int64_t points = 0;
    for (auto _ : state) {
        points = 0;
        float k = 0.0f;
        for (;;) {
            benchmark::DoNotOptimize(
                countIndex(k, st.mPercentRate, st.mYearRent, st.mTempGrow, st.mPaysQty));
            ++points;
            const float next = k + st.mGraphStep;
            if (next == k || !(next <= st.mPeriodQty))
                break;
            k = next;
        }
    }
    state.counters["points"] = double(points);
}

void BM_DrawGraph(benchmark::State& state) {
    const CalcState st = forPoints(state.range(0));
    const unsigned threads = unsigned(state.range(1));
    NoReporter boxes;
    GraphResult r;
    for (auto _ : state)
        r = DrawGraph(st, surface(), boxes, nullptr, threads);
    benchmark::DoNotOptimize(r);
    reportMemory(state);
}

void BM_plainWay(benchmark::State& state) {
    const CalcState st = forPoints(state.range(0));
    NoReporter boxes;
    for (auto _ : state)
        benchmark::DoNotOptimize(referenceDrawGraph(st, surface(), boxes));
    reportMemory(state);
}

// -1 stands for the worst case.
BENCHMARK(BM_evaluationsOnly)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(-1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawGraph)
    ->ArgsProduct({{1000, 100000, 1000000, -1}, {1, 2}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plainWay)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
