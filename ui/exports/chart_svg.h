#pragma once

#include <QByteArray>

class DrawingRecord;
struct PageChart;

// The chart as an SVG picture the chart's size in points: the numbers, titles and caption as
// text, the grid, the axes and the curve as vector shapes replayed from `drawing`. Empty when
// the drawing was not kept whole.
QByteArray chartSvg(const PageChart& chart, const DrawingRecord& drawing);
