#pragma once

#include <QByteArray>
#include <QColor>

class DrawingRecord;
struct ChartLayout;

// The chart as an SVG picture: the frame of `layout` with its labels as text, and the graph
// replayed from `drawing` as vector paths at the coordinates the surface drew it on, over the
// surface's `background`. Empty when the drawing was not kept whole.
QByteArray chartSvg(const ChartLayout& layout, const DrawingRecord& drawing, QColor background);
