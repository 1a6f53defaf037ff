#pragma once

#include "graph/draw_graph.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What a graph tells besides its pixels, from the values the scan saw: the text a screen reader
// gets, the value under the pointer and the table of every value. Numbers are written as the
// result field shows them (NumberToText with the window's decimal separator).

// The surface's description before any graph.
std::string noGraphDescription();

// The surface's description after a graph: the range of n and the step, how many grid values
// there are, the largest value and where it lies, the smallest (the minimum marker's point).
std::string graphDescription(const GraphResult& graph, std::string_view decimalSeparator);

// The grid value nearest the pointer's device column, found from the first grid value of the
// nearest column with a dot by the grid's own additions, never by multiplying the step.
// Nothing when the graph has no columns (stopped, not drawn) or the pointer is off the surface.
std::optional<float> gridValueAtColumn(const GraphResult& graph, int column);

// "n = 12.5 — 23456.78" for the grid value at the pointer's device column: f there exactly as
// the curve used it, one evaluation and no message whatever it meets.
std::optional<std::string> pointerReadout(const GraphResult& graph, int column,
                                          std::string_view decimalSeparator);

// The largest grid for which the values are offered as a table.
constexpr std::uint64_t kMaxTableValues = 100000;

// Whether the values are offered: a graph that was computed (not stopped) with at most
// kMaxTableValues grid values.
bool valuesTableOffered(const GraphResult& graph);

// The values as tab-separated text: a header row, then "n<TAB>sum" for every grid value in
// order, each line ended by a line feed.
std::string valuesTable(const GraphResult& graph, std::string_view decimalSeparator);
