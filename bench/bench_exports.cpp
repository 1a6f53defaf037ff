// What the graph's exports cost. The CSV export of the longest grid (n = 100000000,
// s = 1.0000001: 25165824 values) against its floor, the same values by the plain two-power
// loop written with std::to_chars into a buffer that is thrown away: BM_CsvFloor. BM_CsvExport
// formats the file into a sink that keeps nothing, on 1 and 2 threads; BM_CsvSave writes the
// real file through the atomic save (into $TMPDIR, fsync included). BM_CsvSaveOverBytes pairs
// that save, in each iteration, with the disk's floor: as many bytes written to a file beside it
// in buffered writes of a megabyte, then fsync; `ratio` is the median of the save over them.
// The chart: the tick layout, the PNG chart drawn for the page, and the SVG replay of a graph
// of 100 000 values.
//
// Run with QT_QPA_PLATFORM=offscreen, pinned (taskset -c 2,3) and with
// --benchmark_repetitions=5. The peak_MiB counter is the process's peak resident size so far:
// run BM_CsvSave alone in a process to compare it with bench_graph's BM_DrawGraph/-2/2.
#include "bench/longest_grid.h"
#include "bench/median.h"
#include "bench/peak_memory.h"
#include "bench/qt_benchmarks.h"
#include "core/number_to_text.h"
#include "graph/axis_ticks.h"
#include "graph/draw_graph.h"
#include "graph/drawing_record.h"
#include "graph/period_grid.h"
#include "ui/exports/chart_svg.h"
#include "ui/exports/graph_chart.h"
#include "ui/exports/image_save.h"
#include "ui/exports/values_save.h"
#include "ui/graph/qt_drawing_surface.h"
#include "window/exports/chart_caption.h"
#include "window/exports/values_csv.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The floor: each value by the two powers that depend on k, k and the value written with
// to_chars as "k,value\r\n" into a megabyte that is written over again and again.
void BM_CsvFloor(benchmark::State& state) {
    const CalcState st = longestGrid();
    const GraphResult g = resultOf(st);
    const double i = st.mPercentRate, R = st.mYearRent, q = st.mTempGrow, p = st.mPaysQty;
    const double b = 1 + i;
    const double D = q - std::pow(b, 1 / p);
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        char* out = buffer.data();
        char* const end = buffer.data() + buffer.size() - 64;
        float k = 0.0f;
        for (std::uint64_t j = 0; j < g.gridSize; ++j) {
            const double n = k;
            const float S = float((std::pow(q, n * p) - std::pow(b, n)) / D * R);
            out = std::to_chars(out, out + 32, k, std::chars_format::general, 7).ptr;
            *out++ = ',';
            out = std::to_chars(out, out + 32, S, std::chars_format::general, 7).ptr;
            *out++ = '\r';
            *out++ = '\n';
            if (out > end) {
                benchmark::DoNotOptimize(buffer.data());
                out = buffer.data();
            }
            k = k + st.mGraphStep;
        }
        benchmark::DoNotOptimize(out);
    }
    state.counters["values"] = double(g.gridSize);
}
BENCHMARK(BM_CsvFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CsvExport(benchmark::State& state) {
    const GraphResult g = resultOf(longestGrid());
    const CsvFormat format = csvFormatFor(".");
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        const int error = writeValuesCsv(
            g, format,
            [&bytes](const char* data, std::size_t size) {
                benchmark::DoNotOptimize(data);
                bytes += size;
                return 0;
            },
            nullptr, unsigned(state.range(0)));
        if (error != 0)
            state.SkipWithError("the export failed");
    }
    state.counters["values"] = double(g.gridSize);
    state.counters["MB"] = double(bytes) / 1e6;
    state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_CsvExport)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CsvSave(benchmark::State& state) {
    const GraphResult g = resultOf(longestGrid());
    const QString path = QDir::temp().filePath(QStringLiteral("rentcalc-bench.csv"));
    for (auto _ : state) {
        const ValuesSave save =
            saveValuesFile(g, csvFormatFor("."), path, nullptr, unsigned(state.range(0)));
        if (!save.saved())
            state.SkipWithError("the save failed");
    }
    QFile::remove(path);
    state.counters["values"] = double(g.gridSize);
    state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_CsvSave)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The disk's part alone: `bytes` bytes written through a megabyte's buffer into `path`, then
// fsync, as the save does at its end.
void writeBytes(const std::string& path, std::uint64_t bytes) {
    std::vector<char> buffer(1 << 20, '7');
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return;
    for (std::uint64_t left = bytes; left > 0;) {
        const auto n = std::size_t(std::min<std::uint64_t>(left, buffer.size()));
        if (::write(fd, buffer.data(), n) != ssize_t(n))
            break;
        left -= n;
    }
    ::fsync(fd);
    ::close(fd);
}

void BM_CsvSaveOverBytes(benchmark::State& state) {
    const GraphResult g = resultOf(longestGrid());
    const QString path = QDir::temp().filePath(QStringLiteral("rentcalc-bench.csv"));
    const std::string floorPath =
        QDir::temp().filePath(QStringLiteral("rentcalc-bench-bytes")).toStdString();
    std::vector<double> saves, floors, ratios;
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        const auto t0 = Clock::now();
        const ValuesSave save =
            saveValuesFile(g, csvFormatFor("."), path, nullptr, unsigned(state.range(0)));
        const auto t1 = Clock::now();
        if (!save.saved()) {
            state.SkipWithError("the save failed");
            break;
        }
        bytes = std::uint64_t(QFileInfo(path).size());
        QFile::remove(path);
        const auto t2 = Clock::now();
        writeBytes(floorPath, bytes);
        const auto t3 = Clock::now();
        std::remove(floorPath.c_str());
        const double sv = std::chrono::duration<double, std::milli>(t1 - t0).count();
        const double fl = std::chrono::duration<double, std::milli>(t3 - t2).count();
        saves.push_back(sv);
        floors.push_back(fl);
        ratios.push_back(sv / fl);
        state.SetIterationTime((sv + fl) / 1000.0);
    }
    state.counters["ratio"] = medianOf(ratios);
    state.counters["save_ms"] = medianOf(saves);
    state.counters["bytes_ms"] = medianOf(floors);
    state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_CsvSaveOverBytes)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

void BM_TickLayout(benchmark::State& state) {
    for (auto _ : state) {
        const ChartTicks ticks = chartTicks(1e8f, 3.4e38f, {433, 393, 1.0}, ",");
        benchmark::DoNotOptimize(ticks.vertical.data());
    }
}
BENCHMARK(BM_TickLayout)->Unit(benchmark::kMicrosecond);

class SilentReporter : public OverflowReporter {
public:
    void reportOverflow() override {}
};

// The window's surface with a graph of 100 000 values on it, its drawing kept.
struct DrawnSurface {
    QtDrawingSurface surface;
    DrawingRecord record{surface};
    GraphResult graph;
    DrawnSurface() {
        surface.resize(433, 393);
        CalcState st;
        st.mPeriodQty = 100.0f;
        st.mPercentRate = 0.1f;
        st.mYearRent = 1000.0f;
        st.mTempGrow = 1.05f;
        st.mPaysQty = 1.0f;
        st.mGraphStep = 0.001f;
        SilentReporter reporter;
        graph = DrawGraph(st, record, reporter, nullptr, 2);
    }
    PageChart layout() const {
        const TypedInputs typed = {"100", "10", "1000", "5", "1", "0.001"};
        return layoutPageChart(graph, chartCaption(typed, graph, "."), surface.background(), ".");
    }
};

// The PNG chart as «Сохранить изображение…» makes it: layout, drawing, PNG encoding.
void BM_ChartPng(benchmark::State& state) {
    DrawnSurface drawn;
    for (auto _ : state) {
        const QImage chart = pageChartImage(drawn.layout(), &drawn.record, drawn.surface.image());
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "PNG").write(chart);
        benchmark::DoNotOptimize(png.data());
    }
}
BENCHMARK(BM_ChartPng)->Unit(benchmark::kMillisecond);

void BM_ChartSvg(benchmark::State& state) {
    DrawnSurface drawn;
    for (auto _ : state) {
        const QByteArray svg = chartSvg(drawn.layout(), drawn.record);
        benchmark::DoNotOptimize(svg.data());
    }
}
BENCHMARK(BM_ChartSvg)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runQtBenchmarks(argc, argv);
}
