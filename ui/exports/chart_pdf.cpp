/*
 * Fits a laid-out chart onto one A4 landscape page. chartPdf sets the page, opens a painter on it
 * and leaves the scaling to paintChartOnPage, which reads the page layout back from the device, so
 * setChartPage has to come first.
 */
#include "ui/exports/chart_pdf.h"

#include "ui/exports/graph_chart.h"

#include <QBuffer>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

void setChartPage(QPagedPaintDevice& device) {
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                     QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
}

void paintChartOnPage(QPainter& painter, const QPagedPaintDevice& device, const PageChart& chart,
                      const DrawingRecord* drawing, const QImage& surface) {
    // the painter starts at the printable area's corner, in the device's dots
    const QRectF area = device.pageLayout().paintRect(QPageLayout::Point);
    const double dots = device.logicalDpiX() / 72.0;
    // The tighter side decides: about 785 by 538 printable points take a 640 by 420 chart at 785 /
    // 640, about 1.23, and the slack is left above and below.
    const double fit =
        std::min(area.width() / chart.size.width(), area.height() / chart.size.height());
    painter.save();
    painter.scale(dots, dots);
    painter.translate((area.width() - chart.size.width() * fit) / 2.0,
                      (area.height() - chart.size.height() * fit) / 2.0);
    painter.scale(fit, fit);
    paintPageChart(painter, chart, drawing, surface);
    painter.restore();
}

QByteArray chartPdf(const PageChart& chart, const DrawingRecord* drawing, const QImage& surface) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        // The block ends the painter and then the writer, so the document's closing parts are in
        // the bytes before they are returned.
        QPdfWriter writer(&buffer);
        writer.setTitle(QStringLiteral("Наращенная сумма"));
        writer.setCreator(QStringLiteral("rentcalc"));
        setChartPage(writer);
        QPainter painter(&writer);
        paintChartOnPage(painter, writer, chart, drawing, surface);
    }
    return pdf;
}
