#include "window/pointer_readout.h"

#include "core/number_to_text.h"
#include "graph/graph_parameters.h"
#include "graph/period_grid.h"
#include "graph/scale_map.h"

#include <cmath>
#include <cstdlib>

namespace {

float valueAt(const GraphResult& graph, float k) {
    return graphParametersOf(graph.params).terms.at(k).value;
}

// However dense the grid, the pointer's value is found within this many additions.
constexpr std::uint64_t kMaxWalk = std::uint64_t(1) << 22;

// "1 значение", "2 значения", "5 значений"
std::string valuesCount(std::uint64_t count) {
    const std::uint64_t lastTwo = count % 100;
    const std::uint64_t last = count % 10;
    const char* word = "значений";
    if (lastTwo < 11 || lastTwo > 14) {
        if (last == 1)
            word = "значение";
        else if (last >= 2 && last <= 4)
            word = "значения";
    }
    return std::to_string(count) + " " + word;
}

} // namespace

std::string noGraphDescription() {
    return "График ещё не построен.";
}

std::string graphDescription(const GraphResult& graph, std::string_view sep) {
    if (graph.stopped)
        return "Построение графика отменено, график пуст.";
    const auto number = [sep](float v) { return NumberToText(v, sep); };
    std::string text = "График наращенной суммы по числу периодов n от 0 до " + number(graph.n) +
                       " с шагом " + number(graph.s) + ", " + valuesCount(graph.gridSize) + ".";
    if (graph.gridSize > 0 && graph.lastK != graph.n)
        text += " Последнее значение n на графике: " + number(graph.lastK) + ".";
    text += " Наибольшее значение " + number(graph.vmax) + " при n = " + number(graph.kmax) + ".";
    text += " Наименьшее значение " + number(graph.valueAtKmin) + " при n = " + number(graph.kmin) +
            ".";
    if (!graph.drawn)
        text += " Кривая не нарисована: у графика нет высоты.";
    return text;
}

std::optional<float> gridValueAtColumn(const GraphResult& graph, int column) {
    const auto width = static_cast<int>(graph.columnK.size());
    if (graph.stopped || width == 0 || column < 0 || column >= width)
        return std::nullopt;
    const auto firstIn = [&graph](int c) { return graph.columnK[std::size_t(c)]; };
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
    return "n = " + NumberToText(*k, sep) + " — " + NumberToText(valueAt(graph, *k), sep);
}

bool valuesTableOffered(const GraphResult& graph) {
    return !graph.stopped && graph.gridSize > 0 && graph.gridSize <= kMaxTableValues;
}

std::string valuesTable(const GraphResult& graph, std::string_view sep) {
    std::string table = "n\tНаращенная сумма\n";
    if (!valuesTableOffered(graph))
        return table;
    const PeriodGrid grid{graph.n, graph.s};
    std::optional<float> k = 0.0f;
    for (std::uint64_t row = 0; row < graph.gridSize && k; ++row, k = grid.next(*k)) {
        table += NumberToText(*k, sep);
        table += '\t';
        table += NumberToText(valueAt(graph, *k), sep);
        table += '\n';
    }
    return table;
}
