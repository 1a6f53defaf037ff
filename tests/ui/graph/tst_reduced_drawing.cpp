/*
 * Checks two promises of DrawGraph(): leaving out primitives changes no pixel, and sharing the
 * work among threads changes no call. For the first, the same state is drawn on a real surface
 * that reports its pixels and on one wrapped in EveryPrimitive, which reports none, and the two
 * images must be equal. For the second, recording surfaces with a chosen geometry take the calls
 * of a run on one thread and of a run on several, and the lists are compared. The states are
 * picked for overflow, zigzags and grids that span several stretches of values.
 */
#include "core/count_index.h"
#include "graph/draw_graph.h"
#include "tests/graph/graph_params.h"
#include "tests/graph/recording_surface.h"
#include "ui/graph/qt_drawing_surface.h"

#include <QTest>

#include <memory>

namespace {

// Swallows the overflow reports, since some of the states overflow on purpose and the tests look
// only at what is drawn.
struct NoReporter : OverflowReporter {
    void reportOverflow() override {}
};

// Hides the real surface's pixels and passes every call on to it: the graph
// then draws every primitive one by one, the plain drawing that the reduced one
// must equal.
class EveryPrimitive : public DrawingSurface {
public:
    explicit EveryPrimitive(QtDrawingSurface& to) : m_to(to) {}
    void setVisible(bool v) override { m_to.setVisible(v); }
    void clear() override { m_to.clear(); }
    void setScale(float l, float t, float r, float b) override { m_to.setScale(l, t, r, b); }
    void setPenWidth(int w) override { m_to.setPenWidth(w); }
    void drawLine(PointF a, PointF b, Rgb c) override { m_to.drawLine(a, b, c); }
    void lineTo(PointF p) override { m_to.lineTo(p); }
    void plotPoint(PointF p) override { m_to.plotPoint(p); }
    PointF currentPosition() const override { return m_to.currentPosition(); }
    void setCurrentPosition(PointF p) override { m_to.setCurrentPosition(p); }
    // The one call that is not passed on: an empty geometry leaves the graph without pixels to
    // reduce by. Handing on the real one would compare the reduced drawing with itself.
    DeviceGeometry deviceGeometry() const override { return {}; }

private:
    QtDrawingSurface& m_to;
};

// The window's drawing surface: 6495 x 5895 twips.
std::unique_ptr<QtDrawingSurface> makeSurface() {
    auto s = std::make_unique<QtDrawingSurface>();
    // At 15 twips to a pixel, 6495 / 15 = 433 and 5895 / 15 = 393.
    s->resize(433, 393);
    return s;
}

// The numbers as they reach the graph, bit for bit (a fuzzer's find).
CalcState exactly(float n, float i, float r, float q, float p, float s) {
    CalcState st;
    st.mMode = "G";
    st.mPeriodQty = n;
    st.mPercentRate = i;
    st.mYearRent = r;
    st.mTempGrow = q;
    st.mPaysQty = p;
    st.mGraphStep = s;
    return st;
}

} // namespace

Q_DECLARE_METATYPE(CalcState)
Q_DECLARE_METATYPE(DeviceGeometry)

class TestReducedDrawing : public QObject {
    Q_OBJECT
private slots:
    // The window's surface reports its pixels, so the window always draws the
    // reduced way: it must cover exactly the pixels of drawing every primitive,
    // also where values are not finite, where the curve zigzags, where
    // evaluations overflow and where vmax leaves nothing to draw.
    void reducedDrawingCoversThePixelsOfEveryPrimitive_data() {
        QTest::addColumn<CalcState>("state");
        QTest::addColumn<unsigned>("threads");
        QTest::addColumn<bool>("drawn"); // false: a degenerate coordinate system, nothing drawn
                                         // clang-format off
        QTest::newRow("minus infinity after the top value: f = 0, 1e38, -inf") << params(2, 10, 1e38, -600, 1, 1) << 1u << true;
        // With growth of -600 percent the second payment is 1e38 * (1 - 6) = -5e38; added to 1e38
        // * 1.1 it gives -3.9e38 at n = 2, past the float's limit of about -3.4e38, hence minus
        // infinity.
        QTest::newRow("minus infinity after a zero, half steps: f = 0, 0, 1e38, 0, -inf") << params(2, 10, 1e38, -600, 1, 0.5) << 1u << true;
        QTest::newRow("minus infinity part way, zeros after it") << params(2.75, 10, 1e38, -600, 1, 0.25) << 1u << true;
        QTest::newRow("minus infinity at n only, alternating signs") << params(3, 10, -2e38, -250, 1, 1) << 1u << true;
        // The step is 2 to the power -16, which a float holds exactly, so 2.75 makes 180224 steps:
        // three stretches of the scan for two threads.
        QTest::newRow("minus infinity part way on a long grid, two threads") << params(2.75, 10, 1e38, -600, 1, 0.0000152587890625) << 2u << true;
        QTest::newRow("zigzag: negative growth factor, half-year step") << params(40, 10, 1000, -150, 1, 0.5) << 1u << true;
        QTest::newRow("zigzag: alternating signs growing, zeros between") << params(6, 10, 1e30, -600, 1, 0.5) << 1u << true;
        QTest::newRow("zigzag, 1e5 points, three threads") << params(50000, 0.1, 1000, -150, 1, 0.5) << 3u << true;
        QTest::newRow("steep zigzag reaching far below the bottom, 77e3 points, two threads") << params(150, 10, 1000, -250, 1, 0.001953125) << 2u << true;
        QTest::newRow("degenerate vmax: overflow to infinity part way along") << params(1000, 10, 1000, 100, 12, 10) << 1u << false;
        QTest::newRow("degenerate vmax: every value at or below zero") << params(3, 10, -1000, 5, 1, 0.5) << 1u << false;
        // At n = 2 the value is 3e38 * 1.1 + 3e38 * 1.05 = 6.45e38, above the largest float.
        QTest::newRow("degenerate vmax: a value beyond the single range") << params(2, 10, 3e38, 5, 1, 1) << 1u << false;
        QTest::newRow("degenerate vmax: not-a-number part way") << params(7500, 10, 0, 10, 1, 10) << 1u << false;
        QTest::newRow("degenerate vmax: f(0) = -0 the largest, f(n) the smallest") << params(1, 10, -1000, 5, 2, 0.1) << 1u << false;
        QTest::newRow("rising curve over three stretches, three threads") << params(150000, 0.001, 1000, 0.0001, 1, 1) << 3u << true;
                                         // clang-format on
    }
    void reducedDrawingCoversThePixelsOfEveryPrimitive() {
        QFETCH(CalcState, state);
        QFETCH(unsigned, threads);
        QFETCH(bool, drawn);
        NoReporter boxes;
        auto plainSurface = makeSurface();
        auto surface = makeSurface();
        EveryPrimitive plain(*plainSurface);
        // The plain drawing is the yardstick, so it runs on one thread whatever the row asks for.
        DrawGraph(state, plain, boxes, nullptr, 1);
        // With an unknown geometry both sides would be drawn the plain way and the comparison
        // would prove nothing.
        QVERIFY(surface->deviceGeometry().isKnown());
        const GraphResult r = DrawGraph(state, *surface, boxes, nullptr, threads);
        // Two blank images are equal as well, so whether anything was drawn is checked apart from
        // the pixels.
        QCOMPARE(r.drawn, drawn);
        QCOMPARE(surface->image(), plainSurface->image());
    }

    // The grid is scanned in stretches of 65536 values shared out among the
    // threads; the threads change nothing of what is drawn, call for call.
    void threadsDrawTheSameCalls_data() {
        QTest::addColumn<CalcState>("state");
        QTest::addColumn<DeviceGeometry>("geometry");
        QTest::addColumn<unsigned>("threads");
        const DeviceGeometry window{433, 393, 1.0}, tiny{7, 5, 1.0}, dense{16, 9, 2.0};
        // a column for each grid value: no neighbouring dot covers the one at a boundary
        const DeviceGeometry columnEach{70001, 393, 1.0}, columnEachLong{150001, 393, 1.0};
        // Hexadecimal literals give the floats without decimal rounding. n is about 100001.96, so
        // steps of 1.5 make some 66,700 values, just over one stretch.
        const CalcState fuzzFind = exactly(0x1.86a1f6p+16f, 0x1.4c3614p-11f, 0x1.7ep-121f,
                                           -0x1.01008ep-8f, 0x1.86a1f6p+16f, 1.5f);
        // clang-format off
        QTest::newRow("tiny zigzag values on a 7 x 5 surface, three threads (fuzzer's find)") << fuzzFind << tiny << 3u;
        QTest::newRow("tiny zigzag values on a 7 x 5 surface, two threads") << fuzzFind << tiny << 2u;
        QTest::newRow("rising curve over three stretches, two threads") << params(150000, 0.001, 1000, 0.0001, 1, 1) << window << 2u;
        QTest::newRow("rising curve over three stretches, four threads, 7 x 5 surface") << params(150000, 0.001, 1000, 0.0001, 1, 1) << tiny << 4u;
        // 40000 / 0.125 = 320000 steps, just under five full stretches, which three threads cannot
        // share evenly; the next row has more threads than stretches.
        QTest::newRow("zigzag over five stretches, three threads") << params(40000, 0.1, 1000, -150, 1, 0.125) << window << 3u;
        QTest::newRow("zigzag over five stretches, seven threads, dense 16 x 9 surface") << params(40000, 0.1, 1000, -150, 1, 0.125) << dense << 7u;
        QTest::newRow("zigzag over two stretches, 7 x 5 surface") << params(50000, 0.1, 1000, -150, 1, 0.5) << tiny << 2u;
        QTest::newRow("steep zigzag far below the bottom, two stretches, two threads") << params(150, 10, 1000, -250, 1, 0.001953125) << window << 2u;
        QTest::newRow("overflow to minus infinity part way, three stretches, three threads") << params(2.75, 10, 1e38, -600, 1, 0.0000152587890625) << window << 3u;
        QTest::newRow("overflow to minus infinity part way, three stretches, 7 x 5 surface") << params(2.75, 10, 1e38, -600, 1, 0.0000152587890625) << tiny << 2u;
        QTest::newRow("overflow to minus infinity part way, dense 16 x 9 surface") << params(2.75, 10, 1e38, -600, 1, 0.0000152587890625) << dense << 4u;
        // 70000 steps of 1 give 70001 values for 70001 columns; the second stretch begins at value
        // 65536, well inside the picture.
        QTest::newRow("a column for each grid value, two stretches, two threads") << params(70000, 0.001, 1000, 0.0001, 1, 1) << columnEach << 2u;
        QTest::newRow("a column for each grid value, zigzag over three stretches") << params(75000, 0.1, 1000, -150, 1, 0.5) << columnEachLong << 3u;
        // clang-format on
    }
    void threadsDrawTheSameCalls() {
        QFETCH(CalcState, state);
        QFETCH(DeviceGeometry, geometry);
        QFETCH(unsigned, threads);
        NoReporter boxes;
        fake::RecordingSurfaceLog one(geometry), several(geometry);
        one.keep = several.keep = 1000000;
        const GraphResult r1 = DrawGraph(state, one, boxes, nullptr, 1);
        // A grid of one stretch would leave nothing to share out, and the threads would go
        // untested.
        QVERIFY(r1.gridSize > 65536);
        QVERIFY(r1.drawn);
        const GraphResult rn = DrawGraph(state, several, boxes, nullptr, threads);
        QCOMPARE(several.count, one.count);
        QCOMPARE(several.calls, one.calls);
        QCOMPARE(rn.firstKInColumn.size(), r1.firstKInColumn.size());
        // Not-a-number is unequal to itself, so a column that holds it is compared as -1 on both
        // sides. The sizes are checked first because the loop indexes both lists by the size of
        // one.
        for (std::size_t c = 0; c < r1.firstKInColumn.size(); ++c)
            QCOMPARE(std::isnan(rn.firstKInColumn[c]) ? -1.0f : rn.firstKInColumn[c],
                     std::isnan(r1.firstKInColumn[c]) ? -1.0f : r1.firstKInColumn[c]);
    }
};

QTEST_MAIN(TestReducedDrawing)
#include "tst_reduced_drawing.moc"
