#pragma once

#include "graph/draw_graph.h"

#include <cstdint>
#include <string>
#include <string_view>

// Every value of a graph as a table, from the values the scan saw. Numbers are written as the
// result field shows them (NumberToText with the window's decimal separator).

// The largest grid for which the values are offered as a table.
constexpr std::uint64_t kMaxTableValues = 100000;

// Whether the values are offered: a graph that was computed (not stopped) with at most
// kMaxTableValues grid values.
bool valuesTableOffered(const GraphResult& graph);

// The values as tab-separated text: a header row, then "n<TAB>sum" for every grid value in
// order, each line ended by a line feed.
std::string valuesTable(const GraphResult& graph, std::string_view decimalSeparator);
