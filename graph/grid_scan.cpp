#include "graph/grid_scan.h"

#include "core/count_index.h"
#include "core/vector_state.h"
#include "graph/extremes.h"
#include "graph/period_grid.h"
#include "graph/stretch_scheduler.h"
#include "graph/value_block.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <deque>
#include <limits>
#include <optional>

namespace {

// Values evaluated back to back, a whole fraction of those between two stop checks.
constexpr std::size_t kBlock = 256;
static_assert(kStopCheck % kBlock == 0);

// What the scan of one stretch of the grid found.
struct Stretch {
    Extremes extremes;
    bool overflow = false;
    bool stopped = false;
    PointF first;
    PointF last;
    std::uint64_t count = 0;
    std::vector<float> values; // every value, when the curve is not kept per column
    ReducedStretch curve;      // when it is
};

// What the scans of all stretches share.
struct ScanSetup {
    const CountIndexCurve& f; // the formula for the graph's parameters
    PeriodGrid grid;
    const PixelColumns* columns; // null when the curve is not kept per column
    double lowerBound;           // of the top value, known before the scan: f(n)
    bool keepValues;
    GraphProgress* progress;
    std::uint64_t estimate; // grid values, for the progress shown before the end is known
    const std::atomic<bool>& stop;
};

// The grid's serial sums from x on: x itself first when `first`, else x + s, and so on.
struct GridSums {
    float x;
    const PeriodGrid* grid;
    bool first;

    float operator()() {
        if (!first)
            x = x + grid->s;
        first = false;
        return x;
    }
    // the next `count` of them, as as many calls give them
    void fill(float* sums, std::size_t count) {
        if (count == 0)
            return;
        if (first) {
            *sums++ = x;
            --count;
            first = false;
        }
        grid->sums(x, sums, count);
    }
};

// Evaluates one stretch of the grid. The values are evaluated a block at a time and then
// taken in grid order, so that the evaluations run back to back, free of the bookkeeping that
// follows each; a block is a whole fraction of the values between two stop checks.
void scanStretch(const ScanSetup& setup, const StretchJob& job, Stretch& out) {
    // the thread may come from drawing, whose vector state slows every power below
    cleanVectorState();
    std::optional<ColumnAccumulator> curve;
    if (setup.columns)
        curve.emplace(*setup.columns, setup.lowerBound);
    if (setup.keepValues && job.count > 0)
        out.values.reserve(job.count);
    std::array<float, kBlock> ks;
    std::array<float, kBlock> ys;
    float k = job.start;
    float lastY = 0.0f;
    std::uint64_t j = 0; // values taken so far
    for (bool more = true; more;) {
        // The grid's values come from the serial sums as the block is evaluated, so that the
        // additions overlap the powers: k, k + s, ... with k itself first in the stretch.
        const bool withStart = j == 0;
        GridSums next{k, &setup.grid, withStart};
        ValueBlock block;
        if (job.count == 0) {
            // to the grid's end, as PeriodGrid::next finds it; the values after it are dropped
            const float n = setup.grid.n;
            const auto ends = [n](float before, float after) {
                return after == before || !std::isfinite(after) || !(after <= n);
            };
            // The sums only rise or only fall, and once one stalls or is infinite so are all
            // after it: when the block's first sum and its last are on the grid, all are.
            const auto onGrid = [&] {
                std::size_t m = withStart ? 1 : 0;
                if (!ends(m > 0 ? ks[0] : k, ks[m]) && !ends(ks[kBlock - 2], ks[kBlock - 1]))
                    return kBlock;
                for (float before = k; m < kBlock; ++m) {
                    const float after = ks[m];
                    if (ends(before, after))
                        break;
                    before = after;
                }
                return m;
            };
            block =
                evaluateBlock(setup.f, next, ks.data(), ys.data(), kBlock, onGrid, out.overflow);
            more = block.count == kBlock;
            next.x = block.count > 0 ? ks[block.count - 1] : k;
        } else {
            const auto m = std::size_t(std::min<std::uint64_t>(kBlock, job.count - j));
            more = j + m < job.count;
            block = evaluateBlock(
                setup.f, next, ks.data(), ys.data(), m, [m] { return m; }, out.overflow);
        }
        k = next.x;
        const std::size_t m = block.count;
        if (m == 0)
            break;
        Extremes extremes = out.extremes; // in registers while the block is seen
        extremes.seeAll(ks.data(), ys.data(), block);
        out.extremes = extremes;
        if (setup.keepValues)
            out.values.insert(out.values.end(), ys.begin(), ys.begin() + std::ptrdiff_t(m));
        if (curve)
            curve->takeAll(ks.data(), ys.data(), block);
        if (j == 0)
            out.first = {ks[0], ys[0]};
        lastY = ys[m - 1];
        j += m;
        if (setup.progress && j % kStopCheck == 0) {
            if (job.count == 0)
                setup.progress->advanced(j, std::max(setup.estimate, j));
            if (setup.stop.load(std::memory_order_relaxed) || setup.progress->stopRequested()) {
                out.stopped = true;
                return;
            }
        }
    }
    out.count = j;
    if (curve)
        out.curve = curve->finish();
    out.last = {k, lastY};
}

// The extremes of the whole grid from its stretches', in grid order, starting from f(n).
void combineExtremes(ScannedGraph& g, const std::deque<Stretch>& stretches) {
    GraphExtremes whole{g.vmin, g.kmin, g.f0, g.vmax, g.kmax};
    for (const Stretch& c : stretches) {
        g.overflow |= c.overflow;
        whole.follow(c.extremes);
    }
    g.vmin = whole.vmin;
    g.kmin = whole.kmin;
    g.valueAtKmin = whole.valueAtKmin;
    g.vmax = whole.vmax;
    g.kmax = whole.kmax;
}

// The curve by pixel column from the stretches', with the dots and segments where one
// stretch meets the next, and the curve's start.
ReducedCurve joinCurve(const PixelColumns& columns, double top, std::deque<Stretch>& stretches,
                       float f0) {
    for (const Stretch& c : stretches)
        top = std::max(top, c.curve.topSeen);
    ReducedCurve curve(columns, top);
    for (std::size_t c = 0; c < stretches.size(); ++c) {
        Stretch& stretch = stretches[c];
        const bool more = c + 1 < stretches.size();
        curve.join(std::move(stretch.curve), stretch.last,
                   more ? &stretches[c + 1].first : nullptr);
    }
    // The curve starts at (0, f(0)) with a dot and a segment of zero length.
    curve.finish({0.0f, f0});
    return curve;
}

} // namespace

ScannedGraph scanGraph(const GraphParameters& params, DeviceGeometry geometry,
                       GraphProgress* progress, unsigned threads) {
    ScannedGraph g;
    g.n = params.grid.n;
    g.s = params.grid.s;
    g.geometry = geometry;
    g.reducedDrawing = geometry.isKnown();
    const PeriodGrid& grid = params.grid;
    // With no valid horizontal mapping nothing of the curve can be drawn: keep no columns.
    const PixelColumns columns = g.reducedDrawing ? PixelColumns(geometry, g.n) : PixelColumns();
    const bool keepColumns = columns.isValid();

    const CountResult atN = params.terms.at(g.n);
    g.overflow = atN.fault == FaultClass::Overflow;
    g.vmin = g.vmax = atN.value;
    g.kmin = 0.0f;
    g.kmax = g.n;
    // a lower bound of the final top value, for the merging of nearby values
    const double top = std::isnan(atN.value) ? -std::numeric_limits<double>::infinity() : atN.value;

    std::atomic<bool> stop{false};
    const CountIndexCurve f = params.terms.curve();
    const ScanSetup setup{f,
                          grid,
                          keepColumns ? &columns : nullptr,
                          top,
                          !g.reducedDrawing,
                          progress,
                          estimateGrid(grid),
                          stop};
    const Split split = splitFor(threads, setup.estimate);
    StretchPlanner<Stretch> planner(grid, split.stretch);
    const auto scanOne = [&setup](const StretchJob& job, Stretch& out) {
        scanStretch(setup, job, out);
    };
    if (!scanStretches(grid, split.threads, planner, stop, progress, setup.estimate, scanOne)) {
        g.stopped = true;
        return g;
    }
    std::deque<Stretch>& stretches = planner.stretches();

    for (const Stretch& c : stretches)
        g.gridSize += c.count;
    if (setup.keepValues) {
        g.values.reserve(g.gridSize);
        for (Stretch& c : stretches) {
            g.values.insert(g.values.end(), c.values.begin(), c.values.end());
            c.values = {};
        }
    }
    if (stretches.empty()) {
        const CountResult at0 = params.terms.at(0.0f);
        g.overflow |= at0.fault == FaultClass::Overflow;
        g.f0 = at0.value;
    } else {
        g.f0 = stretches.front().first.y;
        g.last = stretches.back().last;
    }
    combineExtremes(g, stretches);
    if (keepColumns && !stretches.empty())
        g.curve = joinCurve(columns, top, stretches, g.f0);
    return g;
}
