#include "core/count_index.h"
#include "core/number_to_text.h"
#include "graph/draw_graph.h"
#include "graph/grid_scan.h"
#include "graph/pixel_mapping.h"
#include "tests/fakes/recording_toolkit.h"
#include "tests/graph/graph_params.h"
#include "tests/graph/recording_surface.h"
#include "tests/graph/reference_graph.h"
#include "ui/graph/graph_runner.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using Calls = std::vector<std::string>;

float f(const CalcState& st, float x) {
    return countIndex(x, st.mPercentRate, st.mYearRent, st.mTempGrow, st.mPaysQty).value;
}

// Graph mode's runner on recording fakes; a geometry makes the surface report its pixels.
struct Window {
    explicit Window(DeviceGeometry geometry = {}) : surface(geometry) {}
    CallLog log;
    fake::TextField SummaTxt{"SummaTxt", log};
    fake::MessageBoxes boxes{log};
    fake::RecordingSurfaceLog surface;
    GraphRunner runner{surface, SummaTxt, boxes, ".", nullptr};
};

struct CountingReporter : OverflowReporter {
    int count = 0;
    void reportOverflow() override { ++count; }
};

// vmax of a grid of step 1 that stalls at 16777216, for finite values
float largestOnStepOneGrid(const CalcState& st) {
    float vmax = f(st, st.mPeriodQty);
    for (float k = 0; k < 16777216.0f; k += 1.0f)
        vmax = std::max(vmax, f(st, k));
    return std::max(vmax, f(st, 16777216.0f));
}

const std::string kOverflowBox = "MsgBox(\"Ошибка при вычислении!\", \"Переполнение\", no icon)";

// Asks the scan to stop at its first check.
struct StopAtOnce : GraphProgress {
    bool stopRequested() override { return true; }
    void advanced(std::uint64_t, std::uint64_t) override {}
};

} // namespace

Q_DECLARE_METATYPE(CalcState)

class TestDrawGraph : public QObject {
    Q_OBJECT
private slots:
    void drawsTheWorkedExampleCallByCall() {
        Window w;
        w.runner.drawGraph(params(2, 10, 1000, 5, 1, 1));
        // f(0) is a zero with the sign of the quotient: q < 1 + i makes it -0
        const Calls expected{
            "clear()",
            "setScale(0, 2150, 2, 0)",
            "setPenWidth(2)",
            "drawLine(0, 0, 2, 0, rgb(0, 255, 0))",
            "drawLine(0, 0, 0, 2150, rgb(0, 255, 0))",
            "setPenWidth(1)",
            "setCurrentPosition(0, -0)",
            "setPenWidth(8)",
            "plotPoint(0, -0)",
            "setPenWidth(1)",
            "setCurrentPosition(0, -0)",
            "setPenWidth(5)",
            "plotPoint(0, -0)",
            "setPenWidth(1)",
            "lineTo(0, -0)",
            "setPenWidth(5)",
            "plotPoint(0, -0)",
            "setPenWidth(1)",
            "lineTo(1, 1000)",
            "setPenWidth(5)",
            "plotPoint(1, 1000)",
            "setPenWidth(1)",
            "lineTo(2, 2150)",
        };
        QCOMPARE(w.surface.calls, expected);
        QCOMPARE(w.log.calls, (Calls{"SummaTxt.setText(\"2150\")"}));
    }

    void gridIsBuiltByRepeatedAddition() {
        Window w;
        const CalcState st = params(1, 10, 1000, 5, 2, 0.1);
        w.runner.drawGraph(st);
        Calls ends;
        for (const auto& c : w.surface.calls)
            if (c.rfind("lineTo(", 0) == 0)
                ends.push_back(c.substr(7, c.find(',') - 7));
        // ten points; the counter passes 0.9000001 and then 1.0000001, beyond n
        QCOMPARE(ends, (Calls{"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.70000005",
                              "0.8000001", "0.9000001"}));
        // f(n) is not on the grid but sets the scale's top
        QCOMPARE(w.surface.calls[1], "setScale(0, 2098.8088, 1, 0)");
        QCOMPARE(w.SummaTxt.text(), "2098.809");
    }

    // Cases compared call by call, and by the value shown, with the plain way of drawing.
    void matchesThePlainWay_data() {
        QTest::addColumn<CalcState>("state");
        QTest::addColumn<unsigned>("threads");
        // clang-format off
        QTest::newRow("worked example, fractional step") << params(10, 12, 100, 3, 4, 0.25) << 1u;
        QTest::newRow("f(n) the smallest value: kmin stays 0, marker at (0, f(0))") << params(1, 10, -1000, 5, 2, 0.1) << 1u;
        QTest::newRow("equal values: the first found stays (flat zero curve)") << params(5, 10, 0, 5, 1, 0.5) << 1u;
        QTest::newRow("growth equal to 1 + rate, one payment a year") << params(3, 50, 1000, 50, 1, 0.5) << 1u;
        QTest::newRow("growth the square root of 1 + rate, two payments a year") << params(3, 125, 1000, 50, 2, 0.25) << 2u;
        QTest::newRow("not-a-number part way (a zero payment times an overflow)") << params(7500, 10, 0, 10, 1, 10) << 3u;
        QTest::newRow("zigzag: negative growth factor, half-year step") << params(40, 10, 1000, -150, 1, 0.5) << 1u;
        QTest::newRow("overflow to zero part way along") << params(1000, 10, 1000, 100, 12, 10) << 1u;
        QTest::newRow("single-precision overflow: infinite values") << params(30, 10, 1e37, 5, 1, 1) << 1u;
        QTest::newRow("negative n: no grid at all") << params(-1, 10, 1000, 5, 1, 1) << 1u;
        QTest::newRow("long grid scanned in pieces by several threads") << params(150000, 0.001, 1000, 0.0001, 1, 1) << 4u;
        // clang-format on
    }
    void matchesThePlainWay() {
        QFETCH(CalcState, state);
        QFETCH(unsigned, threads);
        fake::RecordingSurfaceLog expected, actual;
        CountingReporter plainBoxes, boxes;
        const float plainVmax = referenceDrawGraph(state, expected, plainBoxes);
        const GraphResult result = DrawGraph(state, actual, boxes, nullptr, threads);
        QCOMPARE(actual.calls, expected.calls);
        QCOMPARE(NumberToText(result.vmax), NumberToText(plainVmax));
        QCOMPARE(boxes.count, plainBoxes.count > 0 ? 1 : 0);
    }

    void minimumAtNKeepsTheMarkerAtTheOrigin() {
        Window w;
        // growth of -250 %: f = -0, 1000, -400 on the grid 0, 1, 2, and f(n) = f(2)
        const CalcState st = params(2, 10, 1000, -250, 1, 1);
        w.runner.drawGraph(st);
        // f(n) is the smallest value and no grid value is strictly smaller: kmin stays 0
        QCOMPARE(f(st, 2), -400.0f);
        QCOMPARE(QString::fromStdString(w.surface.calls[1]), QString("setScale(0, 1000, 2, 0)"));
        QCOMPARE(QString::fromStdString(w.surface.calls[6]), QString("setCurrentPosition(0, -0)"));
        QCOMPARE(QString::fromStdString(w.surface.calls[7]), QString("setPenWidth(8)"));
        QCOMPARE(QString::fromStdString(w.surface.calls[8]), QString("plotPoint(0, -0)"));
        QCOMPARE(w.SummaTxt.text(), "1000");
    }

    // A zero payment times a quotient that overflows is not-a-number, from k = 7360 to 7440;
    // before and after, the values are zeros.
    void notANumberNeverTheMinimumAlwaysTheMaximum() {
        const CalcState st = params(7500, 10, 0, 10, 1, 10);
        const ScannedGraph g = scanGraph(graphParametersOf(st), DeviceGeometry{}, nullptr, 1);
        // kmin stays 0: a not-a-number is never taken for the minimum
        QCOMPARE(g.kmin, 0.0f);
        QCOMPARE(g.vmin, 0.0f);
        // vmax became not-a-number, and the zeros after it did not replace it
        QVERIFY(std::isnan(g.vmax));
        Window w;
        w.runner.drawGraph(st);
        QCOMPARE(w.SummaTxt.text(), NumberToText(std::numeric_limits<float>::quiet_NaN()));
        QCOMPARE(w.log.calls.front(), kOverflowBox);
        // such a coordinate system maps nothing
        QCOMPARE(w.surface.calls, (Calls{"clear()"}));
    }

    void oneOverflowBoxPerGraph() {
        Window w;
        const CalcState st = params(1000, 10, 1000, 100, 12, 1);
        CountingReporter perEvaluation;
        fake::RecordingSurfaceLog plain;
        const float vmax = referenceDrawGraph(st, plain, perEvaluation);
        QVERIFY(perEvaluation.count > 1000); // the plain way shows a box at every such point
        w.runner.drawGraph(st);
        QCOMPARE(w.log.calls.size(), std::size_t(2));
        QCOMPARE(w.log.calls[0], kOverflowBox);
        QCOMPARE(w.log.calls[1], "SummaTxt.setText(\"" + NumberToText(vmax) + "\")");
        // the box comes after the scan, before the drawing
        QCOMPARE(w.surface.calls[0], "clear()");
    }

    void stalledCounterEnds() {
        Window w(DeviceGeometry{433, 393, 1.0});
        // rates small enough that every value up to 16777216 stays finite
        const CalcState st = params(1e8, 0.00001, 1, 0.000001, 1, 1);
        w.runner.drawGraph(st);
        QCOMPARE(w.SummaTxt.text(), NumberToText(largestOnStepOneGrid(st)));
        QCOMPARE(w.surface.calls.back(), "setCurrentPosition(16777216, " +
                                             fake::RecordingSurfaceLog::num(f(st, 16777216.0f)) +
                                             ")");
        QVERIFY2(w.surface.count < 20000, std::to_string(w.surface.count).c_str());
    }

    // A coordinate system of zero height or infinite width maps nothing: the surface stays
    // cleared, no call carries an infinite coordinate, and the value is still shown.
    void degenerateScalesDrawNothing_data() {
        QTest::addColumn<CalcState>("state");
        QTest::addColumn<QString>("summa");
        QTest::newRow("all values below zero: zero vmax") << params(3, 10, -1000, 5, 1, 0.5) << "0";
        const CalcState endless =
            params(std::numeric_limits<double>::infinity(), 0.0001, 1, 0.0001, 1, 1);
        // clang-format off
        QTest::newRow("infinite n: the counter stalls at 16777216") << endless << QString::fromStdString(NumberToText(largestOnStepOneGrid(endless)));
        QTest::newRow("a value beyond the single range: infinite vmax") << params(2, 10, 3e38, 5, 1, 1) << "∞";
        // clang-format on
    }
    void degenerateScalesDrawNothing() {
        QFETCH(CalcState, state);
        QFETCH(QString, summa);
        Window w(DeviceGeometry{433, 393, 1.0});
        w.runner.drawGraph(state);
        QCOMPARE(w.surface.calls, (Calls{"clear()"}));
        QCOMPARE(QString::fromStdString(w.SummaTxt.text()), summa);
    }

    // Below a finite vmax a value can be minus infinity: that point gets no dot and the
    // polyline breaks there instead of carrying the infinity to the surface.
    void minusInfinityBreaksTheCurve() {
        // growth of -250 %: the values alternate in sign, and the third overflows
        const CalcState st = params(3, 10, -2e38, -250, 1, 1);
        QCOMPARE(f(st, 3), -std::numeric_limits<float>::infinity());
        QVERIFY(f(st, 2) > 0 && std::isfinite(f(st, 2)));
        fake::RecordingSurfaceLog surface;
        CountingReporter boxes;
        const GraphResult r = DrawGraph(st, surface, boxes);
        QCOMPARE(boxes.count, 1);
        QCOMPARE(r.vmax, f(st, 2));
        using S = fake::RecordingSurfaceLog;
        const std::string top = S::num(f(st, 2));
        const std::string p0 = "0, " + S::num(f(st, 0)), p1 = "1, " + S::num(f(st, 1)),
                          p2 = "2, " + top;
        // f(n) is minus infinity, so no grid value is smaller and the marker stays at the
        // origin; the polyline ends at the last finite point, with no segment to the third
        QCOMPARE(surface.calls, (Calls{"clear()",
                                       "setScale(0, " + top + ", 3, 0)",
                                       "setPenWidth(2)",
                                       "drawLine(0, 0, 3, 0, rgb(0, 255, 0))",
                                       "drawLine(0, 0, 0, " + top + ", rgb(0, 255, 0))",
                                       "setPenWidth(1)",
                                       "setCurrentPosition(" + p0 + ")",
                                       "setPenWidth(8)",
                                       "plotPoint(" + p0 + ")",
                                       "setPenWidth(1)",
                                       "setCurrentPosition(" + p0 + ")",
                                       "setPenWidth(5)",
                                       "plotPoint(" + p0 + ")",
                                       "setPenWidth(1)",
                                       "lineTo(" + p0 + ")",
                                       "setPenWidth(5)",
                                       "plotPoint(" + p0 + ")",
                                       "setPenWidth(1)",
                                       "lineTo(" + p1 + ")",
                                       "setPenWidth(5)",
                                       "plotPoint(" + p1 + ")",
                                       "setPenWidth(1)",
                                       "lineTo(" + p2 + ")",
                                       "setPenWidth(5)",
                                       "plotPoint(" + p2 + ")",
                                       "setPenWidth(1)"}));
    }

    void stoppedGraphLeavesTheSurfaceClearedAndNoValue() {
        StopAtOnce stop;
        fake::RecordingSurfaceLog surface(DeviceGeometry{433, 393, 1.0});
        CountingReporter boxes;
        const GraphResult r = DrawGraph(params(1e8, 10, 1000, 5, 1, 1), surface, boxes, &stop, 2);
        QVERIFY(r.stopped);
        QCOMPARE(surface.calls, (Calls{"clear()"}));
        QCOMPARE(boxes.count, 0);
    }

    // What the readouts are given: the values as the scan saw them. The last grid value has
    // no dot (the polyline ends there), so its column has no first value.
    void resultCarriesTheScansValues_data() {
        QTest::addColumn<CalcState>("state");
        QTest::addColumn<quint64>("gridSize");
        QTest::addColumn<float>("kmin");
        QTest::addColumn<float>("kmax");
        QTest::addColumn<float>("lastK");
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<QList<int>>("dotted"); // the columns with a first grid value
        // clang-format off
        QTest::newRow("worked example: f(n) on the grid is vmax, found at n first") << params(2, 10, 1000, 5, 1, 1) << quint64(3) << 0.0f << 2.0f << 2.0f << true << QList<int>{0, 216};
        QTest::newRow("n beyond the last grid value: vmax from f(n)") << params(2.5, 10, 1000, 5, 1, 1) << quint64(3) << 0.0f << 2.5f << 2.0f << true << QList<int>{0, 173};
        QTest::newRow("zigzag: vmax on the grid, the minimum at n") << params(2, 10, 1000, -250, 1, 1) << quint64(3) << 0.0f << 1.0f << 2.0f << true << QList<int>{0, 216};
        QTest::newRow("minimum on the grid before n") << params(3, 10, 1000, -250, 1, 1) << quint64(4) << 2.0f << 3.0f << 3.0f << true << QList<int>{0, 144, 288};
        QTest::newRow("not-a-number part way: vmax is the last one, nothing drawn") << params(7500, 10, 0, 10, 1, 10) << quint64(751) << 0.0f << 7440.0f << 7500.0f << false << QList<int>{};
        // clang-format on
    }
    void resultCarriesTheScansValues() {
        QFETCH(CalcState, state);
        QFETCH(quint64, gridSize);
        QFETCH(float, kmin);
        QFETCH(float, kmax);
        QFETCH(float, lastK);
        QFETCH(bool, drawn);
        QFETCH(QList<int>, dotted);
        const DeviceGeometry geometry{433, 393, 1.0};
        fake::RecordingSurfaceLog surface(geometry);
        CountingReporter boxes;
        const GraphResult r = DrawGraph(state, surface, boxes, nullptr, 1);
        QCOMPARE(r.gridSize, gridSize);
        QCOMPARE(r.kmin, kmin);
        QCOMPARE(NumberToText(r.valueAtKmin), NumberToText(f(state, kmin)));
        QCOMPARE(r.kmax, kmax);
        QCOMPARE(NumberToText(r.vmax), NumberToText(f(state, kmax)));
        QCOMPARE(r.lastK, lastK);
        QCOMPARE(r.drawn, drawn);
        QCOMPARE(r.n, state.mPeriodQty);
        QCOMPARE(r.s, state.mGraphStep);
        QCOMPARE(r.geometry, geometry);
        QCOMPARE(r.firstKInColumn.size(), drawn ? std::size_t(geometry.width) : std::size_t(0));
        QList<int> columns;
        for (std::size_t c = 0; c < r.firstKInColumn.size(); ++c)
            if (!std::isnan(r.firstKInColumn[c])) {
                columns << int(c);
                // the first grid value of the column is where its first dot is drawn
                const PixelMapping map(0.0f, r.vmax, r.n, 0.0f, geometry);
                QCOMPARE(map.column(r.firstKInColumn[c]), double(c));
            }
        QCOMPARE(columns, dotted);
    }

    void resultHasNoColumnsForASurfaceWithoutPixels() {
        fake::RecordingSurfaceLog surface;
        CountingReporter boxes;
        const GraphResult r = DrawGraph(params(2, 10, 1000, 5, 1, 1), surface, boxes, nullptr, 1);
        QVERIFY(r.drawn);
        QVERIFY(r.firstKInColumn.empty());
    }

    // The scan works on a copy of the numbers taken before it starts: what is written to the
    // state while it runs does not reach it.
    void scanRunsThroughTheWaiterOnACopyOfTheParameters() {
        struct Waiter : ScanWaiter {
            CalcState* state = nullptr;
            int runs = 0;
            void wait(const std::function<void()>& scan) override {
                state->mYearRent = 5000.0f;
                state->mPeriodQty = 7.0f;
                state->mMode = "I";
                scan();
                ++runs;
            }
        } waiter;
        CalcState st = params(2, 10, 1000, 5, 1, 1);
        st.mErrors = "left over";
        waiter.state = &st;
        fake::RecordingSurfaceLog surface, plain;
        CountingReporter boxes;
        const GraphResult r = DrawGraph(st, surface, boxes, nullptr, 1, &waiter);
        QCOMPARE(waiter.runs, 1);
        const CalcState original = params(2, 10, 1000, 5, 1, 1);
        QCOMPARE(r.vmax, 2150.0f);
        QCOMPARE(r.params.mYearRent, original.mYearRent);
        QCOMPARE(r.params.mPeriodQty, original.mPeriodQty);
        QCOMPARE(r.params.mPercentRate, original.mPercentRate);
        QCOMPARE(r.params.mTempGrow, original.mTempGrow);
        QCOMPARE(r.params.mPaysQty, original.mPaysQty);
        QCOMPARE(r.params.mGraphStep, original.mGraphStep);
        QVERIFY(r.params.mMode.empty());
        QVERIFY(r.params.mErrors.empty());
        DrawGraph(original, plain, boxes, nullptr, 1);
        QCOMPARE(surface.calls, plain.calls);
    }

    void stoppedGraphStillTellsItsParameters() {
        StopAtOnce stop;
        fake::RecordingSurfaceLog surface(DeviceGeometry{433, 393, 1.0});
        CountingReporter boxes;
        const CalcState st = params(1e8, 10, 1000, 5, 1, 1);
        const GraphResult r = DrawGraph(st, surface, boxes, &stop, 2);
        QVERIFY(r.stopped);
        QVERIFY(!r.drawn);
        QCOMPARE(r.vmax, 0.0f);
        QCOMPARE(r.params.mYearRent, st.mYearRent);
        QVERIFY(r.firstKInColumn.empty());
    }
};

QTEST_MAIN(TestDrawGraph)
#include "tst_draw_graph.moc"
