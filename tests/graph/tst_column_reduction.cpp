#include "graph/column_reduction.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Five pixel columns for a graph from 0 to 4: the grid value k lands on column k rounded, and
// half a row of 11 rows is a twentieth of the top value.
const DeviceGeometry kFiveColumns{5, 11, 1.0};
constexpr float kN = 4.0f;

// "0:1 0.25:-inf" is f(0) = 1, f(0.25) = minus infinity.
std::vector<PointF> parsePoints(const QString& text) {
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

QString num(float v) {
    return QString::number(v, 'g', 9);
}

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
        QTest::newRow("dots farther apart than half a row stay apart") << 0.0 << "0:10 0.125:15 0.25:16" << "c0 x0 dots 10 15 lines 10..16";
        QTest::newRow("a larger value taken widens the gap closed after it") << 0.0 << "0:10 0.125:15 0.25:1000 0.375:0" << "c0 x0 dots 10..15 1000 lines 0..1000";
        QTest::newRow("segments into the next column are kept as they are") << 0.0 << "0:1 1:5 2:3" << "c0 x0 dots 1; c1 x1 dots 5 / 0,1>1,5 1,5>2,3";
        QTest::newRow("the dot before minus infinity stays, with no segment to it") << 0.0 << "0:1 0.125:-inf 0.25:3 0.375:4" << "c0 x0 dots 1 3 lines 3..4";
        QTest::newRow("plus infinity leaves no gap open after it, and no segment to it") << 0.0 << "0:1 0.125:inf 0.25:3 0.375:4" << "c0 x0 dots 1..3 lines 3..4";
        QTest::newRow("the dot before not-a-number stays, with no segment to it") << 0.0 << "0:1 0.125:nan 0.25:3 0.375:4" << "c0 x0 dots 1 3 lines 3..4";
        QTest::newRow("the dot before minus infinity in the next column stays") << 0.0 << "0:1 1:-inf 2:3 3:4" << "c0 x0 dots 1; c2 x2 dots 3 / 2,3>3,4";
        QTest::newRow("a column's first value after minus infinity sets its place") << 0.0 << "0.75:-inf 1:2 1.25:3" << "c1 x1 dots 2 lines 2..3";
        QTest::newRow("a gap in a column's run only where a value is not finite") << 100.0 << "0:1 0.125:2 0.25:-inf 0.375:10 0.5:11" << "c0 x0 dots 1..2 10 lines 1..2 10..11";
        QTest::newRow("runs and dots closer than half a row merge") << 100.0 << "0:1 0.125:2 0.25:-inf 0.375:6 0.5:11" << "c0 x0 dots 1..6 lines 1..11";
        QTest::newRow("beyond the last column nothing is kept but the segment into it") << 0.0 << "3.75:1 5:5 5.25:6" << "c4 x3.75 dots 1 / 3.75,1>5,5";
        QTest::newRow("negative reach: deep values closer than their depth allows merge") << 100.0 << "0:-1000 0.25:-900 0.375:0" << "c0 x0 dots -1000..-900 lines -1000..0";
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
        ColumnAccumulator accumulator(columns, bound);
        for (const PointF& p : parsePoints(values))
            accumulator.take(p.x, p.y);
        const ReducedStretch stretch = accumulator.finish();
        QCOMPARE(describe(stretch.firstColumn, stretch.columns, stretch.crossings), expected);
    }

};

QTEST_GUILESS_MAIN(TestColumnReduction)
#include "tst_column_reduction.moc"
