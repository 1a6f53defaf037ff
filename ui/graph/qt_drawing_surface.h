#pragma once

#include "graph/drawing_surface.h"
#include "graph/pixel_mapping.h"

#include <QImage>
#include <QLine>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The drawing surface on screen. It keeps what is drawn: every primitive goes into a backing
// image at the screen's device pixel ratio, and paintEvent shows that image, so a graph
// survives the surface being hidden, covered or uncovered. Drawing is aliased and opaque, so a
// primitive drawn twice changes nothing. The background is the widget's window colour of its
// palette; the foreground is black. One painter stays open on the image from the first
// segment until the image is shown, read or replaced, so a graph's many primitives share it.
class QtDrawingSurface : public QWidget, public DrawingSurface {
    Q_OBJECT
public:
    explicit QtDrawingSurface(QWidget* parent = nullptr);
    ~QtDrawingSurface() override;

    void setVisible(bool visible) override;
    void clear() override;
    void setScale(float left, float top, float right, float bottom) override;
    void setPenWidth(int pixels) override;
    void drawLine(PointF from, PointF to, Rgb colour) override;
    void lineTo(PointF to) override;
    void plotPoint(PointF at) override;
    PointF currentPosition() const override { return m_position; }
    void setCurrentPosition(PointF at) override { m_position = at; }
    DeviceGeometry deviceGeometry() const override;
    bool drawsThrough(const PixelMapping& mapping) const override;
    void plotPlaced(PointF at, DevicePoint pixel) override;
    void linePlaced(PointF from, PointF to, const DeviceSegment* segment) override;

    // What is drawn, one pixel per device pixel. The marker and the focus frame are never
    // part of it.
    QImage image() const;
    QColor background() const;

    // A ring around this device pixel, shown over the image until it is moved or taken
    // away; nothing for none.
    void setMarker(std::optional<QPoint> devicePixel);
    std::optional<QPoint> marker() const { return m_marker; }
    // The graph's scale over the image: tick marks along both axes and their numbers
    // (chartTicks) in the window's decimal separator, off the marker's ring. Shown only while
    // a graph's coordinate system (0 at the left and bottom edges) is set; off at start.
    void setScaleShown(bool shown);
    bool scaleShown() const { return m_scaleShown; }
    void setDecimalSeparator(std::string separator);
    // One mark of the scale and its number, in logical pixels; `box` is the number's backing,
    // empty where the number is left out for the marker.
    struct ScaleTick {
        QLineF mark;
        QString text;
        QRectF box;
    };
    // What the scale shows now: nothing while it is hidden or no graph is drawn.
    std::vector<ScaleTick> scaleTicks() const;
    // The scale's marks and numbers, and their light backing.
    static constexpr QRgb kScaleColour = 0xff303030u;

    // The marker's ring and the frame of the keyboard focus.
    static constexpr QRgb kMarkerColour = 0xffe00000u;
    static constexpr QRgb kFocusFrameColour = 0xff1f5f99u;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Recreates the image, cleared, when the widget's device size has changed. The primitives
    // skip this: the image is made for the current size and ratio by clear(), setScale(),
    // deviceGeometry(), a resize and every paint, so a graph reads the pixel ratio once.
    void fitImageToWidget() const;
    // The primitives' way: an image fitted to the widget only when there is none yet.
    void makeImageIfNone() const;
    QPainter& painter() const;
    void endPainting() const;
    void drawPendingLines() const;
    void beforeDrawing(QRgb colour) const;
    void setPen(QRgb colour, double width) const;
    // One repaint of the whole widget shows every primitive drawn before it, so a primitive
    // asks for one only when none is pending.
    void changed() {
        if (!m_repaintPending)
            askForRepaint();
    }
    void askForRepaint();
    void drawSegment(PointF from, PointF to, QRgb colour);
    void drawDeviceSegment(const DeviceSegment& segment, double width, QRgb colour);
    void fillDot(DevicePoint centre, double diameter, QRgb colour);
    void fillColumn(int x, int top, int bottom, QRgb colour);
    bool onImage(DevicePoint p) const {
        return p.x >= 0.0 && p.x < m_imageWidth && p.y >= 0.0 && p.y < m_imageHeight;
    }
    // The image's pixel row y, written directly. The primitives that set pixels themselves
    // write through a pointer taken once (which detaches the image); whatever may share or
    // replace the pixels (a copy handed out, the painter, a fill, a new image) lets it go.
    QRgb* imageRow(int y) {
        if (!m_bits) {
            m_bits = m_image.bits();
            m_stride = m_image.bytesPerLine();
        }
        return reinterpret_cast<QRgb*>(m_bits + y * m_stride);
    }
    void setImagePixel(int x, int y, QRgb colour) { imageRow(y)[x] = colour; }
    void fillStep(int x0, int y0, int x1, int y1, QRgb colour);
    QRect markerRect(QPoint devicePixel) const;
    bool graphScaleSet() const;
    void paintScale(QPainter& painter) const;

    mutable QImage m_image;
    mutable uchar* m_bits = nullptr; // m_image's pixels while nothing else may hold them
    mutable qsizetype m_stride = 0;
    mutable int m_imageWidth = 0;
    mutable int m_imageHeight = 0;
    mutable QPainter m_painter;        // open on m_image while primitives are being drawn
    mutable bool m_painterPen = false; // the painter has the pen below
    mutable QRgb m_penColour = 0;
    mutable double m_penWidthF = 0.0;
    mutable std::vector<QLine> m_pendingLines; // one-pixel lines not yet handed to the painter
    mutable QRgb m_pendingColour = 0;
    bool m_repaintPending = false;
    struct Disc {
        double diameter = 0.0;
        int reach = 0;
        std::vector<std::pair<int, int>> rows; // first and last pixel from the centre, by row
        // the box of its pixels from the centre: the rows that have any, the columns
        int top = 0;
        int bottom = -1;
        int left = 0;
        int right = -1;
    } m_disc;
    mutable PixelMapping m_mapping;
    float m_left = 0.0f;
    float m_top = 0.0f;
    float m_right = 1.0f;
    float m_bottom = 1.0f;
    bool m_userScale = false;
    int m_penWidth = 1;
    PointF m_position;
    std::optional<QPoint> m_marker;
    bool m_scaleSet = false; // a coordinate system set since the last clear()
    bool m_scaleShown = false;
    std::string m_decimalSeparator = ".";
};
