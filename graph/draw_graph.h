#pragma once

#include "core/calc_state.h"
#include "graph/drawing_surface.h"
#include "graph/graph_parameters.h"
#include "graph/graph_progress.h"

#include <cstdint>
#include <functional>
#include <vector>

class OverflowReporter;

// How the caller waits for the scan. The default (nullptr) runs it on the calling thread.
// The program's waiter runs it on a worker thread and keeps its event loop going until it
// ends (progress dialog, cancel). `scan` must be run exactly once before wait returns.
class ScanWaiter {
public:
    virtual ~ScanWaiter() = default;
    virtual void wait(const std::function<void()>& scan) = 0;
};

// What a graph showed, with every value as the scan saw it, bit for bit. The grid value after
// k is PeriodGrid{n, s}.next(k); f at k is countIndex(k, ...) of `params`.
struct GraphResult {
    float vmax = 0.0f; // the value shown in the result field
    bool stopped = false;
    CalcState params; // the copy the graph was computed with (mMode/mErrors empty)
    float n = 0.0f, s = 0.0f;
    std::uint64_t gridSize = 0; // grid values plotted (0, k+s, ... while k <= n)
    float kmin = 0.0f;          // the minimum marker's point: (kmin, valueAtKmin)
    float valueAtKmin = 0.0f;
    float kmax = 0.0f;  // where vmax was found: the grid value, or n when it came from f(n)
    float lastK = 0.0f; // the last grid value
    bool drawn = false; // a coordinate system was set and the curve drawn (not degenerate)
    // For each pixel column of the surface (device pixels, left to right), the first grid
    // value whose dot lies in that column, or NaN when none does. Empty when the surface
    // reports no size or nothing was drawn.
    std::vector<float> firstKInColumn;
    DeviceGeometry geometry; // the surface's, as used by the drawing

    // f at the grid value k as the scan evaluated it (through the same evaluation of the
    // formula), with no message whatever it meets.
    float valueAt(float k) const { return graphParametersOf(params).terms.curve().at(k).value; }
};

// Graph mode: clears the surface, copies the parameters, scans the grid (through `waiter`,
// on `threads` threads, 0 for one per usable processor), reports one overflow if any evaluation met
// one, and draws. A stopped graph leaves the surface cleared.
GraphResult DrawGraph(const CalcState& state, DrawingSurface& surface, OverflowReporter& reporter,
                      GraphProgress* progress = nullptr, unsigned threads = 0,
                      ScanWaiter* waiter = nullptr);
