/*
 * Builds the Russian sentences that describe a graph, or its absence, from the fields of a
 * GraphResult; valuesCount supplies the count with its noun in the matching grammatical form.
 */
#include "window/graph/graph_description.h"

#include "core/number_to_text.h"

#include <cstdint>

std::string valuesCount(std::uint64_t count) {
    const std::uint64_t lastTwo = count % 100;
    const std::uint64_t last = count % 10;
    const char* word = "значений";
    // Counts ending in 11 to 14 keep the default word whatever their last digit: 111 gives "111
    // значений", while 21 gives "21 значение" and 22 gives "22 значения".
    if (lastTwo < 11 || lastTwo > 14) {
        if (last == 1)
            word = "значение";
        else if (last >= 2 && last <= 4)
            word = "значения";
    }
    return std::to_string(count) + " " + word;
}

std::string noGraphDescription() {
    return "График ещё не построен.";
}

std::string graphDescription(const GraphResult& graph, std::string_view sep) {
    if (graph.stopped)
        return "Построение графика отменено, график пуст.";
    const auto number = [sep](float v) { return NumberToText(v, sep); };
    std::string text = "График наращенной суммы по числу периодов n от 0 до " + number(graph.n) +
                       " с шагом " + number(graph.s) + ", " + valuesCount(graph.gridSize) + ".";
    // Told only when the steps do not land exactly on n: with n = 5 and a step of 2 the last grid
    // value is 4.
    if (graph.gridSize > 0 && graph.lastK != graph.n)
        text += " Последнее значение n на графике: " + number(graph.lastK) + ".";
    text += " Наибольшее значение " + number(graph.vmax) + " при n = " + number(graph.kmax) + ".";
    text += " Наименьшее значение " + number(graph.valueAtKmin) + " при n = " + number(graph.kmin) +
            ".";
    if (!graph.drawn)
        text += " Кривая не нарисована: у графика нет высоты.";
    return text;
}
