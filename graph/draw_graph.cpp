#include "graph/draw_graph.h"

#include "core/count_index.h"
#include "graph/period_grid.h"
#include "graph/pixel_mapping.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <thread>

namespace {

constexpr Rgb kAxisColour{0, 255, 0};
constexpr int kAxisPen = 2;
constexpr int kMarkerPen = 8;
constexpr int kDotPen = 5;
constexpr int kLinePen = 1;
// Grid values per piece of work; a piece's start is found by the same additions in advance.
constexpr std::uint64_t kChunk = 65536;
constexpr std::uint64_t kStopCheck = 4096;

CountResult evaluate(const CalcState& st, float k) {
    return countIndex(k, st.mPercentRate, st.mYearRent, st.mTempGrow, st.mPaysQty);
}

// The running extremes of a stretch of the grid, with the scan's strict comparisons: among
// equal values the first found stays; a not-a-number never becomes the minimum and always
// becomes the maximum, after which nothing replaces it.
struct Extremes {
    bool anyMin = false;
    float minValue = 0.0f;
    float minK = 0.0f;
    bool anyMax = false;
    float maxValue = 0.0f;
    bool anyNaN = false;
    float lastNaN = 0.0f;

    void see(float k, float y) {
        if (std::isnan(y)) {
            anyNaN = true;
            lastNaN = y;
            return;
        }
        if (!anyMin || minValue > y) {
            minValue = y;
            minK = k;
            anyMin = true;
        }
        if (!anyMax || maxValue < y) {
            maxValue = y;
            anyMax = true;
        }
    }
};

// What the scan needs of the surface's pixels to keep the curve per pixel column.
struct Layout {
    bool reduced = false;
    PixelMapping xOnly; // the surface's x mapping (the vertical one is not known yet)
    int width = 0;
    double rowFactor = 0.0; // half a row per unit of the top value
    double dotReach = 0.0;
    double lineReach = 0.0;

    double column(float k) const { return xOnly.column(k); }
    MergeRule rule(double lowerBound, double reach) const {
        return MergeRule{lowerBound > 0.0 ? lowerBound * rowFactor : 0.0, reach};
    }
};

using Column = ScannedGraph::Column;
using Segment = ScannedGraph::Segment;

struct ChunkScan {
    Extremes extremes;
    bool overflow = false;
    bool stopped = false;
    PointF first;
    PointF last;
    int firstColumn = 0;
    std::vector<Column> columns;
    std::vector<Segment> crossings;
    double maxSeen = -std::numeric_limits<double>::infinity();
};

struct ChunkJob {
    float start = 0.0f;
    std::uint64_t index = 0; // of the first value in the grid
    std::uint64_t count = 0;
};

Column* columnAt(ChunkScan& out, double col) {
    const double i = col - out.firstColumn;
    if (!(i >= 0.0 && i < double(out.columns.size())))
        return nullptr;
    return &out.columns[std::size_t(i)];
}

void addTo(Column* c, float x) {
    if (!c->used) {
        c->used = true;
        c->x = x;
    }
}

// Evaluates one stretch of the grid. Each grid value's dot is kept when the next value
// arrives, so the stretch's last dot is left to whoever knows what follows.
void scanChunk(const CalcState& st, float s, const ChunkJob& job, const Layout& layout,
               double initialBound, float* values, GraphProgress* progress,
               const std::atomic<bool>& stop, ChunkScan& out) {
    double bound = initialBound;
    float k = job.start;
    PointF prev;
    double prevColumn = 0.0;
    bool prevFinite = false;
    float lastY = 0.0f;
    for (std::uint64_t j = 0; j < job.count; ++j) {
        if (j > 0)
            k = k + s;
        const CountResult r = evaluate(st, k);
        const float y = r.value;
        lastY = y;
        out.overflow |= r.fault == FaultClass::Overflow;
        out.extremes.see(k, y);
        if (values)
            values[j] = y;
        if (layout.reduced) {
            if (y > bound)
                bound = y;
            const bool finite = std::isfinite(y);
            const double col = layout.column(k);
            if (j > 0 && prevFinite) {
                if (Column* c = columnAt(out, prevColumn)) {
                    addTo(c, prev.x);
                    c->dots.add(prev.y, prev.y, layout.rule(bound, layout.dotReach));
                }
                if (finite) {
                    if (col == prevColumn) {
                        if (Column* c = columnAt(out, col)) {
                            addTo(c, k);
                            c->lines.add(std::min(prev.y, y), std::max(prev.y, y),
                                         layout.rule(bound, layout.lineReach));
                        }
                    } else {
                        out.crossings.push_back({prev, {k, y}});
                    }
                }
            }
            prev = {k, y};
            prevColumn = col;
            prevFinite = finite;
        }
        if (j == 0)
            out.first = {k, y};
        if (progress && j % kStopCheck == kStopCheck - 1 &&
            (stop.load(std::memory_order_relaxed) || progress->stopRequested())) {
            out.stopped = true;
            return;
        }
    }
    out.last = {k, lastY};
    out.maxSeen = bound;
}

// The ends of the grid's stretches, found by the same additions the scan makes.
std::vector<ChunkJob> planChunks(const PeriodGrid& grid, GraphProgress* progress, bool& stopped) {
    std::vector<ChunkJob> jobs;
    if (grid.isEmpty())
        return jobs;
    float k = 0.0f;
    std::uint64_t index = 0;
    for (;;) {
        if (index % kChunk == 0) {
            if (!jobs.empty())
                jobs.back().count = kChunk;
            jobs.push_back({k, index, 0});
            if (progress && index % (kChunk * 16) == 0 && progress->stopRequested()) {
                stopped = true;
                return {};
            }
        }
        ++index;
        const auto next = grid.next(k);
        if (!next)
            break;
        k = *next;
    }
    jobs.back().count = index - jobs.back().index;
    return jobs;
}

void addPoint(ScannedGraph& g, const Layout& layout, PointF p, double bound) {
    if (!std::isfinite(p.y))
        return;
    const double col = layout.column(p.x);
    if (!(col >= 0.0 && col < double(g.columns.size())))
        return;
    Column& c = g.columns[std::size_t(col)];
    addTo(&c, p.x);
    c.dots.add(p.y, p.y, layout.rule(bound, layout.dotReach));
}

void addPiece(ScannedGraph& g, const Layout& layout, PointF a, PointF b, double bound) {
    if (!std::isfinite(a.y) || !std::isfinite(b.y))
        return;
    const double ca = layout.column(a.x), cb = layout.column(b.x);
    if (ca != cb) {
        g.crossings.push_back({a, b});
        return;
    }
    if (!(ca >= 0.0 && ca < double(g.columns.size())))
        return;
    Column& c = g.columns[std::size_t(ca)];
    addTo(&c, a.x);
    c.lines.add(std::min(a.y, b.y), std::max(a.y, b.y), layout.rule(bound, layout.lineReach));
}

} // namespace

ScannedGraph scanGraph(const CalcState& state, DeviceGeometry geometry, GraphProgress* progress,
                       unsigned threads) {
    ScannedGraph g;
    g.n = state.mPeriodQty;
    g.s = state.mGraphStep;
    g.geometry = geometry;
    const PeriodGrid grid{state.mPeriodQty, state.mGraphStep};

    Layout layout;
    if (geometry.isKnown()) {
        layout.xOnly = PixelMapping(0.0f, 1.0f, g.n, 0.0f, geometry);
        layout.reduced = true;
        layout.width = geometry.width;
        layout.rowFactor = geometry.height > 1 ? 0.5 / (geometry.height - 1.0)
                                               : std::numeric_limits<double>::infinity();
        layout.dotReach = PixelMapping::reach(layout.xOnly.deviceWidth(kDotPen));
        layout.lineReach =
            PixelMapping::reach(layout.xOnly.deviceWidth(kLinePen)) + PixelMapping::kSegmentMargin;
    }
    g.reduced = layout.reduced;
    // With no valid horizontal mapping nothing of the curve can be drawn: keep no columns.
    const bool keepColumns = layout.reduced && layout.xOnly.isValid();
    layout.reduced = keepColumns;

    const CountResult atN = evaluate(state, g.n);
    g.overflow = atN.fault == FaultClass::Overflow;
    g.vmin = g.vmax = atN.value;
    g.kmin = 0.0f;

    std::vector<ChunkJob> jobs = planChunks(grid, progress, g.stopped);
    if (g.stopped)
        return g;
    g.gridSize = jobs.empty() ? 0 : jobs.back().index + jobs.back().count;
    if (!g.reduced)
        g.values.resize(g.gridSize);

    // a lower bound of the final top value, for the merging of nearby values
    double bound = std::isnan(atN.value) ? -std::numeric_limits<double>::infinity() : atN.value;

    std::vector<ChunkScan> chunks(jobs.size());
    for (std::size_t c = 0; c < jobs.size(); ++c) {
        if (!keepColumns)
            continue;
        const double first = layout.column(jobs[c].start);
        const double last =
            c + 1 < jobs.size() ? layout.column(jobs[c + 1].start) : geometry.width - 1.0;
        chunks[c].firstColumn = int(std::clamp(first, 0.0, geometry.width - 1.0));
        const int lastColumn = int(std::clamp(last, 0.0, geometry.width - 1.0));
        chunks[c].columns.resize(std::size_t(std::max(0, lastColumn - chunks[c].firstColumn) + 1));
    }

    std::atomic<std::size_t> nextJob{0};
    std::atomic<std::uint64_t> done{0};
    std::atomic<bool> stop{false};
    auto work = [&] {
        for (;;) {
            const std::size_t c = nextJob.fetch_add(1);
            if (c >= jobs.size() || stop.load())
                return;
            float* values = g.reduced ? nullptr : g.values.data() + jobs[c].index;
            scanChunk(state, g.s, jobs[c], layout, bound, values, progress, stop, chunks[c]);
            if (chunks[c].stopped) {
                stop = true;
                return;
            }
            const std::uint64_t total = done += jobs[c].count;
            if (progress) {
                progress->advanced(total, g.gridSize);
                if (progress->stopRequested())
                    stop = true;
            }
        }
    };
    unsigned count = threads ? threads : std::max(1u, std::thread::hardware_concurrency());
    count = unsigned(std::min<std::size_t>(count, jobs.size()));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < count; ++t)
        pool.emplace_back(work);
    work();
    for (auto& t : pool)
        t.join();
    if (stop.load()) {
        g.stopped = true;
        return g;
    }

    if (jobs.empty()) {
        const CountResult at0 = evaluate(state, 0.0f);
        g.overflow |= at0.fault == FaultClass::Overflow;
        g.f0 = at0.value;
    } else {
        g.f0 = chunks.front().first.y;
    }
    g.valueAtKmin = g.f0;
    for (const ChunkScan& c : chunks) {
        g.overflow |= c.overflow;
        const Extremes& e = c.extremes;
        if (e.anyMin && g.vmin > e.minValue) {
            g.vmin = e.minValue;
            g.kmin = e.minK;
            g.valueAtKmin = e.minValue;
        }
        if (e.anyNaN)
            g.vmax = e.lastNaN;
        else if (e.anyMax && g.vmax < e.maxValue)
            g.vmax = e.maxValue;
        bound = std::max(bound, c.maxSeen);
    }
    if (!jobs.empty())
        g.last = chunks.back().last;

    if (keepColumns && !jobs.empty()) {
        g.columns.resize(std::size_t(geometry.width));
        for (std::size_t c = 0; c < chunks.size(); ++c) {
            ChunkScan& chunk = chunks[c];
            for (std::size_t i = 0; i < chunk.columns.size(); ++i) {
                Column& from = chunk.columns[i];
                if (!from.used)
                    continue;
                Column& to = g.columns[std::size_t(chunk.firstColumn) + i];
                if (!to.used) {
                    to = std::move(from);
                } else {
                    to.lines.merge(from.lines, layout.rule(bound, layout.lineReach));
                    to.dots.merge(from.dots, layout.rule(bound, layout.dotReach));
                }
            }
            g.crossings.insert(g.crossings.end(), chunk.crossings.begin(), chunk.crossings.end());
            if (c + 1 < chunks.size()) {
                addPoint(g, layout, chunk.last, bound);
                addPiece(g, layout, chunk.last, chunks[c + 1].first, bound);
            }
        }
        // The curve starts at (0, f(0)) with a dot and a segment of zero length.
        const PointF origin{0.0f, g.f0};
        addPoint(g, layout, origin, bound);
        addPiece(g, layout, origin, origin, bound);
    }
    return g;
}

namespace {

// Orders floats as their values, so that a range of floats can be searched by halving.
std::int64_t floatKey(float v) {
    const auto bits = std::bit_cast<std::int32_t>(v);
    return bits >= 0 ? bits : -std::int64_t(bits & 0x7fffffff);
}

float keyFloat(std::int64_t key) {
    return key >= 0 ? std::bit_cast<float>(std::int32_t(key))
                    : std::bit_cast<float>(std::int32_t(std::uint32_t(-key) | 0x80000000u));
}

// A value in [lo, hi] that lands on `row`, if one exists (rows fall as values rise).
std::optional<float> valueOnRow(const PixelMapping& map, float lo, float hi, double row) {
    std::int64_t a = floatKey(lo), b = floatKey(hi);
    if (map.row(keyFloat(b)) > row)
        return std::nullopt;
    while (a < b) { // the smallest value whose row is at most `row`
        const std::int64_t m = a + (b - a) / 2;
        if (map.row(keyFloat(m)) <= row)
            b = m;
        else
            a = m + 1;
    }
    const float y = keyFloat(a);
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
    surface.setPenWidth(kDotPen);
    for (const Column& c : g.columns) {
        if (!c.used)
            continue;
        double nextRow = firstRow; // rows above this one are dotted already
        const auto& spans = c.dots.spans();
        for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
            const double top = std::max(map.row(it->hi), nextRow);
            const double bottom = std::min(map.row(it->lo), lastRow);
            for (double r = top; r <= bottom; ++r) {
                const auto y = it->lo == it->hi ? std::optional<float>(it->lo)
                                                : valueOnRow(map, it->lo, it->hi, r);
                if (y)
                    surface.plotPoint({c.x, *y});
            }
            nextRow = std::max(nextRow, bottom + 1.0);
        }
    }
    surface.setPenWidth(kLinePen);
    for (const Column& c : g.columns) {
        for (const Span& s : c.lines.spans()) {
            surface.setCurrentPosition({c.x, s.hi});
            surface.lineTo({c.x, s.lo});
        }
    }
    for (const Segment& s : g.crossings) {
        surface.setCurrentPosition(s.from);
        surface.lineTo(s.to);
    }
}

} // namespace

void drawScannedGraph(const ScannedGraph& g, DrawingSurface& surface) {
    surface.setScale(0.0f, g.vmax, g.n, 0.0f);
    surface.setPenWidth(kAxisPen);
    surface.drawLine({0.0f, 0.0f}, {g.n, 0.0f}, kAxisColour);
    surface.drawLine({0.0f, 0.0f}, {0.0f, g.vmax}, kAxisColour);
    surface.setPenWidth(kLinePen);
    surface.setCurrentPosition({g.kmin, g.valueAtKmin});
    surface.setPenWidth(kMarkerPen);
    surface.plotPoint(surface.currentPosition());
    surface.setPenWidth(kLinePen);
    surface.setCurrentPosition({0.0f, g.f0});
    if (g.gridSize == 0)
        return;
    if (g.reduced) {
        drawReducedCurve(g, surface);
        surface.setCurrentPosition(g.last);
        return;
    }
    float k = 0.0f;
    for (std::uint64_t j = 0; j < g.gridSize; ++j) {
        if (j > 0)
            k = k + g.s;
        surface.setPenWidth(kDotPen);
        surface.plotPoint(surface.currentPosition());
        surface.setPenWidth(kLinePen);
        surface.lineTo({k, g.values[j]});
    }
}

GraphResult DrawGraph(const CalcState& state, DrawingSurface& surface, OverflowReporter& reporter,
                      GraphProgress* progress, unsigned threads) {
    surface.clear();
    const ScannedGraph g = scanGraph(state, surface.deviceGeometry(), progress, threads);
    if (g.stopped)
        return {0.0f, true};
    // one message for the whole graph, however many of its values overflowed
    if (g.overflow)
        reporter.reportOverflow();
    drawScannedGraph(g, surface);
    return {g.vmax, false};
}
