#pragma once

#include "graph/drawing_surface.h"
#include "graph/pixel_mapping.h"
#include "graph/span_set.h"
#include "graph/value_block.h"

#include <cmath>
#include <vector>

// The curve's pen widths in pixels: the reduction predicts the pixels these pens cover.
constexpr int kDotPen = 5;
constexpr int kLinePen = 1;

// Why the reduced drawing covers exactly the pixels of drawing every primitive: the surface
// rounds every point to a whole pixel before it draws (PixelMapping), every curve primitive is
// black and opaque, and the grid moves right monotonically. So segments between grid values
// in one pixel column are vertical runs, whose union is one run from the lowest to the highest
// value of the chain; segments between columns are drawn as they are; and a dot is the same
// disc wherever its value lands in its pixel. The vertical scale is only known after the scan,
// so values are merged only where their gap is under half a row at the finest scale still
// possible (MergeRule): such values reach every row between them at the final scale.

// The curve in one pixel column: where its dots and its vertical runs lie.
struct PixelColumn {
    float x = 0.0f; // the first grid value in this column
    bool used = false;
    SpanSet lines; // vertical runs of segments between grid values in this column
    SpanSet dots;  // dot positions, each range reaching every row between its ends
};

struct Segment {
    PointF from;
    PointF to;
};

// The pixel columns of a surface as the scan sees them: the horizontal mapping is the
// surface's, the vertical one is only bounded from below by the values seen so far.
class PixelColumns {
public:
    PixelColumns() = default;
    // For a surface of this geometry and a graph from 0 to n; invalid (nothing of the curve
    // can be placed) for an unknown geometry or a zero or non-finite n.
    PixelColumns(DeviceGeometry geometry, float n);

    bool isValid() const { return m_horizontal.isValid(); }
    int width() const { return m_width; }
    // The pixel column of a grid value; not-a-number when it has none.
    double column(float k) const { return m_horizontal.column(k); }
    // Columns rise with the grid value (n > 0), so each column is a range of grid values.
    bool rising() const { return m_rising; }
    // For a rising mapping and a finite k: the smallest value above k whose column is not
    // column(k) (infinity when none is), so that every value from k up to it lies in k's column.
    float columnEnd(float k) const;
    // What may be merged while the top value is known to be at least `lowerBound`.
    MergeRule dotRule(double lowerBound) const { return rule(lowerBound, m_dotReach); }
    MergeRule lineRule(double lowerBound) const { return rule(lowerBound, m_lineReach); }

private:
    MergeRule rule(double lowerBound, double reach) const {
        return MergeRule{lowerBound > 0.0 ? lowerBound * m_rowFactor : 0.0, reach};
    }
    PixelMapping m_horizontal;
    float m_n = 0.0f;
    bool m_rising = false;
    int m_width = 0;
    double m_rowFactor = 0.0; // half a row per unit of the top value
    double m_dotReach = 0.0;
    double m_lineReach = 0.0;
};

// The curve of one stretch of the grid, by pixel column, from its first column on.
struct ReducedStretch {
    int firstColumn = 0;
    std::vector<PixelColumn> columns;
    std::vector<Segment> crossings; // segments from one pixel column to another, in grid order
    double topSeen = -INFINITY;     // the largest value taken, a lower bound of the top value
};

// Takes the values of a stretch of the grid one at a time, in grid order, and keeps the
// curve between them per pixel column. Each value's dot is kept when the next value arrives,
// so the stretch's last dot is left to whoever knows what follows (ReducedCurve::join).
class ColumnAccumulator {
public:
    // `lowerBound`: what is known of the top value before the stretch (f(n)).
    ColumnAccumulator(const PixelColumns& columns, double lowerBound);
    void take(float k, float y) { takeAll(&k, &y, 1); }
    // take() for each of `count` consecutive grid values in order.
    void takeAll(const float* k, const float* y, std::size_t count);
    // The same with what summarizeBlock(y, block.count) found of the values.
    void takeAll(const float* k, const float* y, const ValueBlock& block);
    // Hands over the stretch; the accumulator is spent.
    ReducedStretch finish();

private:
    // The dots and the vertical run of the pixel column the accumulator is in, gathered in
    // place and handed to the column's ranges when it leaves the column or a gap opens.
    struct OpenColumn {
        PixelColumn* column = nullptr;
        double index = NAN;
        bool haveDots = false;
        Span dots;
        // the range the dots left before the last one opened, for a curve that swings
        // between two levels within the column
        bool haveOtherDots = false;
        Span otherDots;
        MergeRule otherRule; // the rule it was gathered under, to hand it over with
        void flushOtherDots();
        bool haveLine = false;
        Span line;

        void flushDots(const MergeRule& rule);
        void flushLine(const MergeRule& rule);
        void addDot(float y, const MergeRule& rule);
        // Consecutive segments share their end, so the pieces of one run overlap.
        void extendLine(float lo, float hi, const MergeRule& rule);
    };
    PixelColumn* columnAt(double index);
    double columnOf(float k);
    void updateRules() {
        if (m_out.topSeen != m_rulesTop)
            changeRules();
    }
    void changeRules();
    std::size_t takeChain(const float* ks, const float* ys, std::size_t first, std::size_t count,
                          float lastDot);
    bool takeBlockChain(const float* ks, const float* ys, const ValueBlock& block, float lastDot);
    std::size_t takeSwing(const float* ks, const float* ys, std::size_t first, std::size_t count);
    void growChain(float lo, float hi, PointF last);
    void flush();

    const PixelColumns& m_columns;
    ReducedStretch m_out;
    OpenColumn m_open;
    bool m_any = false;
    PointF m_prev;
    double m_prevColumn = 0.0;
    bool m_prevFinite = false;
    // the grid values [m_columnFrom, m_columnEnd) all lie in column m_column
    float m_columnFrom = INFINITY;
    float m_columnEnd = -INFINITY;
    double m_column = NAN;
    // the merge rules for the top value m_rulesTop
    double m_rulesTop = NAN;
    MergeRule m_dotRule;
    MergeRule m_lineRule;
};

// The whole curve by pixel column, joined from the stretches in grid order.
class ReducedCurve {
public:
    ReducedCurve() = default;
    ReducedCurve(const PixelColumns& columns, double top);

    // Adds a stretch; `last` is its last point and `next` the first point of the stretch
    // after it, if any: the dot and the segment between them belong to neither stretch.
    void join(ReducedStretch&& stretch, PointF last, const PointF* next);
    // Adds the dot and the zero-length segment at the curve's start, after every stretch, and
    // closes the gaps the final top value allows: the stretches were merged under lower
    // bounds of it, each its own, so this makes the curve the same however the grid was
    // divided into stretches.
    void finish(PointF origin);

    const std::vector<PixelColumn>& columns() const { return m_columns; }
    const std::vector<Segment>& crossings() const { return m_crossings; }

private:
    void makeColumns(ReducedStretch* first);
    void addDot(PointF p);
    void addSegment(PointF a, PointF b);

    PixelColumns m_pixels;
    double m_top = 0.0;
    bool m_made = false; // m_columns holds the surface's width
    std::vector<PixelColumn> m_columns;
    std::vector<Segment> m_crossings;
};
