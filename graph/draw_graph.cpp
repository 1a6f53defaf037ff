#include "graph/draw_graph.h"

#include "core/count_index.h"
#include "graph/graph_drawing.h"
#include "graph/grid_scan.h"

#include <cmath>
#include <limits>

namespace {

// The numbers the graph is computed with; nothing else of the state reaches the scan.
CalcState parametersOf(const CalcState& state) {
    CalcState p;
    p.mPeriodQty = state.mPeriodQty;
    p.mPercentRate = state.mPercentRate;
    p.mYearRent = state.mYearRent;
    p.mTempGrow = state.mTempGrow;
    p.mPaysQty = state.mPaysQty;
    p.mGraphStep = state.mGraphStep;
    return p;
}

// The first grid value of each pixel column that has a dot, not-a-number elsewhere.
std::vector<float> firstValuesByColumn(const ScannedGraph& g) {
    std::vector<float> k(std::size_t(g.geometry.width), std::numeric_limits<float>::quiet_NaN());
    const auto& columns = g.curve.columns();
    for (std::size_t c = 0; c < columns.size() && c < k.size(); ++c)
        if (columns[c].used)
            k[c] = columns[c].x;
    return k;
}

GraphResult resultOf(const ScannedGraph& g, const CalcState& params, bool drawn) {
    GraphResult r;
    r.vmax = g.vmax;
    r.stopped = g.stopped;
    r.params = params;
    r.n = g.n;
    r.s = g.s;
    r.geometry = g.geometry;
    if (g.stopped) {
        r.vmax = 0.0f;
        return r;
    }
    r.gridSize = g.gridSize;
    r.kmin = g.kmin;
    r.valueAtKmin = g.valueAtKmin;
    r.kmax = g.kmax;
    r.lastK = g.last.x;
    r.drawn = drawn;
    if (drawn && g.reducedDrawing)
        r.firstKInColumn = firstValuesByColumn(g);
    return r;
}

} // namespace

GraphResult DrawGraph(const CalcState& state, DrawingSurface& surface, OverflowReporter& reporter,
                      GraphProgress* progress, unsigned threads, ScanWaiter* waiter) {
    surface.clear();
    const CalcState params = parametersOf(state);
    // the state's one conversion: the scan reads nothing else of it
    const GraphParameters graph = graphParametersOf(state);
    const DeviceGeometry geometry = surface.deviceGeometry();
    ScannedGraph g;
    const auto scan = [&] { g = scanGraph(graph, geometry, progress, threads); };
    if (waiter)
        waiter->wait(scan);
    else
        scan();
    if (g.stopped)
        return resultOf(g, params, false);
    // one message for the whole graph, however many of its values overflowed
    if (g.overflow)
        reporter.reportOverflow();
    const bool drawn = drawScannedGraph(g, surface);
    return resultOf(g, params, drawn);
}
