#pragma once

#include "graph/drawing_surface.h"
#include "graph/grid_scan.h"

// Draws a scanned graph after the surface has been cleared: coordinate system, axes, the
// minimum's marker, the curve's dots and polyline. False, with nothing drawn, when the
// coordinate system is degenerate (zero height, an infinite or not-a-number corner).
bool drawScannedGraph(const ScannedGraph& graph, DrawingSurface& surface);
