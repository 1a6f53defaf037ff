/*
 * Feeds finished, running and stopped graphs to a GraphReadout and checks the text it writes, the
 * grid value it holds as its point and the pixel it gives for that point. The graphs come from
 * DrawGraph on a recording surface, and the text goes to fake lines that share one call log, so
 * the order of the writes can be checked too. Expected points and sums are worked out apart from
 * the readout, by repeating the grid's additions and calling countIndex. Most tests take the same
 * order: graphFinished first, then focused or pointerAt to obtain a point, then walk to move it.
 */
#include "core/count_index.h"
#include "core/number_to_text.h"
#include "graph/draw_graph.h"
#include "tests/fakes/recording_toolkit.h"
#include "tests/graph/graph_params.h"
#include "tests/graph/recording_surface.h"
#include "window/graph/graph_readout.h"

#include <QTest>

#include <string>
#include <vector>

namespace {

// Drops the overflow reports: the rows whose sums overflow are judged by the readout's lines and
// pixels alone.
class SilentReporter : public OverflowReporter {
public:
    void reportOverflow() override {}
};

// The drawing surface of the window: 433 by 393 device pixels.
constexpr DeviceGeometry kSurface{433, 393, 1.0};

// The surface and the reporter end with this call, so the readout has only the returned result to
// work from. The size of the surface matters to the tests, whose pointer columns and marker pixels
// are counted on it.
GraphResult drawn(const CalcState& state) {
    fake::RecordingSurfaceLog surface(kSurface);
    SilentReporter reporter;
    return DrawGraph(state, surface, reporter, nullptr, 1);
}

// Two years, step 1: the grid 0, 1, 2 with f = 0, 1000, 2150.
CalcState twoYears() {
    // The first payment earns a year's 10 % and the second is 5 % larger than the first: 1000 *
    // 1.1 + 1000 * 1.05 = 2150.
    return params(2, 10, 1000, 5, 1, 1);
}
// One year, step 0.1: ten grid values, the last 0.9000001.
CalcState tenValues() {
    // In single precision the tenth addition of 0.1 gives 1.0000001, which is past n = 1, so the
    // grid stops at place 9 and f(1) is not among its values.
    return params(1, 10, 1000, 5, 1, 0.1);
}

// The grid as the drawing makes it: 0, then k + s in single precision while k <= n.
std::vector<float> plainGrid(const CalcState& state) {
    std::vector<float> grid;
    // Multiplying a place by the step would round differently from these repeated additions, and
    // the exact comparisons in the tests would fail. The step must be positive and large enough to
    // change k, or the loop would not end.
    for (float k = 0.0f; k <= state.mPeriodQty; k = k + state.mGraphStep)
        grid.push_back(k);
    return grid;
}

// The expected text of a point, with the sum taken from the formula at exactly this k. The decimal
// separator is fixed at a point, so it suits only readouts built with ".", as Readout's is.
std::string plainText(const CalcState& state, float k) {
    const float sum =
        countIndex(k, state.mPercentRate, state.mYearRent, state.mTempGrow, state.mPaysQty).value;
    return "n = " + NumberToText(k, ".") + " — " + NumberToText(sum, ".");
}

// The readout's lines as the window shows them, recorded.
struct Readout {
    // Members are built in the order they are declared: the log has to come before the lines that
    // record into it, and the lines before the readout that writes to them.
    CallLog log;
    fake::TextLine horizontal{"horizontal", log};
    fake::TextLine vertical{"vertical", log};
    fake::TextLine smallest{"smallest", log};
    fake::TextLine point{"point", log};
    fake::TextLine surfaceName{"surfaceName", log};
    GraphReadout readout{{horizontal, vertical, smallest, point, surfaceName}, "."};

    // The surface's name is left out; tests that care about it compare surfaceName on its own.
    std::vector<std::string> lines() const {
        return {horizontal.text(), vertical.text(), smallest.text(), point.text()};
    }
};

// 'E' has no case of its own: it reaches WalkKey::Last through the default, as does any other
// character not listed, so a new key needs its case here before a row uses it.
WalkKey keyOf(char c) {
    switch (c) {
    case '>':
        return WalkKey::Next;
    case '<':
        return WalkKey::Previous;
    case 'D':
        return WalkKey::PageDown;
    case 'U':
        return WalkKey::PageUp;
    case 'H':
        return WalkKey::First;
    default:
        return WalkKey::Last;
    }
}

// What the point line holds once a graph is finished and neither the pointer nor the focus has
// chosen a point.
const char* const kHowToRead =
    "Точка графика: наведите на него указатель или перейдите к нему клавишей Tab.";

} // namespace

// QTest::addColumn and QFETCH pass these types through Qt's meta-type system. The macro has to
// stand outside any namespace and ahead of the code that uses the types.
Q_DECLARE_METATYPE(CalcState)
Q_DECLARE_METATYPE(std::string)

class TestGraphReadoutLines : public QObject {
    Q_OBJECT

private slots:
    // The counts also cover the three Russian noun forms: 21 and 121 take "значение", 3 takes
    // "значения" and 10 takes "значений".
    void linesAfterAGraph_data() {
        QTest::addColumn<CalcState>("state");
        QTest::addColumn<std::string>("separator");
        QTest::addColumn<QStringList>("lines");
        // clang-format off
        QTest::newRow("two years, step 1") << twoYears() << std::string(".") << QStringList{"По горизонтали: n от 0 до 2, шаг 1, 3 значения", "По вертикали: от 0 внизу до 2150 вверху", "Наименьшее значение: 0 при n = 0", kHowToRead};
        // The lines speak of n itself, not of the last grid value: the axis ends at 1 and the
        // height is f(1) = 1000, although the grid stops at 0.9000001.
        QTest::newRow("the grid ends short of n, the scale is f(n)") << tenValues() << std::string(".") << QStringList{"По горизонтали: n от 0 до 1, шаг 0.1, 10 значений", "По вертикали: от 0 внизу до 1000 вверху", "Наименьшее значение: 0 при n = 0", kHowToRead};
        // A step of 0.5 is exact in binary, so the additions do reach n = 10 and the count is 10 /
        // 0.5 + 1 = 21.
        QTest::newRow("a comma locale and 21 values") << params(10, 12, 100, 3, 4, 0.5) << std::string(",") << QStringList{"По горизонтали: n от 0 до 10, шаг 0,5, 21 значение", "По вертикали: от 0 внизу до 12369,92 вверху", "Наименьшее значение: 0 при n = 0", kHowToRead};
        // A growth of -300 % multiplies each payment by -2, so the sums swing in sign. f(119) is
        // about 1000 * 2^119 / 3.1 = 2.14E+38 and gives the height; f(120) would be twice that
        // below zero, beyond the range of a float.
        QTest::newRow("f(n) overflows below every grid value, exponent form") << params(120, 10, 1000, -300, 1, 1) << std::string(".") << QStringList{"По горизонтали: n от 0 до 120, шаг 1, 121 значение", "По вертикали: от 0 внизу до 2.143916E+38 вверху", "Наименьшее значение: 0 при n = 0", kHowToRead};
        // The step of 2 skips the positive sums at odd n: f(2) = 1100 - 2000 = -900 and f(4) is
        // lower still, so nothing rises above the 0 at n = 0.
        QTest::newRow("every value below zero: no height") << params(4, 10, 1000, -300, 1, 2) << std::string(".") << QStringList{"По горизонтали: n от 0 до 4, шаг 2, 3 значения", "По вертикали: у графика нет высоты, кривая не нарисована", "Наименьшее значение: 0 при n = 0", kHowToRead};
        // clang-format on
    }
    void linesAfterAGraph() {
        QFETCH(CalcState, state);
        QFETCH(std::string, separator);
        QFETCH(QStringList, lines);
        CallLog log;
        // Built by hand because Readout fixes the separator at ".", while here it comes from the
        // row.
        fake::TextLine h{"h", log}, v{"v", log}, s{"s", log}, p{"p", log}, name{"name", log};
        GraphReadout readout({h, v, s, p, name}, separator);
        readout.graphFinished(drawn(state));
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE((QStringList{QString::fromStdString(h.text()), QString::fromStdString(v.text()),
                              QString::fromStdString(s.text()), QString::fromStdString(p.text())}),
                 lines);
    }

    // Before a graph, while one runs and after a stopped one the readout says so in one line
    // and offers no point of an earlier graph, by pointer or keys.
    void oneLineWithoutAGraph() {
        Readout r;
        QCOMPARE(r.lines(), (std::vector<std::string>{"График ещё не построен.", "", "", ""}));
        QVERIFY(!r.readout.walk(WalkKey::Next));
        // A finished graph with a point already read gives the restart below something to clear;
        // on a fresh readout the same checks would prove little.
        r.readout.graphFinished(drawn(twoYears()));
        // Column 216 is the middle of columns 0 to 432, so it stands for the middle of n = 0 to 2.
        r.readout.pointerAt(216);
        QCOMPARE(r.point.text(), std::string("n = 1 — 1000"));
        r.readout.graphStarted();
        QCOMPARE(r.lines(), (std::vector<std::string>{"Идёт построение графика…", "", "", ""}));
        QCOMPARE(r.surfaceName.text(), std::string("График"));
        r.readout.pointerAt(216);
        r.readout.focused();
        // False means that there is no graph to walk on. A key that merely cannot move any further
        // returns true, as keyWalk checks.
        QVERIFY(!r.readout.walk(WalkKey::Last));
        QCOMPARE(r.readout.point(), std::optional<float>());
        QCOMPARE(r.readout.pointPixel(), std::optional<DevicePoint>());
        QCOMPARE(r.point.text(), std::string());
        // Only the flag is set, so the readout has to tell a stopped graph by it.
        GraphResult stopped;
        stopped.stopped = true;
        r.readout.graphFinished(stopped);
        QCOMPARE(r.lines(), (std::vector<std::string>{"Построение графика отменено, график пуст.",
                                                      "", "", ""}));
        QVERIFY(!r.readout.walk(WalkKey::First));
        r.readout.pointerAt(216);
        QCOMPARE(r.point.text(), std::string());
    }

    // Keys typed on the focused surface, from the focus's first point: '>' → , '<' ←, 'D'
    // PgDn, 'U' PgUp, 'H' Home, 'E' End. The point reached is the grid value of that place
    // as the additions make it, with its sum exactly the formula's there.
    void keyWalk_data() {
        QTest::addColumn<CalcState>("state");
        QTest::addColumn<QString>("keys");
        // An index into plainGrid(state), not a value of n.
        QTest::addColumn<int>("place");
        // the end that the last key would have gone past: "start", "end" or none
        QTest::addColumn<QString>("edge");
        // 1000 years by 0.1: 10001 additions that wander off the tenths (page 1000)
        const CalcState long_ = params(1000, 5, 100, 1, 12, 0.1);
        // Counted from the grid, since the rounding of the additions decides how many values fit
        // below n.
        const int longLast = int(plainGrid(long_).size() - 1);
        // clang-format off
        QTest::newRow("the focus starts on the first value") << twoYears() << "" << 0 << "";
        QTest::newRow("one on") << twoYears() << ">" << 1 << "";
        QTest::newRow("on past the last stays on it") << twoYears() << ">>>>" << 2 << "end";
        QTest::newRow("back before the first stays on it") << twoYears() << "<<" << 0 << "start";
        QTest::newRow("End, the last of an n the grid misses") << tenValues() << "E" << 9 << "";
        QTest::newRow("End then back") << tenValues() << "E<" << 8 << "";
        QTest::newRow("a tenth of ten values is one") << tenValues() << "D" << 1 << "";
        QTest::newRow("PgDn on a long grid") << long_ << "D" << 1000 << "";
        QTest::newRow("PgDn twice and one on") << long_ << "DD>" << 2001 << "";
        // End, a page back and a page on land exactly on the last value; the next two keys would
        // both pass it, so the point stays there and the notice is that of the last press.
        QTest::newRow("PgDn near the end stops on the last") << long_ << "EUD>D" << longLast << "end";
        QTest::newRow("PgUp from the end") << long_ << "EU" << longLast - 1000 << "";
        QTest::newRow("PgUp near the start stops on the first") << long_ << ">>U" << 0 << "start";
        QTest::newRow("End then Home") << long_ << "EH" << 0 << "";
        QTest::newRow("End and one back on a long grid") << long_ << "E<" << longLast - 1 << "";
        QTest::newRow("→ on the last value") << tenValues() << "E>" << 9 << "end";
        QTest::newRow("PgDn on the last value") << tenValues() << "ED" << 9 << "end";
        // The walk stands 999 places before the end, so a page of 1000 is cut short at the last
        // value and counts as going past it.
        QTest::newRow("PgDn less than a page before the end") << long_ << "EU>D" << longLast << "end";
        QTest::newRow("PgDn exactly a page before the end lands on it") << long_ << "EUD" << longLast << "";
        QTest::newRow("← on the first value") << tenValues() << "<" << 0 << "start";
        QTest::newRow("PgUp on the first value") << long_ << "U" << 0 << "start";
        QTest::newRow("PgUp less than a page after the start") << long_ << "D<U" << 0 << "start";
        QTest::newRow("PgUp exactly a page after the start lands on it") << long_ << "DU" << 0 << "";
        QTest::newRow("Home on the first value goes past nothing") << twoYears() << "H" << 0 << "";
        QTest::newRow("End on the last value goes past nothing") << twoYears() << "EE" << 2 << "";
        // The notice belongs to a single press: stepping back from the end gives the plain text
        // again.
        QTest::newRow("back from the end after going past it") << twoYears() << "E><" << 1 << "";
        QTest::newRow("on from the start after going back past it") << twoYears() << "<>" << 1 << "";
        QTest::newRow("a grid of one value: on past its end") << params(0, 10, 1000, 5, 1, 1) << ">" << 0 << "end";
        QTest::newRow("a grid of one value: back past its start") << params(0, 10, 1000, 5, 1, 1) << "U" << 0 << "start";
        // clang-format on
    }
    void keyWalk() {
        QFETCH(CalcState, state);
        QFETCH(QString, keys);
        QFETCH(int, place);
        QFETCH(QString, edge);
        const std::vector<float> grid = plainGrid(state);
        Readout r;
        r.readout.graphFinished(drawn(state));
        // Without the focus there is no first point for the keys to start from; the row with no
        // keys checks this step alone.
        r.readout.focused();
        for (QChar c : keys)
            QVERIFY(r.readout.walk(keyOf(c.toLatin1())));
        // Inside an optional the floats are compared with ==. QCOMPARE on two plain floats allows
        // a small relative difference, which would let a value slightly off the additions pass.
        QCOMPARE(r.readout.point(), std::optional<float>(grid.at(std::size_t(place))));
        std::string text = plainText(state, grid.at(std::size_t(place)));
        if (edge == "start")
            text = "Начало графика. " + text;
        else if (edge == "end")
            text = "Конец графика. " + text;
        QCOMPARE(r.point.text(), text);
        QCOMPARE(r.surfaceName.text(), "График: " + text);
    }

    void walkOfTwoYearsTellsEachPoint() {
        Readout r;
        r.readout.graphFinished(drawn(twoYears()));
        // Drops what graphFinished wrote, so the list below starts with the focus.
        r.log.clear();
        r.readout.focused();
        r.readout.walk(WalkKey::Next);
        r.readout.walk(WalkKey::Last);
        QCOMPARE(r.log.calls, (std::vector<std::string>{
                                  "point.setText(\"n = 0 — 0\")",
                                  "surfaceName.setText(\"График: n = 0 — 0\")",
                                  "point.setText(\"n = 1 — 1000\")",
                                  "surfaceName.setText(\"График: n = 1 — 1000\")",
                                  "point.setText(\"n = 2 — 2150\")",
                                  "surfaceName.setText(\"График: n = 2 — 2150\")",
                              }));
    }

    // Every key is told to a screen reader, a key pressed again at an end too, so that each
    // press is heard; the focus coming back to the same point is not told twice.
    void eachKeyIsTold() {
        Readout r;
        r.readout.graphFinished(drawn(twoYears()));
        r.readout.focused();
        r.log.clear();
        // The focus returns to the point it already has: the point line is written again, but the
        // surface's name, which a screen reader tells, is not.
        r.readout.focused();
        r.readout.walk(WalkKey::Last);
        // This press and the next produce identical text, and both must reach the lines; a readout
        // that skipped unchanged text would fail here.
        r.readout.walk(WalkKey::Next);
        r.readout.walk(WalkKey::Next);
        // End on the last value passes nothing, so this press removes the notice the two before it
        // left.
        r.readout.walk(WalkKey::Last);
        r.readout.walk(WalkKey::Previous);
        r.readout.walk(WalkKey::First);
        r.readout.walk(WalkKey::PageUp);
        r.readout.walk(WalkKey::PageUp);
        QCOMPARE(r.log.calls, (std::vector<std::string>{
                                  "point.setText(\"n = 0 — 0\")",
                                  "point.setText(\"n = 2 — 2150\")",
                                  "surfaceName.setText(\"График: n = 2 — 2150\")",
                                  "point.setText(\"Конец графика. n = 2 — 2150\")",
                                  "surfaceName.setText(\"График: Конец графика. n = 2 — 2150\")",
                                  "point.setText(\"Конец графика. n = 2 — 2150\")",
                                  "surfaceName.setText(\"График: Конец графика. n = 2 — 2150\")",
                                  "point.setText(\"n = 2 — 2150\")",
                                  "surfaceName.setText(\"График: n = 2 — 2150\")",
                                  "point.setText(\"n = 1 — 1000\")",
                                  "surfaceName.setText(\"График: n = 1 — 1000\")",
                                  "point.setText(\"n = 0 — 0\")",
                                  "surfaceName.setText(\"График: n = 0 — 0\")",
                                  "point.setText(\"Начало графика. n = 0 — 0\")",
                                  "surfaceName.setText(\"График: Начало графика. n = 0 — 0\")",
                                  "point.setText(\"Начало графика. n = 0 — 0\")",
                                  "surfaceName.setText(\"График: Начало графика. n = 0 — 0\")",
                              }));
    }

    // The keys go on from the point the pointer read, on a grid dense enough that a pixel
    // column holds many values: one on is the next addition, not a neighbouring column's.
    void keysGoOnFromThePointersPoint_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("keys");
        // Counted in grid places from the value the pointer read, so a row need not know which of
        // a column's many values that is.
        QTest::addColumn<int>("offset");
        // clang-format off
        QTest::newRow("one on") << 216 << ">" << 1;
        QTest::newRow("one back") << 216 << "<" << -1;
        QTest::newRow("one back and on") << 57 << "<>" << 0;
        // The grid has about 30000 values, and a page is a tenth of them.
        QTest::newRow("a page on") << 100 << "D" << 3000;
        // clang-format on
    }
    void keysGoOnFromThePointersPoint() {
        QFETCH(int, column);
        QFETCH(QString, keys);
        QFETCH(int, offset);
        // About 30000 values on 433 columns make some 69 values a column.
        const CalcState state = params(3, 7, 250, 2, 12, 0.0001);
        const std::vector<float> grid = plainGrid(state);
        Readout r;
        r.readout.graphFinished(drawn(state));
        r.readout.pointerAt(column);
        const std::optional<float> read = r.readout.point();
        QVERIFY(read);
        // The search is for the exact float, so it succeeds only if the pointer's point is a true
        // grid value. A miss gives place == grid.size(), which the next check rejects; place > 0
        // leaves room for the step back.
        const auto place = std::find(grid.begin(), grid.end(), *read) - grid.begin();
        QVERIFY(place > 0 && std::size_t(place) < grid.size());
        // the pointer reads without telling a screen reader
        QCOMPARE(r.surfaceName.text(), std::string("График"));
        // There is no call of focused() here: the point the pointer read is itself the start of
        // the walk.
        for (QChar c : keys)
            r.readout.walk(keyOf(c.toLatin1()));
        const float k = grid.at(std::size_t(place + offset));
        QCOMPARE(r.readout.point(), std::optional<float>(k));
        QCOMPARE(r.point.text(), plainText(state, k));
    }

    // The marker's pixel: x = 0 on column 0, x = n on 432; y = vmax on row 0, y = 0 on 392.
    void pointPixel_data() {
        QTest::addColumn<CalcState>("state");
        QTest::addColumn<QString>("keys");
        // Where this is false no pixel is expected, and the x and y of the row are fillers that
        // are not compared.
        QTest::addColumn<bool>("shown");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        // clang-format off
        QTest::newRow("the origin") << twoYears() << "" << true << 0.0 << 392.0;
        // x = 432 * 1 / 2 = 216, and y = 392 * (1 - 1000 / 2150) = 209.67, which rounds to 210.
        QTest::newRow("n = 1, f = 1000") << twoYears() << ">" << true << 216.0 << 210.0;
        QTest::newRow("the top right corner") << twoYears() << "E" << true << 432.0 << 0.0;
        // Two steps on, f(2) = 1100 - 2000 = -900 lies under the zero line at the bottom, so the
        // point has text but no marker.
        QTest::newRow("a value below the bottom edge") << params(4, 10, 1000, -300, 1, 1) << ">>" << false << 0.0 << 0.0;
        QTest::newRow("an overflow to minus infinity") << params(120, 10, 1000, -300, 1, 1) << "E" << false << 0.0 << 0.0;
        // Even n = 0 with f = 0 gets no pixel, because without a height there is no vertical scale
        // to place it on.
        QTest::newRow("a graph of no height") << params(4, 10, 1000, -300, 1, 2) << "" << false << 0.0 << 0.0;
        // clang-format on
    }
    void pointPixel() {
        QFETCH(CalcState, state);
        QFETCH(QString, keys);
        QFETCH(bool, shown);
        QFETCH(double, x);
        QFETCH(double, y);
        Readout r;
        r.readout.graphFinished(drawn(state));
        r.readout.focused();
        for (QChar c : keys)
            r.readout.walk(keyOf(c.toLatin1()));
        const std::optional<DevicePoint> at = r.readout.pointPixel();
        // Checked first, because reading the pixel of an empty optional would be undefined.
        QCOMPARE(at.has_value(), shown);
        if (shown)
            QCOMPARE(*at, (DevicePoint{x, y}));
    }
};

// Runs on a QCoreApplication, with no display needed, since the surface and the text lines are
// fakes. The moc file is included below because a Q_OBJECT class is defined in this source file
// rather than in a header.
QTEST_GUILESS_MAIN(TestGraphReadoutLines)
#include "tst_graph_readout.moc"
