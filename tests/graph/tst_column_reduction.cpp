/*
 * Feeds short lists of grid points through the reduction of a curve to pixel columns and compares
 * what is kept, written as text. The points go in order into an accumulator, whose finish hands
 * over a stretch: dots, vertical runs and the segments between columns. The tests take one stretch
 * value by value, then the same values as a block, then several stretches joined into one curve
 * against a single stretch over the whole list. Throughout, the largest value known decides how
 * wide a gap between dots or runs may be closed.
 */
#include "graph/column_reduction.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Five pixel columns for a graph from 0 to 4: the grid value k lands on column k rounded, and
// half a row of 11 rows is a twentieth of the top value.
const DeviceGeometry kFiveColumns{5, 11, 1.0};
// With five columns, 0 to 4, one unit of k is one column wide. Eleven rows span ten steps, so with
// a top value of 100 a row is 10 and the gap that may be closed is 5.
constexpr float kN = 4.0f;

// "0:1 0.25:-inf" is f(0) = 1, f(0.25) = minus infinity.
std::vector<PointF> parsePoints(const QString& text) {
    // The points keep the order of the text, which must be rising k as on a real grid. The k
    // values used in the rows are binary fractions such as 0.0625, exact in single precision, so
    // they come back unchanged in the expected text.
    std::vector<PointF> points;
    for (const QString& item : text.split(' ', Qt::SkipEmptyParts)) {
        const QStringList xy = item.split(':');
        const QString y = xy.back();
        const float inf = std::numeric_limits<float>::infinity();
        points.push_back({xy.front().toFloat(), y == "inf"    ? inf
                                                : y == "-inf" ? -inf
                                                : y == "nan"  ? std::nanf("")
                                                              : y.toFloat()});
    }
    return points;
}

// Nine significant digits tell any two different singles apart, so equal text means equal values.
QString num(float v) {
    return QString::number(v, 'g', 9);
}

// A span holding a single value is written once, so 10..15 30 means one merged span and one lone
// dot.
QString spans(const SpanSet& set) {
    QStringList items;
    for (const Span& s : set.spans())
        items << (s.lo == s.hi ? num(s.lo) : num(s.lo) + ".." + num(s.hi));
    return items.join(' ');
}

// "c0 x0 dots 1 3..4 lines 3..4; c1 ... / 0,1>1,5": each used column with its first grid value,
// its dots and its vertical runs, then the segments between columns.
QString describe(int firstColumn, const std::vector<PixelColumn>& columns,
                 const std::vector<Segment>& crossings) {
    // Skipped columns still count towards the number printed, so a gap in the numbering, such as
    // c0 followed by c2, shows a column in which nothing was kept.
    QStringList parts;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const PixelColumn& c = columns[i];
        if (!c.used)
            continue;
        QString part = "c" + QString::number(firstColumn + int(i)) + " x" + num(c.x);
        if (!c.dots.empty())
            part += " dots " + spans(c.dots);
        if (!c.lines.empty())
            part += " lines " + spans(c.lines);
        parts << part;
    }
    QStringList segments;
    for (const Segment& s : crossings)
        segments << num(s.from.x) + "," + num(s.from.y) + ">" + num(s.to.x) + "," + num(s.to.y);
    QString text = parts.join("; ");
    if (!segments.isEmpty())
        text += " / " + segments.join(' ');
    return text;
}

} // namespace

// Each row's expected text follows the drawing rules: a dot needs a finite value with another
// value after it, and a segment needs two finite ends.
class TestColumnReduction : public QObject {
    Q_OBJECT
private slots:
    // What one stretch of the grid keeps per pixel column. `bound` is what is known of the top
    // value before the stretch; with the values taken it sets the gap that may be closed.
    void accumulatesAStretch_data() {
        QTest::addColumn<double>("bound");
        QTest::addColumn<QString>("values");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("a dot when the next value comes: the last value has none") << 0.0 << "0:1 0.25:2" << "c0 x0 dots 1 lines 1..2";
        QTest::newRow("dots within half a row of the bound merge") << 100.0 << "0:10 0.125:15 0.25:30 0.375:0" << "c0 x0 dots 10..15 30 lines 0..30";
        // The top value is only 16 here, so the gap is 0.8 and the dots at 10 and 15 stay apart;
        // the 16 is last and gets no dot.
        QTest::newRow("dots farther apart than half a row stay apart") << 0.0 << "0:10 0.125:15 0.25:16" << "c0 x0 dots 10 15 lines 10..16";
        // Until 1000 arrives the gap is 0.75; it then becomes 50, and the dots at 10 and 15, taken
        // earlier, end up merged.
        QTest::newRow("a larger value taken widens the gap closed after it") << 0.0 << "0:10 0.125:15 0.25:1000 0.375:0" << "c0 x0 dots 10..15 1000 lines 0..1000";
        QTest::newRow("segments into the next column are kept as they are") << 0.0 << "0:1 1:5 2:3" << "c0 x0 dots 1; c1 x1 dots 5 / 0,1>1,5 1,5>2,3";
        QTest::newRow("the dot before minus infinity stays, with no segment to it") << 0.0 << "0:1 0.125:-inf 0.25:3 0.375:4" << "c0 x0 dots 1 3 lines 3..4";
        // An infinite top value makes half a row infinite too, so the dots 1 and 3 merge, although
        // no line joins them.
        QTest::newRow("plus infinity leaves no gap open after it, and no segment to it") << 0.0 << "0:1 0.125:inf 0.25:3 0.375:4" << "c0 x0 dots 1..3 lines 3..4";
        QTest::newRow("the dot before not-a-number stays, with no segment to it") << 0.0 << "0:1 0.125:nan 0.25:3 0.375:4" << "c0 x0 dots 1 3 lines 3..4";
        QTest::newRow("the dot before minus infinity in the next column stays") << 0.0 << "0:1 1:-inf 2:3 3:4" << "c0 x0 dots 1; c2 x2 dots 3 / 2,3>3,4";
        // 0.75 rounds to column 1 as well, but as its value is not finite the column's first grid
        // value is 1.
        QTest::newRow("a column's first value after minus infinity sets its place") << 0.0 << "0.75:-inf 1:2 1.25:3" << "c1 x1 dots 2 lines 2..3";
        QTest::newRow("a gap in a column's run only where a value is not finite") << 100.0 << "0:1 0.125:2 0.25:-inf 0.375:10 0.5:11" << "c0 x0 dots 1..2 10 lines 1..2 10..11";
        // The gap is 5: from 2 to 6 is 4, so both dots and runs close over the break. In the row
        // above, 2 to 10 is 8 and stays open.
        QTest::newRow("runs and dots closer than half a row merge") << 100.0 << "0:1 0.125:2 0.25:-inf 0.375:6 0.5:11" << "c0 x0 dots 1..6 lines 1..11";
        QTest::newRow("beyond the last column nothing is kept but the segment into it") << 0.0 << "3.75:1 5:5 5.25:6" << "c4 x3.75 dots 1 / 3.75,1>5,5";
        QTest::newRow("negative reach: deep values closer than their depth allows merge") << 100.0 << "0:-1000 0.25:-900 0.375:0" << "c0 x0 dots -1000..-900 lines -1000..0";
        // Half a row is 5 here, yet the row above merges values 100 apart. Below zero the gap
        // allowed is wider, but 200 at this depth is too much.
        QTest::newRow("negative reach: deep values farther apart stay apart") << 100.0 << "0:-1000 0.25:-800 0.375:0" << "c0 x0 dots -1000 -800 lines -1000..0";
        QTest::newRow("zigzag in one column: one run, dots merged within half a row") << 100.0 << "0:0 0.125:50 0.25:3 0.375:52 0.5:0" << "c0 x0 dots 0..3 50..52 lines 0..52";
        // clang-format on
    }
    void accumulatesAStretch() {
        QFETCH(double, bound);
        QFETCH(QString, values);
        QFETCH(QString, expected);
        const PixelColumns columns(kFiveColumns, kN);
        QVERIFY(columns.isValid());
        // The accumulator depends on order: a value gets its dot and its segment only when the
        // next one is taken, so the last value is left without a dot at finish.
        ColumnAccumulator accumulator(columns, bound);
        for (const PointF& p : parsePoints(values))
            accumulator.take(p.x, p.y);
        const ReducedStretch stretch = accumulator.finish();
        QCOMPARE(describe(stretch.firstColumn, stretch.columns, stretch.crossings), expected);
    }

    // The scan hands the accumulator blocks of values; it must keep what it keeps when it
    // takes them one at a time.
    void takesABlockAsOneAtATime_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("bound");
        QTest::addColumn<QString>("values");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("a run within half a row, then a gap") << 11 << 100.0 << "0:1 0.0625:2 0.125:3 0.1875:30 0.25:31 1:5" << "c0 x0 dots 1..3 30..31 lines 1..31 / 0.25,31>1,5";
        QTest::newRow("one row: every gap closes, but minus infinity has no dot") << 1 << 100.0 << "0:1 0.0625:2 0.125:3 0.1875:4 0.25:-inf 0.3125:5 0.375:6 1:7" << "c0 x0 dots 1..6 lines 1..6 / 0.375,6>1,7";
        QTest::newRow("one row: plus infinity has no dot") << 1 << 100.0 << "0:1 0.0625:2 0.125:3 0.1875:4 0.25:inf 0.3125:5 0.375:6 1:7" << "c0 x0 dots 1..6 lines 1..6 / 0.375,6>1,7";
        QTest::newRow("one row: not-a-number has no dot") << 1 << 100.0 << "0:1 0.0625:2 0.125:3 0.1875:4 0.25:nan 0.3125:5 0.375:6 1:7" << "c0 x0 dots 1..6 lines 1..6 / 0.375,6>1,7";
        // The accumulator may leave a gap that its final top value would allow it to close: 1
        // stays apart from 2..6. The block must leave the very same gap.
        QTest::newRow("a top value of plus infinity part way") << 11 << 0.0 << "0:1 0.0625:2 0.125:3 0.1875:4 0.25:inf 0.3125:5 0.375:6 1:7" << "c0 x0 dots 1 2..6 lines 1..6 / 0.375,6>1,7";
        QTest::newRow("a swing between two levels") << 11 << 100.0 << "0:1 0.0625:30 0.125:2 0.1875:31 0.25:3 0.3125:32 0.375:1.5 0.4375:30.5 1:5" << "c0 x0 dots 1..3 30..32 lines 1..32 / 0.4375,30.5>1,5";
        QTest::newRow("a swing meeting a third level") << 11 << 100.0 << "0:1 0.0625:30 0.125:2 0.1875:31 0.25:60 0.3125:32 0.375:1.5 0.4375:61 0.5:2 1:5" << "c0 x0 dots 1..2 30..32 60..61 lines 1..61 / 0.5,2>1,5";
        // The gap starts at 0.5 for a bound of 10. Only after 90 is taken does it reach 4.5,
        // enough to merge 88 with 90, so a block may not fix the gap once at its start.
        QTest::newRow("a swing whose top value rises part way") << 11 << 10.0 << "0:1 0.0625:30 0.125:2 0.1875:31 0.25:3 0.3125:90 0.375:2.5 0.4375:88 0.5:1 1:5" << "c0 x0 dots 1..3 30..31 88..90 lines 1..90 / 0.5,1>1,5";
        // In order of size the values are 1, 5, 9, 12, 16 and 20, with no gap above 4, so two
        // levels that start 19 apart end as one span.
        QTest::newRow("a swing whose levels meet") << 11 << 100.0 << "0:1 0.0625:20 0.125:5 0.1875:16 0.25:9 0.3125:12 0.375:1 1:5" << "c0 x0 dots 1..20 lines 1..20 / 0.375,1>1,5";
        QTest::newRow("a swing broken by not-a-number") << 11 << 100.0 << "0:1 0.0625:30 0.125:2 0.1875:nan 0.25:3 0.3125:32 0.375:1.5 1:5" << "c0 x0 dots 1..3 30..32 lines 1..32 / 0.375,1.5>1,5";
        // A k halfway between two columns goes to the even one: 0.5 belongs to column 0 and 1.5 to
        // column 2.
        QTest::newRow("a swing across columns") << 11 << 100.0 << "0:1 0.5:30 0.875:2 1:31 1.25:3 1.5:32 2:1" << "c0 x0 dots 1 30 lines 1..30; c1 x0.875 dots 2..3 31 lines 2..31; c2 x1.5 dots 32 lines 1..32 / 0.5,30>0.875,2 1.25,3>1.5,32";
        QTest::newRow("a swing below zero, where the reach rule merges") << 11 << 100.0 << "0:-1 0.0625:-300 0.125:-2 0.1875:-310 0.25:-3 0.3125:-305 0.375:-1.5 1:5" << "c0 x0 dots -310..-300 -3..-1 lines -310..-1 / 0.375,-1.5>1,5";
        // clang-format on
    }
    void takesABlockAsOneAtATime() {
        QFETCH(int, rows);
        QFETCH(double, bound);
        QFETCH(QString, values);
        QFETCH(QString, expected);
        const PixelColumns columns(DeviceGeometry{5, rows, 1.0}, kN);
        const std::vector<PointF> points = parsePoints(values);
        // The block call takes two parallel arrays and one count, so both must be filled in step.
        std::vector<float> ks, ys;
        for (const PointF& p : points) {
            ks.push_back(p.x);
            ys.push_back(p.y);
        }
        ColumnAccumulator single(columns, bound), block(columns, bound);
        for (const PointF& p : points)
            single.take(p.x, p.y);
        block.takeAll(ks.data(), ys.data(), ks.size());
        const ReducedStretch a = single.finish(), b = block.finish();
        // Both results are held against the expected text, not just against each other, so an
        // error common to both ways still fails.
        QCOMPARE(describe(a.firstColumn, a.columns, a.crossings), expected);
        QCOMPARE(describe(b.firstColumn, b.columns, b.crossings), expected);
    }

    // The grid is scanned in stretches, each with only f(n) known of the top value at its
    // start; joined, they must keep the curve exactly as one stretch over the whole grid does,
    // wherever the grid is divided. `splits`: the indices where a new stretch starts.
    void joinedStretchesAreOneStretch_data() {
        QTest::addColumn<double>("bound");
        QTest::addColumn<QString>("values");
        QTest::addColumn<QString>("splits");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("a boundary inside a column: its dot and segment are kept, the last value has no dot") << 100.0 << "0:1 0.125:20 0.25:40 1:30" << "2" << "c0 x0 dots 1 20 40 lines 1..40 / 0.25,40>1,30";
        QTest::newRow("a boundary between columns: the segment across is kept in order") << 0.0 << "0:1 1:5 2:3 3:4" << "2" << "c0 x0 dots 1 lines 1; c1 x1 dots 5; c2 x2 dots 3 / 0,1>1,5 1,5>2,3 2,3>3,4";
        // The boundary point 1:5 gets its dot because a value follows it, even one that is not
        // finite, but no segment leads to minus infinity.
        QTest::newRow("a boundary before minus infinity: the dot before it stays") << 0.0 << "0:1 1:5 1.25:-inf 2:3 3:4" << "2" << "c0 x0 dots 1 lines 1; c1 x1 dots 5; c2 x2 dots 3 / 0,1>1,5 2,3>3,4";
        QTest::newRow("a boundary after minus infinity") << 0.0 << "0:1 1:5 1.25:-inf 2:3 3:4" << "3" << "c0 x0 dots 1 lines 1; c1 x1 dots 5; c2 x2 dots 3 / 0,1>1,5 2,3>3,4";
        // The first stretch sees a top value of 2 and a gap of 0.1, so 1 and 2 stay apart in it.
        // The final top value of 1000 allows 50, which closes 1..13, including the step from 2 to
        // 10 across the boundary.
        QTest::newRow("the top value comes after a column's gaps were left open") << 0.0 << "0:0 1:1 1.125:2 1.25:10 1.375:13 2:20 3:1000 4:0" << "3" << "c0 x0 dots 0 lines 0; c1 x1 dots 1..13 lines 1..13; c2 x2 dots 20; c3 x3 dots 1000 / 0,0>1,1 1.375,13>2,20 2,20>3,1000 3,1000>4,0";
        QTest::newRow("the top value in the first stretch, small gaps in the next") << 0.0 << "0:1000 1:1 1.125:4 1.25:8 1.375:12 2:0" << "2 4" << "c0 x0 dots 1000 lines 1000; c1 x1 dots 1..12 lines 1..12 / 0,1000>1,1 1.375,12>2,0";
        // With a top value of 1000 the gap is 50, just enough for the 47 between 3 and 50.
        QTest::newRow("zigzag in one column over three stretches: the top value closes every gap") << 0.0 << "0:0 0.125:50 0.25:3 0.375:52 0.5:0 1:1000 2:0" << "1 3" << "c0 x0 dots 0..52 lines 0..52; c1 x1 dots 1000 / 0.5,0>1,1000 1,1000>2,0";
        // clang-format on
    }
    void joinedStretchesAreOneStretch() {
        QFETCH(double, bound);
        QFETCH(QString, values);
        QFETCH(QString, splits);
        QFETCH(QString, expected);
        const PixelColumns columns(kFiveColumns, kN);
        const std::vector<PointF> points = parsePoints(values);
        // Stretch s covers the indices from starts[s] up to, but not including, starts[s + 1]; the
        // list's size closes the last one. A split of 2 in four points gives 0 2 4. Splits must
        // rise and lie inside the list, since each stretch needs a last point for the join.
        std::vector<std::size_t> starts{0};
        for (const QString& i : splits.split(' ', Qt::SkipEmptyParts))
            starts.push_back(i.toULong());
        starts.push_back(points.size());
        // each stretch as the scan's threads would see it, and the whole grid as one
        std::vector<ReducedStretch> stretches;
        // The stretches are all reduced before any is joined, because the curve needs the top
        // value of the whole grid from the start and each stretch knows only its own.
        double top = bound;
        for (std::size_t s = 0; s + 1 < starts.size(); ++s) {
            ColumnAccumulator accumulator(columns, bound);
            for (std::size_t i = starts[s]; i < starts[s + 1]; ++i)
                accumulator.take(points[i].x, points[i].y);
            stretches.push_back(accumulator.finish());
            top = std::max(top, stretches.back().topSeen);
        }
        ColumnAccumulator whole(columns, bound);
        for (const PointF& p : points)
            whole.take(p.x, p.y);
        // Both curves get the same final top value, so they can differ only in how the grid was
        // divided.
        ReducedCurve one(columns, top), joined(columns, top);
        one.join(whole.finish(), points.back(), nullptr);
        one.finish(points.front());
        for (std::size_t s = 0; s < stretches.size(); ++s) {
            const bool more = s + 1 < stretches.size();
            // A stretch cannot know what follows its last point, so the join is given that point
            // and the next stretch's first one to add the missing dot and segment. The null
            // pointer marks the end of the grid, where the last value stays without a dot. The
            // stretch is moved from and must not be read again.
            joined.join(std::move(stretches[s]), points[starts[s + 1] - 1],
                        more ? &points[starts[s + 1]] : nullptr);
        }
        joined.finish(points.front());
        QCOMPARE(describe(0, joined.columns(), joined.crossings()), expected);
        QCOMPARE(describe(0, one.columns(), one.crossings()), expected);
    }
};

// Only numbers and text are compared, so the application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestColumnReduction)
#include "tst_column_reduction.moc"
