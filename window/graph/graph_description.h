#pragma once

#include "graph/draw_graph.h"

#include <cstdint>
#include <string>
#include <string_view>

// What a screen reader is told of the drawing surface, from the values the scan saw. Numbers
// are written as the result field shows them (NumberToText with the window's decimal
// separator).

// The surface's description before any graph.
std::string noGraphDescription();

// The surface's description after a graph: the range of n and the step, how many grid values
// there are, the largest value and where it lies, the smallest (the minimum marker's point).
std::string graphDescription(const GraphResult& graph, std::string_view decimalSeparator);

// A count of grid values with its word: "1 значение", "2 значения", "5 значений".
std::string valuesCount(std::uint64_t count);
