/*
 * Reduces a curve to at most kSweepSteps steps, each holding the finite extremes of its run of
 * values. Both sweepProfileOf overloads size a StepReducer by the number of values expected, feed
 * it through add in grid order and take the result from finish. The position m_seen runs on across
 * calls of add, so the pieces may be cut anywhere, and one reducer serves one pass.
 */
#include "window/graph/sweep_profile.h"

#include "graph/period_grid.h"

#include <algorithm>
#include <cmath>
#include <optional>

std::size_t sweepStepsFor(std::uint64_t values) {
    return std::size_t(std::min<std::uint64_t>(values, kSweepSteps));
}

StepReducer::StepReducer(std::uint64_t count, std::size_t steps) : m_count(count) {
    m_profile.steps.resize(count == 0 ? 0 : steps);
}

void StepReducer::add(const float* values, std::size_t count) {
    const std::uint64_t steps = m_profile.steps.size();
    // With 1000 values over 300 steps, value 10 falls into step 10 * 300 / 1000 = 3. Stopping at
    // m_count keeps that index below the number of steps and, for a count of zero, avoids the
    // division.
    for (std::size_t j = 0; j < count && m_seen < m_count; ++j, ++m_seen) {
        const float y = values[j];
        // The position still advances past such a value, so its neighbours keep their steps.
        if (!std::isfinite(y))
            continue;
        // below 2^64 / kSweepSteps values the product cannot overflow
        SweepStep& step = m_profile.steps[std::size_t(m_seen * steps / m_count)];
        if (!step.finite) {
            // The first finite value is both extremes. After it, the extreme that moved last is
            // the later one on the grid: 2, 5, 1 ends with lowFirst false.
            step = {true, y, y, true};
        } else if (y < step.low) {
            step.low = y;
            step.lowFirst = false;
        } else if (y > step.high) {
            step.high = y;
            step.lowFirst = true;
        }
    }
}

SweepProfile StepReducer::finish() {
    SweepProfile& p = m_profile;
    for (std::size_t i = 0; i < p.steps.size(); ++i) {
        const SweepStep& step = p.steps[i];
        if (!step.finite)
            continue;
        if (!p.finite || step.low < p.low)
            p.low = step.low;
        // of equal largest values the first step keeps it
        if (!p.finite || step.high > p.high) {
            p.high = step.high;
            p.highestStep = i;
        }
        // Set after both comparisons, so that the first finite step replaces the zero defaults.
        p.finite = true;
    }
    return std::move(m_profile);
}

SweepProfile sweepProfileOf(const std::vector<float>& values) {
    StepReducer reducer(values.size(), sweepStepsFor(values.size()));
    reducer.add(values.data(), values.size());
    return reducer.finish();
}

SweepProfile sweepProfileOf(const GraphResult& graph) {
    if (graph.stopped || graph.gridSize == 0)
        return {};
    StepReducer reducer(graph.gridSize, sweepStepsFor(graph.gridSize));
    const PeriodGrid grid{graph.n, graph.s};
    const CountIndexCurve curve = graphParametersOf(graph.params).terms.curve();
    // values evaluated back to back
    constexpr std::size_t kBlock = 256;
    float periods[kBlock];
    float values[kBlock];
    std::optional<float> k = 0.0f;
    while (k) {
        std::size_t count = 0;
        while (count < kBlock && k) {
            periods[count++] = *k;
            k = grid.next(*k);
        }
        // The last block may be shorter than kBlock; count tells how much of it is filled.
        curve.values(periods, values, count);
        reducer.add(values, count);
    }
    return reducer.finish();
}
