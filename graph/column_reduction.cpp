#include "graph/column_reduction.h"
#include "graph/float_order.h"

#include <algorithm>
#include <bit>
#include <cstdint>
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
    : m_horizontal(0.0f, 1.0f, n, 0.0f, geometry), m_n(n),
      m_rising(n > 0.0f && m_horizontal.isValid()), m_width(geometry.width),
      m_rowFactor(geometry.height > 1 ? 0.5 / (geometry.height - 1.0)
                                      : std::numeric_limits<double>::infinity()),
      m_dotReach(PixelMapping::reach(m_horizontal.deviceWidth(kDotPen))),
      m_lineReach(PixelMapping::reach(m_horizontal.deviceWidth(kLinePen)) +
                  PixelMapping::kSegmentMargin) {}

// The mapping rounds (k - 0) * ((width - 1) / n) to a whole pixel: every step of it rises
// with k, so the values of one column form a range, whose end is found near a guess.
float PixelColumns::columnEnd(float k) const {
    const double here = column(k);
    const auto beyond = [&](std::int64_t key) {
        const float x = keyFloat(key);
        return !std::isfinite(x) || column(x) > here;
    };
    const std::int64_t first = floatKey(k) + 1; // k itself is not beyond
    const std::int64_t last = floatKey(std::numeric_limits<float>::infinity());
    const float guess = float((here + 0.5) * (double(m_n) / (m_width - 1.0)));
    const std::int64_t from = std::isfinite(guess) && guess > k ? floatKey(guess) : first;
    return keyFloat(firstKeyHolding(first, last, from, beyond));
}

void ColumnAccumulator::OpenColumn::flushOtherDots() {
    if (haveOtherDots && column)
        column->dots.add(otherDots.lo, otherDots.hi, otherRule);
    haveOtherDots = false;
}

void ColumnAccumulator::OpenColumn::flushDots(const MergeRule& rule) {
    flushOtherDots();
    if (haveDots && column)
        column->dots.add(dots.lo, dots.hi, rule);
    haveDots = false;
}

void ColumnAccumulator::OpenColumn::flushLine(const MergeRule& rule) {
    if (haveLine && column)
        column->lines.add(line.lo, line.hi, rule);
    haveLine = false;
}

namespace {

// Whether y joins the range: inside it or within the rule's gap of it, which then grows.
inline bool joins(Span& range, float y, const MergeRule& rule) {
    if (y >= range.lo && y <= range.hi)
        return true;
    if (y > range.hi && rule.mergeable(range.hi, y)) {
        range.hi = y;
        return true;
    }
    if (y < range.lo && rule.mergeable(y, range.lo)) {
        range.lo = y;
        return true;
    }
    return false;
}

} // namespace

// A range left is kept open beside the new one while the rule stays the same: under one rule
// the column's ranges come out the same whatever order their parts arrive in, so a dot that
// joins it there joins what it would have joined in the column.
inline void ColumnAccumulator::OpenColumn::addDot(float y, const MergeRule& rule) {
    if (haveDots) {
        if (joins(dots, y, rule))
            return;
        if (haveOtherDots && joins(otherDots, y, rule)) {
            std::swap(dots, otherDots);
            return;
        }
        flushOtherDots();
        otherDots = dots;
        otherRule = rule;
        haveOtherDots = true;
    }
    dots = {y, y};
    haveDots = true;
}

inline void ColumnAccumulator::OpenColumn::extendLine(float lo, float hi, const MergeRule& rule) {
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

// The column of a grid value, found once per column while the grid moves through it.
double ColumnAccumulator::columnOf(float k) {
    if (k >= m_columnFrom && k < m_columnEnd)
        return m_column;
    const double column = m_columns.column(k);
    if (m_columns.rising() && std::isfinite(k)) {
        m_columnFrom = k;
        m_columnEnd = m_columns.columnEnd(k);
        m_column = column;
    }
    return column;
}

// The rules depend on the top value alone: made anew only when it has risen.
void ColumnAccumulator::changeRules() {
    const double top = m_out.topSeen;
    m_rulesTop = top;
    // the range kept open beside the dots was gathered under the rule that ends here
    m_open.flushOtherDots();
    m_dotRule = m_columns.dotRule(top);
    m_lineRule = m_columns.lineRule(top);
}

// After a value taken in the open column: the values from `first` on that stay in that column,
// are finite and lie within the dot rule's gap of the value before each. Taken
// one by one, each of their dots lies inside the column's open dot range or next to it, and
// each segment overlaps the open line, which holds the previous value: so the ranges just grow
// to the values' extremes, computed here in registers. The rule only widens as the top value
// rises, so the rule as it stands holds for the whole chain. Returns the index of the last value
// taken.
std::size_t ColumnAccumulator::takeChain(const float* ks, const float* ys, std::size_t first,
                                         std::size_t count, float lastDot) {
    const double gap = m_dotRule.closableGap;
    float prevY = m_prev.y; // the first step's dot
    double prevD = prevY;
    if (!(std::fabs(prevD - double(lastDot)) <= gap))
        return first - 1;
    const float from = m_columnFrom, end = m_columnEnd;
    // The chain's dots are its values but the last, after the previous value; its segments
    // reach its values, and the open line holds the previous value already.
    float lo = prevY, hi = prevY;
    std::size_t i = first;
    for (; i < count; ++i) {
        const float k = ks[i], y = ys[i];
        const double d = y;
        // this value's own dot, taken at the next step, within the gap of this step's dot
        // (an infinite top value makes every gap mergeable, so finiteness is its own test)
        if (!(k >= from && k < end && std::isfinite(y) && std::fabs(d - prevD) <= gap))
            break;
        lo = std::min(lo, prevY);
        hi = std::max(hi, prevY);
        prevY = y;
        prevD = d;
    }
    if (i == first)
        return first - 1;
    growChain(lo, hi, {ks[i - 1], prevY});
    return i - 1;
}

// After a value taken in the open column with a second dot range open beside the first: the
// values from `first` on that stay in that column, are finite, leave the top value as it is
// and whose dots each join one of the two ranges, as a curve swinging between two levels
// gives them. Each is taken as one at a time takes it (its previous value's dot joins a range
// as addDot would, its segment overlaps the open line, which holds the previous value), in
// registers. Returns the index of the last value taken.
std::size_t ColumnAccumulator::takeSwing(const float* ks, const float* ys, std::size_t first,
                                         std::size_t count) {
    updateRules();
    if (!m_open.haveOtherDots || !m_open.haveDots || !m_open.haveLine)
        return first - 1;
    Span now = m_open.dots, other = m_open.otherDots, line = m_open.line;
    float prevY = m_prev.y;
    if (!(line.lo <= prevY && prevY <= line.hi))
        return first - 1;
    const MergeRule rule = m_dotRule;
    const float from = m_columnFrom, end = m_columnEnd;
    const double top = m_out.topSeen;
    std::size_t i = first;
    for (; i < count; ++i) {
        const float k = ks[i], y = ys[i];
        if (!(k >= from && k < end && std::isfinite(y) && !(y > top)))
            break;
        if (!joins(now, prevY, rule)) {
            if (!joins(other, prevY, rule))
                break;
            std::swap(now, other);
        }
        line.lo = std::min(line.lo, y);
        line.hi = std::max(line.hi, y);
        prevY = y;
    }
    if (i == first)
        return first - 1;
    m_open.dots = now;
    m_open.otherDots = other;
    m_open.line = line;
    m_prev = {ks[i - 1], prevY};
    return i - 1;
}

// The open column's ranges after a chain whose dots lie in [lo, hi] and whose segments reach
// those and its last value too, which is the previous value from now on.
void ColumnAccumulator::growChain(float lo, float hi, PointF last) {
    Span& dots = m_open.dots;
    dots.lo = std::min(dots.lo, lo);
    dots.hi = std::max(dots.hi, hi);
    Span& line = m_open.line;
    line.lo = std::min({line.lo, lo, last.y});
    line.hi = std::max({line.hi, hi, last.y});
    if (line.hi > m_out.topSeen)
        m_out.topSeen = line.hi;
    m_prev = last;
}

// takeChain for all values of the block after the first at once, when they all qualify: the
// block lies in the open column (the grid is monotonic, so its ends tell), every value is
// finite and every step is within the dot rule's gap. The ranges grow to the extremes the
// block summary found, taken from the values themselves so that their bits are takeChain's.
bool ColumnAccumulator::takeBlockChain(const float* ks, const float* ys, const ValueBlock& block,
                                       float lastDot) {
    const std::size_t last = block.count - 1;
    const double gap = m_dotRule.closableGap;
    const float from = m_columnFrom, end = m_columnEnd;
    if (!(block.finite && last > 0 && ks[last] >= from && ks[last] < end &&
          std::fabs(double(ys[0]) - double(lastDot)) <= gap && block.stepsWithin(gap)))
        return false;
    // the chain's dots are its values but the last
    growChain(ys[block.lowAt], ys[block.highAt], {ks[last], ys[last]});
    return true;
}

void ColumnAccumulator::takeAll(const float* ks, const float* ys, std::size_t count) {
    takeAll(ks, ys, summarizeBlock(ys, count));
}

void ColumnAccumulator::takeAll(const float* ks, const float* ys, const ValueBlock& block) {
    const std::size_t count = block.count;
    double& top = m_out.topSeen;
    for (std::size_t i = 0; i < count; ++i) {
        const float k = ks[i], y = ys[i];
        if (y > top)
            top = y;
        const bool finite = std::isfinite(y);
        if (finite && m_prevFinite && k >= m_columnFrom && k < m_columnEnd &&
            m_prevColumn == m_column && m_open.index == m_column && m_open.haveDots &&
            m_open.haveLine) {
            // The common case: this value and the previous one in the open column, both
            // finite. The same steps as below, with no column to change.
            updateRules();
            const float py = m_prev.y;
            m_open.addDot(py, m_dotRule);
            m_open.extendLine(std::min(py, y), std::max(py, y), m_lineRule);
            m_prev = {k, y};
            if (i == 0 && takeBlockChain(ks, ys, block, py))
                return;
            const std::size_t chained = takeChain(ks, ys, i + 1, count, py);
            i = chained == i ? takeSwing(ks, ys, i + 1, count) : chained;
            continue;
        }
        const double column = columnOf(k);
        if (m_any && m_prevFinite) {
            updateRules();
            // the previous value's dot, and the segment from it to this value
            if (m_prevColumn != m_open.index) {
                flush();
                m_open.index = m_prevColumn;
                m_open.column = columnAt(m_prevColumn);
                if (m_open.column)
                    markUsed(*m_open.column, m_prev.x);
            }
            m_open.addDot(m_prev.y, m_dotRule);
            if (finite) {
                if (column == m_prevColumn)
                    m_open.extendLine(std::min(m_prev.y, y), std::max(m_prev.y, y), m_lineRule);
                else
                    m_out.crossings.push_back({m_prev, {k, y}});
            }
        }
        m_any = true;
        m_prev = {k, y};
        m_prevColumn = column;
        m_prevFinite = finite;
    }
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
    : m_pixels(columns), m_top(top) {}

// Every column of the surface, made when the first stretch or dot arrives. A first stretch
// that starts at the left edge hands over its own list, grown to the surface's width: the
// columns it has not used are as new ones.
void ReducedCurve::makeColumns(ReducedStretch* first) {
    const auto width = std::size_t(std::max(m_pixels.width(), 0));
    m_made = true;
    if (first && first->firstColumn == 0 && first->columns.size() <= width) {
        m_columns = std::move(first->columns);
        first->columns.clear();
    }
    m_columns.resize(width);
}

void ReducedCurve::join(ReducedStretch&& stretch, PointF last, const PointF* next) {
    if (!m_made)
        makeColumns(&stretch);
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

void ReducedCurve::finish(PointF origin) {
    addDot(origin);
    addSegment(origin, origin);
    for (PixelColumn& c : m_columns) {
        c.dots.closeGaps(m_pixels.dotRule(m_top));
        c.lines.closeGaps(m_pixels.lineRule(m_top));
    }
}

void ReducedCurve::addDot(PointF p) {
    if (!m_made)
        makeColumns(nullptr);
    if (!std::isfinite(p.y))
        return;
    const double col = m_pixels.column(p.x);
    if (!(col >= 0.0 && col < double(m_columns.size())))
        return;
    PixelColumn& c = m_columns[std::size_t(col)];
    markUsed(c, p.x);
    c.dots.add(p.y, p.y, m_pixels.dotRule(m_top));
}

void ReducedCurve::addSegment(PointF a, PointF b) {
    if (!m_made)
        makeColumns(nullptr);
    if (!std::isfinite(a.y) || !std::isfinite(b.y))
        return;
    const double ca = m_pixels.column(a.x), cb = m_pixels.column(b.x);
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
