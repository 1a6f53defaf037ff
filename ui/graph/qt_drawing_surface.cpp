#include "ui/graph/qt_drawing_surface.h"

#include "core/vector_state.h"
#include "graph/axis_ticks.h"
#include "ui/platform/open_menu_accessible.h"
#include "ui/platform/qt_text.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

constexpr QRgb kForeground = 0xff000000u;
// The marker's ring, in logical pixels: wider than the curve's dots (5) and the minimum's (8),
// so that it shows around either.
constexpr double kMarkerRadius = 6.5;
constexpr double kMarkerPen = 2.0;
constexpr int kFocusFrameInset = 2;
// The scale's marks start inside the axes and the focus frame (the edges' first three
// pixels), so that both show as drawn.
constexpr double kScaleInset = 3.0;
constexpr double kScaleMark = 4.0;
constexpr int kScaleFontPixels = 10;
// The longest rise of a one-pixel line to the next column whose pixels the surface sets
// itself. The painter steps along such a line in fixed point, and from a rise of 190 pixels
// on, down and to the right or up and to the left, its last pixels fall short of the end
// column; below that its pixels are the ones fillStep sets.
constexpr double kStepRise = 128.0;

// The toolkit's fills and painting leave the upper halves of the vector registers in use, and
// until they are cleared every SSE instruction after them runs several times slower: the
// graph's mapping and the pixels this surface sets itself, and the scan that follows a clear.
// So each call into them is followed by a clear of the upper halves.
void afterToolkit() {
    cleanVectorState();
}

// Whole or half-pixel offset that centres an odd-width primitive on its pixel and an
// even-width one on the pixel's corner, so that neither lands on a pixel-centre boundary.
double centreOffset(double width) {
    return (std::lround(width) % 2 == 1) ? 0.5 : 0.0;
}

} // namespace

QtDrawingSurface::QtDrawingSurface(QWidget* parent) : QWidget(parent) {
    // before anything asks for the surface's accessible interface, which Qt keeps once made
    installOpenMenuAccessibility();
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QtDrawingSurface::~QtDrawingSurface() {
    endPainting();
}

void QtDrawingSurface::setVisible(bool visible) {
    QWidget::setVisible(visible);
}

QColor QtDrawingSurface::background() const {
    return palette().color(QPalette::Window);
}

DeviceGeometry QtDrawingSurface::deviceGeometry() const {
    fitImageToWidget();
    return m_mapping.geometry();
}

QImage QtDrawingSurface::image() const {
    fitImageToWidget();
    endPainting(); // the copy shares the pixels: nothing may draw on them behind its back
    m_bits = nullptr;
    return m_image;
}

void QtDrawingSurface::makeImageIfNone() const {
    if (m_image.isNull())
        fitImageToWidget();
}

void QtDrawingSurface::fitImageToWidget() const {
    const double ratio = devicePixelRatioF();
    const QSize size(std::max(1, int(std::lround(width() * ratio))),
                     std::max(1, int(std::lround(height() * ratio))));
    if (!m_image.isNull() && m_image.size() == size && m_mapping.geometry().pixelRatio == ratio)
        return;
    endPainting();
    m_bits = nullptr;
    m_image = QImage(size, QImage::Format_RGB32);
    m_image.fill(background());
    afterToolkit();
    m_imageWidth = m_image.width();
    m_imageHeight = m_image.height();
    const DeviceGeometry geometry{size.width(), size.height(), ratio};
    if (m_userScale)
        m_mapping = PixelMapping(m_left, m_top, m_right, m_bottom, geometry);
    else // until a scale is set, user coordinates are the widget's logical pixels
        m_mapping = PixelMapping(0.0f, 0.0f, float((size.width() - 1) / ratio),
                                 float((size.height() - 1) / ratio), geometry);
}

QPainter& QtDrawingSurface::painter() const {
    if (!m_painter.isActive()) {
        m_bits = nullptr;
        m_painter.begin(&m_image);
    }
    return m_painter;
}

void QtDrawingSurface::endPainting() const {
    drawPendingLines();
    if (m_painter.isActive()) {
        m_painter.end();
        afterToolkit();
    }
    m_painterPen = false;
}

// One-pixel lines of one colour are handed to the painter together. The painter draws each
// as it would alone; and since every primitive is opaque, lines and dots of the same colour
// give the same pixels in any order, so the lines wait until a primitive of another colour
// or width comes, or the image is shown, read or replaced.
void QtDrawingSurface::drawPendingLines() const {
    if (m_pendingLines.empty())
        return;
    QPainter& painter = this->painter();
    setPen(m_pendingColour, 1.0);
    painter.drawLines(m_pendingLines.data(), int(m_pendingLines.size()));
    afterToolkit();
    m_pendingLines.clear();
}

void QtDrawingSurface::beforeDrawing(QRgb colour) const {
    if (!m_pendingLines.empty() && m_pendingColour != colour)
        drawPendingLines();
}

// A hidden widget is repainted whole when it is shown.
void QtDrawingSurface::askForRepaint() {
    if (!isVisible() || !updatesEnabled())
        return;
    update();
    m_repaintPending = true;
}

void QtDrawingSurface::setPen(QRgb colour, double width) const {
    if (m_painterPen && m_penColour == colour && m_penWidthF == width)
        return;
    QPen pen{QColor::fromRgb(colour)};
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    if (width <= 1.0) {
        pen.setWidth(1);
        pen.setCosmetic(true);
    } else {
        pen.setWidthF(width);
    }
    m_painter.setPen(pen);
    m_painterPen = true;
    m_penColour = colour;
    m_penWidthF = width;
}

void QtDrawingSurface::clear() {
    fitImageToWidget();
    m_pendingLines.clear(); // the fill covers them
    m_bits = nullptr;
    m_image.fill(background());
    afterToolkit();
    if (m_scaleSet) {
        m_scaleSet = false;
        update();
    }
    changed();
}

void QtDrawingSurface::setScale(float left, float top, float right, float bottom) {
    fitImageToWidget();
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
    m_userScale = true;
    m_scaleSet = true;
    m_mapping = PixelMapping(left, top, right, bottom, m_mapping.geometry());
    if (m_scaleShown)
        update();
}

void QtDrawingSurface::setScaleShown(bool shown) {
    if (shown == m_scaleShown)
        return;
    m_scaleShown = shown;
    update();
}

void QtDrawingSurface::setDecimalSeparator(std::string separator) {
    m_decimalSeparator = std::move(separator);
    update();
}

// The graph's own coordinate system: 0 to n across, 0 at the bottom to the largest value at
// the top. A scale of any other form has no axes on the edges to mark.
bool QtDrawingSurface::graphScaleSet() const {
    return m_scaleSet && m_left == 0.0f && m_bottom == 0.0f && m_right > 0.0f && m_top > 0.0f &&
           std::isfinite(m_right) && std::isfinite(m_top);
}

void QtDrawingSurface::setPenWidth(int pixels) {
    m_penWidth = std::max(pixels, 1);
}

void QtDrawingSurface::drawLine(PointF from, PointF to, Rgb colour) {
    drawSegment(from, to, qRgb(colour.red, colour.green, colour.blue));
    m_position = to;
}

void QtDrawingSurface::lineTo(PointF to) {
    drawSegment(m_position, to, kForeground);
    m_position = to;
}

void QtDrawingSurface::plotPoint(PointF at) {
    m_position = at;
    makeImageIfNone();
    const double diameter = m_mapping.deviceWidth(m_penWidth);
    if (const auto centre = m_mapping.dotCentre(at, diameter))
        fillDot(*centre, diameter, kForeground);
}

// The graph's points placed by the mapping the surface draws through: drawn as plotPoint and
// lineTo draw them, without mapping them again.
bool QtDrawingSurface::drawsThrough(const PixelMapping& mapping) const {
    return !m_image.isNull() && m_userScale && m_mapping == mapping;
}

void QtDrawingSurface::plotPlaced(PointF at, DevicePoint pixel) {
    m_position = at;
    const double diameter = m_mapping.deviceWidth(m_penWidth);
    if (m_mapping.dotShows(pixel, diameter))
        fillDot(pixel, diameter, kForeground);
}

void QtDrawingSurface::linePlaced(PointF, PointF to, const DeviceSegment* segment) {
    if (segment)
        drawDeviceSegment(*segment, m_mapping.deviceWidth(m_penWidth), kForeground);
    m_position = to;
}

void QtDrawingSurface::drawSegment(PointF from, PointF to, QRgb colour) {
    makeImageIfNone();
    const double width = m_mapping.deviceWidth(m_penWidth);
    if (const auto segment = m_mapping.segment(from, to, width))
        drawDeviceSegment(*segment, width, colour);
}

void QtDrawingSurface::drawDeviceSegment(const DeviceSegment& s, double width, QRgb colour) {
    const DeviceSegment* segment = &s;
    if (width <= 1.0 && segment->from.x == segment->to.x) {
        // A vertical one-pixel line: the pixels of its column from one end to the other, both
        // included, as the painter draws it; set directly, since a graph has one per column.
        beforeDrawing(colour);
        fillColumn(int(segment->from.x), int(std::min(segment->from.y, segment->to.y)),
                   int(std::max(segment->from.y, segment->to.y)), colour);
        changed();
        return;
    }
    if (width <= 1.0 && std::abs(segment->to.x - segment->from.x) == 1.0 &&
        std::abs(segment->to.y - segment->from.y) <= kStepRise && onImage(segment->from) &&
        onImage(segment->to)) {
        // A one-pixel line to the next column, as the painter draws it: every pixel but the
        // end one in the start column when it goes right, every one but the start pixel in
        // the end column when it goes left. A graph has one between most columns.
        beforeDrawing(colour);
        fillStep(int(segment->from.x), int(segment->from.y), int(segment->to.x), int(segment->to.y),
                 colour);
        changed();
        return;
    }
    if (width <= 1.0) {
        // The one-pixel line covers both of its end pixels; a zero-length one is one pixel.
        beforeDrawing(colour);
        m_pendingColour = colour;
        m_pendingLines.emplace_back(QPoint(int(segment->from.x), int(segment->from.y)),
                                    QPoint(int(segment->to.x), int(segment->to.y)));
    } else {
        drawPendingLines();
        QPainter& painter = this->painter();
        setPen(colour, width);
        const double o = centreOffset(width);
        painter.drawLine(QPointF(segment->from.x + o, segment->from.y + o),
                         QPointF(segment->to.x + o, segment->to.y + o));
        afterToolkit();
    }
    changed();
}

void QtDrawingSurface::fillStep(int x0, int y0, int x1, int y1, QRgb colour) {
    const bool right = x1 > x0;
    // the rows of the column that holds all but one end, then that end in the other column
    const int along = right ? x0 : x1;
    const int fromRow = right ? y0 : y0 + (y1 > y0 ? 1 : y1 < y0 ? -1 : 0);
    const int toRow = right ? y1 + (y1 > y0 ? -1 : y1 < y0 ? 1 : 0) : y1;
    if (y0 == y1) {
        QRgb* line = imageRow(y0);
        line[x0] = colour;
        line[x1] = colour;
        return;
    }
    fillColumn(along, std::min(fromRow, toRow), std::max(fromRow, toRow), colour);
    if (right)
        setImagePixel(x1, y1, colour);
    else
        setImagePixel(x0, y0, colour);
}

void QtDrawingSurface::fillColumn(int x, int top, int bottom, QRgb colour) {
    if (x < 0 || x >= m_imageWidth)
        return;
    top = std::max(top, 0);
    bottom = std::min(bottom, m_imageHeight - 1);
    if (top > bottom)
        return;
    uchar* bits = reinterpret_cast<uchar*>(imageRow(top) + x);
    const qsizetype stride = m_stride;
    for (int y = top; y <= bottom; ++y, bits += stride)
        *reinterpret_cast<QRgb*>(bits) = colour;
}

// A filled disc: every pixel whose centre lies inside the circle of this diameter; a one-pixel
// dot is its centre pixel alone.
void QtDrawingSurface::fillDot(DevicePoint centre, double diameter, QRgb colour) {
    const int cx = int(centre.x), cy = int(centre.y);
    const int w = m_imageWidth, h = m_imageHeight;
    beforeDrawing(colour);
    if (diameter <= 1.0) {
        if (cx >= 0 && cx < w && cy >= 0 && cy < h)
            setImagePixel(cx, cy, colour);
        changed();
        return;
    }
    if (m_disc.diameter != diameter) {
        // the disc's pixels, row by row, made once for each diameter
        m_disc.diameter = diameter;
        m_disc.reach = int(PixelMapping::reach(diameter));
        m_disc.rows.clear();
        const double o = centreOffset(diameter);
        const double r2 = diameter * diameter / 4.0;
        for (int dy = -m_disc.reach; dy <= m_disc.reach; ++dy) {
            const double ddy = dy + 0.5 - o;
            const double rest = r2 - ddy * ddy;
            if (rest <= 0.0) {
                m_disc.rows.push_back({1, 0}); // no pixel
                continue;
            }
            const double half = std::sqrt(rest);
            // pixel centres dx + 0.5 - o strictly inside (-half, half)
            m_disc.rows.push_back(
                {int(std::floor(-half - 0.5 + o)) + 1, int(std::ceil(half - 0.5 + o)) - 1});
        }
        m_disc.top = 0;
        m_disc.bottom = -1;
        m_disc.left = 0;
        m_disc.right = -1;
        for (int dy = -m_disc.reach; dy <= m_disc.reach; ++dy) {
            const auto [first, last] = m_disc.rows[std::size_t(dy + m_disc.reach)];
            if (first > last)
                continue;
            if (m_disc.top > m_disc.bottom) {
                m_disc.top = dy;
                m_disc.left = first;
                m_disc.right = last;
            }
            m_disc.bottom = dy;
            m_disc.left = std::min(m_disc.left, first);
            m_disc.right = std::max(m_disc.right, last);
        }
    }
    if (m_disc.top <= m_disc.bottom && cy + m_disc.top >= 0 && cy + m_disc.bottom < h &&
        cx + m_disc.left >= 0 && cx + m_disc.right < w) {
        // wholly on the image: its rows as they are
        const std::pair<int, int>* row = &m_disc.rows[std::size_t(m_disc.top + m_disc.reach)];
        for (int y = cy + m_disc.top; y <= cy + m_disc.bottom; ++y, ++row) {
            QRgb* line = imageRow(y) + cx;
            std::fill(line + row->first, line + row->second + 1, colour);
        }
        changed();
        return;
    }
    for (int dy = -m_disc.reach; dy <= m_disc.reach; ++dy) {
        const int y = cy + dy;
        if (y < 0 || y >= h)
            continue;
        const auto [first, last] = m_disc.rows[std::size_t(dy + m_disc.reach)];
        QRgb* line = imageRow(y);
        for (int x = std::max(cx + first, 0); x <= std::min(cx + last, w - 1); ++x)
            line[x] = colour;
    }
    changed();
}

namespace {

QFont scaleFont(QFont font) {
    font.setPixelSize(kScaleFontPixels);
    return font;
}

} // namespace

// Marks along the bottom and left edges at the ticks' pixels, each number beside its mark; 0
// is left to the corner, and a number that would lie under the marker's ring is left out.
std::vector<QtDrawingSurface::ScaleTick> QtDrawingSurface::scaleTicks() const {
    std::vector<ScaleTick> out;
    if (!m_scaleShown || !graphScaleSet())
        return out;
    const DeviceGeometry geometry = m_mapping.geometry();
    const double ratio = geometry.pixelRatio;
    const ChartTicks ticks = chartTicks(m_right, m_top, geometry, m_decimalSeparator);
    const double w = width(), h = height();
    const QFontMetricsF metrics(scaleFont(font()));
    const double line = metrics.height();
    const std::optional<QRectF> ring =
        m_marker ? std::optional<QRectF>(markerRect(*m_marker)) : std::nullopt;
    const auto box = [&](QRectF r) { return ring && r.intersects(*ring) ? QRectF() : r; };
    constexpr double pad = 1.0;
    for (const AxisTick& t : ticks.horizontal) {
        if (t.value == 0.0)
            continue;
        const double x = (t.pixel + 0.5) / ratio;
        const QString text = fromUtf8(t.label);
        const double tw = metrics.horizontalAdvance(text) + 2 * pad;
        const double left = std::clamp(x - tw / 2, kScaleInset, w - kScaleInset - tw);
        out.push_back({QLineF(x, h - kScaleInset, x, h - kScaleInset - kScaleMark), text,
                       box(QRectF(left, h - kScaleInset - kScaleMark - 1 - line, tw, line))});
    }
    for (const AxisTick& t : ticks.vertical) {
        if (t.value == 0.0)
            continue;
        const double y = (t.pixel + 0.5) / ratio;
        const QString text = fromUtf8(t.label);
        const double tw = metrics.horizontalAdvance(text) + 2 * pad;
        // above the numbers along the bottom, below the top edge
        const double top = std::clamp(y - line / 2, kScaleInset, h - kScaleInset - 2 * line);
        out.push_back({QLineF(kScaleInset, y, kScaleInset + kScaleMark, y), text,
                       box(QRectF(kScaleInset + kScaleMark + 2, top, tw, line))});
    }
    return out;
}

// Each number on a light backing, so that it reads over the curve.
void QtDrawingSurface::paintScale(QPainter& painter) const {
    const QColor ink = QColor::fromRgb(kScaleColour);
    const QColor backing(255, 255, 255, 210);
    painter.save();
    painter.setFont(scaleFont(font()));
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const ScaleTick& t : scaleTicks()) {
        painter.setPen(QPen(ink, 1.0));
        painter.drawLine(t.mark);
        if (t.box.isEmpty())
            continue;
        painter.fillRect(t.box, backing);
        painter.drawText(t.box, Qt::AlignCenter, t.text);
    }
    painter.restore();
}

void QtDrawingSurface::paintEvent(QPaintEvent*) {
    m_repaintPending = false;
    fitImageToWidget();
    endPainting();
    m_bits = nullptr;
    QPainter painter(this);
    painter.drawImage(QRectF(0, 0, m_image.width() / m_mapping.geometry().pixelRatio,
                             m_image.height() / m_mapping.geometry().pixelRatio),
                      m_image);
    // over the image, never into it
    paintScale(painter);
    if (m_marker) {
        const double ratio = m_mapping.geometry().pixelRatio;
        const QPointF centre((m_marker->x() + 0.5) / ratio, (m_marker->y() + 0.5) / ratio);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgb(kMarkerColour), kMarkerPen));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, kMarkerRadius, kMarkerRadius);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    if (hasFocus()) {
        // dashed, a little inside the edges, so that the axes on the edges still show
        QPen pen(QColor::fromRgb(kFocusFrameColour), 1);
        pen.setDashPattern({3, 2});
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(kFocusFrameInset, kFocusFrameInset, -kFocusFrameInset - 1,
                                         -kFocusFrameInset - 1));
    }
}

QRect QtDrawingSurface::markerRect(QPoint devicePixel) const {
    const double ratio =
        m_mapping.geometry().pixelRatio > 0 ? m_mapping.geometry().pixelRatio : 1.0;
    const QPointF centre((devicePixel.x() + 0.5) / ratio, (devicePixel.y() + 0.5) / ratio);
    const double reach = kMarkerRadius + kMarkerPen + 1.0;
    return QRectF(centre.x() - reach, centre.y() - reach, 2 * reach, 2 * reach).toAlignedRect();
}

void QtDrawingSurface::setMarker(std::optional<QPoint> devicePixel) {
    if (devicePixel == m_marker)
        return;
    if (m_scaleShown && graphScaleSet()) {
        // a number that the ring uncovers, or covers, changes whole
        m_marker = devicePixel;
        update();
        return;
    }
    if (m_marker)
        update(markerRect(*m_marker));
    m_marker = devicePixel;
    if (m_marker)
        update(markerRect(*m_marker));
}

void QtDrawingSurface::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void QtDrawingSurface::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void QtDrawingSurface::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitImageToWidget();
}
