#include "ui/exports/graph_chart.h"

#include "ui/platform/qt_text.h"
#include "window/exports/chart_caption.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// in logical pixels; multiplied by the pixel ratio
constexpr double kFontPixels = 12.0;
constexpr double kTickLength = 5.0;
constexpr double kGap = 4.0;
constexpr double kEdge = 8.0;

const QColor kInk(0, 0, 0);
const QColor kPaper(255, 255, 255);

QFont chartFont(double ratio) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(std::max(1, int(std::lround(kFontPixels * ratio))));
    return font;
}

} // namespace

ChartLayout layoutChart(const ChartTicks& ticks, const std::vector<std::string>& caption,
                        QSize surfaceSize, double ratio) {
    ChartLayout layout;
    layout.pixelRatio = ratio;
    layout.font = chartFont(ratio);
    const QFontMetricsF metrics(layout.font);
    const double line = std::ceil(metrics.height());
    const double tick = std::round(kTickLength * ratio);
    const double gap = std::round(kGap * ratio);
    const double edge = std::round(kEdge * ratio);

    double widestLabel = 0.0;
    for (const AxisTick& t : ticks.vertical)
        widestLabel = std::max(widestLabel, metrics.horizontalAdvance(fromUtf8(t.label)));
    double lastHalf = 0.0;
    if (!ticks.horizontal.empty())
        lastHalf = metrics.horizontalAdvance(fromUtf8(ticks.horizontal.back().label)) / 2.0;
    double captionWidth = 0.0;
    for (const std::string& text : caption)
        captionWidth = std::max(captionWidth, metrics.horizontalAdvance(fromUtf8(text)));

    const int left = int(std::ceil(edge + line + gap + widestLabel + gap + tick));
    const int top = int(std::ceil(edge + line * double(caption.size()) + edge + line / 2.0));
    const int right = int(std::ceil(std::max(edge, lastHalf + edge)));
    const int bottom = int(std::ceil(tick + gap + line + gap + line + edge));
    layout.surface = QRect(QPoint(left, top), surfaceSize);
    layout.size = QSize(
        std::max(left + surfaceSize.width() + right, int(std::ceil(edge + captionWidth + edge))),
        top + surfaceSize.height() + bottom);

    // A tick mark is one pixel column or row wide, outside the surface, in line with the
    // surface's own pixel that its value lands on; its label is centred on that pixel.
    const double surfaceBottom = top + surfaceSize.height();
    const double baselineBelow = surfaceBottom + tick + gap + metrics.ascent();
    for (const AxisTick& t : ticks.horizontal) {
        const double x = left + t.pixel + 0.5;
        layout.tickMarks.emplace_back(x, surfaceBottom, x, surfaceBottom + tick);
        const QString text = fromUtf8(t.label);
        const double width = metrics.horizontalAdvance(text);
        layout.texts.push_back({text, QPointF(x - width / 2.0, baselineBelow), false, x});
    }
    const double middleOffset = (metrics.ascent() - metrics.descent()) / 2.0;
    for (const AxisTick& t : ticks.vertical) {
        const double y = top + t.pixel + 0.5;
        layout.tickMarks.emplace_back(left - tick, y, left, y);
        const QString text = fromUtf8(t.label);
        const double width = metrics.horizontalAdvance(text);
        layout.texts.push_back(
            {text, QPointF(left - tick - gap - width, y + middleOffset), false, y});
    }
    {
        const QString text = fromUtf8(std::string(kChartHorizontalTitle));
        const double x = left + surfaceSize.width() / 2.0;
        const double width = metrics.horizontalAdvance(text);
        layout.texts.push_back(
            {text, QPointF(x - width / 2.0, baselineBelow + gap + line), false, x});
    }
    {
        const QString text = fromUtf8(std::string(kChartVerticalTitle));
        const double y = top + surfaceSize.height() / 2.0;
        const double width = metrics.horizontalAdvance(text);
        layout.texts.push_back({text, QPointF(edge + metrics.ascent(), y + width / 2.0), true, y});
    }
    for (std::size_t i = 0; i < caption.size(); ++i) {
        const QString text = fromUtf8(caption[i]);
        const double width = metrics.horizontalAdvance(text);
        layout.texts.push_back({text, QPointF(edge, edge + line * double(i) + metrics.ascent()),
                                false, edge + width / 2.0});
    }
    return layout;
}

void paintChartFrame(QPainter& painter, const ChartLayout& layout) {
    painter.save();
    // the four strips around the surface, not a clip: a vector picture keeps no clip
    const QRect s = layout.surface;
    const int width = layout.size.width(), height = layout.size.height();
    painter.fillRect(QRect(0, 0, width, s.top()), kPaper);
    painter.fillRect(QRect(0, s.bottom() + 1, width, height - s.bottom() - 1), kPaper);
    painter.fillRect(QRect(0, s.top(), s.left(), s.height()), kPaper);
    painter.fillRect(QRect(s.right() + 1, s.top(), width - s.right() - 1, s.height()), kPaper);
    painter.setPen(
        QPen(kInk, std::max(1.0, std::round(layout.pixelRatio)), Qt::SolidLine, Qt::FlatCap));
    for (const QLineF& mark : layout.tickMarks)
        painter.drawLine(mark);
    painter.setFont(layout.font);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const ChartLayout::Text& t : layout.texts) {
        if (t.vertical) {
            painter.save();
            painter.translate(t.at);
            painter.rotate(-90.0);
            painter.drawText(QPointF(0.0, 0.0), t.text);
            painter.restore();
        } else {
            painter.drawText(t.at, t.text);
        }
    }
    painter.restore();
}

QImage chartImage(const QImage& surface, const ChartLayout& layout) {
    QImage chart(layout.size, QImage::Format_RGB32);
    chart.fill(kPaper);
    {
        QPainter painter(&chart);
        paintChartFrame(painter, layout);
    }
    // pixel for pixel: no painter, so no scaling by a pixel ratio and no blending
    const QImage pixels = surface.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < pixels.height() && y < layout.surface.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(chart.scanLine(layout.surface.top() + y)) +
                   layout.surface.left();
        std::copy(from, from + std::min(pixels.width(), layout.surface.width()), to);
    }
    return chart;
}
