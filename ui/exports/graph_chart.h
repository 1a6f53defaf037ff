#pragma once

#include "graph/axis_ticks.h"
#include "graph/draw_graph.h"
#include "graph/scale_map.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

class DrawingRecord;
class QPainter;

// The chart's size in points (1/72 inch) unless one is asked for: it fits an A4 page across
// with room to spare.
inline constexpr double kChartWidth = 640.0;
inline constexpr double kChartHeight = 420.0;
// The graph's pens and dots are given in the screen's pixels; on the page a pixel is 1/96 inch.
inline constexpr double kPointsPerPixel = 0.75;

// An exported chart, drawn afresh for the page from the graph's drawing: the graph's area with
// a light grid at the ticks, the ticks and their numbers outside it, the axes' titles and the
// caption above. Every coordinate is in points from the chart's top left corner. The value
// axis ends at the first tick at or above the largest value, the n axis at the last grid value.
struct PageChart {
    struct Text {
        QString text;
        QPointF at;            // the left end of the base line, before any rotation
        bool vertical = false; // read from bottom to top, turned about `at`
        QFont font;
    };
    QSizeF size;
    QRectF plot; // the graph's area: n = 0 on its left edge, the value 0 on its bottom edge
    ScaleMap x;  // n onto the chart's points
    ScaleMap y;  // the value onto the chart's points
    PageAxis horizontal;
    PageAxis vertical;
    std::vector<Text> texts; // the horizontal axis's numbers first, then the vertical's, the
                             // titles, the caption's lines
    QColor background;       // the graph's area, the window's surface colour
    // Where the surface's own scale put n = 0..n and the value 0..vmax: the picture of the
    // surface goes there when the drawing was not kept whole.
    QRectF surfaceScale;
};

// Places everything for `graph` (drawn, not stopped) and its caption's lines.
PageChart layoutPageChart(const GraphResult& graph, const std::vector<std::string>& caption,
                          QColor background, std::string_view decimalSeparator,
                          QSizeF size = QSizeF(kChartWidth, kChartHeight));

// Paints the chart in its points onto `painter` (which may scale them onto any device): the
// graph replayed from `drawing`, or `surface`'s pixels stretched over the surface's scale when
// there is no drawing or it was not kept whole. Text stays text on a vector device.
void paintPageChart(QPainter& painter, const PageChart& chart, const DrawingRecord* drawing,
                    const QImage& surface);

// The chart as an image `width` pixels wide (0: twice its size in points, for a crisp print),
// its height in proportion.
QImage pageChartImage(const PageChart& chart, const DrawingRecord* drawing, const QImage& surface,
                      int width = 0);
