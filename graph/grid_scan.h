#pragma once

#include "graph/column_reduction.h"
#include "graph/drawing_surface.h"
#include "graph/graph_parameters.h"
#include "graph/graph_progress.h"

#include <cstdint>
#include <vector>

// What the scan of the grid leaves for the drawing. Every value of the formula is evaluated
// once, here. For a surface that reports its pixels, the curve is kept per pixel column, so
// memory stays bounded by the surface, not the grid; for one that does not, every value is
// kept and every primitive drawn.
struct ScannedGraph {
    float n = 0.0f;
    float s = 0.0f;
    float vmin = 0.0f;
    float vmax = 0.0f;
    float kmin = 0.0f;
    float valueAtKmin = 0.0f; // f(kmin)
    float kmax = 0.0f;        // where vmax was found: a grid value, or n for f(n)
    float f0 = 0.0f;          // f(0)
    bool overflow = false;    // some evaluation met an overflow-class fault
    bool stopped = false;
    std::uint64_t gridSize = 0;
    PointF last; // the last grid point, the end of the polyline

    DeviceGeometry geometry;
    bool reducedDrawing = false; // the surface reported its pixels: draw the curve from `curve`
    ReducedCurve curve;          // by pixel column, when drawn reduced
    std::vector<float> values;   // every grid value, when not
};

// Scans the grid of `params` for the extremes, spreading the evaluations over `threads`
// threads (0: one per processor the process may run on, never more than the grid has stretches
// of work for). The geometry is the surface's (deviceGeometry()). `params` is
// read by the scan's threads until it returns.
ScannedGraph scanGraph(const GraphParameters& params, DeviceGeometry geometry,
                       GraphProgress* progress = nullptr, unsigned threads = 0);
