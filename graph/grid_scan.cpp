#include "graph/grid_scan.h"

#include "core/count_index.h"
#include "graph/period_grid.h"
#include "graph/value_block.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

#include <sched.h>

namespace {

// Grid values per stretch of work on several threads, a whole number of stop checks; a
// stretch's start is found in advance (PeriodGrid::advance).
constexpr std::uint64_t kFewestInStretch = 16384;
constexpr std::uint64_t kMostInStretch = 65536;
constexpr std::uint64_t kStopCheck = 4096;
constexpr std::size_t kBlock = 256;
static_assert(kStopCheck % kBlock == 0 && kFewestInStretch % kStopCheck == 0 &&
              kMostInStretch % kStopCheck == 0);

CountResult evaluate(const CalcState& p, float k) {
    return countIndex(k, p.mPercentRate, p.mYearRent, p.mTempGrow, p.mPaysQty);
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
    float maxK = 0.0f;
    bool anyNaN = false;
    float lastNaN = 0.0f;
    float lastNaNK = 0.0f;

    void see(float k, float y) {
        if (std::isnan(y)) {
            anyNaN = true;
            lastNaN = y;
            lastNaNK = k;
            return;
        }
        if (!anyMin || minValue > y) {
            minValue = y;
            minK = k;
            anyMin = true;
        }
        if (!anyMax || maxValue < y) {
            maxValue = y;
            maxK = k;
            anyMax = true;
        }
    }
    // see() for each of `count` values in order. Once a minimum and a maximum are known, a
    // value below the minimum is not above the maximum, and one that is neither is either
    // inside them or not-a-number.
    void seeAll(const float* ks, const float* ys, std::size_t count) {
        std::size_t i = 0;
        for (; i < count && !(anyMin && anyMax); ++i)
            see(ks[i], ys[i]);
        for (; i < count; ++i) {
            const float y = ys[i];
            if (y < minValue) {
                minValue = y;
                minK = ks[i];
            } else if (y > maxValue) {
                maxValue = y;
                maxK = ks[i];
            } else if (std::isnan(y)) {
                anyNaN = true;
                lastNaN = y;
                lastNaNK = ks[i];
            }
        }
    }
    // seeAll() for a block from what summarizeBlock found. When all its values are finite, a
    // value below the minimum is never above the maximum, so the block moves each by its own
    // extreme, where first found; any other block is seen value by value.
    void seeAll(const float* ks, const float* ys, const ValueBlock& block) {
        const std::size_t count = block.count;
        if (!block.finite || count < 2 || !(anyMin && anyMax)) {
            seeAll(ks, ys, count);
            return;
        }
        std::size_t low = block.lowAt, high = block.highAt;
        if (ys[count - 1] < ys[low])
            low = count - 1;
        if (ys[count - 1] > ys[high])
            high = count - 1;
        if (ys[low] < minValue) {
            minValue = ys[low];
            minK = ks[low];
        }
        if (ys[high] > maxValue) {
            maxValue = ys[high];
            maxK = ks[high];
        }
    }
};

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

struct StretchJob {
    float start = 0.0f;
    std::uint64_t count = 0; // 0: up to the end of the grid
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
    float s;
    bool first;

    float operator()() {
        if (!first)
            x = x + s;
        first = false;
        return x;
    }
};

// Evaluates one stretch of the grid. The values are evaluated a block at a time and then
// taken in grid order, so that the evaluations run back to back, free of the bookkeeping that
// follows each; a block is a whole fraction of the values between two stop checks.
void scanStretch(const ScanSetup& setup, const StretchJob& job, Stretch& out) {
    const float s = setup.grid.s;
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
        GridSums next{k, s, withStart};
        std::size_t m = 0;
        bool finite = true;
        if (job.count == 0) {
            // to the grid's end, as PeriodGrid::next finds it; the values after it are dropped
            finite = setup.f.plainValues(next, ks.data(), ys.data(), kBlock);
            const float n = setup.grid.n;
            const auto ends = [n](float before, float after) {
                return after == before || !std::isfinite(after) || !(after <= n);
            };
            // The sums only rise or only fall, and once one stalls or is infinite so are all
            // after it: when the block's first sum and its last are on the grid, all are.
            m = withStart ? 1 : 0;
            if (!ends(m > 0 ? ks[0] : k, ks[m]) && !ends(ks[kBlock - 2], ks[kBlock - 1])) {
                m = kBlock;
            } else {
                for (float before = k; m < kBlock; ++m) {
                    const float after = ks[m];
                    if (ends(before, after))
                        break;
                    before = after;
                }
            }
            more = m == kBlock;
            next.x = m > 0 ? ks[m - 1] : k;
        } else {
            m = std::size_t(std::min<std::uint64_t>(kBlock, job.count - j));
            more = j + m < job.count;
            finite = setup.f.plainValues(next, ks.data(), ys.data(), m);
        }
        k = next.x;
        if (m == 0)
            break;
        // The grid's values are finite, so finite values computed plainly stand as they are;
        // any other block is evaluated again step by step and looked at anew.
        ValueBlock block = summarizeBlock(ys.data(), m);
        if (!(block.finite && setup.f.standsAsComputed(finite))) {
            out.overflow |= setup.f.settle(ks.data(), ys.data(), m, finite);
            block = summarizeBlock(ys.data(), m);
        }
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

// Hands out the grid's stretches in order, each one's start the value the scan's additions
// reach there. PeriodGrid::advance finds it without making them all, so the threads hardly
// wait for one another here.
class StretchPlanner {
public:
    StretchPlanner(const PeriodGrid& grid, std::uint64_t stretch)
        : m_grid(grid), m_stretch(stretch), m_done(grid.isEmpty()) {}

    // The next stretch and the place for its results; false when the grid is done.
    bool take(StretchJob& job, Stretch*& out) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_done)
            return false;
        // m_stretch values from m_k, the next stretch's start after them; or, where the grid
        // ends first, m_k and the values up to its last one
        std::uint64_t taken = 0;
        const float k = m_grid.advance(m_k, m_stretch, taken);
        const bool more = taken == m_stretch;
        job = {m_k, more ? m_stretch : taken + 1};
        m_planned += job.count;
        m_k = k;
        m_done = !more;
        out = &m_stretches.emplace_back();
        return true;
    }
    // Grid values handed out so far, and whether that is all of them.
    std::uint64_t planned(bool& all) const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        all = m_done;
        return m_planned;
    }
    std::deque<Stretch>& stretches() { return m_stretches; }

private:
    const PeriodGrid m_grid;
    const std::uint64_t m_stretch;
    mutable std::mutex m_mutex;
    float m_k = 0.0f;
    std::uint64_t m_planned = 0;
    bool m_done;
    std::deque<Stretch> m_stretches;
};

// About how many values the grid has, for the progress shown before its end is known.
std::uint64_t estimateGrid(const PeriodGrid& grid) {
    constexpr double kLongest = 33554432.0; // the counter stalls before 2^25 steps
    const double steps = double(grid.n) / double(grid.s);
    if (grid.isEmpty() || !(steps >= 0.0))
        return 1;
    return std::uint64_t(std::min(steps, kLongest)) + 1;
}

// Scans the whole grid into `stretches`, in grid order: on one thread straight to the end, or
// in stretches taken in turn by `threads` threads. False when the scan was stopped.
bool scanStretches(const ScanSetup& setup, unsigned threads, StretchPlanner& planner,
                   std::atomic<bool>& stop) {
    std::deque<Stretch>& stretches = planner.stretches();
    if (threads == 1) {
        // one thread: scan straight to the grid's end, with no stretches to find first
        if (!setup.grid.isEmpty())
            scanStretch(setup, StretchJob{0.0f, 0}, stretches.emplace_back());
        return stretches.empty() || !stretches.front().stopped;
    }
    std::atomic<std::uint64_t> done{0};
    auto work = [&] {
        StretchJob job;
        Stretch* out = nullptr;
        while (!stop.load() && planner.take(job, out)) {
            scanStretch(setup, job, *out);
            if (out->stopped) {
                stop = true;
                return;
            }
            const std::uint64_t total = done += out->count;
            if (setup.progress) {
                bool all = false;
                const std::uint64_t planned = planner.planned(all);
                setup.progress->advanced(total, all ? planned : std::max(setup.estimate, planned));
                if (setup.progress->stopRequested())
                    stop = true;
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (auto& t : pool)
        t.join();
    return !stop.load();
}

// The processors this process may run on: its affinity, which taskset and cgroups narrow,
// rather than every core of the machine.
unsigned usableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return unsigned(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

// How a grid of about `estimate` values is shared out.
struct Split {
    unsigned threads;
    std::uint64_t stretch; // grid values per stretch
};

// Stretches short enough for every thread to take several, so that the threads finish
// together, and long enough to be worth a thread; never more threads than stretches.
Split splitFor(unsigned requested, std::uint64_t estimate) {
    const unsigned wanted = requested ? requested : usableProcessors();
    const std::uint64_t share = estimate / (8 * std::uint64_t(wanted));
    const std::uint64_t stretch = std::clamp((share + kStopCheck - 1) / kStopCheck * kStopCheck,
                                             kFewestInStretch, kMostInStretch);
    const std::uint64_t stretches = (estimate + stretch - 1) / stretch;
    return {unsigned(std::max<std::uint64_t>(1, std::min<std::uint64_t>(wanted, stretches))),
            stretch};
}

// The extremes of the whole grid from its stretches', in grid order, starting from f(n).
void combineExtremes(ScannedGraph& g, const std::deque<Stretch>& stretches) {
    g.valueAtKmin = g.f0;
    for (const Stretch& c : stretches) {
        g.overflow |= c.overflow;
        const Extremes& e = c.extremes;
        if (e.anyMin && g.vmin > e.minValue) {
            g.vmin = e.minValue;
            g.kmin = e.minK;
            g.valueAtKmin = e.minValue;
        }
        if (e.anyNaN) {
            g.vmax = e.lastNaN;
            g.kmax = e.lastNaNK;
        } else if (e.anyMax && g.vmax < e.maxValue) {
            g.vmax = e.maxValue;
            g.kmax = e.maxK;
        }
    }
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

ScannedGraph scanGraph(const CalcState& params, DeviceGeometry geometry, GraphProgress* progress,
                       unsigned threads) {
    ScannedGraph g;
    g.n = params.mPeriodQty;
    g.s = params.mGraphStep;
    g.geometry = geometry;
    g.reducedDrawing = geometry.isKnown();
    const PeriodGrid grid{g.n, g.s};
    // With no valid horizontal mapping nothing of the curve can be drawn: keep no columns.
    const PixelColumns columns = g.reducedDrawing ? PixelColumns(geometry, g.n) : PixelColumns();
    const bool keepColumns = columns.isValid();

    const CountResult atN = evaluate(params, g.n);
    g.overflow = atN.fault == FaultClass::Overflow;
    g.vmin = g.vmax = atN.value;
    g.kmin = 0.0f;
    g.kmax = g.n;
    // a lower bound of the final top value, for the merging of nearby values
    const double top = std::isnan(atN.value) ? -std::numeric_limits<double>::infinity() : atN.value;

    std::atomic<bool> stop{false};
    const CountIndexCurve f(params.mPercentRate, params.mYearRent, params.mTempGrow,
                            params.mPaysQty);
    const ScanSetup setup{f,
                          grid,
                          keepColumns ? &columns : nullptr,
                          top,
                          !g.reducedDrawing,
                          progress,
                          estimateGrid(grid),
                          stop};
    const Split split = splitFor(threads, setup.estimate);
    StretchPlanner planner(grid, split.stretch);
    if (!scanStretches(setup, split.threads, planner, stop)) {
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
        const CountResult at0 = evaluate(params, 0.0f);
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
