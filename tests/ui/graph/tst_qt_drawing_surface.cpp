/*
 * Checks the Qt drawing surface pixel by pixel, either against pictures written as rows of
 * characters or against what a plain QPainter draws for the same points. In the tests fed with
 * strokes, a list goes through draw() to a surface that init() makes anew, and shown() turns the
 * image into text that a failure can print. Tests that need more room make their own surfaces. The
 * rest cover the current position, which moves even where no pixel changes, and what becomes of
 * the image after later drawing, clearing or hiding.
 */
#include "tests/ui/graph/picture.h"
#include "tests/ui/wait_limits.h"
#include "ui/graph/qt_drawing_surface.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <cstdint>
#include <limits>
#include <memory>

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// Unequal even to itself, which is why the extreme-coordinate test compares the resulting position
// byte by byte.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr Rgb kBlack{0, 0, 0};

// One step of a drawing: a pen width, then a segment (from != to) or a dot (from only).
struct Stroke {
    int pen = 1;
    PointF from;
    std::optional<PointF> to;
};
using Strokes = QList<Stroke>;

Stroke line(PointF from, PointF to, int pen = 1) {
    return {pen, from, to};
}
Stroke dot(PointF at, int pen) {
    return {pen, at, std::nullopt};
}

} // namespace

// The data columns hold lists of Stroke, and Qt's meta-type system must know the element type to
// carry them. The macro has to stand outside the anonymous namespace because it specialises a
// template of Qt's.
Q_DECLARE_METATYPE(Stroke)

// A 9 x 7 pixel surface with user coordinates equal to its pixels (y down), fresh for each test.
class TestQtDrawingSurface : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QtDrawingSurface> surface;

    // Sends the strokes to the surface in order, setting the pen each time so that a wide dot does
    // not leave its width to the segment after it. The last stroke decides where the current
    // position ends up.
    void draw(const Strokes& strokes) {
        for (const Stroke& s : strokes) {
            surface->setPenWidth(s.pen);
            if (s.to) {
                surface->drawLine(s.from, *s.to, kBlack);
            } else {
                surface->setCurrentPosition(s.from);
                surface->plotPoint(s.from);
            }
        }
    }
    // Gives one string for each pixel row: '.' for the background, '#' for black and 'g' for
    // green.
    QStringList shown() const { return picture(surface->image(), surface->background()); }

private slots:
    void init() {
        surface = std::make_unique<QtDrawingSurface>();
        surface->resize(9, 7);
        // Nine columns are numbered 0 to 8 and seven rows 0 to 6, so these bounds make one user
        // unit one pixel; 9 and 7 would squeeze the points together.
        surface->setScale(0.0f, 0.0f, 8.0f, 6.0f);
        surface->clear();
    }
    void cleanup() { surface.reset(); }

    void reportsItsDevicePixels() {
        QCOMPARE(surface->deviceGeometry(), (DeviceGeometry{9, 7, 1.0}));
        QCOMPARE(surface->image().size(), QSize(9, 7));
        QCOMPARE(shown(), QStringList(7, "........."));
    }

    // Each row gives strokes and the seven rows of pixels they must leave. Qt Test pairs this
    // function with the test of the same name without _data and runs that test once for each row,
    // with init() before it.
    void primitivesLandOnTheirPixels_data() {
        QTest::addColumn<Strokes>("strokes");
        QTest::addColumn<QStringList>("expected");
        // clang-format off
        QTest::newRow("vertical segment covers both end pixels") << Strokes{line({2, 1}, {2, 4})} << QStringList{".........", "..#......", "..#......", "..#......", "..#......", ".........", "........."};
        QTest::newRow("shallow segment, one pixel per column") << Strokes{line({0, 0}, {8, 3})} << QStringList{"###......", "...##....", ".....###.", "........#", ".........", ".........", "........."};
        // 0.6 rounds to column 1, 3.4 to column 3 and 5.4 to row 5; cutting the fraction off would
        // start the line at column 0 instead.
        QTest::newRow("coordinates round to the nearest pixel") << Strokes{line({0.6f, 5.4f}, {3.4f, 5.4f})} << QStringList{".........", ".........", ".........", ".........", ".........", ".###.....", "........."};
        QTest::newRow("zero-length segment is one pixel") << Strokes{line({4, 3}, {4, 3})} << QStringList{".........", ".........", ".........", "....#....", ".........", ".........", "........."};
        QTest::newRow("width-1 point is one pixel") << Strokes{dot({6, 2}, 1)} << QStringList{".........", ".........", "......#..", ".........", ".........", ".........", "........."};
        QTest::newRow("width-5 dot is a round disc around its pixel") << Strokes{dot({4, 3}, 5)} << QStringList{".........", "...###...", "..#####..", "..#####..", "..#####..", "...###...", "........."};
        // An even width has no middle pixel: the line at row 3 takes rows 2 and 3, and its ends at
        // columns 1 and 6 cover columns 0 to 6.
        QTest::newRow("width-2 line is two pixels wide, ends included") << Strokes{line({1, 3}, {6, 3}, 2)} << QStringList{".........", ".........", "#######..", "#######..", ".........", ".........", "........."};
        QTest::newRow("drawing a primitive twice changes nothing") << Strokes{dot({4, 3}, 5), line({0, 0}, {8, 3}), dot({4, 3}, 5), line({0, 0}, {8, 3})} << QStringList{"###......", "...###...", "..######.", "..#####.#", "..#####..", "...###...", "........."};
        // The slope is -2e20 / 8e20 = -1/4, so from row 6 at column 0 the line has climbed to row
        // 4 at column 8, the last one on the surface.
        QTest::newRow("segment far beyond the surface draws its visible part") << Strokes{line({0, 6}, {8e20f, 6 - 2e20f})} << QStringList{".........", ".........", ".........", ".........", ".....####", ".####....", "#........"};
        QTest::newRow("segment between two far points draws the part that passes by") << Strokes{line({-1e30f, -1e30f}, {1e30f, 1e30f})} << QStringList{"#........", ".#.......", "..#......", "...#.....", "....#....", ".....#...", "......#.."};
        // clang-format on
    }
    void primitivesLandOnTheirPixels() {
        QFETCH(Strokes, strokes);
        QFETCH(QStringList, expected);
        draw(strokes);
        QCOMPARE(shown(), expected);
    }

    // What the painter would misdraw or drop: the surface draws nothing wrong and carries on.
    void extremeCoordinatesDrawNothingWrong_data() {
        QTest::addColumn<QList<float>>("scale");
        QTest::addColumn<Strokes>("strokes");
        QTest::addColumn<QStringList>("expected");
        const QList<float> pixels{0, 0, 8, 6};
        const QStringList blank(7, ".........");
        // clang-format off
        QTest::newRow("segment to an infinite point draws nothing") << pixels << Strokes{line({1, 1}, {kInf, 1})} << blank;
        QTest::newRow("segment from a not-a-number point draws nothing") << pixels << Strokes{line({kNaN, 1}, {5, 5})} << blank;
        QTest::newRow("dot at not-a-number draws nothing") << pixels << Strokes{dot({3, kNaN}, 8)} << blank;
        QTest::newRow("dot at minus infinity draws nothing") << pixels << Strokes{dot({-kInf, 3}, 5)} << blank;
        QTest::newRow("dot at a huge position draws nothing") << pixels << Strokes{dot({3e38f, -3e38f}, 8)} << blank;
        QTest::newRow("segment wholly beyond the surface draws nothing") << pixels << Strokes{line({-1e30f, -1e30f}, {1e30f, -1e30f}, 5)} << blank;
        // The ends are 6e38 apart, more than a float can hold, so their difference taken in floats
        // would be infinite; the column must be filled all the same.
        QTest::newRow("huge vertical segment fills its column") << pixels << Strokes{line({4, 3e38f}, {4, -3e38f})} << QStringList(7, "....#....");
        QTest::newRow("zero-height coordinate system draws nothing") << QList<float>{0, 5, 8, 5} << Strokes{line({0, 5}, {8, 5}), dot({4, 5}, 5)} << blank;
        QTest::newRow("zero-width coordinate system draws nothing") << QList<float>{2, 0, 2, 6} << Strokes{line({2, 0}, {2, 6}), dot({2, 3}, 8)} << blank;
        QTest::newRow("infinite coordinate system draws nothing") << QList<float>{0, kInf, 8, 0} << Strokes{line({0, 0}, {8, 0}), dot({1, 1}, 5)} << blank;
        QTest::newRow("not-a-number coordinate system draws nothing") << QList<float>{0, kNaN, 8, 0} << Strokes{line({0, 0}, {8, 0}), dot({1, 1}, 5)} << blank;
        // clang-format on
    }
    void extremeCoordinatesDrawNothingWrong() {
        QFETCH(QList<float>, scale);
        QFETCH(Strokes, strokes);
        QFETCH(QStringList, expected);
        surface->setScale(scale[0], scale[1], scale[2], scale[3]);
        draw(strokes);
        QCOMPARE(shown(), expected);
        const PointF last = strokes.back().to ? *strokes.back().to : strokes.back().from;
        const PointF position = surface->currentPosition();
        // The position must be the last point given even when nothing was drawn for it. It is
        // compared as bytes because a point holding not-a-number is not equal to itself.
        // fromRawData() does not copy, so both points have to outlive the comparison.
        QCOMPARE(QByteArray::fromRawData(reinterpret_cast<const char*>(&position), sizeof position),
                 QByteArray::fromRawData(reinterpret_cast<const char*>(&last), sizeof last));
    }

    // The surface sets the pixels of a vertical one-pixel line itself: they are the painter's.
    void verticalLinesAreThePaintersPixels_data() {
        QTest::addColumn<QList<int>>("ends"); // x, y1, y2 in device pixels
        // clang-format off
        QTest::newRow("inside, downwards") << QList<int>{3, 1, 5};
        QTest::newRow("inside, upwards") << QList<int>{3, 5, 1};
        QTest::newRow("zero length") << QList<int>{4, 3, 3};
        QTest::newRow("from the top edge to the bottom edge") << QList<int>{0, 0, 6};
        QTest::newRow("last column") << QList<int>{8, 2, 4};
        QTest::newRow("from above the surface") << QList<int>{2, -40, 2};
        QTest::newRow("to below the surface") << QList<int>{6, 4, 90};
        QTest::newRow("through the whole surface") << QList<int>{5, -70000, 70000};
        QTest::newRow("wholly above") << QList<int>{5, -9, -1};
        QTest::newRow("wholly below") << QList<int>{5, 7, 12};
        QTest::newRow("left of the surface") << QList<int>{-1, 0, 6};
        QTest::newRow("right of the surface") << QList<int>{9, 0, 6};
        // clang-format on
    }
    void verticalLinesAreThePaintersPixels() {
        QFETCH(QList<int>, ends);
        surface->drawLine({float(ends[0]), float(ends[1])}, {float(ends[0]), float(ends[2])},
                          kBlack);
        QImage painted(9, 7, QImage::Format_RGB32);
        painted.fill(surface->background());
        QPainter painter(&painted);
        QPen pen{QColor(Qt::black)};
        // A square cap covers the end points, so a line of zero length still gives its one pixel,
        // and a cosmetic pen stays one pixel wide under any transform.
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setWidth(1);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.drawLine(QPoint(ends[0], ends[1]), QPoint(ends[0], ends[2]));
        painter.end();
        QCOMPARE(shown(), picture(painted, surface->background()));
    }

    // The surface sets the pixels of a one-pixel line to the next column itself: they are the
    // painter's, for every rise and fall up to the surface's height, either way, from any row.
    void linesToTheNextColumnAreThePaintersPixels_data() {
        QTest::addColumn<QPoint>("from"); // in device pixels, on a 5 x 420 surface
        QTest::addColumn<int>("across");  // -1: to the left, 1: to the right
        // clang-format off
        QTest::newRow("from the middle, rightwards") << QPoint(2, 210) << 1;
        QTest::newRow("from the middle, leftwards") << QPoint(2, 210) << -1;
        QTest::newRow("from the top row, rightwards") << QPoint(0, 0) << 1;
        QTest::newRow("from the bottom row, rightwards") << QPoint(3, 419) << 1;
        QTest::newRow("from the top row, leftwards") << QPoint(4, 0) << -1;
        QTest::newRow("from the bottom row, leftwards") << QPoint(1, 419) << -1;
        QTest::newRow("from an odd row, rightwards") << QPoint(1, 137) << 1;
        QTest::newRow("to the first column") << QPoint(1, 300) << -1;
        QTest::newRow("to the last column") << QPoint(3, 77) << 1;
        QTest::newRow("off the surface: the painter draws it") << QPoint(4, 100) << 1;
        // clang-format on
    }
    // Tries 841 rises, from -420 to 420, for each row of data. On a surface of 420 rows that takes
    // the far end past the top and the bottom as well: from row 210 it runs from row -210 to row
    // 630.
    void linesToTheNextColumnAreThePaintersPixels() {
        QFETCH(QPoint, from);
        QFETCH(int, across);
        QtDrawingSurface tall;
        tall.resize(5, 420);
        tall.setScale(0.0f, 0.0f, 4.0f, 419.0f);
        QPen pen{QColor(Qt::black)};
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setWidth(1);
        pen.setCosmetic(true);
        for (int rise = -420; rise <= 420; ++rise) {
            const QPoint to(from.x() + across, from.y() + rise);
            tall.clear();
            tall.drawLine({float(from.x()), float(from.y())}, {float(to.x()), float(to.y())},
                          kBlack);
            QImage painted(5, 420, QImage::Format_RGB32);
            painted.fill(tall.background());
            QPainter painter(&painted);
            painter.setPen(pen);
            painter.drawLine(from, to);
            painter.end();
            // The images are compared first and turned into text only when they differ, which
            // spares writing out 420 rows at each rise.
            if (tall.image() != painted)
                QCOMPARE(picture(tall.image(), tall.background()),
                         picture(painted, tall.background()));
        }
    }

    // One-pixel lines reach the painter together; the pixels are those of drawing each alone,
    // in order, with a green line between black ones drawn over them and under later ones.
    void linesDrawnTogetherAreThePaintersOneByOne() {
        QtDrawingSurface big;
        big.resize(60, 40);
        big.setScale(0.0f, 0.0f, 59.0f, 39.0f);
        big.clear();
        QImage painted(60, 40, QImage::Format_RGB32);
        painted.fill(big.background());
        std::uint32_t seed = 12345;
        // Gives a number from lo to hi, both included: next(-30, 90) has 121 outcomes. The
        // unsigned product wraps round by definition, and the shift drops the low bits, which vary
        // least in a generator of this kind.
        const auto next = [&seed](int lo, int hi) {
            seed = seed * 1664525u + 1013904223u;
            return lo + int((seed >> 8) % std::uint32_t(hi - lo + 1));
        };
        for (int i = 0; i < 400; ++i) {
            // The ends range about 30 pixels past each side, so lines get cut by the edges. The
            // order in which the two next() calls of one point run is the compiler's choice, which
            // does no harm as both drawings use the same a and b.
            const QPoint a(next(-30, 90), next(-30, 70)), b(next(-30, 90), next(-30, 70));
            const bool green = i % 7 == 3;
            const Rgb colour = green ? Rgb{0, 255, 0} : kBlack;
            big.drawLine({float(a.x()), float(a.y())}, {float(b.x()), float(b.y())}, colour);
            QPainter painter(&painted);
            QPen pen{green ? QColor(0, 255, 0) : QColor(Qt::black)};
            pen.setCapStyle(Qt::SquareCap);
            pen.setJoinStyle(Qt::MiterJoin);
            pen.setWidth(1);
            pen.setCosmetic(true);
            painter.setPen(pen);
            painter.drawLine(a, b);
        }
        // The surface's image is asked for only here, after all 400 lines; reading it inside the
        // loop would give the surface no chance to gather them.
        QCOMPARE(picture(big.image(), big.background()), picture(painted, big.background()));
    }

    // A dot that the image's edges cut is the part of the same dot drawn whole further in:
    // every position from wholly off each edge to wholly inside, at the screen's pixel ratio.
    void dotsAtTheEdgesAreTheirWholeDotsCut_data() {
        QTest::addColumn<int>("pen");
        QTest::newRow("the curve's dot") << 5;
        QTest::newRow("the minimum's dot") << 8;
        QTest::newRow("a one-pixel dot") << 1;
        QTest::newRow("a two-pixel dot") << 2;
    }
    void dotsAtTheEdgesAreTheirWholeDotsCut() {
        QFETCH(int, pen);
        const double ratio = surface->devicePixelRatioF();
        constexpr int kSide = 7, kPad = 20;
        const auto surfaceOf = [&](int side) {
            auto s = std::make_unique<QtDrawingSurface>();
            s->resize(side, side);
            // The far bound is the last device pixel divided by the ratio, so user x / ratio falls
            // on device pixel x: at ratio 2 a side of 7 has 14 device pixels and runs to 6.5,
            // which is pixel 13.
            s->setScale(0.0f, 0.0f, float((side * ratio - 1) / ratio),
                        float((side * ratio - 1) / ratio));
            // Set once for all positions: the loop counts on clear() to leave the pen and the
            // scale alone.
            s->setPenWidth(pen);
            return s;
        };
        auto small = surfaceOf(kSide);
        auto big = surfaceOf(kSide + 2 * kPad);
        const int device = small->deviceGeometry().width, pad = int(kPad * ratio);
        // At ratio 1 this runs from -12 to 18. The widest pen, 8, reaches about 4 pixels from its
        // centre, so the first and last positions are wholly outside, while on the big surface, at
        // 8 to 38 of 47 pixels, the dot stays whole.
        for (int y = -12; y < device + 12; ++y) {
            for (int x = -12; x < device + 12; ++x) {
                small->clear();
                big->clear();
                small->plotPoint({float(x / ratio), float(y / ratio)});
                big->plotPoint({float((x + pad) / ratio), float((y + pad) / ratio)});
                const QImage whole = big->image().copy(pad, pad, device, device);
                if (small->image() != whole)
                    QCOMPARE(picture(small->image(), small->background()),
                             picture(whole, big->background()));
            }
        }
    }

    // A copy of the image keeps the pixels it was taken with while the surface draws on.
    void anImageTakenKeepsItsPixels() {
        draw({dot({4, 3}, 5)});
        // A QImage shares its pixels with its copies until one of them is written through QImage,
        // so a surface that sets pixels itself must first part from the copy taken here.
        const QImage before = surface->image();
        draw({line({0, 0}, {0, 6}), line({8, 0}, {7, 6}), dot({1, 1}, 5), dot({6, 5}, 1)});
        QCOMPARE(picture(before, surface->background()),
                 (QStringList{".........", "...###...", "..#####..", "..#####..", "..#####..",
                              "...###...", "........."}));
        QCOMPARE(shown(), (QStringList{"####....#", "######.#.", "########.", "########.",
                                       "#.######.", "#..#####.", "#......#."}));
    }

    void drawingMovesTheCurrentPosition() {
        surface->setCurrentPosition({1, 1});
        surface->lineTo({5, 1});
        QCOMPARE(surface->currentPosition(), (PointF{5, 1}));
        surface->plotPoint({2, 4});
        QCOMPARE(surface->currentPosition(), (PointF{2, 4}));
        // Green crosses the black line at pixel (1, 1), which shows as g in the picture: the later
        // line lies on top.
        surface->drawLine({0, 0}, {3, 3}, Rgb{0, 255, 0});
        QCOMPARE(surface->currentPosition(), (PointF{3, 3}));
        QCOMPARE(shown(), (QStringList{"g........", ".g####...", "..g......", "...g.....",
                                       "..#......", ".........", "........."}));
    }

    void drawingSurvivesHideAndShow() {
        surface->show();
        QVERIFY(QTest::qWaitForWindowExposed(surface.get(), kWaitMilliseconds));
        draw({line({0, 0}, {8, 6}), dot({2, 4}, 5)});
        const QImage drawn = surface->image();
        surface->hide();
        surface->show();
        QVERIFY(QTest::qWaitForWindowExposed(surface.get(), kWaitMilliseconds));
        // grab() has the widget paint itself, so this checks what is shown and not only the stored
        // image. Both sides go to one format because images of different formats do not compare
        // equal.
        QCOMPARE(surface->grab().toImage().convertToFormat(QImage::Format_RGB32),
                 drawn.convertToFormat(QImage::Format_RGB32));
    }

    void clearRestoresTheBackground() {
        draw({line({0, 0}, {8, 6}, 2)});
        surface->clear();
        QCOMPARE(shown(), QStringList(7, "........."));
    }
};

QTEST_MAIN(TestQtDrawingSurface)
#include "tst_qt_drawing_surface.moc"
