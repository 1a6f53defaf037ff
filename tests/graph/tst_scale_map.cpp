#include "graph/pixel_mapping.h"
#include "graph/scale_map.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
} // namespace

Q_DECLARE_METATYPE(PointF)
Q_DECLARE_METATYPE(DeviceSegment)

class TestScaleMap : public QObject {
    Q_OBJECT
private slots:
    void transformsBothWays_data() {
        QTest::addColumn<double>("s1");
        QTest::addColumn<double>("s2");
        QTest::addColumn<double>("p1");
        QTest::addColumn<double>("p2");
        QTest::addColumn<double>("s");
        QTest::addColumn<double>("p");
        // clang-format off
        QTest::newRow("left end to the first pixel") << 0.0 << 2.0 << 0.0 << 432.0 << 0.0 << 0.0;
        QTest::newRow("right end to the last pixel") << 0.0 << 2.0 << 0.0 << 432.0 << 2.0 << 432.0;
        QTest::newRow("middle") << 0.0 << 2.0 << 0.0 << 432.0 << 1.0 << 216.0;
        QTest::newRow("y pointing up: top to row 0") << 2150.0 << 0.0 << 0.0 << 392.0 << 2150.0 << 0.0;
        QTest::newRow("y pointing up: bottom to the last row") << 2150.0 << 0.0 << 0.0 << 392.0 << 0.0 << 392.0;
        QTest::newRow("beyond the scale stays linear") << 0.0 << 1.0 << 0.0 << 10.0 << -3.0 << -30.0;
        // clang-format on
    }
    void transformsBothWays() {
        QFETCH(double, s1);
        QFETCH(double, s2);
        QFETCH(double, p1);
        QFETCH(double, p2);
        QFETCH(double, s);
        QFETCH(double, p);
        const ScaleMap map(s1, s2, p1, p2);
        QVERIFY(map.isValid());
        QCOMPARE(map.transform(s), p);
        QCOMPARE(map.invTransform(p), s);
    }

    void degenerateScalesAreInvalid_data() {
        QTest::addColumn<float>("left");
        QTest::addColumn<float>("top");
        QTest::addColumn<float>("right");
        QTest::addColumn<float>("bottom");
        QTest::newRow("zero height") << 0.0f << 0.0f << 2.0f << 0.0f;
        QTest::newRow("zero width") << 0.0f << 2150.0f << 0.0f << 0.0f;
        QTest::newRow("infinite height") << 0.0f << kInf << 2.0f << 0.0f;
        QTest::newRow("infinite width") << 0.0f << 2150.0f << kInf << 0.0f;
        QTest::newRow("not-a-number height") << 0.0f << kNaN << 2.0f << 0.0f;
    }
    void degenerateScalesAreInvalid() {
        QFETCH(float, left);
        QFETCH(float, top);
        QFETCH(float, right);
        QFETCH(float, bottom);
        const PixelMapping mapping(left, top, right, bottom, DeviceGeometry{433, 393, 1.0});
        QVERIFY(!mapping.isValid());
        QVERIFY(!mapping.pixel({1.0f, 1.0f}));
        QVERIFY(!mapping.segment({0.0f, 0.0f}, {1.0f, 1.0f}, 1.0));
        QVERIFY(!mapping.dotCentre({1.0f, 1.0f}, 5.0));
    }

    void segmentsAreRoundedThenClipped_data() {
        QTest::addColumn<PointF>("from");
        QTest::addColumn<PointF>("to");
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<DeviceSegment>("expected");
        // user coordinates (0, 10)-(10, 0) on 11 x 11 pixels: one unit per pixel, y up
        // clang-format off
        QTest::newRow("inside: ends rounded to pixels") << PointF{1.4f, 9.6f} << PointF{3.5f, 2.5f} << true << DeviceSegment{{1, 0}, {4, 8}};
        QTest::newRow("vertical to a huge value is cut at the margin") << PointF{5.0f, 5.0f} << PointF{5.0f, -1e30f} << true << DeviceSegment{{5, 5}, {5, 10 + 2 + PixelMapping::kSegmentMargin}};
        QTest::newRow("both ends above the surface's reach: nothing") << PointF{1.0f, 1e20f} << PointF{9.0f, 1e20f} << false << DeviceSegment{};
        QTest::newRow("an infinite end: nothing") << PointF{1.0f, 1.0f} << PointF{kInf, 1.0f} << false << DeviceSegment{};
        QTest::newRow("a not-a-number end: nothing") << PointF{1.0f, 1.0f} << PointF{2.0f, kNaN} << false << DeviceSegment{};
        // clang-format on
    }
    void segmentsAreRoundedThenClipped() {
        QFETCH(PointF, from);
        QFETCH(PointF, to);
        QFETCH(bool, drawn);
        QFETCH(DeviceSegment, expected);
        const PixelMapping mapping(0.0f, 10.0f, 10.0f, 0.0f, DeviceGeometry{11, 11, 1.0});
        const auto segment = mapping.segment(from, to, 1.0);
        QCOMPARE(bool(segment), drawn);
        if (drawn) {
            QCOMPARE(segment->from.x, expected.from.x);
            QCOMPARE(segment->from.y, expected.from.y);
            QCOMPARE(segment->to.x, expected.to.x);
            QCOMPARE(segment->to.y, expected.to.y);
        }
    }

    void pixelRatioWidensPens() {
        const PixelMapping mapping(0.0f, 1.0f, 1.0f, 0.0f, DeviceGeometry{866, 786, 2.0});
        QCOMPARE(mapping.deviceWidth(1), 2.0);
        QCOMPARE(mapping.deviceWidth(5), 10.0);
        QCOMPARE(mapping.column(1.0f), 865.0);
        QCOMPARE(mapping.row(0.0f), 785.0);
    }
};

QTEST_GUILESS_MAIN(TestScaleMap)
#include "tst_scale_map.moc"
