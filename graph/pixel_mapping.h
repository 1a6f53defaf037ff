#pragma once

#include "graph/drawing_surface.h"
#include "graph/scale_map.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

// Rounds to the nearest whole number, ties to even, as nearbyint does, without the libm call
// that saves and restores the floating-point environment on every pixel. Values of 2^52 and
// beyond are whole already; not-a-number stays.
inline double roundToPixel(double v) {
    constexpr double kWhole = 4503599627370496.0; // 2^52
    if (!(std::fabs(v) < kWhole))
        return v;
    const double big = std::copysign(kWhole, v);
    return std::copysign((v + big) - big, v);
}

// The user coordinate system of a surface on its device pixels: x = left lands on the centre of
// the first pixel column and x = right on the last one, y = top on the first row and y = bottom
// on the last. Every position is rounded to a whole pixel before anything else, and a segment
// is then clipped in double to the pixels it can touch, so the painter never sees a coordinate
// it would misdraw. The surface draws through this mapping and the graph's pixel reduction
// predicts what the surface draws with the same mapping.
class PixelMapping {
public:
    PixelMapping() = default;
    PixelMapping(float left, float top, float right, float bottom, DeviceGeometry geometry);

    // False for a coordinate system of zero or non-finite width or height, or an unknown
    // geometry: nothing is drawn then.
    bool isValid() const { return m_valid; }
    const DeviceGeometry& geometry() const { return m_geometry; }

    // The pixel column or row of a coordinate; not-a-number when it has none.
    double column(float x) const {
        if (!m_valid || !std::isfinite(x))
            return std::nan("");
        return roundToPixel(m_x.transform(x));
    }
    double row(float y) const {
        if (!m_valid || !std::isfinite(y))
            return std::nan("");
        return roundToPixel(m_y.transform(y));
    }
    // The columns of xs[0..count) into out, or the rows of ys: what column() and row() give,
    // one after the other with no branch between them, so that their arithmetic overlaps.
    void columns(const float* xs, std::size_t count, double* out) const {
        mapAll(m_x, xs, count, out);
    }
    void rows(const float* ys, std::size_t count, double* out) const {
        mapAll(m_y, ys, count, out);
    }
    std::optional<DevicePoint> pixel(PointF at) const {
        const double x = column(at.x);
        const double y = row(at.y);
        if (std::isnan(x) || std::isnan(y))
            return std::nullopt;
        return DevicePoint{x, y};
    }

    // A pen width in pixels as a width in device pixels.
    double deviceWidth(int penWidth) const {
        return (penWidth > 1 ? penWidth : 1) * m_geometry.pixelRatio;
    }
    // How far outside the surface a primitive of this device width may reach and still be seen.
    static double reach(double deviceWidth) {
        // ceil by the whole part, which is exact below 2^52, without the libm call
        const double half = deviceWidth / 2.0;
        if (half >= 0.0 && half < 4503599627370496.0) {
            const double whole = double(static_cast<long long>(half));
            return (whole < half ? whole + 1.0 : whole) + 1.0;
        }
        return std::ceil(half) + 1.0;
    }
    // How far outside the surface, in device pixels, a segment is cut.
    static constexpr double kSegmentMargin = 65536.0;

    // The whole-pixel ends of a segment, clipped to what a pen of this device width can show;
    // nothing for a non-finite end or a segment that shows nothing.
    std::optional<DeviceSegment> segment(PointF from, PointF to, double deviceWidth) const;
    // The same for ends already placed on their pixels (pixel()).
    std::optional<DeviceSegment> segmentOfPixels(DevicePoint a, DevicePoint b,
                                                 double deviceWidth) const {
        return segmentWithin(a, b, reach(deviceWidth) + kSegmentMargin);
    }
    // The same with the margin of the cut (reach + kSegmentMargin) worked out already; a
    // segment with both ends inside it is kept as it is.
    std::optional<DeviceSegment> segmentWithin(DevicePoint a, DevicePoint b, double margin) const {
        if (withinMargin(a, margin) && withinMargin(b, margin))
            return DeviceSegment{a, b};
        return cutSegment(a, b, margin);
    }
    // The centre pixel of a dot of this device diameter; nothing when it cannot be seen.
    std::optional<DevicePoint> dotCentre(PointF at, double diameter) const;
    // Whether a dot of this device diameter centred on this pixel can be seen.
    bool dotShows(DevicePoint centre, double diameter) const {
        return withinMargin(centre, reach(diameter));
    }

    // The same scale on the same pixels.
    friend bool operator==(const PixelMapping& a, const PixelMapping& b) {
        return a.m_valid == b.m_valid && a.m_geometry == b.m_geometry && a.m_left == b.m_left &&
               a.m_top == b.m_top && a.m_right == b.m_right && a.m_bottom == b.m_bottom;
    }

private:
    void mapAll(const ScaleMap& map, const float* in, std::size_t count, double* out) const;

    bool withinMargin(DevicePoint p, double m) const {
        return p.x >= -m && p.x <= m_geometry.width - 1.0 + m && p.y >= -m &&
               p.y <= m_geometry.height - 1.0 + m;
    }
    std::optional<DeviceSegment> cutSegment(DevicePoint a, DevicePoint b, double margin) const;

    DeviceGeometry m_geometry;
    ScaleMap m_x;
    ScaleMap m_y;
    bool m_valid = false;
    float m_left = 0.0f;
    float m_top = 0.0f;
    float m_right = 1.0f;
    float m_bottom = 1.0f;
};
