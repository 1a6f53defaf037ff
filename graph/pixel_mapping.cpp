#include "graph/pixel_mapping.h"

#include <algorithm>
#include <cmath>

PixelMapping::PixelMapping(float left, float top, float right, float bottom,
                           DeviceGeometry geometry)
    : m_geometry(geometry), m_x(left, right, 0.0, geometry.width - 1.0),
      m_y(top, bottom, 0.0, geometry.height - 1.0), m_left(left), m_top(top), m_right(right),
      m_bottom(bottom) {
    m_valid =
        geometry.isKnown() && std::isfinite(geometry.pixelRatio) && m_x.isValid() && m_y.isValid();
}

double PixelMapping::deviceWidth(int penWidth) const {
    return std::max(penWidth, 1) * m_geometry.pixelRatio;
}

std::optional<DeviceSegment> PixelMapping::segment(PointF from, PointF to,
                                                   double deviceWidth) const {
    const auto a = pixel(from);
    const auto b = pixel(to);
    if (!a || !b)
        return std::nullopt;
    return segmentOfPixels(*a, *b, deviceWidth);
}

// The margin is far enough out that the cut changes the visible part's slope by nothing a
// pixel shows, near enough that the painter still draws it exactly.
std::optional<DeviceSegment> PixelMapping::cutSegment(DevicePoint pa, DevicePoint pb,
                                                      double m) const {
    const DevicePoint* a = &pa;
    const DevicePoint* b = &pb;
    const double xmin = -m, ymin = -m;
    const double xmax = m_geometry.width - 1.0 + m, ymax = m_geometry.height - 1.0 + m;

    // Liang-Barsky on the whole-pixel ends. A cut end lies exactly on the boundary that cut it.
    const double dx = b->x - a->x, dy = b->y - a->y;
    enum class Side { None, X, Y };
    double t0 = 0.0, t1 = 1.0;
    Side side0 = Side::None, side1 = Side::None;
    double bound0 = 0.0, bound1 = 0.0;
    auto clip = [&](double p, double q, Side side, double bound) {
        if (p == 0.0)
            return q >= 0.0;
        const double r = q / p;
        if (p < 0.0) {
            if (r > t1)
                return false;
            if (r > t0) {
                t0 = r;
                side0 = side;
                bound0 = bound;
            }
        } else {
            if (r < t0)
                return false;
            if (r < t1) {
                t1 = r;
                side1 = side;
                bound1 = bound;
            }
        }
        return true;
    };
    if (!clip(-dx, a->x - xmin, Side::X, xmin) || !clip(dx, xmax - a->x, Side::X, xmax) ||
        !clip(-dy, a->y - ymin, Side::Y, ymin) || !clip(dy, ymax - a->y, Side::Y, ymax))
        return std::nullopt;
    // The line is x * dy - y * dx = det; det by Kahan's fused determinant keeps the digits
    // that place the line near the surface even when both ends are 1e30 away.
    const double w = a->y * b->x;
    const double det = std::fma(a->x, b->y, -w) + std::fma(-a->y, b->x, w);
    auto onBoundary = [&](Side side, double bound) {
        if (side == Side::X) {
            const DevicePoint& ref = std::abs(bound - a->x) <= std::abs(bound - b->x) ? *a : *b;
            const double y =
                std::isfinite(det) ? (bound * dy - det) / dx : ref.y + (bound - ref.x) * (dy / dx);
            return DevicePoint{bound, dy == 0.0 ? a->y : y};
        }
        const DevicePoint& ref = std::abs(bound - a->y) <= std::abs(bound - b->y) ? *a : *b;
        const double x =
            std::isfinite(det) ? (det + bound * dx) / dy : ref.x + (bound - ref.y) * (dx / dy);
        return DevicePoint{dx == 0.0 ? a->x : x, bound};
    };
    auto cut = [&](Side side, double bound, DevicePoint end) {
        if (side == Side::None)
            return end;
        // Near a corner the parameters of two boundaries may round alike; the cut then lies
        // on the other one.
        DevicePoint p = onBoundary(side, bound);
        if (side == Side::X && (p.y < ymin || p.y > ymax))
            p = onBoundary(Side::Y, p.y < ymin ? ymin : ymax);
        else if (side == Side::Y && (p.x < xmin || p.x > xmax))
            p = onBoundary(Side::X, p.x < xmin ? xmin : xmax);
        p.x = std::clamp(roundToPixel(p.x), xmin, xmax);
        p.y = std::clamp(roundToPixel(p.y), ymin, ymax);
        return p;
    };
    return DeviceSegment{cut(side0, bound0, *a), cut(side1, bound1, *b)};
}

std::optional<DevicePoint> PixelMapping::dotCentre(PointF at, double diameter) const {
    const auto p = pixel(at);
    if (!p || !dotShows(*p, diameter))
        return std::nullopt;
    return p;
}
