#pragma once

#include "graph/draw_graph.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The six input texts as the user typed them, in the fields' order (PeriodQtyTxt first,
// GraphStepTxt last).
using TypedInputs = std::array<std::string, 6>;

// The axis titles of an exported chart.
inline constexpr std::string_view kChartHorizontalTitle = "Число периодов, лет";
inline constexpr std::string_view kChartVerticalTitle = "Наращенная сумма";

// The caption of an exported chart, line by line: each input under its field's caption, as
// typed, then the largest value as the result field writes it.
std::vector<std::string> chartCaption(const TypedInputs& typed, const GraphResult& graph,
                                      std::string_view decimalSeparator);
