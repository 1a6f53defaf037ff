#include "graph/pixel_mapping.h"
#include "graph/scale_map.h"

#include <QTest>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kMax = std::numeric_limits<float>::max();

// The same double, bit for bit, or both not-a-number.
bool sameDouble(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) ||
           std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Coordinates of every kind for a mapping with these edges: the edges, the half pixels around
// them whose rounding goes to even, signed zeros, the non-finite ones, the largest floats, and
// floats of every exponent from their bits.
std::vector<float> coordinatesAround(float first, float last, int pixels) {
    std::vector<float> out{0.0f,  -0.0f,  kInf,    -kInf, kNaN, kMax,
                           -kMax, 1e-45f, -1e-45f, first, last};
    const double step = (double(last) - double(first)) / (pixels - 1);
    for (int i = -3; i <= pixels + 3; ++i) {
        for (const double half : {-0.5, 0.0, 0.5}) {
            out.push_back(float(first + (i + half) * step));
            out.push_back(std::nextafter(float(first + (i + half) * step), kInf));
            out.push_back(std::nextafter(float(first + (i + half) * step), -kInf));
        }
    }
    std::uint32_t seed = 2024;
    for (int i = 0; i < 4000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        out.push_back(std::bit_cast<float>(seed));
    }
    return out;
}
} // namespace

Q_DECLARE_METATYPE(PointF)
Q_DECLARE_METATYPE(DeviceSegment)
Q_DECLARE_METATYPE(DeviceGeometry)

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

    // Many coordinates mapped together give the column and the row that each gives alone, bit
    // for bit: the sign of a zero, no pixel for a non-finite coordinate or an invalid mapping,
    // and positions beyond 2^52 pixels as they are.
    void manyCoordinatesMapAsEachAlone_data() {
        QTest::addColumn<QList<float>>("scale"); // left, top, right, bottom
        QTest::addColumn<DeviceGeometry>("geometry");
        // clang-format off
        QTest::newRow("the window's graph") << QList<float>{0, 1.4e6f, 100, 0} << DeviceGeometry{433, 393, 1.0};
        QTest::newRow("pixels equal to coordinates, y down") << QList<float>{0, 0, 8, 6} << DeviceGeometry{9, 7, 1.0};
        QTest::newRow("two device pixels to a pixel") << QList<float>{0, 1, 1, 0} << DeviceGeometry{866, 786, 2.0};
        QTest::newRow("both axes reversed") << QList<float>{10, 0, 0, 10} << DeviceGeometry{11, 11, 1.0};
        QTest::newRow("pixels of 1e-20 units: most floats beyond 2^52 pixels") << QList<float>{0, 1e-18f, 1e-20f, 0} << DeviceGeometry{101, 101, 1.0};
        QTest::newRow("the smallest float as the top") << QList<float>{0, 1e-45f, 3, 0} << DeviceGeometry{433, 393, 1.0};
        QTest::newRow("the largest float as the top") << QList<float>{0, kMax, 1e30f, 0} << DeviceGeometry{433, 393, 1.0};
        QTest::newRow("zero width: nothing has a pixel") << QList<float>{2, 0, 2, 6} << DeviceGeometry{9, 7, 1.0};
        QTest::newRow("unknown geometry: nothing has a pixel") << QList<float>{0, 0, 8, 6} << DeviceGeometry{0, 0, 1.0};
        // clang-format on
    }
    void manyCoordinatesMapAsEachAlone() {
        QFETCH(QList<float>, scale);
        QFETCH(DeviceGeometry, geometry);
        const PixelMapping mapping(scale[0], scale[1], scale[2], scale[3], geometry);
        const std::vector<float> xs = coordinatesAround(scale[0], scale[2], geometry.width);
        const std::vector<float> ys = coordinatesAround(scale[1], scale[3], geometry.height);
        std::vector<double> columns(xs.size()), rows(ys.size());
        mapping.columns(xs.data(), xs.size(), columns.data());
        mapping.rows(ys.data(), ys.size(), rows.data());
        for (std::size_t i = 0; i < xs.size(); ++i) {
            if (!sameDouble(columns[i], mapping.column(xs[i])))
                QFAIL(qPrintable(QStringLiteral("x = %1: column %2, alone %3")
                                     .arg(double(xs[i]), 0, 'g', 9)
                                     .arg(columns[i], 0, 'g', 17)
                                     .arg(mapping.column(xs[i]), 0, 'g', 17)));
        }
        for (std::size_t i = 0; i < ys.size(); ++i) {
            if (!sameDouble(rows[i], mapping.row(ys[i])))
                QFAIL(qPrintable(QStringLiteral("y = %1: row %2, alone %3")
                                     .arg(double(ys[i]), 0, 'g', 9)
                                     .arg(rows[i], 0, 'g', 17)
                                     .arg(mapping.row(ys[i]), 0, 'g', 17)));
        }
    }

    // How far out a primitive reaches: half its width rounded up, and one pixel more.
    void reachIsHalfTheWidthRoundedUpAndOne_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("reach");
        constexpr double inf = std::numeric_limits<double>::infinity();
        // clang-format off
        QTest::newRow("no width") << 0.0 << 1.0;
        QTest::newRow("minus zero") << -0.0 << 1.0;
        QTest::newRow("half a pixel") << 0.5 << 2.0;
        QTest::newRow("one pixel") << 1.0 << 2.0;
        QTest::newRow("a pixel and a quarter") << 1.25 << 2.0;
        QTest::newRow("two pixels") << 2.0 << 2.0;
        QTest::newRow("the curve's dot") << 5.0 << 4.0;
        QTest::newRow("the minimum's dot") << 8.0 << 5.0;
        QTest::newRow("the curve's dot on two device pixels a pixel") << 10.0 << 6.0;
        QTest::newRow("just above an even width") << std::nextafter(8.0, inf) << 6.0;
        QTest::newRow("2^53 - 2, the largest below 2^52 when halved") << 9007199254740990.0 << 4503599627370496.0;
        QTest::newRow("2^53") << 9007199254740992.0 << 4503599627370497.0;
        QTest::newRow("1e300") << 1e300 << 5e299;
        QTest::newRow("infinite") << inf << inf;
        QTest::newRow("minus one and a half") << -1.5 << 1.0;
        QTest::newRow("minus three") << -3.0 << 0.0;
        // clang-format on
    }
    void reachIsHalfTheWidthRoundedUpAndOne() {
        QFETCH(double, width);
        QFETCH(double, reach);
        QCOMPARE(PixelMapping::reach(width), reach);
    }
    void reachOfNotANumberIsNotANumber() {
        QVERIFY(std::isnan(PixelMapping::reach(std::numeric_limits<double>::quiet_NaN())));
    }
};

QTEST_GUILESS_MAIN(TestScaleMap)
#include "tst_scale_map.moc"
