#pragma once

#include <cstdint>

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct PointF {
    float x = 0.0f;
    float y = 0.0f;
    friend bool operator==(const PointF&, const PointF&) = default;
};

// The surface's drawing area in device pixels and the ratio of device to logical pixels. A
// surface that reports no size (width or height 0) gets every primitive the graph has, one by
// one; one that reports its size may get fewer primitives that cover the same pixels.
// A device position in whole pixels, held as doubles: a far-away point keeps its true
// distance instead of wrapping an integer.
struct DevicePoint {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const DevicePoint&, const DevicePoint&) = default;
};

struct DeviceSegment {
    DevicePoint from;
    DevicePoint to;
    friend bool operator==(const DeviceSegment&, const DeviceSegment&) = default;
};

class PixelMapping;

struct DeviceGeometry {
    int width = 0;
    int height = 0;
    double pixelRatio = 1.0;
    bool isKnown() const { return width > 0 && height > 0 && pixelRatio > 0.0; }
    friend bool operator==(const DeviceGeometry&, const DeviceGeometry&) = default;
};

// The drawing surface the graph draws on. Coordinates are in the user coordinate system set
// by setScale; pen widths are in pixels. Foreground is black, background the surface's default.
class DrawingSurface {
public:
    virtual ~DrawingSurface() = default;

    virtual void setVisible(bool visible) = 0;
    // Clears to the background colour.
    virtual void clear() = 0;
    // Maps x = left to the left edge, x = right to the right edge, y = top to the top edge and
    // y = bottom to the bottom edge, linearly (y may point up).
    virtual void setScale(float left, float top, float right, float bottom) = 0;
    virtual void setPenWidth(int pixels) = 0;
    // A segment between two points in the given colour; the current position becomes `to`.
    virtual void drawLine(PointF from, PointF to, Rgb colour) = 0;
    // A segment from the current position to `to` in the foreground colour; moves there.
    virtual void lineTo(PointF to) = 0;
    // A point in the foreground colour; with a pen width w > 1 a filled round dot of diameter w.
    // The current position becomes `at`.
    virtual void plotPoint(PointF at) = 0;
    virtual PointF currentPosition() const = 0;
    virtual void setCurrentPosition(PointF at) = 0;
    // The pixels the surface draws on; a surface that draws through PixelMapping reports them.
    virtual DeviceGeometry deviceGeometry() const { return {}; }

    // Whether the surface draws through this very mapping now (its scale and its pixels). Then
    // the graph, which has placed the curve's points on those pixels already, hands them over
    // placed: plotPlaced(at, p) draws what plotPoint(at) draws, p being at's pixel, and
    // linePlaced(from, to, s) what setCurrentPosition(from) and lineTo(to) draw, s being the
    // mapping's segment between them for the current pen (nothing for none), so that no point
    // is mapped twice. By default they are those calls.
    virtual bool drawsThrough(const PixelMapping&) const { return false; }
    virtual void plotPlaced(PointF at, DevicePoint) { plotPoint(at); }
    virtual void linePlaced(PointF from, PointF to, const DeviceSegment*) {
        setCurrentPosition(from);
        lineTo(to);
    }
};
