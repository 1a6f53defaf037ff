/*
 * Replays a drawing into an SVG document held in memory. An incomplete drawing gives an empty
 * array, so paintPageChart never falls back to pixels here.
 */
#include "ui/exports/chart_svg.h"

#include "graph/drawing_record.h"
#include "ui/exports/graph_chart.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>

#include <cmath>

QByteArray chartSvg(const PageChart& chart, const DrawingRecord& drawing) {
    if (!drawing.complete())
        return {};
    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    // at 72 dots an inch a unit of the picture is a point
    generator.setResolution(72);
    // Whole points, rounded up: a height of 419.5 gives 420, while the view box keeps the exact
    // size.
    generator.setSize(
        QSize(int(std::ceil(chart.size.width())), int(std::ceil(chart.size.height()))));
    generator.setViewBox(QRectF(QPointF(0, 0), chart.size));
    generator.setTitle(QStringLiteral("Наращенная сумма"));
    {
        // The document is finished when the painter ends, hence a block that closes before the
        // return.
        QPainter painter(&generator);
        paintPageChart(painter, chart, &drawing, QImage());
    }
    return svg;
}
