#include "core/count_index.h"
#include "core/number_to_text.h"
#include "graph/draw_graph.h"
#include "tests/graph/graph_params.h"
#include "tests/ui/graph/picture.h"
#include "ui/graph/qt_drawing_surface.h"

#include <QApplication>
#include <QTest>

#include <memory>

namespace {

struct NoReporter : OverflowReporter {
    void reportOverflow() override {}
};

// Passes every call on to the real surface and counts them; with `hidePixels` it hides the
// surface's pixels, so the graph draws every primitive one by one.
class Forwarding : public DrawingSurface {
public:
    Forwarding(QtDrawingSurface& to, bool hidePixels) : m_to(to), m_hide(hidePixels) {}
    void setVisible(bool v) override { m_to.setVisible(v); }
    void clear() override { m_to.clear(); }
    void setScale(float l, float t, float r, float b) override { m_to.setScale(l, t, r, b); }
    void setPenWidth(int w) override { m_to.setPenWidth(w); }
    void drawLine(PointF a, PointF b, Rgb c) override {
        ++primitives;
        m_to.drawLine(a, b, c);
    }
    void lineTo(PointF p) override {
        ++primitives;
        m_to.lineTo(p);
    }
    void plotPoint(PointF p) override {
        ++primitives;
        m_to.plotPoint(p);
    }
    PointF currentPosition() const override { return m_to.currentPosition(); }
    void setCurrentPosition(PointF p) override { m_to.setCurrentPosition(p); }
    DeviceGeometry deviceGeometry() const override {
        return m_hide ? DeviceGeometry{} : m_to.deviceGeometry();
    }
    long primitives = 0;

private:
    QtDrawingSurface& m_to;
    bool m_hide;
};

// The window's drawing surface: 6495 x 5895 twips.
std::unique_ptr<QtDrawingSurface> makeSurface() {
    auto s = std::make_unique<QtDrawingSurface>();
    s->resize(433, 393);
    return s;
}

} // namespace

Q_DECLARE_METATYPE(CalcState)

class TestGraphOnSurface : public QObject {
    Q_OBJECT
private slots:
    void axesRunAlongTheLeftAndBottomEdges() {
        auto surface = makeSurface();
        NoReporter boxes;
        Forwarding s(*surface, false);
        DrawGraph(params(2, 10, 1000, 5, 1, 1), s, boxes);
        const QImage im = surface->image();
        const int w = im.width(), h = im.height();
        const QStringList left = picture(im, surface->background(), QRect(0, 0, 1, h / 2));
        QCOMPARE(left, QStringList(h / 2, "g"));
        const QStringList bottom =
            picture(im, surface->background(), QRect(w / 2, h - 1, w - w / 2 - 1, 1));
        QCOMPARE(bottom, QStringList{QString(w - w / 2 - 1, 'g')});
        // a rising curve ends at the top right corner, at (n, vmax)
        QCOMPARE(picture(im, surface->background(), QRect(w - 1, 0, 1, 1)), QStringList{"#"});
        // the minimum's marker: an 8-pixel dot at the origin, over the axes' corner
        QCOMPARE(picture(im, surface->background(), QRect(0, h - 4, 4, 4)), QStringList(4, "####"));
    }

    void drawsAtTheScreensPixelRatio() {
        auto surface = makeSurface();
        const double ratio = surface->devicePixelRatioF();
        QCOMPARE(surface->deviceGeometry(),
                 (DeviceGeometry{int(433 * ratio), int(393 * ratio), ratio}));
        QCOMPARE(ratio, qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                            ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                            : 1.0);
    }

    // A coordinate system of zero height (every value at or below zero) or of infinite height
    // (a value beyond the single range) maps nothing: the surface stays blank.
    void degenerateScaleDrawsNothing_data() {
        QTest::addColumn<CalcState>("state");
        QTest::addColumn<QString>("vmax");
        // clang-format off
        QTest::newRow("every value below zero: zero height") << params(3, 10, -1000, 5, 1, 0.5) << "0";
        QTest::newRow("overflow part way, 1e4 points: infinite height") << params(1000, 10, 1000, 100, 12, 0.1) << "∞";
        QTest::newRow("steep zigzag beyond the single range: infinite height") << params(700, 10, 1000, -250, 1, 0.5) << "∞";
        // clang-format on
    }
    void degenerateScaleDrawsNothing() {
        QFETCH(CalcState, state);
        QFETCH(QString, vmax);
        auto surface = makeSurface();
        NoReporter boxes;
        Forwarding s(*surface, false);
        const GraphResult r = DrawGraph(state, s, boxes);
        QCOMPARE(QString::fromStdString(NumberToText(r.vmax)), vmax);
        const QImage im = surface->image();
        QCOMPARE(picture(im, surface->background()),
                 QStringList(im.height(), QString(im.width(), '.')));
    }

    // The reduced drawing covers exactly the pixels of drawing every primitive.
    void reducedDrawingIsPixelIdentical_data() {
        QTest::addColumn<CalcState>("state");
        QTest::newRow("rising curve, 1e4 points") << params(100, 10, 1000, 5, 1, 0.01);
        QTest::newRow("rising curve, 1e5 points") << params(100, 10, 1000, 5, 4, 0.001);
        QTest::newRow("zigzag, 1e4 points") << params(5000, 1, 1000, -150, 1, 0.5);
        QTest::newRow("zigzag, 1e5 points") << params(50000, 0.1, 1000, -150, 1, 0.5);
        // A growth factor of -1.5: the values at whole k alternate in sign, and are zero
        // between (a negative base to a fractional power); the steps are powers of two, so the
        // counter meets every whole k exactly.
        // clang-format off
        QTest::newRow("steep zigzag reaching far below the bottom, 1e4 points") << params(80, 10, 1000, -250, 1, 0.0078125);
        QTest::newRow("values below zero, 2e4 points") << params(20, 10, 1000, -250, 1, 0.0009765625);
        // clang-format on
    }
    void reducedDrawingIsPixelIdentical() {
        QFETCH(CalcState, state);
        NoReporter boxes;
        auto fullSurface = makeSurface();
        auto reducedSurface = makeSurface();
        Forwarding full(*fullSurface, true), reduced(*reducedSurface, false);
        DrawGraph(state, full, boxes);
        DrawGraph(state, reduced, boxes, nullptr, 3);
        QCOMPARE(reducedSurface->image(), fullSurface->image());
        // and it is reduced: a few primitives per pixel column, not per grid value
        QVERIFY2(reduced.primitives < 10 * reducedSurface->image().width() + 2000,
                 QByteArray::number(qlonglong(reduced.primitives)));
        QVERIFY(full.primitives > 20000);
    }
};

QTEST_MAIN(TestGraphOnSurface)
#include "tst_graph_on_surface.moc"
