#pragma once

#include "graph/graph_progress.h"
#include "graph/period_grid.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// How the scan shares the grid out among threads: stretches of consecutive grid values, handed
// out in grid order and scanned by whichever thread is free. Nothing here knows the formula;
// the scan of one stretch is the caller's.

// Grid values per stretch of work on several threads, a whole number of stop checks; a
// stretch's start is found in advance (PeriodGrid::advance).
constexpr std::uint64_t kFewestInStretch = 16384;
constexpr std::uint64_t kMostInStretch = 65536;
constexpr std::uint64_t kStopCheck = 4096;
static_assert(kFewestInStretch % kStopCheck == 0 && kMostInStretch % kStopCheck == 0);

// One stretch of the grid to scan.
struct StretchJob {
    float start = 0.0f;
    std::uint64_t count = 0; // 0: up to the end of the grid
};

// Hands out the grid's stretches in order, each one's start the value the scan's additions
// reach there, and keeps a place for each one's results (a `Result`) in grid order.
// PeriodGrid::advance finds a start without making the values before it, so the threads hardly
// wait for one another here.
template <class Result> class StretchPlanner {
public:
    StretchPlanner(const PeriodGrid& grid, std::uint64_t stretch)
        : m_grid(grid), m_stretch(stretch), m_done(grid.isEmpty()) {}

    // The next stretch and the place for its results; false when the grid is done.
    bool take(StretchJob& job, Result*& out) {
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
    std::deque<Result>& stretches() { return m_stretches; }

private:
    const PeriodGrid m_grid;
    const std::uint64_t m_stretch;
    mutable std::mutex m_mutex;
    float m_k = 0.0f;
    std::uint64_t m_planned = 0;
    bool m_done;
    std::deque<Result> m_stretches;
};

// About how many values the grid has, for the progress shown before its end is known.
std::uint64_t estimateGrid(const PeriodGrid& grid);

// The processors this process may run on: its affinity, which taskset and cgroups narrow,
// rather than every core of the machine.
unsigned usableProcessors();

// How a grid of about `estimate` values is shared out.
struct Split {
    unsigned threads;
    std::uint64_t stretch; // grid values per stretch
};

// Stretches short enough for every thread to take several, so that the threads finish
// together, and long enough to be worth a thread; never more threads than stretches.
// `requested` threads, or one per usable processor for 0.
Split splitFor(unsigned requested, std::uint64_t estimate);

// Scans the whole grid into the planner's stretches, in grid order: on one thread straight to
// the end, or in stretches taken in turn by `threads` threads. `scanOne(job, result)` scans one
// stretch and sets the result's `stopped` and `count` (grid values scanned); `progress` (may be
// null) hears of each stretch done and may stop the scan, as may `stop`. False when stopped.
template <class Result, class ScanOne>
bool scanStretches(const PeriodGrid& grid, unsigned threads, StretchPlanner<Result>& planner,
                   std::atomic<bool>& stop, GraphProgress* progress, std::uint64_t estimate,
                   ScanOne&& scanOne) {
    std::deque<Result>& stretches = planner.stretches();
    if (threads == 1) {
        // one thread: scan straight to the grid's end, with no stretches to find first
        if (!grid.isEmpty())
            scanOne(StretchJob{0.0f, 0}, stretches.emplace_back());
        return stretches.empty() || !stretches.front().stopped;
    }
    std::atomic<std::uint64_t> done{0};
    auto work = [&] {
        StretchJob job;
        Result* out = nullptr;
        while (!stop.load() && planner.take(job, out)) {
            scanOne(job, *out);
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
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (auto& t : pool)
        t.join();
    return !stop.load();
}
