/*
 * Renders a computed graph's grid as tab-separated text by stepping over its period grid and
 * evaluating one curve object for each row; a graph that is not offered yields the header row
 * alone.
 */
#include "window/exports/values_table.h"

#include "core/count_index.h"
#include "core/number_to_text.h"
#include "graph/graph_parameters.h"
#include "graph/period_grid.h"

#include <optional>

bool valuesTableOffered(const GraphResult& graph) {
    return !graph.stopped && graph.gridSize > 0 && graph.gridSize <= kMaxTableValues;
}

std::string valuesTable(const GraphResult& graph, std::string_view sep) {
    std::string table = "n\tНаращенная сумма\n";
    if (!valuesTableOffered(graph))
        return table;
    const PeriodGrid grid{graph.n, graph.s};
    // the scan's evaluation, its per-graph part made once for the whole table
    const CountIndexCurve curve = graphParametersOf(graph.params).terms.curve();
    // The walk ends at gridSize rows or as soon as the grid has no next value, so k is
    // dereferenced only while set.
    std::optional<float> k = 0.0f;
    for (std::uint64_t row = 0; row < graph.gridSize && k; ++row, k = grid.next(*k)) {
        table += NumberToText(*k, sep);
        table += '\t';
        table += NumberToText(curve.at(*k).value, sep);
        table += '\n';
    }
    return table;
}
