// Graph mode's cost against the arithmetic it cannot avoid. The yardstick is the formula alone,
// once per grid value, with no fault checks and no drawing: BM_floor3 with its three powers as
// written, BM_floor2 with the part that depends only on the parameters computed once, which
// leaves two powers per grid value. Beside it, DrawGraph on the window's surface, on 1 and 2
// threads. Sizes are grid values; -1 is the s = 1 grid (the counter stalls at 16777216) and -2
// the longest grid (n = 100000000, s = 1.0000001: 25165824 values before the counter stalls).
// Every input is one the user can type and the validation accepts.
//
// The nearest true limit is BM_vector_floor: the same formula with the two logarithms taken
// once and glibc's vector exponential (_ZGVdN4v_exp, four lanes, the one GCC calls under
// -ffast-math), on the same serially built grid. It is neither exact nor faithful to the faults:
// it is the speed the arithmetic allows, not a rival. BM_DrawGraphOverVectorFloor times it,
// the two-power floor and DrawGraph back to back in each iteration.
//
// Two grids overflow on purpose: -3 has about 10^6 values whose last tenth exceeds single
// precision (n = 920, rate 10 %, growth 5 %, payment 1000), -4 has 10^6 values that alternate
// between finite ones and a negative base raised to a fractional power (growth -150 %, half a
// payment a year, s = 1).
//
// BM_DrawGraphOverPolyline is the graph's fixed cost: DrawGraph of 10^3 values on the window's
// surface with every line on its pixels (the surface's image taken, which draws the lines it
// still holds), against a QImage of the same size filled and one QPainter polyline through the
// same points, timed back to back.
//
// BM_GraphRunner is the same through the program's runner, end to end.
//
// Run with QT_QPA_PLATFORM=offscreen. The peak_MiB counter is the process's peak resident size
// so far, so compare sizes one per process (bench/peak-memory does that).
#include "bench/median.h"
#include "bench/peak_memory.h"
#include "bench/qt_benchmarks.h"
#include "core/count_index.h"
#include "core/vector_state.h"
#include "graph/draw_graph.h"
#include "ui/graph/graph_runner.h"
#include "ui/graph/qt_drawing_surface.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <immintrin.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Params {
    float n, i, R, q, p, s;
};

// The rates as the calculate command stores them from the typed percentages.
float rate(double percent) {
    return float(percent / 100);
}
float growth(double percent) {
    return float(percent / 100 + 1);
}

// n = 100, rate 10 %, payment 1000, growth 5 %, one payment a year, and a step that gives
// about `values` grid values; the two stalled grids with rates small enough that nothing
// overflows (rate 0.00001 %, growth 0.00002 %, payment 1).
Params paramsFor(std::int64_t values) {
    if (values == -1)
        return {1e8f, rate(0.00001), 1.0f, growth(0.00002), 1.0f, 1.0f};
    if (values == -2)
        return {1e8f, rate(0.00001), 1.0f, growth(0.00002), 1.0f, 1.0000001f};
    if (values == -3)
        return {920.0f, rate(10), 1000.0f, growth(5), 1.0f, float(920.0 / 1e6)};
    if (values == -4)
        return {1e6f, rate(0.00001), 1000.0f, growth(-150), 0.5f, 1.0f};
    return {100.0f, rate(10), 1000.0f, growth(5), 1.0f, float(100.0 / double(values))};
}

CalcState stateFor(std::int64_t values) {
    const Params in = paramsFor(values);
    CalcState st;
    st.mMode = "G";
    st.mPeriodQty = in.n;
    st.mPercentRate = in.i;
    st.mYearRent = in.R;
    st.mTempGrow = in.q;
    st.mPaysQty = in.p;
    st.mGraphStep = in.s;
    return st;
}

// The grid as the graph builds it: 0, then k + s while k <= n, until the counter stalls.
bool nextGridValue(float& k, float s, float n) {
    const float after = k + s;
    if (after == k || !std::isfinite(after) || !(after <= n))
        return false;
    k = after;
    return true;
}

std::uint64_t gridSize(const Params& in) {
    std::uint64_t count = 1;
    for (float k = 0.0f; nextGridValue(k, in.s, in.n);)
        ++count;
    return count;
}

// The stretch of the grid one of `threads` threads takes: its first value and its length.
struct Stretch {
    float start = 0.0f;
    std::uint64_t count = 0;
};

Stretch stretchFor(const Params& in, int thread, int threads) {
    const std::uint64_t total = gridSize(in);
    const std::uint64_t first = total * std::uint64_t(thread) / std::uint64_t(threads);
    const std::uint64_t last = total * std::uint64_t(thread + 1) / std::uint64_t(threads);
    float k = 0.0f;
    for (std::uint64_t j = 0; j < first; ++j)
        nextGridValue(k, in.s, in.n);
    return {k, last - first};
}

// The formula as written, three powers a value.
void BM_floor3(benchmark::State& state) {
    const Params in = paramsFor(state.range(0));
    const Stretch part = stretchFor(in, 0, 1);
    const double i = in.i, R = in.R, q = in.q, p = in.p;
    for (auto _ : state) {
        cleanVectorState();
        float k = part.start;
        for (std::uint64_t j = 0; j < part.count; ++j) {
            const double n = k;
            const double S =
                (std::pow(q, n * p) - std::pow(1 + i, n)) / (q - std::pow(1 + i, 1 / p)) * R;
            benchmark::DoNotOptimize(float(S));
            k = k + in.s;
        }
    }
    state.counters["values"] =
        benchmark::Counter(double(gridSize(in)), benchmark::Counter::kAvgThreads);
}

// The same with what depends only on the parameters computed once: two powers a value.
// Each floor starts with clean vector registers, as each of the scan's stretches does: the
// drawing timed beside it leaves them dirty, which would slow its powers 2.5 times.
void floor2(const Params& in, const Stretch& part) {
    cleanVectorState();
    const double i = in.i, R = in.R, q = in.q, p = in.p;
    const double b = 1 + i;
    const double D = q - std::pow(b, 1 / p);
    float k = part.start;
    for (std::uint64_t j = 0; j < part.count; ++j) {
        const double n = k;
        const double S = (std::pow(q, n * p) - std::pow(b, n)) / D * R;
        benchmark::DoNotOptimize(float(S));
        k = k + in.s;
    }
}

void BM_floor2(benchmark::State& state) {
    const Params in = paramsFor(state.range(0));
    const Stretch whole = stretchFor(in, 0, 1);
    for (auto _ : state)
        floor2(in, whole);
    state.counters["values"] = double(whole.count);
}

// The grid in equal shares, one a thread, each one's start found before the clock runs.
std::vector<Stretch> sharesFor(const Params& in, int threads) {
    std::vector<Stretch> parts;
    for (int t = 0; t < threads; ++t)
        parts.push_back(stretchFor(in, t, threads));
    return parts;
}

// The two-power floor with each share on a thread of its own.
void floor2OnThreads(const Params& in, const std::vector<Stretch>& parts) {
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < parts.size(); ++t)
        pool.emplace_back([&in, &parts, t] { floor2(in, parts[t]); });
    floor2(in, parts[0]);
    for (auto& t : pool)
        t.join();
}

// glibc's vector exponential, four lanes (libmvec)
extern "C" __m256d _ZGVdN4v_exp(__m256d);

// The limit: the same formula, the logarithms taken once, four exponentials at a time with
// libmvec's, the grid built by the same serial sums.
__attribute__((target("avx2,fma"))) void vectorFloor(const Params& in, const Stretch& part) {
    cleanVectorState();
    const double i = in.i, R = in.R, q = in.q, p = in.p;
    const double b = 1 + i;
    const double D = q - std::pow(b, 1 / p);
    const __m256d a = _mm256_set1_pd(p * std::log(q));
    const __m256d lb = _mm256_set1_pd(std::log(b));
    const __m256d scale = _mm256_set1_pd(R / D);
    float k = part.start;
    std::uint64_t j = 0;
    for (; j + 4 <= part.count; j += 4) {
        const float k0 = k, k1 = k0 + in.s, k2 = k1 + in.s, k3 = k2 + in.s;
        k = k3 + in.s;
        const __m256d n = _mm256_cvtps_pd(_mm_setr_ps(k0, k1, k2, k3));
        const __m256d A = _ZGVdN4v_exp(_mm256_mul_pd(n, a));
        const __m256d B = _ZGVdN4v_exp(_mm256_mul_pd(n, lb));
        const __m128 S = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_sub_pd(A, B), scale));
        benchmark::DoNotOptimize(S);
    }
    for (; j < part.count; ++j) {
        const double n = k;
        benchmark::DoNotOptimize(
            float((std::exp(n * p * std::log(q)) - std::exp(n * std::log(b))) / D * R));
        k = k + in.s;
    }
    _mm256_zeroupper();
}

void vectorFloorOnThreads(const Params& in, const std::vector<Stretch>& parts) {
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < parts.size(); ++t)
        pool.emplace_back([&in, &parts, t] { vectorFloor(in, parts[t]); });
    vectorFloor(in, parts[0]);
    for (auto& t : pool)
        t.join();
}

void BM_vector_floor(benchmark::State& state) {
    const Params in = paramsFor(state.range(0));
    const std::vector<Stretch> parts = sharesFor(in, int(state.range(1)));
    for (auto _ : state)
        vectorFloorOnThreads(in, parts);
    state.counters["values"] = double(gridSize(in));
}

// The two-power floor on several threads, each taking an equal share of the grid.
void BM_floor2Threads(benchmark::State& state) {
    const Params in = paramsFor(state.range(0));
    const std::vector<Stretch> parts = sharesFor(in, int(state.range(1)));
    for (auto _ : state)
        floor2OnThreads(in, parts);
    state.counters["values"] = double(gridSize(in));
}

struct NoReporter : OverflowReporter {
    void reportOverflow() override {}
};

QtDrawingSurface& surface() {
    static QtDrawingSurface s; // the window's surface, 6495 x 5895 twips
    s.resize(433, 393);
    return s;
}

void BM_DrawGraph(benchmark::State& state) {
    const CalcState st = stateFor(state.range(0));
    const unsigned threads = unsigned(state.range(1));
    NoReporter boxes;
    GraphResult r;
    for (auto _ : state)
        r = DrawGraph(st, surface(), boxes, nullptr, threads);
    benchmark::DoNotOptimize(r);
    state.counters["values"] = double(gridSize(paramsFor(state.range(0))));
    state.counters["peak_MiB"] = peakMiB();
}

// DrawGraph against the two-power floor on as many threads, timed in pairs back to back, so
// that the machine's drift between runs falls on both alike: `ratio` is the median of the
// pairs' ratios, `floor_ms` and `draw_ms` the medians of their times.
void BM_DrawGraphOverFloor(benchmark::State& state) {
    const CalcState st = stateFor(state.range(0));
    const Params in = paramsFor(state.range(0));
    const int threads = int(state.range(1));
    const std::vector<Stretch> parts = sharesFor(in, threads);
    NoReporter boxes;
    GraphResult r;
    std::vector<double> floors, draws, ratios;
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        const auto t0 = Clock::now();
        floor2OnThreads(in, parts);
        const auto t1 = Clock::now();
        r = DrawGraph(st, surface(), boxes, nullptr, unsigned(threads));
        const auto t2 = Clock::now();
        const double f = std::chrono::duration<double, std::milli>(t1 - t0).count();
        const double d = std::chrono::duration<double, std::milli>(t2 - t1).count();
        floors.push_back(f);
        draws.push_back(d);
        ratios.push_back(d / f);
        state.SetIterationTime((f + d) / 1000.0);
    }
    benchmark::DoNotOptimize(r);
    state.counters["ratio"] = medianOf(ratios);
    state.counters["floor_ms"] = medianOf(floors);
    state.counters["draw_ms"] = medianOf(draws);
}

// The vector floor, the two-power floor and DrawGraph timed back to back in each iteration:
// `ratio` is DrawGraph over the vector floor, `floor2_ratio` the two-power floor over it, each
// the median of the iterations' ratios, and the times the medians of each.
void BM_DrawGraphOverVectorFloor(benchmark::State& state) {
    const CalcState st = stateFor(state.range(0));
    const Params in = paramsFor(state.range(0));
    const int threads = int(state.range(1));
    const std::vector<Stretch> parts = sharesFor(in, threads);
    NoReporter boxes;
    GraphResult r;
    std::vector<double> vectors, floors, draws, ratios, floorRatios;
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        const auto t0 = Clock::now();
        vectorFloorOnThreads(in, parts);
        const auto t1 = Clock::now();
        floor2OnThreads(in, parts);
        const auto t2 = Clock::now();
        r = DrawGraph(st, surface(), boxes, nullptr, unsigned(threads));
        const auto t3 = Clock::now();
        const auto ms = [](auto a, auto b) {
            return std::chrono::duration<double, std::milli>(b - a).count();
        };
        const double v = ms(t0, t1), f = ms(t1, t2), d = ms(t2, t3);
        vectors.push_back(v);
        floors.push_back(f);
        draws.push_back(d);
        ratios.push_back(d / v);
        floorRatios.push_back(f / v);
        state.SetIterationTime((v + f + d) / 1000.0);
    }
    benchmark::DoNotOptimize(r);
    state.counters["ratio"] = medianOf(ratios);
    state.counters["floor2_ratio"] = medianOf(floorRatios);
    state.counters["vector_ms"] = medianOf(vectors);
    state.counters["floor_ms"] = medianOf(floors);
    state.counters["draw_ms"] = medianOf(draws);
}

// The yardstick of the fixed cost: the surface's image filled and the curve through the grid's
// points, their values computed beforehand, as one polyline.
void BM_DrawGraphOverPolyline(benchmark::State& state) {
    const CalcState st = stateFor(state.range(0));
    const Params in = paramsFor(state.range(0));
    std::vector<float> ks{0.0f}, ys;
    for (float k = 0.0f; nextGridValue(k, in.s, in.n);)
        ks.push_back(k);
    float low = INFINITY, high = -INFINITY;
    for (const float k : ks) {
        ys.push_back(countIndex(k, in.i, in.R, in.q, in.p).value);
        low = std::min(low, ys.back());
        high = std::max(high, ys.back());
    }
    const QSize size = surface().image().size();
    std::vector<QPointF> points;
    for (std::size_t j = 0; j < ks.size(); ++j)
        points.emplace_back(double(ks[j]) / double(in.n) * (size.width() - 1),
                            double(high - ys[j]) / double(high - low) * (size.height() - 1));
    NoReporter boxes;
    GraphResult r;
    QImage image;
    std::vector<double> lines, draws, ratios;
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        const auto t0 = Clock::now();
        image = QImage(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setPen(QPen(Qt::black, 1.0));
            painter.drawPolyline(points.data(), int(points.size()));
        }
        const auto t1 = Clock::now();
        r = DrawGraph(st, surface(), boxes, nullptr, 1);
        image = surface().image();
        const auto t2 = Clock::now();
        const auto us = [](auto a, auto b) {
            return std::chrono::duration<double, std::micro>(b - a).count();
        };
        lines.push_back(us(t0, t1));
        draws.push_back(us(t1, t2));
        ratios.push_back(us(t1, t2) / us(t0, t1));
        state.SetIterationTime((us(t0, t2)) / 1e6);
    }
    benchmark::DoNotOptimize(r);
    state.counters["ratio"] = medianOf(ratios);
    state.counters["polyline_us"] = medianOf(lines);
    state.counters["draw_us"] = medianOf(draws);
}

struct NoField : toolkit::TextField {
    std::string text() const override { return shown; }
    void setText(std::string_view utf8) override { shown = utf8; }
    void setEnabled(bool) override {}
    void setFocus() override {}
    std::string shown;
};

struct NoBoxes : toolkit::MessageBoxes {
    void show(std::string_view, std::string_view, toolkit::MessageIcon) override {}
};

// End to end: the program's runner on a surface in a shown window, from the command to the
// curve on the screen (the drawing done, the result field set and the repaint delivered),
// the scan on a worker thread beside the window's event loop, on the processors the process
// may run on.
void BM_GraphRunner(benchmark::State& state) {
    const CalcState st = stateFor(state.range(0));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* surface = new QtDrawingSurface;
    surface->setFixedSize(433, 393);
    layout->addWidget(surface);
    window.show();
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    NoField summa;
    NoBoxes boxes;
    GraphRunner runner(*surface, summa, boxes, ",", &window);
    for (auto _ : state) {
        runner.drawGraph(st);
        QApplication::processEvents();
    }
    benchmark::DoNotOptimize(summa.shown);
    state.counters["values"] = double(gridSize(paramsFor(state.range(0))));
}

// One evaluation through the program's function, fault checks included.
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
BENCHMARK(BM_floor3)->Arg(1000)->Arg(100000)->Arg(1000000)->Arg(-1)->Arg(-2)->Unit(
    benchmark::kMillisecond);
BENCHMARK(BM_floor2)->Arg(1000)->Arg(100000)->Arg(1000000)->Arg(-1)->Arg(-2)->Unit(
    benchmark::kMillisecond);
BENCHMARK(BM_floor2Threads)
    ->Name("BM_floor2")
    ->ArgsProduct({{100000, 1000000, -1, -2}, {2}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_vector_floor)
    ->ArgsProduct({{1000, 100000, 1000000, -1, -2}, {1, 2}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawGraph)
    ->ArgsProduct({{1000, 100000, 1000000, -1, -2, -3, -4}, {1, 2}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawGraphOverFloor)
    ->ArgsProduct({{1000, 100000, 1000000, -3, -4}, {1, 2}})
    ->UseManualTime()
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawGraphOverFloor)
    ->ArgsProduct({{-1, -2}, {1, 2}})
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawGraphOverVectorFloor)
    ->ArgsProduct({{1000000}, {1, 2}})
    ->UseManualTime()
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawGraphOverVectorFloor)
    ->ArgsProduct({{-2}, {1, 2}})
    ->UseManualTime()
    ->Iterations(11)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawGraphOverPolyline)
    ->Arg(1000)
    ->UseManualTime()
    ->MinTime(1.0)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GraphRunner)->Arg(1000)->Arg(-2)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runQtBenchmarks(argc, argv);
}
