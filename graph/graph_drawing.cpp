#include "graph/graph_drawing.h"

#include "graph/column_reduction.h"
#include "graph/float_order.h"
#include "graph/pixel_mapping.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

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

// The pixel columns and rows of the coordinates the curve's primitives are placed on, worked
// out together before the primitives are drawn (PixelMapping::columns, rows).
struct MappedCoordinates {
    std::vector<float> xs;
    std::vector<float> ys;
    std::vector<double> columns;
    std::vector<double> rows;

    void clear() {
        xs.clear();
        ys.clear();
    }
    void map(const PixelMapping& mapping) {
        columns.resize(xs.size());
        rows.resize(ys.size());
        mapping.columns(xs.data(), xs.size(), columns.data());
        mapping.rows(ys.data(), ys.size(), rows.data());
    }
};

std::optional<DevicePoint> placedEnd(double column, double row) {
    if (std::isnan(column) || std::isnan(row))
        return std::nullopt;
    return DevicePoint{column, row};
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
    const auto& columns = g.curve.columns();
    MappedCoordinates mapped;
    mapped.xs.reserve(columns.size());
    mapped.ys.reserve(2 * columns.size());

    // each used column and the ends of its dot ranges, from the top down
    for (const PixelColumn& c : columns) {
        if (!c.used)
            continue;
        mapped.xs.push_back(c.x);
        const auto& spans = c.dots.spans();
        for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
            mapped.ys.push_back(it->hi);
            mapped.ys.push_back(it->lo);
        }
    }
    mapped.map(map);
    surface.setPenWidth(kDotPen);
    const double* column = mapped.columns.data();
    const double* ends = mapped.rows.data();
    for (const PixelColumn& c : columns) {
        if (!c.used)
            continue;
        double nextRow = firstRow; // rows above this one are dotted already
        const auto& spans = c.dots.spans();
        for (auto it = spans.rbegin(); it != spans.rend(); ++it, ends += 2) {
            const double rowOfHi = ends[0], rowOfLo = ends[1];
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
                    surface.plotPlaced({c.x, *y}, {*column, r});
                else
                    surface.plotPoint({c.x, *y});
            }
            nextRow = std::max(nextRow, bottom + 1.0);
        }
        ++column;
    }

    surface.setPenWidth(kLinePen);
    if (!placed) {
        for (const PixelColumn& c : columns) {
            for (const Span& s : c.lines.spans()) {
                surface.setCurrentPosition({c.x, s.hi});
                surface.lineTo({c.x, s.lo});
            }
        }
        for (const Segment& s : g.curve.crossings()) {
            surface.setCurrentPosition(s.from);
            surface.lineTo(s.to);
        }
        return;
    }
    const double lineMargin =
        PixelMapping::reach(map.deviceWidth(kLinePen)) + PixelMapping::kSegmentMargin;
    // each column with vertical runs and the runs' ends
    mapped.clear();
    for (const PixelColumn& c : columns) {
        const auto& spans = c.lines.spans();
        if (spans.empty())
            continue;
        mapped.xs.push_back(c.x);
        for (const Span& s : spans) {
            mapped.ys.push_back(s.hi);
            mapped.ys.push_back(s.lo);
        }
    }
    mapped.map(map);
    column = mapped.columns.data();
    ends = mapped.rows.data();
    for (const PixelColumn& c : columns) {
        const auto& spans = c.lines.spans();
        if (spans.empty())
            continue;
        for (const Span& s : spans) {
            drawPlacedLine(surface, {c.x, s.hi}, {c.x, s.lo},
                           placedSegment(map, placedEnd(*column, ends[0]),
                                         placedEnd(*column, ends[1]), lineMargin));
            ends += 2;
        }
        ++column;
    }
    // both ends of every segment between columns
    const auto& crossings = g.curve.crossings();
    mapped.clear();
    for (const Segment& s : crossings) {
        mapped.xs.push_back(s.from.x);
        mapped.xs.push_back(s.to.x);
        mapped.ys.push_back(s.from.y);
        mapped.ys.push_back(s.to.y);
    }
    mapped.map(map);
    column = mapped.columns.data();
    ends = mapped.rows.data();
    for (const Segment& s : crossings) {
        drawPlacedLine(surface, s.from, s.to,
                       placedSegment(map, placedEnd(column[0], ends[0]),
                                     placedEnd(column[1], ends[1]), lineMargin));
        column += 2;
        ends += 2;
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
