/*
 * Sizes the scan before it starts: a capped guess at the grid's length and the processor count
 * together set the stretch length and thread count.
 */
#include "graph/stretch_scheduler.h"

#include <sched.h>

std::uint64_t estimateGrid(const PeriodGrid& grid) {
    constexpr double kLongest = 33554432.0; // the counter stalls before 2^25 steps
    const double steps = double(grid.n) / double(grid.s);
    // A zero n over a zero s gives not-a-number, which fails this comparison too.
    if (grid.isEmpty() || !(steps >= 0.0))
        return 1;
    return std::uint64_t(std::min(steps, kLongest)) + 1;
}

unsigned usableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return unsigned(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

Split splitFor(unsigned requested, std::uint64_t estimate) {
    const unsigned wanted = requested ? requested : usableProcessors();
    const std::uint64_t share = estimate / (8 * std::uint64_t(wanted));
    // For 1000000 values and 4 threads the share is 31250, rounded up to 32768, giving 31
    // stretches; 20000 values make 2, so at most 2 threads.
    const std::uint64_t stretch = std::clamp((share + kStopCheck - 1) / kStopCheck * kStopCheck,
                                             kFewestInStretch, kMostInStretch);
    const std::uint64_t stretches = (estimate + stretch - 1) / stretch;
    return {unsigned(std::max<std::uint64_t>(1, std::min<std::uint64_t>(wanted, stretches))),
            stretch};
}
