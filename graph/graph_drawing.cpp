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
// smallest value whose row is at most `row`, looked for near `guess` first. `hi` lands on
// `row` or above it.
std::optional<float> valueOnRow(const PixelMapping& map, float lo, float hi, double row,
                                float guess) {
    const std::int64_t a = floatKey(lo), b = floatKey(hi);
    // the row of the last value found to reach `row`, which the search ends on
    std::int64_t reachedKey = b;
    double reachedRow = NAN;
    const auto reached = [&](std::int64_t key) {
        const double r = map.row(keyFloat(key));
        if (r <= row) {
            reachedKey = key;
            reachedRow = r;
            return true;
        }
        return false;
    };
    const std::int64_t key = firstKeyHolding(a, b, floatKey(guess), reached);
    const float y = keyFloat(key);
    if ((key == reachedKey && !std::isnan(reachedRow) ? reachedRow : map.row(y)) != row)
        return std::nullopt;
    return y;
}

// The segment between two placed ends, as the surface would place it for a pen whose cut
// lies `margin` outside the surface (PixelMapping::segmentWithin).
std::optional<DeviceSegment> placedSegment(const PixelMapping& map, std::optional<DevicePoint> a,
                                           std::optional<DevicePoint> b, double margin) {
    if (!a || !b)
        return std::nullopt;
    return map.segmentWithin(*a, *b, margin);
}

void drawPlacedLine(DrawingSurface& surface, PointF from, PointF to,
                    const std::optional<DeviceSegment>& segment) {
    surface.linePlaced(from, to, segment ? &*segment : nullptr);
}

// The curve from its columns: each dot position once, each column's vertical runs as one
// segment each, and the segments between columns as they are. Every primitive is black and
// opaque, so the order does not change the picture. A surface that draws through the graph's
// own mapping gets the points with the pixels found for them here.
void drawReducedCurve(const ScannedGraph& g, DrawingSurface& surface) {
    const PixelMapping map(0.0f, g.vmax, g.n, 0.0f, g.geometry);
    if (!map.isValid())
        return;
    const bool placed = surface.drawsThrough(map);
    const double reach = PixelMapping::reach(map.deviceWidth(kDotPen));
    const double firstRow = -reach, lastRow = g.geometry.height - 1.0 + reach;
    const double rowHeight = double(g.vmax) / (g.geometry.height - 1.0); // in values
    surface.setPenWidth(kDotPen);
    for (const PixelColumn& c : g.curve.columns()) {
        if (!c.used)
            continue;
        const double column = map.column(c.x);
        double nextRow = firstRow; // rows above this one are dotted already
        const auto& spans = c.dots.spans();
        for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
            const double rowOfHi = map.row(it->hi);
            const double rowOfLo = it->lo == it->hi ? rowOfHi : map.row(it->lo);
            const double top = std::max(rowOfHi, nextRow);
            const double bottom = std::min(rowOfLo, lastRow);
            for (double r = top; r <= bottom; ++r) {
                // On the row of lo, lo is the smallest value that reaches it; on the others,
                // the search starts where the row's upper edge lies, as the inverse of the
                // vertical mapping.
                const auto y = r == rowOfLo
                                   ? std::optional<float>(it->lo)
                                   : valueOnRow(map, it->lo, it->hi, r,
                                                float(double(g.vmax) - (r + 0.5) * rowHeight));
                if (!y)
                    continue;
                if (placed)
                    surface.plotPlaced({c.x, *y}, {column, r});
                else
                    surface.plotPoint({c.x, *y});
            }
            nextRow = std::max(nextRow, bottom + 1.0);
        }
    }
    surface.setPenWidth(kLinePen);
    const double lineMargin =
        PixelMapping::reach(map.deviceWidth(kLinePen)) + PixelMapping::kSegmentMargin;
    for (const PixelColumn& c : g.curve.columns()) {
        const auto& spans = c.lines.spans();
        if (spans.empty())
            continue;
        const double column = map.column(c.x);
        for (const Span& s : spans) {
            const PointF from{c.x, s.hi}, to{c.x, s.lo};
            if (!placed) {
                surface.setCurrentPosition(from);
                surface.lineTo(to);
                continue;
            }
            const auto end = [&](float y) {
                const double r = map.row(y);
                return std::isnan(column) || std::isnan(r)
                           ? std::nullopt
                           : std::optional<DevicePoint>(DevicePoint{column, r});
            };
            drawPlacedLine(surface, from, to, placedSegment(map, end(s.hi), end(s.lo), lineMargin));
        }
    }
    // consecutive crossings mostly share an end: its pixel is found once
    PointF lastEnd{NAN, NAN};
    std::optional<DevicePoint> lastEndPixel;
    for (const Segment& s : g.curve.crossings()) {
        if (!placed) {
            surface.setCurrentPosition(s.from);
            surface.lineTo(s.to);
            continue;
        }
        const auto from = s.from == lastEnd ? lastEndPixel : map.pixel(s.from);
        lastEnd = s.to;
        lastEndPixel = map.pixel(s.to);
        drawPlacedLine(surface, s.from, s.to, placedSegment(map, from, lastEndPixel, lineMargin));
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
