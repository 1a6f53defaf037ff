#include "window/graph/pointer_readout.h"

#include "core/number_to_text.h"
#include "graph/period_grid.h"
#include "graph/scale_map.h"

#include <cmath>
#include <cstdint>

namespace {

// However dense the grid, the pointer's value is found within this many additions.
constexpr std::uint64_t kMaxWalk = std::uint64_t(1) << 22;

} // namespace

std::optional<float> gridValueAtColumn(const GraphResult& graph, int column) {
    const auto width = static_cast<int>(graph.firstKInColumn.size());
    if (graph.stopped || width == 0 || column < 0 || column >= width)
        return std::nullopt;
    const auto firstIn = [&graph](int c) { return graph.firstKInColumn[std::size_t(c)]; };
    // Start from the first grid value of the nearest column at or left of the pointer that has
    // one; when none has, the nearest right of it, whose first value is then the nearest.
    int start = column;
    while (start >= 0 && std::isnan(firstIn(start)))
        --start;
    if (start < 0) {
        start = column;
        while (start < width && std::isnan(firstIn(start)))
            ++start;
        if (start == width)
            return std::nullopt;
        return firstIn(start);
    }
    // On by the grid's own additions while the next value lies nearer the pointer (x in the
    // user coordinates at the centre of its column). The last grid value, which carries no
    // dot, and a value the curve could not place are reached that way too.
    const double pointer = ScaleMap(0.0, graph.n, 0.0, width - 1.0).invTransform(column);
    const PeriodGrid grid{graph.n, graph.s};
    float k = firstIn(start);
    for (std::uint64_t step = 0; step < kMaxWalk; ++step) {
        const std::optional<float> next = grid.next(k);
        if (!next || !(std::fabs(*next - pointer) < std::fabs(k - pointer)))
            break;
        k = *next;
    }
    return k;
}

std::optional<std::string> pointerReadout(const GraphResult& graph, int column,
                                          std::string_view sep) {
    const std::optional<float> k = gridValueAtColumn(graph, column);
    if (!k)
        return std::nullopt;
    return "n = " + NumberToText(*k, sep) + " — " + NumberToText(graph.valueAt(*k), sep);
}
