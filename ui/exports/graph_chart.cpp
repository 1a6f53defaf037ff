/*
 * Turns a computed graph into a page chart in two steps. layoutPageChart measures the texts, sizes
 * the margins from them and fixes the scale maps, tick positions and text positions;
 * paintPageChart then only draws what the layout holds, on any painter. The curve and axes come
 * from a recorded drawing replayed through PageSurface, or from the surface's pixels when there is
 * no complete recording. pageChartImage wraps the painting for a raster image.
 */
#include "ui/exports/graph_chart.h"

#include "graph/drawing_record.h"
#include "ui/platform/qt_text.h"
#include "window/exports/chart_caption.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

// in points
constexpr int kTickFont = 9;
constexpr int kTitleFont = 10;
constexpr double kTickLength = 4.0;
constexpr double kGap = 4.0;
constexpr double kEdge = 12.0;
constexpr double kThinPen = 0.75;
// the widest dot of the graph, the minimum's (8 pixels), and a little more: what reaches past
// the graph's area at its ends
constexpr double kDotReach = 8.0 * kPointsPerPixel / 2.0 + 1.0;

const QColor kInk(0, 0, 0);
const QColor kPaper(255, 255, 255);
const QColor kGrid(218, 218, 218);

// A pixel size, not a point size: a device's own resolution never changes the text's size,
// and on the chart's devices a pixel is a point.
QFont chartFont(int size) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(size);
    return font;
}

QColor colourOf(Rgb c) {
    return QColor(c.red, c.green, c.blue);
}

// Paints the graph's primitives onto the chart: user coordinates through the chart's own maps,
// pens and dots in points. The axes (the coloured lines) run to the chart's axis ends, past
// the screen's ends at n and the largest value.
class PageSurface : public DrawingSurface {
public:
    PageSurface(QPainter& painter, const PageChart& chart) : m_painter(painter), m_chart(chart) {}

    // The page has its own background, grid and scale maps by the time the drawing is replayed, so
    // the recorded requests for these have no effect.
    void setVisible(bool) override {}
    void clear() override {}
    void setScale(float, float, float, float) override {}
    // A width of 0 counts as one pixel: 0 and 1 both give 0.75 points, 8 gives 6.
    void setPenWidth(int pixels) override { m_width = std::max(pixels, 1) * kPointsPerPixel; }
    // An exactly horizontal or vertical line is taken for an axis: its own ends are dropped and it
    // runs from 0 to the end of the chart's axis. Other lines keep their ends. The position
    // becomes the requested end, not the extended one.
    void drawLine(PointF from, PointF to, Rgb colour) override {
        if (from.y == to.y)
            segment({0.0f, from.y}, {float(m_chart.horizontal.end), to.y}, colourOf(colour));
        else if (from.x == to.x)
            segment({from.x, 0.0f}, {to.x, float(m_chart.vertical.end)}, colourOf(colour));
        else
            segment(from, to, colourOf(colour));
        m_position = to;
    }
    // The position moves even when the segment is skipped, so a point that is not finite leaves a
    // gap on both sides and the curve resumes between the next two finite points.
    void lineTo(PointF to) override {
        segment(m_position, to, kInk);
        m_position = to;
    }
    void plotPoint(PointF at) override {
        m_position = at;
        if (!std::isfinite(at.x) || !std::isfinite(at.y))
            return;
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(kInk);
        // The pen width is the dot's diameter: 8 pixels make a dot 6 points across, with a radius
        // of 3.
        m_painter.drawEllipse(place(at), m_width / 2.0, m_width / 2.0);
    }
    PointF currentPosition() const override { return m_position; }
    void setCurrentPosition(PointF at) override { m_position = at; }

private:
    QPointF place(PointF p) const { return {m_chart.x.transform(p.x), m_chart.y.transform(p.y)}; }
    // Sets pen and brush on each call, because plotPoint leaves the painter with no pen and a
    // filled brush.
    void segment(PointF from, PointF to, QColor colour) {
        if (!std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(to.x) ||
            !std::isfinite(to.y))
            return;
        QPen pen(colour, m_width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        m_painter.setPen(pen);
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawLine(place(from), place(to));
    }

    // Both references must outlive the surface; paintPageChart keeps it only for the replay.
    QPainter& m_painter;
    const PageChart& m_chart;
    double m_width = kPointsPerPixel;
    PointF m_position;
};

} // namespace

PageChart layoutPageChart(const GraphResult& graph, const std::vector<std::string>& caption,
                          QColor background, std::string_view sep, QSizeF size) {
    PageChart chart;
    chart.size = size;
    chart.background = background;
    // the n axis ends at the last grid value; a graph of one grid value still spans 0..n
    const double lastN = graph.lastK > 0.0f ? graph.lastK : graph.n;
    chart.horizontal = pageAxis(lastN, false, sep);
    chart.vertical = pageAxis(graph.vmax, true, sep);

    const QFont tickFont = chartFont(kTickFont);
    const QFont titleFont = chartFont(kTitleFont);
    const QFontMetricsF ticks(tickFont);
    const QFontMetricsF titles(titleFont);
    const double tickLine = std::ceil(ticks.height());
    const double titleLine = std::ceil(titles.height());

    double widest = 0.0;
    for (const AxisTick& t : chart.vertical.ticks)
        widest = std::max(widest, ticks.horizontalAdvance(fromUtf8(t.label)));
    // The last number is centred on its tick, so half of it can reach past the plot on the right.
    // The horizontal axis must have at least one tick here.
    const double lastHalf =
        ticks.horizontalAdvance(fromUtf8(chart.horizontal.ticks.back().label)) / 2.0;

    const double left = kEdge + titleLine + kGap + widest + kGap + kTickLength;
    // The extra tick line leaves room for the topmost number, which stands half above the plot's
    // top edge when its tick is there.
    const double top = kEdge + titleLine * double(caption.size()) + kGap + tickLine;
    // A last number 30 points wide needs 15 + 4 = 19 points; one 10 points wide needs only 9, so
    // the edge of 12 holds.
    const double right = std::max(kEdge, lastHalf + kGap);
    const double bottom = kTickLength + kGap + tickLine + kGap + titleLine + kEdge;
    chart.plot = QRectF(QPointF(left, top), QPointF(size.width() - right, size.height() - bottom));
    chart.x = ScaleMap(0.0, chart.horizontal.end, chart.plot.left(), chart.plot.right());
    // Bottom comes before top because page coordinates grow downwards while values grow upwards.
    chart.y = ScaleMap(0.0, chart.vertical.end, chart.plot.bottom(), chart.plot.top());
    // Uses the graph's n and vmax, not the axis ends: with vmax 100 on an axis that ends at 120,
    // the picture's top lies at five sixths of the plot's height.
    chart.surfaceScale = QRectF(QPointF(chart.x.transform(0.0), chart.y.transform(graph.vmax)),
                                QPointF(chart.x.transform(graph.n), chart.y.transform(0.0)));

    // Stores each tick's place in the chart as well, since paintPageChart draws the grid and tick
    // marks from it.
    for (AxisTick& t : chart.horizontal.ticks) {
        t.pixel = chart.x.transform(t.value);
        const QString text = fromUtf8(t.label);
        chart.texts.push_back({text,
                               QPointF(t.pixel - ticks.horizontalAdvance(text) / 2.0,
                                       chart.plot.bottom() + kTickLength + kGap + ticks.ascent()),
                               false, tickFont});
    }
    // How far the base line lies below the tick so that the number is centred on it: ascent 9 and
    // descent 3 give 3, and the text spans 6 points either way.
    const double middle = (ticks.ascent() - ticks.descent()) / 2.0;
    for (AxisTick& t : chart.vertical.ticks) {
        t.pixel = chart.y.transform(t.value);
        const QString text = fromUtf8(t.label);
        chart.texts.push_back(
            {text,
             QPointF(left - kTickLength - kGap - ticks.horizontalAdvance(text), t.pixel + middle),
             false, tickFont});
    }
    {
        const QString text = fromUtf8(std::string(kChartHorizontalTitle));
        chart.texts.push_back({text,
                               QPointF(chart.plot.center().x() - titles.horizontalAdvance(text) / 2,
                                       size.height() - kEdge - titles.descent()),
                               false, titleFont});
    }
    {
        const QString text = fromUtf8(std::string(kChartVerticalTitle));
        // Turned to read upwards, the text has its ascent on the left and runs up from its start,
        // so it starts half its length below the plot's middle.
        chart.texts.push_back(
            {text,
             QPointF(kEdge + titles.ascent(),
                     chart.plot.center().y() + titles.horizontalAdvance(text) / 2),
             true, titleFont});
    }
    for (std::size_t i = 0; i < caption.size(); ++i)
        chart.texts.push_back({fromUtf8(caption[i]),
                               QPointF(kEdge, kEdge + titleLine * double(i) + titles.ascent()),
                               false, titleFont});
    return chart;
}

void paintPageChart(QPainter& painter, const PageChart& chart, const DrawingRecord* drawing,
                    const QImage& surface) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(QRectF(QPointF(0, 0), chart.size), kPaper);
    painter.fillRect(chart.plot, chart.background);

    const QRectF& plot = chart.plot;
    // The grid lies under the graph and skips 0, where the plot's own edges are.
    painter.setPen(QPen(kGrid, kThinPen / 2.0));
    for (const AxisTick& t : chart.horizontal.ticks)
        if (t.value > 0.0)
            painter.drawLine(QPointF(t.pixel, plot.top()), QPointF(t.pixel, plot.bottom()));
    for (const AxisTick& t : chart.vertical.ticks)
        if (t.value > 0.0)
            painter.drawLine(QPointF(plot.left(), t.pixel), QPointF(plot.right(), t.pixel));
    // Flat caps keep the tick marks from reaching into the plot or past their 4 points.
    painter.setPen(QPen(kInk, kThinPen, Qt::SolidLine, Qt::FlatCap));
    for (const AxisTick& t : chart.horizontal.ticks)
        painter.drawLine(QPointF(t.pixel, plot.bottom()),
                         QPointF(t.pixel, plot.bottom() + kTickLength));
    for (const AxisTick& t : chart.vertical.ticks)
        painter.drawLine(QPointF(plot.left() - kTickLength, t.pixel),
                         QPointF(plot.left(), t.pixel));

    // the dots at the ends are drawn whole, over the margin; values below 0 stay off the numbers
    painter.save();
    // The margin is 8 * 0.75 / 2 + 1 = 4 points, enough for half of the widest dot.
    painter.setClipRect(plot.adjusted(-kDotReach, -kDotReach, kDotReach, kDotReach));
    if (drawing && drawing->complete()) {
        PageSurface page(painter, chart);
        drawing->replay(page);
    } else {
        // Replaces the wider clip: the stretched pixels must stay within the plot, as the picture
        // can be larger than it.
        painter.setClipRect(plot);
        painter.drawImage(chart.surfaceScale, surface);
    }
    // Lifts the clip, without which the numbers, titles and caption outside the plot would be cut
    // off.
    painter.restore();

    painter.setPen(kInk);
    for (const PageChart::Text& t : chart.texts) {
        painter.setFont(t.font);
        if (t.vertical) {
            painter.save();
            // Moving the origin first makes the rotation turn about the text's own start, not the
            // chart's corner.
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

QImage pageChartImage(const PageChart& chart, const DrawingRecord* drawing, const QImage& surface,
                      int width) {
    // For a 640 by 420 chart, width 0 gives 1280 by 840 pixels and width 800 gives scale 1.25 and
    // 800 by 525.
    const double scale = width > 0 ? width / chart.size.width() : 2.0;
    QImage image(std::max(1, int(std::lround(chart.size.width() * scale))),
                 std::max(1, int(std::lround(chart.size.height() * scale))), QImage::Format_RGB32);
    // A new image holds undefined pixels, and after rounding the scaled chart may not cover the
    // last row fully.
    image.fill(kPaper);
    QPainter painter(&image);
    painter.scale(scale, scale);
    paintPageChart(painter, chart, drawing, surface);
    return image;
}
