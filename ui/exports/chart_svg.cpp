#include "ui/exports/chart_svg.h"

#include "graph/drawing_record.h"
#include "graph/pixel_mapping.h"
#include "ui/exports/graph_chart.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>

#include <cmath>

namespace {

// Paints the graph's primitives as vector shapes where the surface puts their pixels: the same
// mapping onto device pixels, a one-pixel line between the centres of its end pixels, a wider
// one and a dot about the centre the surface uses, all inside the surface's rectangle.
class VectorSurface : public DrawingSurface {
public:
    VectorSurface(QPainter& painter, DeviceGeometry geometry)
        : m_painter(painter), m_geometry(geometry) {}

    void setVisible(bool) override {}
    void clear() override {}
    void setScale(float left, float top, float right, float bottom) override {
        m_mapping = PixelMapping(left, top, right, bottom, m_geometry);
    }
    void setPenWidth(int pixels) override { m_penWidth = std::max(pixels, 1); }
    void drawLine(PointF from, PointF to, Rgb colour) override {
        segment(from, to, QColor(colour.red, colour.green, colour.blue));
        m_position = to;
    }
    void lineTo(PointF to) override {
        segment(m_position, to, Qt::black);
        m_position = to;
    }
    void plotPoint(PointF at) override {
        m_position = at;
        const double diameter = m_mapping.deviceWidth(m_penWidth);
        const auto centre = m_mapping.dotCentre(at, diameter);
        if (!centre)
            return;
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(Qt::black);
        if (diameter <= 1.0) {
            m_painter.drawRect(QRectF(centre->x, centre->y, 1.0, 1.0));
            return;
        }
        const double o = offset(diameter);
        m_painter.drawEllipse(QPointF(centre->x + o, centre->y + o), diameter / 2.0,
                              diameter / 2.0);
    }
    PointF currentPosition() const override { return m_position; }
    void setCurrentPosition(PointF at) override { m_position = at; }
    DeviceGeometry deviceGeometry() const override { return m_geometry; }

private:
    static double offset(double width) { return std::lround(width) % 2 == 1 ? 0.5 : 0.0; }

    void segment(PointF from, PointF to, QColor colour) {
        const double width = m_mapping.deviceWidth(m_penWidth);
        const auto s = m_mapping.segment(from, to, width);
        if (!s)
            return;
        QPen pen(colour);
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setWidthF(std::max(width, 1.0));
        m_painter.setPen(pen);
        m_painter.setBrush(Qt::NoBrush);
        const double o = width <= 1.0 ? 0.5 : offset(width);
        m_painter.drawLine(QPointF(s->from.x + o, s->from.y + o),
                           QPointF(s->to.x + o, s->to.y + o));
    }

    QPainter& m_painter;
    DeviceGeometry m_geometry;
    PixelMapping m_mapping;
    int m_penWidth = 1;
    PointF m_position;
};

} // namespace

QByteArray chartSvg(const ChartLayout& layout, const DrawingRecord& drawing, QColor background) {
    if (!drawing.complete())
        return {};
    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(layout.size);
    generator.setViewBox(QRect(QPoint(0, 0), layout.size));
    generator.setTitle(QStringLiteral("Наращенная сумма"));
    {
        QPainter painter(&generator);
        painter.fillRect(layout.surface, background);
        painter.save();
        painter.translate(layout.surface.topLeft());
        VectorSurface surface(painter,
                              {layout.surface.width(), layout.surface.height(), layout.pixelRatio});
        drawing.replay(surface);
        painter.restore();
        // the margin goes over whatever of a wide pen reaches past the surface's edge
        paintChartFrame(painter, layout);
    }
    return svg;
}
