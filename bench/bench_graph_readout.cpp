// What reading the graph costs: a key step, a pointer move and a pointer move followed by a key
// step, each end to end on the window's surface (the event through the readout, its lines, the
// marker and the repaint delivered). Sizes are grid values; -2 is the longest grid (n =
// 100000000, s = 1.0000001: 25165824 values). Keys: 0 → and ←, 1 PgDn and PgUp, 2 End and
// Home, alternately. The yardstick is the least a readout of a point can do: the formula at one
// period count in double with std::pow, and both numbers written with snprintf's %.7G.
//
// Run with QT_QPA_PLATFORM=offscreen.
#include "bench/qt_benchmarks.h"
#include "core/calc_state.h"
#include "ui/graph/graph_runner.h"
#include "ui/graph/qt_drawing_surface.h"
#include "ui/graph/surface_readout.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

CalcState stateFor(std::int64_t values) {
    CalcState st;
    st.mMode = "G";
    if (values == -2) {
        st.mPeriodQty = 1e8f;
        st.mPercentRate = 1e-7f;
        st.mYearRent = 1.0f;
        st.mTempGrow = 1.0000002f;
        st.mPaysQty = 1.0f;
        st.mGraphStep = 1.0000001f;
        return st;
    }
    st.mPeriodQty = 100.0f;
    st.mPercentRate = 0.1f;
    st.mYearRent = 1000.0f;
    st.mTempGrow = 1.05f;
    st.mPaysQty = 1.0f;
    st.mGraphStep = float(100.0 / double(values));
    return st;
}

struct NoField : toolkit::TextField {
    std::string text() const override { return {}; }
    void setText(std::string_view) override {}
    void setEnabled(bool) override {}
    void setFocus() override {}
};

struct NoBoxes : toolkit::MessageBoxes {
    void show(std::string_view, std::string_view, toolkit::MessageIcon) override {}
};

// The surface at its size in a shown window, with the readout beside it, after a graph.
struct ReadGraph {
    QWidget window;
    QWidget* client = new QWidget(&window);
    QtDrawingSurface* surface = new QtDrawingSurface(client);
    SurfaceReadout readout{*surface, "."};
    NoField summa;
    NoBoxes boxes;
    GraphRunner runner{*surface, summa, boxes, ".", &window};

    explicit ReadGraph(std::int64_t values) {
        window.resize(665, 451);
        client->setGeometry(0, 0, 665, 451);
        surface->setGeometry(224, 48, 433, 393);
        surface->setFocusPolicy(Qt::StrongFocus);
        runner.onStarted = [this] { readout.graphStarted(); };
        runner.onFinished = [this](const GraphResult& g) { readout.graphFinished(g); };
        window.show();
        window.activateWindow();
        surface->setFocus();
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        runner.drawGraph(stateFor(values));
        QApplication::processEvents();
    }
    void key(Qt::Key key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(surface, &press);
    }
    void move(int x) {
        const QPointF at(x, 200);
        QMouseEvent event(QEvent::MouseMove, at, surface->mapToGlobal(at), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &event);
    }
};

std::unique_ptr<ReadGraph> g_graph;
std::int64_t g_values = 0;

ReadGraph& graphOf(std::int64_t values) {
    if (!g_graph || g_values != values) {
        g_graph.reset();
        g_graph = std::make_unique<ReadGraph>(values);
        g_values = values;
    }
    return *g_graph;
}

void BM_keyStep(benchmark::State& state) {
    ReadGraph& g = graphOf(state.range(0));
    const Qt::Key keys[3][2] = {{Qt::Key_Right, Qt::Key_Left},
                                {Qt::Key_PageDown, Qt::Key_PageUp},
                                {Qt::Key_End, Qt::Key_Home}};
    const auto& pair = keys[state.range(1)];
    g.key(Qt::Key_Home);
    g.key(Qt::Key_PageDown);
    bool second = false;
    for (auto _ : state) {
        g.key(pair[second ? 1 : 0]);
        QApplication::processEvents();
        second = !second;
    }
}

void BM_pointerMove(benchmark::State& state) {
    ReadGraph& g = graphOf(state.range(0));
    int x = 100;
    for (auto _ : state) {
        g.move(x);
        QApplication::processEvents();
        x = x == 100 ? 300 : 100;
    }
}

// The key's first step from a point the pointer read has to find that point's place on the
// grid first.
void BM_pointerThenKey(benchmark::State& state) {
    ReadGraph& g = graphOf(state.range(0));
    int x = 100;
    for (auto _ : state) {
        g.move(x);
        g.key(Qt::Key_Right);
        QApplication::processEvents();
        x = x == 100 ? 300 : 100;
    }
}

void BM_yardstick(benchmark::State& state) {
    double k = 0.0;
    char text[64];
    for (auto _ : state) {
        const double i = 0.1, R = 1000.0, q = 1.05, p = 1.0;
        const double v =
            R * (std::pow(q, k * p) - std::pow(1.0 + i, k)) / (q - std::pow(1.0 + i, 1.0 / p));
        const int a = std::snprintf(text, sizeof text, "%.7G", k);
        const int b = std::snprintf(text + 32, 32, "%.7G", v);
        benchmark::DoNotOptimize(a + b);
        benchmark::DoNotOptimize(text);
        k = k < 100.0 ? k + 0.1 : 0.0;
    }
}

BENCHMARK(BM_yardstick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_keyStep)
    ->ArgsProduct({{1000, 1000000, -2}, {0, 1, 2}})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_pointerMove)
    ->Arg(1000)
    ->Arg(1000000)
    ->Arg(-2)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_pointerThenKey)
    ->Arg(1000)
    ->Arg(1000000)
    ->Arg(-2)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runQtBenchmarks(argc, argv, [] { g_graph.reset(); });
}
