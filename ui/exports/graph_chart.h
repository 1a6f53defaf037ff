#pragma once

#include "graph/axis_ticks.h"

#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPointF>
#include <QRect>
#include <QString>

#include <string>
#include <vector>

class QPainter;

// An exported chart: the drawing surface's own pixels, unchanged, with a margin around them that
// carries the axes' ticks and their labels, the axes' titles and a caption above.
struct ChartLayout {
    struct Text {
        QString text;
        QPointF at;            // the left end of the base line, before any rotation
        bool vertical = false; // read from bottom to top, turned about `at`
        double centre = 0.0;   // where the text is centred: x for a horizontal text, y otherwise
    };
    QSize size;    // the whole chart, in device pixels
    QRect surface; // where the surface's pixels lie in it
    double pixelRatio = 1.0;
    QFont font;
    std::vector<QLineF> tickMarks;
    std::vector<Text> texts; // the horizontal axis's labels first, then the vertical's, the
                             // titles, the caption's lines
};

// Places everything: `ticks` are in the surface's device pixels (chartTicks), `caption` the
// caption's lines; `surfaceSize` is the surface's size in device pixels at `pixelRatio`.
ChartLayout layoutChart(const ChartTicks& ticks, const std::vector<std::string>& caption,
                        QSize surfaceSize, double pixelRatio);

// Paints the margin's background, the tick marks and the texts; leaves the surface's rectangle
// untouched.
void paintChartFrame(QPainter& painter, const ChartLayout& layout);

// The chart as an image: `surface` (device pixels, layout.surface's size) copied into it
// pixel for pixel, and the frame painted around it.
QImage chartImage(const QImage& surface, const ChartLayout& layout);
