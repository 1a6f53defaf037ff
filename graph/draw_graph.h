#pragma once

#include "core/calc_state.h"
#include "graph/drawing_surface.h"
#include "graph/span_set.h"

#include <cstdint>
#include <vector>

class OverflowReporter;

// Lets a long graph show its progress and be stopped. Called from the threads that scan the
// grid, so an implementation must be safe to call from several threads at once.
class GraphProgress {
public:
    virtual ~GraphProgress() = default;
    // True stops the graph: nothing more is drawn and no value is shown.
    virtual bool stopRequested() = 0;
    // `done` of the grid's `total` values have been evaluated.
    virtual void advanced(std::uint64_t done, std::uint64_t total) = 0;
};

// What the scan of the grid leaves for the drawing. Every value of the formula is evaluated
// once, here. For a surface that reports its pixels, the curve is kept per pixel column (the
// ranges its segments and dots cover), so memory stays bounded by the surface, not the grid;
// for one that does not, every value is kept and every primitive drawn.
struct ScannedGraph {
    struct Column {
        float x = 0.0f; // a grid value in this column
        bool used = false;
        SpanSet lines; // vertical runs of segments between grid values in this column
        SpanSet dots;  // dot positions, each range reaching every row between its ends
    };
    struct Segment {
        PointF from;
        PointF to;
    };

    float n = 0.0f;
    float s = 0.0f;
    float vmin = 0.0f;
    float vmax = 0.0f;
    float kmin = 0.0f;
    float valueAtKmin = 0.0f; // f(kmin)
    float f0 = 0.0f;          // f(0)
    bool overflow = false;    // some evaluation met an overflow-class fault
    bool stopped = false;
    std::uint64_t gridSize = 0;
    PointF last; // the last grid point, the end of the polyline

    bool reduced = false;
    DeviceGeometry geometry;
    std::vector<float> values;      // every grid value, when not reduced
    std::vector<Column> columns;    // by pixel column, when reduced
    std::vector<Segment> crossings; // segments from one pixel column to another, when reduced
};

// Scans the grid of `state` for the extremes, spreading the evaluations over `threads` threads
// (0: one per core). The geometry is the surface's (deviceGeometry()).
ScannedGraph scanGraph(const CalcState& state, DeviceGeometry geometry,
                       GraphProgress* progress = nullptr, unsigned threads = 0);

// Draws a scanned graph after the surface has been cleared: coordinate system, axes, the
// minimum's marker, the curve's dots and polyline.
void drawScannedGraph(const ScannedGraph& graph, DrawingSurface& surface);

struct GraphResult {
    float vmax = 0.0f; // the value shown in the result field
    bool stopped = false;
};

// Graph mode: clears the surface, scans, reports one overflow if any evaluation met one, and
// draws. A stopped graph leaves the surface cleared.
GraphResult DrawGraph(const CalcState& state, DrawingSurface& surface, OverflowReporter& reporter,
                      GraphProgress* progress = nullptr, unsigned threads = 0);
