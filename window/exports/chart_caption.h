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

// A number as the chart writes it: the result field's digits, in the form of the chart's tick
// numbers (tickLabel): plain digits with thin spaces between thousands up to 10^9, a power of
// ten beyond and below 0.001, never the exponent form; an infinity or not-a-number as the
// result field writes it.
std::string chartNumber(float value, std::string_view decimalSeparator);

// The caption of an exported chart, line by line: each input under its field's caption, as
// typed, then the largest value (chartNumber).
std::vector<std::string> chartCaption(const TypedInputs& typed, const GraphResult& graph,
                                      std::string_view decimalSeparator);
