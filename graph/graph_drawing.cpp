#include "graph/graph_drawing.h"

#include "graph/column_reduction.h"
#include "graph/float_order.h"
#include "graph/pixel_mapping.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

namespace {

constexpr Rgb kAxisColour{0, 255, 0};
constexpr int kAxisPen = 2;
constexpr int kMarkerPen = 8;

// A point with a place on the surface: a value of minus infinity below a finite vmax has none.
bool isFinitePoint(PointF p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// A value in [lo, hi] that lands on `row`, if one exists (rows fall as values rise): the
// smallest value whose row is at most `row`, looked for near `guess` first.
std::optional<float> valueOnRow(const PixelMapping& map, float lo, float hi, double row,
                                float guess) {
    const std::int64_t a = floatKey(lo), b = floatKey(hi);
    if (map.row(keyFloat(b)) > row)
        return std::nullopt;
    const auto reached = [&](std::int64_t key) { return map.row(keyFloat(key)) <= row; };
    const float y = keyFloat(firstKeyHolding(a, b, floatKey(guess), reached));
    if (map.row(y) != row)
        return std::nullopt;
    return y;
}

// The curve from its columns: each dot position once, each column's vertical runs as one
// segment each, and the segments between columns as they are. Every primitive is black and
// opaque, so the order does not change the picture.
void drawReducedCurve(const ScannedGraph& g, DrawingSurface& surface) {
    const PixelMapping map(0.0f, g.vmax, g.n, 0.0f, g.geometry);
    if (!map.isValid())
        return;
    const double reach = PixelMapping::reach(map.deviceWidth(kDotPen));
    const double firstRow = -reach, lastRow = g.geometry.height - 1.0 + reach;
    const double rowHeight = double(g.vmax) / (g.geometry.height - 1.0); // in values
    surface.setPenWidth(kDotPen);
    for (const PixelColumn& c : g.curve.columns()) {
        if (!c.used)
            continue;
        double nextRow = firstRow; // rows above this one are dotted already
        const auto& spans = c.dots.spans();
        for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
            const double top = std::max(map.row(it->hi), nextRow);
            const double bottom = std::min(map.row(it->lo), lastRow);
            for (double r = top; r <= bottom; ++r) {
                // where the row's upper edge lies, as the inverse of the vertical mapping
                const auto guess = float(double(g.vmax) - (r + 0.5) * rowHeight);
                const auto y = it->lo == it->hi ? std::optional<float>(it->lo)
                                                : valueOnRow(map, it->lo, it->hi, r, guess);
                if (y)
                    surface.plotPoint({c.x, *y});
            }
            nextRow = std::max(nextRow, bottom + 1.0);
        }
    }
    surface.setPenWidth(kLinePen);
    for (const PixelColumn& c : g.curve.columns()) {
        for (const Span& s : c.lines.spans()) {
            surface.setCurrentPosition({c.x, s.hi});
            surface.lineTo({c.x, s.lo});
        }
    }
    for (const Segment& s : g.curve.crossings()) {
        surface.setCurrentPosition(s.from);
        surface.lineTo(s.to);
    }
}

// Every grid value's dot and segment, one by one.
void drawEveryPrimitive(const ScannedGraph& g, DrawingSurface& surface, PointF position) {
    float k = 0.0f;
    for (std::uint64_t j = 0; j < g.gridSize; ++j) {
        if (j > 0)
            k = k + g.s;
        const PointF to{k, g.values[j]};
        if (isFinitePoint(position)) {
            surface.setPenWidth(kDotPen);
            surface.plotPoint(position);
            surface.setPenWidth(kLinePen);
            if (isFinitePoint(to))
                surface.lineTo(to);
        } else if (isFinitePoint(to)) {
            surface.setCurrentPosition(to);
        }
        position = to;
    }
}

} // namespace

bool drawScannedGraph(const ScannedGraph& g, DrawingSurface& surface) {
    // A coordinate system of zero height, or with an infinite or not-a-number corner (an
    // overflowing value, a not-a-number value, an infinite n), maps nothing onto the surface:
    // it stays cleared, and the result field still shows vmax.
    if (!(std::isfinite(g.vmax) && std::isfinite(g.n) && g.vmax != 0.0f && g.n != 0.0f))
        return false;
    surface.setScale(0.0f, g.vmax, g.n, 0.0f);
    surface.setPenWidth(kAxisPen);
    surface.drawLine({0.0f, 0.0f}, {g.n, 0.0f}, kAxisColour);
    surface.drawLine({0.0f, 0.0f}, {0.0f, g.vmax}, kAxisColour);
    surface.setPenWidth(kLinePen);
    // Below a finite vmax a value can still be minus infinity: such a point has no place on
    // the surface, so it gets no dot and the polyline breaks there.
    const PointF marker{g.kmin, g.valueAtKmin};
    if (isFinitePoint(marker)) {
        surface.setCurrentPosition(marker);
        surface.setPenWidth(kMarkerPen);
        surface.plotPoint(surface.currentPosition());
        surface.setPenWidth(kLinePen);
    }
    const PointF position{0.0f, g.f0};
    if (isFinitePoint(position))
        surface.setCurrentPosition(position);
    if (g.gridSize == 0)
        return true;
    if (g.reducedDrawing) {
        drawReducedCurve(g, surface);
        if (isFinitePoint(g.last))
            surface.setCurrentPosition(g.last);
    } else {
        drawEveryPrimitive(g, surface, position);
    }
    return true;
}
