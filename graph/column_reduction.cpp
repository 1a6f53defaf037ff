#include "graph/column_reduction.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

void markUsed(PixelColumn& c, float x) {
    if (!c.used) {
        c.used = true;
        c.x = x;
    }
}

} // namespace

PixelColumns::PixelColumns(DeviceGeometry geometry, float n)
    : m_xOnly(0.0f, 1.0f, n, 0.0f, geometry), m_width(geometry.width),
      m_rowFactor(geometry.height > 1 ? 0.5 / (geometry.height - 1.0)
                                      : std::numeric_limits<double>::infinity()),
      m_dotReach(PixelMapping::reach(m_xOnly.deviceWidth(kDotPen))),
      m_lineReach(PixelMapping::reach(m_xOnly.deviceWidth(kLinePen)) +
                  PixelMapping::kSegmentMargin) {}

void ColumnAccumulator::OpenColumn::flushDots(const MergeRule& rule) {
    if (haveDots && column)
        column->dots.add(dots.lo, dots.hi, rule);
    haveDots = false;
}

void ColumnAccumulator::OpenColumn::flushLine(const MergeRule& rule) {
    if (haveLine && column)
        column->lines.add(line.lo, line.hi, rule);
    haveLine = false;
}

void ColumnAccumulator::OpenColumn::addDot(float y, const MergeRule& rule) {
    if (haveDots) {
        if (y >= dots.lo && y <= dots.hi)
            return;
        if (y > dots.hi && rule.mergeable(dots.hi, y)) {
            dots.hi = y;
            return;
        }
        if (y < dots.lo && rule.mergeable(y, dots.lo)) {
            dots.lo = y;
            return;
        }
        flushDots(rule);
    }
    dots = {y, y};
    haveDots = true;
}

void ColumnAccumulator::OpenColumn::extendLine(float lo, float hi, const MergeRule& rule) {
    if (haveLine) {
        if (lo <= line.hi && hi >= line.lo) {
            line.lo = std::min(line.lo, lo);
            line.hi = std::max(line.hi, hi);
            return;
        }
        flushLine(rule);
    }
    line = {lo, hi};
    haveLine = true;
}

ColumnAccumulator::ColumnAccumulator(const PixelColumns& columns, double lowerBound)
    : m_columns(columns) {
    m_out.topSeen = lowerBound;
}

// The stretch's column, its list grown as the accumulator moves right.
PixelColumn* ColumnAccumulator::columnAt(double index) {
    if (!(index >= 0.0 && index < double(m_columns.width())))
        return nullptr;
    if (m_out.columns.empty())
        m_out.firstColumn = int(index);
    const double i = index - m_out.firstColumn;
    if (!(i >= 0.0))
        return nullptr;
    if (i >= double(m_out.columns.size()))
        m_out.columns.resize(std::size_t(i) + 1);
    return &m_out.columns[std::size_t(i)];
}

void ColumnAccumulator::take(float k, float y) {
    double& top = m_out.topSeen;
    if (y > top)
        top = y;
    const bool finite = std::isfinite(y);
    const double column = m_columns.of(k);
    if (m_any && m_prevFinite) {
        // the previous value's dot, and the segment from it to this value
        if (m_prevColumn != m_open.index) {
            flush();
            m_open.index = m_prevColumn;
            m_open.column = columnAt(m_prevColumn);
            if (m_open.column)
                markUsed(*m_open.column, m_prev.x);
        }
        m_open.addDot(m_prev.y, m_columns.dotRule(top));
        if (finite) {
            if (column == m_prevColumn)
                m_open.extendLine(std::min(m_prev.y, y), std::max(m_prev.y, y),
                                  m_columns.lineRule(top));
            else
                m_out.crossings.push_back({m_prev, {k, y}});
        }
    }
    m_any = true;
    m_prev = {k, y};
    m_prevColumn = column;
    m_prevFinite = finite;
}

void ColumnAccumulator::flush() {
    m_open.flushDots(m_columns.dotRule(m_out.topSeen));
    m_open.flushLine(m_columns.lineRule(m_out.topSeen));
}

ReducedStretch ColumnAccumulator::finish() {
    flush();
    return std::move(m_out);
}

ReducedCurve::ReducedCurve(const PixelColumns& columns, double top)
    : m_pixels(columns), m_top(top), m_columns(std::size_t(std::max(columns.width(), 0))) {}

void ReducedCurve::join(ReducedStretch&& stretch, PointF last, const PointF* next) {
    for (std::size_t i = 0; i < stretch.columns.size(); ++i) {
        PixelColumn& from = stretch.columns[i];
        if (!from.used)
            continue;
        PixelColumn& to = m_columns[std::size_t(stretch.firstColumn) + i];
        if (!to.used) {
            to = std::move(from);
        } else {
            to.lines.merge(from.lines, m_pixels.lineRule(m_top));
            to.dots.merge(from.dots, m_pixels.dotRule(m_top));
        }
    }
    m_crossings.insert(m_crossings.end(), stretch.crossings.begin(), stretch.crossings.end());
    if (next) {
        addDot(last);
        addSegment(last, *next);
    }
}

void ReducedCurve::addOrigin(PointF origin) {
    addDot(origin);
    addSegment(origin, origin);
}

void ReducedCurve::addDot(PointF p) {
    if (!std::isfinite(p.y))
        return;
    const double col = m_pixels.of(p.x);
    if (!(col >= 0.0 && col < double(m_columns.size())))
        return;
    PixelColumn& c = m_columns[std::size_t(col)];
    markUsed(c, p.x);
    c.dots.add(p.y, p.y, m_pixels.dotRule(m_top));
}

void ReducedCurve::addSegment(PointF a, PointF b) {
    if (!std::isfinite(a.y) || !std::isfinite(b.y))
        return;
    const double ca = m_pixels.of(a.x), cb = m_pixels.of(b.x);
    if (ca != cb) {
        m_crossings.push_back({a, b});
        return;
    }
    if (!(ca >= 0.0 && ca < double(m_columns.size())))
        return;
    PixelColumn& c = m_columns[std::size_t(ca)];
    markUsed(c, a.x);
    c.lines.add(std::min(a.y, b.y), std::max(a.y, b.y), m_pixels.lineRule(m_top));
}
