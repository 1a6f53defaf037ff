#include "graph/axis_ticks.h"
#include "graph/pixel_mapping.h"

#include <QStringList>
#include <QTest>

#include <limits>

namespace {

// "label@pixel" for each tick, in order: what the chart writes and where.
QString placed(const std::vector<AxisTick>& ticks) {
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
        QTest::addColumn<float>("high");
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("last");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("expected");
        const float inf = std::numeric_limits<float>::infinity();
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // clang-format off
        QTest::newRow("the largest value 2150: steps of 500") << 2150.0f << 392.0 << 0.0 << "." << "0@392 500@301 1000@210 1500@119 2000@27";
        QTest::newRow("n = 2 across 433 columns: steps of 0.5") << 2.0f << 0.0 << 432.0 << "." << "0@0 0.5@108 1@216 1.5@324 2@432";
        QTest::newRow("8: steps of 1 would give nine ticks, so 2") << 8.0f << 0.0 << 432.0 << "." << "0@0 2@108 4@216 6@324 8@432";
        QTest::newRow("7.9: eight ticks of 1, the most") << 7.9f << 392.0 << 0.0 << "." << "0@392 1@342 2@293 3@243 4@194 5@144 6@94 7@45";
        QTest::newRow("1: tenths written with the point") << 1.0f << 0.0 << 432.0 << "." << "0@0 0.2@86 0.4@173 0.6@259 0.8@346 1@432";
        QTest::newRow("1: tenths written with the comma") << 1.0f << 0.0 << 432.0 << "," << "0@0 0,2@86 0,4@173 0,6@259 0,8@346 1@432";
        QTest::newRow("tiny: 1E-30") << 1e-30f << 392.0 << 0.0 << "." << "0@392 2E-31@314 4E-31@235 6E-31@157 8E-31@78 1E-30@0";
        QTest::newRow("exponent form from 1E+07 on") << 12345678.0f << 392.0 << 0.0 << "." << "0@392 2000000@328 4000000@265 6000000@201 8000000@138 1E+07@74 1.2E+07@11";
        QTest::newRow("huge: the largest single") << std::numeric_limits<float>::max() << 392.0 << 0.0 << "," << "0@392 5E+37@334 1E+38@277 1,5E+38@219 2E+38@162 2,5E+38@104 3E+38@46";
        QTest::newRow("zero height: 0 alone at the bottom") << 0.0f << 392.0 << 0.0 << "." << "0@392";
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
        QCOMPARE(placed(axisTicks(high, first, last, separator.toStdString())), expected);
    }

    // Every tick lands on the pixel the surface itself draws that coordinate on, and a table
    // of scales gives four to eight ticks from 0, at least one step apart up to the top.
    void ticksSitWhereTheSurfaceDraws_data() {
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
        const DeviceGeometry geometry{433 * ratio, 393 * ratio, double(ratio)};
        const PixelMapping surface(0.0f, top, right, 0.0f, geometry);
        QVERIFY(surface.isValid());
        const ChartTicks ticks = chartTicks(right, top, geometry, ".");
        for (const auto& [axis, high] :
             {std::pair{&ticks.horizontal, right}, {&ticks.vertical, top}}) {
            QVERIFY2(axis->size() >= 4 && axis->size() <= 8, qPrintable(placed(*axis)));
            QCOMPARE(axis->front().value, 0.0);
            const double step = (*axis)[1].value;
            QVERIFY(axis->back().value <= high && axis->back().value + step > high);
        }
        for (const AxisTick& t : ticks.horizontal)
            QCOMPARE(t.pixel, surface.column(float(t.value)));
        for (const AxisTick& t : ticks.vertical)
            QCOMPARE(t.pixel, surface.row(float(t.value)));
    }
};

QTEST_GUILESS_MAIN(TestAxisTicks)
#include "tst_axis_ticks.moc"
