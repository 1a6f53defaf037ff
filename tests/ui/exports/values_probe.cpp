// Saves a graph's values under limits the test cannot set on itself, in a process of its own:
//   values_probe PATH SIZE_LIMIT USER_ID PERIODS STOP_AFTER
// The graph: PERIODS years by steps of 1 (PERIODS + 1 values). SIZE_LIMIT (bytes, 0 for none)
// makes every file larger than that fail to be written, as a full disk does; USER_ID (-1 for
// none) drops a superuser's rights to that user first; STOP_AFTER (0 for never) asks the save
// to stop once that many rows are written, as «Отмена» does. Prints the reason of a failure;
// exit status 0 when saved, 1 when not, 3 when stopped, 2 when the limits could not be set.
#include "core/count_index.h"
#include "graph/draw_graph.h"
#include "tests/graph/graph_params.h"
#include "tests/graph/silent_surface.h"
#include "tests/ui/exports/probe_limits.h"
#include "ui/exports/values_save.h"

#include <cstdio>
#include <cstdlib>

namespace {

class SilentReporter : public OverflowReporter {
public:
    void reportOverflow() override {}
};

class StopAfter : public GraphProgress {
public:
    explicit StopAfter(std::uint64_t after) : m_after(after) {}
    bool stopRequested() override { return m_after > 0 && m_done >= m_after; }
    void advanced(std::uint64_t done, std::uint64_t) override { m_done = done; }

private:
    std::uint64_t m_after;
    std::uint64_t m_done = 0;
};

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 6)
        return 2;
    const long long limit = std::atoll(argv[2]);
    const long long user = std::atoll(argv[3]);
    SilentSurface surface;
    SilentReporter reporter;
    const GraphResult graph =
        DrawGraph(params(std::atof(argv[4]), 3, 100, 1, 12, 1), surface, reporter, nullptr, 2);
    if (!limitThisProcess(limit, user))
        return 2;
    StopAfter stop(std::strtoull(argv[5], nullptr, 10));
    const ValuesSave save =
        saveValuesFile(graph, csvFormatFor("."), QString::fromLocal8Bit(argv[1]), &stop, 2);
    std::fputs(save.reason.toUtf8().constData(), stdout);
    // Ends here, without the exit handlers: a leak checker's, run as a user the process was
    // not started as, cannot read the process's own files and would fail the probe.
    std::fflush(stdout);
    std::_Exit(save.cancelled ? 3 : save.saved() ? 0 : 1);
}
