/*
 * Checks axis ticks by turning them into text and comparing that with a written-out row. One test
 * gives the largest value and the pixels of both ends, and compares labels and pixels together. A
 * second takes a page axis, whose ticks are placed as fractions of its end. The third asks for
 * both axes of a chart at once and holds each tick against the pixel mapping, so labels and curve
 * share one rounding. Each test function reads its rows from the function of the same name ending
 * in _data.
 */
#include "graph/axis_ticks.h"
#include "graph/pixel_mapping.h"

#include <QStringList>
#include <QTest>

#include <limits>

namespace {

// "label@pixel" for each tick, in order: what the chart writes and where.
QString placed(const std::vector<AxisTick>& ticks) {
    // The pixel is a double written with up to six significant digits, so a whole pixel shows as
    // 301, while one left unrounded would show its decimals and fail the comparison.
    QStringList out;
    for (const AxisTick& t : ticks)
        out << QString::fromStdString(t.label) + '@' + QString::number(t.pixel);
    return out.join(' ');
}

} // namespace

// The round ticks of a chart's axes: which values, how they are written, and on which pixel of
// the surface each lands.
class TestAxisTicks : public QObject {
    Q_OBJECT
private slots:
    // A vertical axis of 393 rows (0 at row 392, `high` at row 0) unless the row says otherwise.
    void ticksAndTheirPixels_data() {
        // The two pixels belong to the values 0 and high, in that order. A vertical axis runs from
        // 392 down to 0, a horizontal one from 0 up to 432, so the same call covers both
        // directions. For 2150, the tick 500 lies 500 / 2150 * 392 = 91.2 rows above row 392,
        // which rounds to row 301.
        QTest::addColumn<float>("high");
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("last");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("expected");
        const float inf = std::numeric_limits<float>::infinity();
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // clang-format off
        QTest::newRow("the largest value 2150: steps of 500") << 2150.0f << 392.0 << 0.0 << "." << "0@392 500@301 1\u2009000@210 1\u2009500@119 2\u2009000@27";
        QTest::newRow("n = 2 across 433 columns: steps of 0.5") << 2.0f << 0.0 << 432.0 << "." << "0@0 0.5@108 1@216 1.5@324 2@432";
        // Both ends count as ticks: steps of 1 up to 8 give 0 to 8, nine in all and one over the
        // limit, while steps of 2 give five.
        QTest::newRow("8: steps of 1 would give nine ticks, so 2") << 8.0f << 0.0 << 432.0 << "." << "0@0 2@108 4@216 6@324 8@432";
        QTest::newRow("7.9: eight ticks of 1, the most") << 7.9f << 392.0 << 0.0 << "." << "0@392 1@342 2@293 3@243 4@194 5@144 6@94 7@45";
        QTest::newRow("1: tenths written with the point") << 1.0f << 0.0 << 432.0 << "." << "0@0 0.2@86 0.4@173 0.6@259 0.8@346 1@432";
        // The separator reaches only labels that have a fraction; whole values stay 0 and 1, with
        // no trailing zero.
        QTest::newRow("1: tenths written with the comma") << 1.0f << 0.0 << 432.0 << "," << "0@0 0,2@86 0,4@173 0,6@259 0,8@346 1@432";
        QTest::newRow("tiny: 1E-30") << 1e-30f << 392.0 << 0.0 << "." << "0@392 2·10⁻³¹@314 4·10⁻³¹@235 6·10⁻³¹@157 8·10⁻³¹@78 1·10⁻³⁰@0";
        QTest::newRow("plain digits past 1E+07, thin spaces between thousands") << 12345678.0f << 392.0 << 0.0 << "." << "0@392 2\u2009000\u2009000@328 4\u2009000\u2009000@265 6\u2009000\u2009000@201 8\u2009000\u2009000@138 10\u2009000\u2009000@74 12\u2009000\u2009000@11";
        // The next step, 3.5E+38, is beyond the largest single, so the ticks end at 3E+38, short
        // of pixel 0.
        QTest::newRow("huge: the largest single") << std::numeric_limits<float>::max() << 392.0 << 0.0 << "," << "0@392 5·10³⁷@334 1·10³⁸@277 1,5·10³⁸@219 2·10³⁸@162 2,5·10³⁸@104 3·10³⁸@46";
        QTest::newRow("zero height: 0 alone at the bottom") << 0.0f << 392.0 << 0.0 << "." << "0@392";
        // With no usable scale the tick for 0 still appears, on the pixel given for 0, so the axis
        // is never left without a label.
        QTest::newRow("an infinite largest value: 0 alone") << inf << 392.0 << 0.0 << "." << "0@392";
        QTest::newRow("a not-a-number largest value: 0 alone") << nan << 392.0 << 0.0 << "." << "0@392";
        // clang-format on
    }
    void ticksAndTheirPixels() {
        QFETCH(float, high);
        QFETCH(double, first);
        QFETCH(double, last);
        QFETCH(QString, separator);
        QFETCH(QString, expected);
        // One comparison covers the number of ticks, their order, labels and pixels, and a failure
        // prints both full lists.
        QCOMPARE(placed(axisTicks(high, first, last, separator.toStdString())), expected);
    }

    // A page chart's axis: the value axis ends at the first tick at or above the largest value,
    // the n axis at the last grid value; the numbers in plain digits with thin spaces between
    // thousands up to 10^9, as a power of ten beyond and for tiny steps, never "E+".
    void pageAxisTexts_data() {
        QTest::addColumn<double>("high");
        QTest::addColumn<bool>("roundUp");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<double>("end");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("up to 3671.524: the axis ends at 4000") << 3671.524 << true << "." << 4000.0 << "0 500 1\u2009000 1\u2009500 2\u2009000 2\u2009500 3\u2009000 3\u2009500 4\u2009000";
        QTest::newRow("up to 3671.524 with the comma") << 3671.524 << true << "," << 4000.0 << "0 500 1\u2009000 1\u2009500 2\u2009000 2\u2009500 3\u2009000 3\u2009500 4\u2009000";
        // Steps of 20 000 000 reach 100 000 000 below the largest value; one more step passes it
        // and becomes the end.
        QTest::newRow("up to 1.022883E+08: the axis ends at 120 000 000") << 1.022883e8 << true << "." << 1.2e8 << "0 20\u2009000\u2009000 40\u2009000\u2009000 60\u2009000\u2009000 80\u2009000\u2009000 100\u2009000\u2009000 120\u2009000\u2009000";
        QTest::newRow("a largest value on a tick: no more headroom") << 2000.0 << true << "." << 2000.0 << "0 500 1\u2009000 1\u2009500 2\u2009000";
        QTest::newRow("10^9 itself in plain digits") << 1e9 << true << "." << 1e9 << "0 200\u2009000\u2009000 400\u2009000\u2009000 600\u2009000\u2009000 800\u2009000\u2009000 1\u2009000\u2009000\u2009000";
        // The notation is chosen for the whole axis, not for each number: 5·10⁸ would fit in plain
        // digits but follows its larger neighbours.
        QTest::newRow("past 10^9: powers of ten") << 2.1e9 << true << "," << 2.5e9 << "0 5·10⁸ 1·10⁹ 1,5·10⁹ 2·10⁹ 2,5·10⁹";
        QTest::newRow("up to 3.4E+38 with the point") << 3.4e38 << true << "." << 3.5e38 << "0 5·10³⁷ 1·10³⁸ 1.5·10³⁸ 2·10³⁸ 2.5·10³⁸ 3·10³⁸ 3.5·10³⁸";
        QTest::newRow("up to 3.4E+38 with the comma") << 3.4e38 << true << "," << 3.5e38 << "0 5·10³⁷ 1·10³⁸ 1,5·10³⁸ 2·10³⁸ 2,5·10³⁸ 3·10³⁸ 3,5·10³⁸";
        QTest::newRow("tiny: up to 3.3E-12") << 3.3e-12 << true << "," << 3.5e-12 << "0 5·10⁻¹³ 1·10⁻¹² 1,5·10⁻¹² 2·10⁻¹² 2,5·10⁻¹² 3·10⁻¹² 3,5·10⁻¹²";
        QTest::newRow("tenths of a year with the comma") << 0.37 << false << "," << 0.37 << "0 0,05 0,1 0,15 0,2 0,25 0,3 0,35";
        QTest::newRow("steps of 0.001 still in plain digits") << 0.0071 << false << "." << 0.0071 << "0 0.001 0.002 0.003 0.004 0.005 0.006 0.007";
        // Without rounding up, the end need not carry a tick: 30 would lie past 29.5, so the last
        // label is 25, at 25 / 29.5 of the length.
        QTest::newRow("the n axis ends at the last grid value 29.5") << 29.5 << false << "." << 29.5 << "0 5 10 15 20 25";
        // A largest value of 0 still yields an axis of length 1, which keeps the division by the
        // end meaningful.
        QTest::newRow("no largest value: 0 to 1") << 0.0 << true << "." << 1.0 << "0 1";
        // clang-format on
    }
    void pageAxisTexts() {
        QFETCH(double, high);
        QFETCH(bool, roundUp);
        QFETCH(QString, separator);
        QFETCH(double, end);
        QFETCH(QString, expected);
        const PageAxis axis = pageAxis(high, roundUp, separator.toStdString());
        // Doubles are compared with a small relative tolerance, so an end built from steps may
        // differ in its last bits. A mismatch leaves the test here, before the end is used as a
        // divisor.
        QCOMPARE(axis.end, end);
        QStringList texts;
        for (const AxisTick& t : axis.ticks) {
            texts << QString::fromStdString(t.label);
            // On a page axis the pixel field holds a fraction of the length, 0 at the start and 1
            // at the end: 500 on an axis to 4000 is at 0.125.
            QCOMPARE(t.pixel, t.value / end);
        }
        QCOMPARE(texts.join(' '), expected);
    }

    // Every tick lands on the pixel the surface itself draws that coordinate on, and a table
    // of scales gives four to eight ticks from 0, at least one step apart up to the top.
    void ticksSitWhereTheSurfaceDraws_data() {
        // Row values must have exactly the type of their column, hence the f on the numbers below;
        // a plain 2.0 would be a double and be refused.
        QTest::addColumn<float>("right");
        QTest::addColumn<float>("top");
        QTest::addColumn<int>("ratio");
        // clang-format off
        QTest::newRow("2 years, 2150") << 2.0f << 2150.0f << 1;
        QTest::newRow("2 years, 2150, twice the pixel density") << 2.0f << 2150.0f << 2;
        QTest::newRow("30 years, 123456.8") << 30.0f << 123456.8f << 1;
        QTest::newRow("a fraction of a year, a tiny sum") << 0.37f << 3.3e-12f << 1;
        QTest::newRow("a million years, a huge sum") << 1e6f << 2.9e37f << 1;
        QTest::newRow("999 years, 999") << 999.0f << 999.0f << 1;
        // clang-format on
    }
    void ticksSitWhereTheSurfaceDraws() {
        QFETCH(float, right);
        QFETCH(float, top);
        QFETCH(int, ratio);
        // The pixel counts grow with the ratio, so a ratio of 2 means 866 by 786 pixels for the
        // same chart.
        const DeviceGeometry geometry{433 * ratio, 393 * ratio, double(ratio)};
        const PixelMapping surface(0.0f, top, right, 0.0f, geometry);
        QVERIFY(surface.isValid());
        const ChartTicks ticks = chartTicks(right, top, geometry, ".");
        // The first pair names its type because the list's element type is deduced from it; the
        // second can then be plain braces.
        for (const auto& [axis, high] :
             {std::pair{&ticks.horizontal, right}, {&ticks.vertical, top}}) {
            // The size is checked first because the lines below read the second tick. As the first
            // tick is 0, the second one's value is the step. For 2150 the step is 500: 2000 is
            // within the axis and 2500 is past it, so no tick is missing at the top.
            QVERIFY2(axis->size() >= 4 && axis->size() <= 8, qPrintable(placed(*axis)));
            QCOMPARE(axis->front().value, 0.0);
            const double step = (*axis)[1].value;
            QVERIFY(axis->back().value <= high && axis->back().value + step > high);
        }
        // The mapping takes single-precision coordinates, as the curve's points do, so the tick's
        // double is narrowed before it is mapped.
        for (const AxisTick& t : ticks.horizontal)
            QCOMPARE(t.pixel, surface.column(float(t.value)));
        for (const AxisTick& t : ticks.vertical)
            QCOMPARE(t.pixel, surface.row(float(t.value)));
    }
};

// The tests need no window or screen, so a main without a GUI is enough. The generated file is
// included after it because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestAxisTicks)
#include "tst_axis_ticks.moc"
