#include "graph/pixel_mapping.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

constexpr double kWholePixels = 4503599627370496.0; // 2^52

// roundToPixel by selection, and no pixel for a non-finite coordinate
double mappedCoordinate(const ScaleMap& map, bool valid, float s) {
    const double v = map.transform(s);
    const double big = std::copysign(kWholePixels, v);
    const double whole = std::copysign((v + big) - big, v);
    const double rounded = std::fabs(v) < kWholePixels ? whole : v;
    const bool finite = std::fabs(s) <= std::numeric_limits<float>::max();
    return valid && finite ? rounded : std::numeric_limits<double>::quiet_NaN();
}

// The same four coordinates at a time, lane by lane: the same operations in the same order,
// the signs and the selections done on the bits.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
void mapCoordinates(const ScaleMap& map, bool valid, const float* in, std::size_t count,
                    double* out) {
    using Doubles = double __attribute__((vector_size(32)));
    using Bits = std::int64_t __attribute__((vector_size(32)));
    constexpr std::size_t kLanes = 4;
    constexpr std::int64_t kSign = std::numeric_limits<std::int64_t>::min();
    const double s1 = map.scaleStart(), p1 = map.paintStart(), factor = map.factor();
    const Bits notANumber = Bits(Doubles{} + std::numeric_limits<double>::quiet_NaN());
    const Bits wholeBits = Bits(Doubles{} + kWholePixels);
    std::size_t i = 0;
    if (valid) {
        for (; i + kLanes <= count; i += kLanes) {
            const Doubles s = {in[i], in[i + 1], in[i + 2], in[i + 3]};
            const Doubles v = p1 + (s - s1) * factor;
            const Bits sign = Bits(v) & kSign;
            const Doubles big = Doubles(wholeBits | sign);
            const Doubles t = (v + big) - big;
            const Bits whole = (Bits(t) & ~kSign) | sign;
            const Bits small = Doubles(Bits(v) & ~kSign) < kWholePixels;
            const Bits rounded = (whole & small) | (Bits(v) & ~small);
            const Bits finite =
                Doubles(Bits(s) & ~kSign) <= double(std::numeric_limits<float>::max());
            const Bits result = (rounded & finite) | (notANumber & ~finite);
            std::memcpy(out + i, &result, sizeof result);
        }
    }
    for (; i < count; ++i)
        out[i] = mappedCoordinate(map, valid, in[i]);
}

} // namespace

void PixelMapping::mapAll(const ScaleMap& map, const float* in, std::size_t count,
                          double* out) const {
    mapCoordinates(map, m_valid, in, count, out);
}

PixelMapping::PixelMapping(float left, float top, float right, float bottom,
                           DeviceGeometry geometry)
    : m_geometry(geometry), m_x(left, right, 0.0, geometry.width - 1.0),
      m_y(top, bottom, 0.0, geometry.height - 1.0), m_left(left), m_top(top), m_right(right),
      m_bottom(bottom) {
    m_valid =
        geometry.isKnown() && std::isfinite(geometry.pixelRatio) && m_x.isValid() && m_y.isValid();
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
