#include "graph/draw_graph.h"

#include "core/count_index.h"
#include "graph/period_grid.h"
#include "graph/pixel_mapping.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

// Why the reduced drawing covers exactly the pixels of drawing every primitive: the surface
// rounds every point to a whole pixel before it draws (PixelMapping), every curve primitive is
// black and opaque, and the grid moves right monotonically. So segments between grid values
// in one pixel column are vertical runs, whose union is one run from the lowest to the highest
// value of the chain; segments between columns are drawn as they are; and a dot is the same
// disc wherever its value lands in its pixel. The vertical scale is only known after the scan,
// so values are merged only where their gap is under half a row at the finest scale still
// possible (MergeRule): such values reach every row between them at the final scale.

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
    std::vector<float> values; // every value, when the curve is not kept per column
    std::uint64_t count = 0;
    double maxSeen = -std::numeric_limits<double>::infinity();
};

struct ChunkJob {
    float start = 0.0f;
    std::uint64_t count = 0; // 0: up to the end of the grid
};

// The stretch's column, its list grown as the scan moves right.
Column* columnAt(ChunkScan& out, double col, int width) {
    if (!(col >= 0.0 && col < double(width)))
        return nullptr;
    if (out.columns.empty())
        out.firstColumn = int(col);
    const double i = col - out.firstColumn;
    if (!(i >= 0.0))
        return nullptr;
    if (i >= double(out.columns.size()))
        out.columns.resize(std::size_t(i) + 1);
    return &out.columns[std::size_t(i)];
}

void addTo(Column* c, float x) {
    if (!c->used) {
        c->used = true;
        c->x = x;
    }
}

// The dots and vertical runs of the pixel column the scan is in, gathered in place and handed
// to the column's ranges when the scan leaves the column or a gap opens.
struct ColumnRun {
    Column* column = nullptr;
    double index = std::nan("");
    bool haveDots = false;
    Span dots;
    bool haveLine = false;
    Span line;

    void flushDots(const MergeRule& rule) {
        if (haveDots && column)
            column->dots.add(dots.lo, dots.hi, rule);
        haveDots = false;
    }
    void flushLine(const MergeRule& rule) {
        if (haveLine && column)
            column->lines.add(line.lo, line.hi, rule);
        haveLine = false;
    }
    void addDot(float y, const MergeRule& rule) {
        if (haveDots) {
            if (y >= dots.lo && y <= dots.hi)
                return;
            if (y > dots.hi && rule.mergeable(dots.hi, y)) {
                dots.hi = y;
                return;
            }
            if (y < dots.lo && rule.mergeable(y, dots.lo)) {
                dots.lo = y;
                return;
            }
            flushDots(rule);
        }
        dots = {y, y};
        haveDots = true;
    }
    // Consecutive segments share their end, so one run's pieces overlap.
    void addPiece(float lo, float hi, const MergeRule& rule) {
        if (haveLine) {
            if (lo <= line.hi && hi >= line.lo) {
                line.lo = std::min(line.lo, lo);
                line.hi = std::max(line.hi, hi);
                return;
            }
            flushLine(rule);
        }
        line = {lo, hi};
        haveLine = true;
    }
};

// Evaluates one stretch of the grid. Each grid value's dot is kept when the next value
// arrives, so the stretch's last dot is left to whoever knows what follows.
void scanChunk(const CalcState& st, const PeriodGrid& grid, const ChunkJob& job,
               const Layout& layout, double initialBound, bool keepValues, GraphProgress* progress,
               std::uint64_t estimate, const std::atomic<bool>& stop, ChunkScan& out) {
    const float s = grid.s;
    double bound = initialBound;
    float k = job.start;
    PointF prev;
    double prevColumn = 0.0;
    bool prevFinite = false;
    float lastY = 0.0f;
    ColumnRun run;
    if (keepValues && job.count > 0)
        out.values.reserve(job.count);
    std::uint64_t j = 0;
    for (;; ++j) {
        if (j > 0) {
            if (job.count == 0) {
                const auto next = grid.next(k);
                if (!next)
                    break;
                k = *next;
            } else {
                if (j == job.count)
                    break;
                k = k + s;
            }
        }
        const CountResult r = evaluate(st, k);
        const float y = r.value;
        lastY = y;
        out.overflow |= r.fault == FaultClass::Overflow;
        out.extremes.see(k, y);
        if (keepValues)
            out.values.push_back(y);
        if (layout.reduced) {
            if (y > bound)
                bound = y;
            const bool finite = std::isfinite(y);
            const double col = layout.column(k);
            if (j > 0 && prevFinite) {
                if (prevColumn != run.index) {
                    run.flushDots(layout.rule(bound, layout.dotReach));
                    run.flushLine(layout.rule(bound, layout.lineReach));
                    run.index = prevColumn;
                    run.column = columnAt(out, prevColumn, layout.width);
                    if (run.column)
                        addTo(run.column, prev.x);
                }
                run.addDot(prev.y, layout.rule(bound, layout.dotReach));
                if (finite) {
                    if (col == prevColumn)
                        run.addPiece(std::min(prev.y, y), std::max(prev.y, y),
                                     layout.rule(bound, layout.lineReach));
                    else
                        out.crossings.push_back({prev, {k, y}});
                }
            }
            prev = {k, y};
            prevColumn = col;
            prevFinite = finite;
        }
        if (j == 0)
            out.first = {k, y};
        if (progress && j % kStopCheck == kStopCheck - 1) {
            if (job.count == 0)
                progress->advanced(j + 1, std::max(estimate, j + 1));
            if (stop.load(std::memory_order_relaxed) || progress->stopRequested()) {
                out.stopped = true;
                return;
            }
        }
    }
    out.count = j;
    run.flushDots(layout.rule(bound, layout.dotReach));
    run.flushLine(layout.rule(bound, layout.lineReach));
    out.last = {k, lastY};
    out.maxSeen = bound;
}

// Hands out the grid's stretches in order, each one's start found by the same additions the
// scan makes. The threads take turns at it, so these serial additions overlap the evaluations.
class ChunkPlanner {
public:
    explicit ChunkPlanner(const PeriodGrid& grid) : m_grid(grid), m_done(grid.isEmpty()) {}

    // The next stretch and the place for its results; false when the grid is done.
    bool take(ChunkJob& job, ChunkScan*& out) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_done)
            return false;
        job = {m_k, 0};
        float k = m_k;
        std::uint64_t count = 1;
        bool more = true;
        for (; count < kChunk; ++count) {
            const auto next = m_grid.next(k);
            if (!next) {
                more = false;
                break;
            }
            k = *next;
        }
        if (more) {
            const auto next = m_grid.next(k);
            more = bool(next);
            k = next.value_or(k);
        }
        job.count = count;
        m_planned += count;
        m_k = k;
        m_done = !more;
        out = &m_chunks.emplace_back();
        return true;
    }
    // Grid values handed out so far, and whether that is all of them.
    std::uint64_t planned(bool& all) const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        all = m_done;
        return m_planned;
    }
    std::deque<ChunkScan>& chunks() { return m_chunks; }

private:
    const PeriodGrid m_grid;
    mutable std::mutex m_mutex;
    float m_k = 0.0f;
    std::uint64_t m_planned = 0;
    bool m_done;
    std::deque<ChunkScan> m_chunks;
};

// About how many values the grid has, for the progress shown before its end is known.
std::uint64_t estimateGrid(const PeriodGrid& grid) {
    constexpr double kLongest = 33554432.0; // the counter stalls before 2^25 steps
    const double steps = double(grid.n) / double(grid.s);
    if (grid.isEmpty() || !(steps >= 0.0))
        return 1;
    return std::uint64_t(std::min(steps, kLongest)) + 1;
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

    // a lower bound of the final top value, for the merging of nearby values
    double bound = std::isnan(atN.value) ? -std::numeric_limits<double>::infinity() : atN.value;
    const bool keepValues = !g.reduced;
    const std::uint64_t estimate = estimateGrid(grid);

    ChunkPlanner planner(grid);
    std::deque<ChunkScan>& chunks = planner.chunks();
    std::atomic<std::uint64_t> done{0};
    std::atomic<bool> stop{false};
    unsigned count = threads ? threads : std::max(1u, std::thread::hardware_concurrency());
    if (count == 1 || estimate <= kChunk) {
        // one thread: scan straight to the grid's end, with no stretches to find first
        if (!grid.isEmpty())
            scanChunk(state, grid, ChunkJob{0.0f, 0}, layout, bound, keepValues, progress, estimate,
                      stop, chunks.emplace_back());
        stop = !chunks.empty() && chunks.front().stopped;
    } else {
        auto work = [&] {
            ChunkJob job;
            ChunkScan* out = nullptr;
            while (!stop.load() && planner.take(job, out)) {
                scanChunk(state, grid, job, layout, bound, keepValues, progress, estimate, stop,
                          *out);
                if (out->stopped) {
                    stop = true;
                    return;
                }
                const std::uint64_t total = done += out->count;
                if (progress) {
                    bool all = false;
                    const std::uint64_t planned = planner.planned(all);
                    progress->advanced(total, all ? planned : std::max(estimate, planned));
                    if (progress->stopRequested())
                        stop = true;
                }
            }
        };
        std::vector<std::thread> pool;
        for (unsigned t = 1; t < count; ++t)
            pool.emplace_back(work);
        work();
        for (auto& t : pool)
            t.join();
    }
    if (stop.load()) {
        g.stopped = true;
        return g;
    }
    for (const ChunkScan& c : chunks)
        g.gridSize += c.count;
    if (keepValues) {
        g.values.reserve(g.gridSize);
        for (ChunkScan& c : chunks) {
            g.values.insert(g.values.end(), c.values.begin(), c.values.end());
            c.values = {};
        }
    }

    if (chunks.empty()) {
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
    if (!chunks.empty())
        g.last = chunks.back().last;

    if (keepColumns && !chunks.empty()) {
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
bool isFinitePoint(PointF p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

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
    // A coordinate system of zero height, or with an infinite or not-a-number corner (an
    // overflowing value, a not-a-number value, an infinite n), maps nothing onto the surface:
    // it stays cleared, and the result field still shows vmax.
    if (!(std::isfinite(g.vmax) && std::isfinite(g.n) && g.vmax != 0.0f && g.n != 0.0f))
        return;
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
    PointF position{0.0f, g.f0};
    if (isFinitePoint(position))
        surface.setCurrentPosition(position);
    if (g.gridSize == 0)
        return;
    if (g.reduced) {
        drawReducedCurve(g, surface);
        if (isFinitePoint(g.last))
            surface.setCurrentPosition(g.last);
        return;
    }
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
