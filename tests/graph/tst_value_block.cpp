/*
 * Turns short lists of numbers written as text into floats, hands them to summarizeBlock and
 * compares the summary with the values written in each row. One pair of methods checks the stored
 * results: the count, whether all values are finite, the places of the extremes and the widest
 * step. The other pair asks the same summary, through stepsWithin, whether its steps fit a given
 * gap. Both go through parse, so a row is readable as plain text.
 */
#include "graph/value_block.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// "1 -0 nan inf" as floats.
std::vector<float> parse(const QString& text) {
    // Skipping empty parts makes an empty text give no values at all, so the first row really
    // passes a size of 0. An item toFloat cannot read becomes 0, so a typing error in a row goes
    // unnoticed here.
    std::vector<float> values;
    for (const QString& item : text.split(' ', Qt::SkipEmptyParts)) {
        if (item == "nan")
            values.push_back(std::numeric_limits<float>::quiet_NaN());
        else if (item == "inf" || item == "-inf")
            values.push_back(item == "inf" ? INFINITY : -INFINITY);
        else
            values.push_back(item.toFloat());
    }
    return values;
}

} // namespace

class TestValueBlock : public QObject {
    Q_OBJECT
private slots:
    // lowAt and highAt are the first places of the smallest and largest of all values but the
    // last; widest is the largest step between neighbours, the last value included. Twelve or
    // more values go through the four-lane pass, fewer only through its tail.
    void summarizes_data() {
        QTest::addColumn<QString>("values");
        QTest::addColumn<bool>("finite");
        QTest::addColumn<int>("lowAt");
        QTest::addColumn<int>("highAt");
        QTest::addColumn<float>("widest");
        // clang-format off
        QTest::newRow("no values") << "" << true << 0 << 0 << 0.0f;
        QTest::newRow("one value: no extremes before the last, no step") << "5" << true << 0 << 0 << 0.0f;
        // The last value, 2, is no candidate: 1 at place 1 is the smallest, 3 at place 0 the
        // largest, and the step from 3 to 1 is 2.
        QTest::newRow("few values: the tail alone") << "3 1 2" << true << 1 << 0 << 2.0f;
        QTest::newRow("lanes: extremes in different lanes") << "5 6 7 8 9 4 3 2 9 9 1 1 7" << true << 10 << 4 << 8.0f;
        // Both 9 to 0 and 0 to 9 are steps of 9; the 0 at place 13 still counts, as only the final
        // 2 is left out.
        QTest::newRow("lanes and tail: the smallest in the tail") << "5 6 7 8 9 4 3 2 9 9 1 1 7 0 9 2" << true << 13 << 4 << 9.0f;
        QTest::newRow("equal extremes in several lanes: the first counts") << "2 1 2 1 2 1 2 1 2 1 2 1 0" << true << 1 << 0 << 1.0f;
        // -0 and 0 compare equal, so place 1 stands. The final 5 makes the step of 4 but is not
        // the largest.
        QTest::newRow("zeros: -0 first is the smallest found") << "1 -0 0 1 1 0 -0 1 1 1 1 1 5" << true << 1 << 0 << 4.0f;
        QTest::newRow("zeros: +0 first, -0 in a later lane") << "1 1 0 -0 1 -0 1 1 1 1 1 1 1" << true << 2 << 0 << 1.0f;
        // The smallest is the 1 at place 12, not the final 0, and the drop from 13 to 1 is the
        // step of 12.
        QTest::newRow("the last value is left out of the extremes") << "2 3 4 5 6 7 8 9 10 11 12 13 1 0" << true << 12 << 11 << 12.0f;
        // The difference, 6e38, overflows a float to infinity, yet the block still counts as
        // finite because its values are.
        QTest::newRow("a step wider than single precision holds") << "-3e38 3e38 0 0 0 0 0 0 0 0 0 0 0" << true << 0 << 1 << INFINITY;
        // In the rows that are not finite the last three columns are only fillers: the test
        // returns before it compares them.
        QTest::newRow("not-a-number in the lanes") << "1 2 3 4 5 nan 7 8 9 10 11 12 13" << false << 0 << 0 << 0.0f;
        QTest::newRow("not-a-number in the tail") << "1 2 3 4 5 6 7 8 9 10 11 12 nan 14" << false << 0 << 0 << 0.0f;
        QTest::newRow("not-a-number last") << "1 2 3 4 5 6 7 8 9 10 11 12 nan" << false << 0 << 0 << 0.0f;
        QTest::newRow("infinity in the lanes") << "1 2 inf 4 5 6 7 8 9 10 11 12 13" << false << 0 << 0 << 0.0f;
        QTest::newRow("minus infinity last") << "1 2 3 4 5 6 7 8 9 10 11 12 -inf" << false << 0 << 0 << 0.0f;
        QTest::newRow("infinity among few values") << "1 inf 3" << false << 0 << 0 << 0.0f;
        // clang-format on
    }
    void summarizes() {
        QFETCH(QString, values);
        QFETCH(bool, finite);
        QFETCH(int, lowAt);
        QFETCH(int, highAt);
        QFETCH(float, widest);
        const std::vector<float> ys = parse(values);
        const ValueBlock b = summarizeBlock(ys.data(), ys.size());
        QCOMPARE(b.count, ys.size());
        QCOMPARE(b.finite, finite);
        if (!finite)
            return;
        QCOMPARE(int(b.lowAt), lowAt);
        QCOMPARE(int(b.highAt), highAt);
        // QCOMPARE allows floats a small relative difference, but an expected 0 is matched only by
        // 0.
        QCOMPARE(b.widestStep, widest);
    }

    // stepsWithin answers only what single precision decides: a step that rounds to the
    // largest float within the gap might be over it, and is left to the caller.
    void decidesSteps_data() {
        QTest::addColumn<QString>("values");
        QTest::addColumn<double>("gap");
        QTest::addColumn<bool>("within");
        // clang-format off
        QTest::newRow("a step under the gap") << "0 0.5" << 1.0 << true;
        QTest::newRow("a step equal to the gap is not decided") << "0 1" << 1.0 << false;
        // The largest float within this gap is 1 itself, which the step equals, so the answer
        // stays false although 1 is below the gap.
        QTest::newRow("a step at the float below the gap is not decided") << "0 1" << 1.0000000001 << false;
        // The next float above 1 is about 1.00000012, still within the gap, so a step of 1 lies
        // clearly below the limit.
        QTest::newRow("a gap past the next float above the step") << "0 1" << 1.0000002 << true;
        QTest::newRow("no gap: even a flat block is not decided") << "2 2" << 0.0 << false;
        QTest::newRow("one value has no step") << "2" << 0.0 << true;
        QTest::newRow("an infinite gap takes a step single precision holds") << "0 3e38" << double(INFINITY) << true;
        QTest::newRow("a step past single precision is not decided") << "-3e38 3e38" << double(INFINITY) << false;
        QTest::newRow("a gap beyond single precision") << "0 3e38" << 1e300 << true;
        // clang-format on
    }
    void decidesSteps() {
        QFETCH(QString, values);
        QFETCH(double, gap);
        QFETCH(bool, within);
        const std::vector<float> ys = parse(values);
        QCOMPARE(summarizeBlock(ys.data(), ys.size()).stepsWithin(gap), within);
    }
};

QTEST_GUILESS_MAIN(TestValueBlock)
#include "tst_value_block.moc"
