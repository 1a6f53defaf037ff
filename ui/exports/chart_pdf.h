#pragma once

#include <QByteArray>

class DrawingRecord;
class QImage;
class QPagedPaintDevice;
class QPainter;
struct PageChart;

// Sets `device` to an A4 page across (landscape) with margins of 1 cm.
void setChartPage(QPagedPaintDevice& device);

// Paints the chart centred on the page of `device` that `painter` is open on, as large as
// the printable area takes it.
void paintChartOnPage(QPainter& painter, const QPagedPaintDevice& device, const PageChart& chart,
                      const DrawingRecord* drawing, const QImage& surface);

// The chart as a PDF document of one A4 page across, its texts as text.
QByteArray chartPdf(const PageChart& chart, const DrawingRecord* drawing, const QImage& surface);
