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

    // A segment whose ends lie 1e17 pixels out on a line that misses the origin is cut where
    // that line crosses the margins. The products in the line's equation are then near 1e34,
    // and rounding them to double would move the cut points by pixels; here the crossings are
    // found from the whole-pixel ends in long double (a 64-bit significand), good to a hundredth
    // of a pixel, and no crossing lies near a half pixel.
    void farEndsAreCutOnTheirLine_data() {
        QTest::addColumn<PointF>("from");
        QTest::addColumn<PointF>("to");
        // clang-format off
        QTest::newRow("far left below, far right above") << PointF{-2.11415986e17f, -8.28141507e16f} << PointF{2.70802498e17f, 1.06076553e17f};
        QTest::newRow("the same line drawn from the right") << PointF{2.70802498e17f, 1.06076553e17f} << PointF{-2.11415986e17f, -8.28141507e16f};
        // clang-format on
    }
    void farEndsAreCutOnTheirLine() {
        QFETCH(PointF, from);
        QFETCH(PointF, to);
        const PixelMapping mapping(0.0f, 10.0f, 10.0f, 0.0f, DeviceGeometry{11, 11, 1.0});
        const auto a = mapping.pixel(from);
        const auto b = mapping.pixel(to);
        QVERIFY(a && b);
        // the pixel row where the line through a and b meets the pixel column x
        const auto rowAt = [&](double x) {
            const long double ax = a->x, ay = a->y;
            const long double dx = b->x - ax, dy = b->y - ay;
            return static_cast<double>(std::nearbyint(ay + (x - ax) * dy / dx));
        };
        // not through the origin: the line crosses column 0 well away from row 0
        QVERIFY(std::fabs(rowAt(0.0)) > 10.0);
        const double m = PixelMapping::reach(1.0) + PixelMapping::kSegmentMargin;
        const double fromX = a->x < b->x ? -m : 10.0 + m;
        const double toX = a->x < b->x ? 10.0 + m : -m;
        const auto segment = mapping.segment(from, to, 1.0);
        QVERIFY(segment);
        QCOMPARE(segment->from.x, fromX);
        QCOMPARE(segment->from.y, rowAt(fromX));
        QCOMPARE(segment->to.x, toX);
        QCOMPARE(segment->to.y, rowAt(toX));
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
