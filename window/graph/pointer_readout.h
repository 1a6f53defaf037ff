#pragma once

#include "graph/draw_graph.h"

#include <optional>
#include <string>
#include <string_view>

// The value under the pointer, from the values the scan saw. Numbers are written as the result
// field shows them (NumberToText with the window's decimal separator).

// The grid value nearest the pointer's device column, found from the first grid value of the
// nearest column with a dot by the grid's own additions, never by multiplying the step.
// Nothing when the graph has no columns (stopped, not drawn) or the pointer is off the surface.
std::optional<float> gridValueAtColumn(const GraphResult& graph, int column);

// "n = 12.5 — 23456.78" for the grid value at the pointer's device column: f there exactly as
// the curve used it, one evaluation and no message whatever it meets.
std::optional<std::string> pointerReadout(const GraphResult& graph, int column,
                                          std::string_view decimalSeparator);
