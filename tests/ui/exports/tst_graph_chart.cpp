/*
 * Checks the page layout of a finished chart and the text forms it prints, without opening a
 * window. Hand-made graph results go through layoutPageChart, and the returned texts, ticks,
 * transforms and plot rectangle are compared with each other and with expected ends and labels.
 * Positions are recomputed from each text's own font, so the checks do not depend on which font is
 * installed. chartCaption and chartNumber are tested directly, the first on typed strings, the
 * second on single values.
 */
#include "core/number_to_text.h"
#include "graph/axis_ticks.h"
#include "ui/exports/graph_chart.h"
#include "window/exports/chart_caption.h"

#include <QFontMetricsF>
#include <QTest>

#include <limits>

namespace {

// Fills in just the last grid value, the largest value, n and the drawn flag; the rest of
// GraphResult keeps its defaults.
GraphResult graphOf(float n, float lastK, float vmax) {
    GraphResult graph;
    graph.n = n;
    graph.lastK = lastK;
    graph.vmax = vmax;
    graph.drawn = true;
    return graph;
}

// The same two lines serve every row, whatever its largest value, because the layout is expected
// to place caption text unchanged.
const std::vector<std::string> kCaption = {"Число периодов наращение: 2",
                                           "Наибольшее значение: 2150"};

} // namespace

// The chart laid out for the page: the axes' ends, each number centred on its tick or beside
// it, the titles and the caption, everything inside the chart.
class TestGraphChart : public QObject {
    Q_OBJECT
private slots:
    void layoutForThePage_data() {
        QTest::addColumn<float>("n");
        QTest::addColumn<float>("lastK");
        QTest::addColumn<float>("vmax");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<double>("xEnd");
        QTest::addColumn<double>("yEnd");
        QTest::addColumn<QString>("numbers"); // the horizontal axis's, then the vertical's
        // clang-format off
        QTest::newRow("2 years up to 2150: the value axis ends at 2500") << 2.0f << 2.0f << 2150.0f << "." << 2.0 << 2500.0 << "0 0.5 1 1.5 2 | 0 500 1\u2009000 1\u2009500 2\u2009000 2\u2009500";
        // The expected end is the float widened to double: the literal 0.9000001 would differ from
        // it by more than QCOMPARE's tolerance for doubles.
        QTest::newRow("a grid that stops short of n: the axis ends at the last grid value") << 1.0f << 0.9000001f << 1000.0f << "," << double(0.9000001f) << 1000.0 << "0 0,2 0,4 0,6 0,8 | 0 200 400 600 800 1\u2009000";
        QTest::newRow("30 years up to 1.022883E+08") << 30.0f << 30.0f << 1.022883e8f << "." << 30.0 << 1.2e8 << "0 5 10 15 20 25 30 | 0 20\u2009000\u2009000 40\u2009000\u2009000 60\u2009000\u2009000 80\u2009000\u2009000 100\u2009000\u2009000 120\u2009000\u2009000";
        // The top tick, 3.5e38, lies above the largest float (about 3.4028e38), so the axis end
        // has to be held as a double.
        QTest::newRow("the largest single: powers of ten") << 100.0f << 100.0f << std::numeric_limits<float>::max() << "," << 100.0 << 3.5e38 << "0 20 40 60 80 100 | 0 5·10³⁷ 1·10³⁸ 1,5·10³⁸ 2·10³⁸ 2,5·10³⁸ 3·10³⁸ 3,5·10³⁸";
        // clang-format on
    }
    void layoutForThePage() {
        QFETCH(float, n);
        QFETCH(float, lastK);
        QFETCH(float, vmax);
        QFETCH(QString, separator);
        QFETCH(double, xEnd);
        QFETCH(double, yEnd);
        QFETCH(QString, numbers);
        const PageChart chart =
            layoutPageChart(graphOf(n, lastK, vmax), kCaption, Qt::white, separator.toStdString());
        QCOMPARE(chart.size, QSizeF(kChartWidth, kChartHeight));
        QCOMPARE(chart.horizontal.end, xEnd);
        QCOMPARE(chart.vertical.end, yEnd);
        const QRectF plot = chart.plot;
        QVERIFY(QRectF(QPointF(0, 0), chart.size).contains(plot));

        QStringList seen;
        for (const PageChart::Text& t : chart.texts)
            seen << t.text;
        // The tick counts serve as offsets into chart.texts, which holds horizontal numbers,
        // vertical numbers, two titles, then the caption. In the first row, 5 across and 6 up put
        // the titles at 11 and 12 and the caption from 13.
        const std::size_t across = chart.horizontal.ticks.size();
        const std::size_t up = chart.vertical.ticks.size();
        QCOMPARE(seen.mid(0, int(across)).join(' ') + " | " +
                     seen.mid(int(across), int(up)).join(' '),
                 numbers);
        QCOMPARE(seen.mid(int(across + up)),
                 QStringList({"Число периодов, лет", "Наращенная сумма",
                              "Число периодов наращение: 2", "Наибольшее значение: 2150"}));

        // the axes' ends are the graph area's edges; the first and last ticks lie on them
        QCOMPARE(chart.horizontal.ticks.front().pixel, plot.left());
        // Pixel y grows downwards, so the first value tick, 0, sits on the bottom edge.
        QCOMPARE(chart.vertical.ticks.front().pixel, plot.bottom());
        QCOMPARE(chart.vertical.ticks.back().pixel, plot.top());
        // Tested through the transform, not the last tick, since the two may differ: in the second
        // row the ticks stop at 0.8 but the axis runs to 0.9000001.
        QCOMPARE(chart.x.transform(xEnd), plot.right());
        // headroom: the largest value below the top edge unless it is a tick itself
        if (double(vmax) < yEnd)
            QVERIFY(chart.y.transform(vmax) > plot.top() + 1.0);
        for (std::size_t i = 0; i < across; ++i) {
            const PageChart::Text& t = chart.texts[i];
            const double width = QFontMetricsF(t.font).horizontalAdvance(t.text);
            QCOMPARE(t.at.x() + width / 2, chart.horizontal.ticks[i].pixel);
            QVERIFY(t.at.y() > plot.bottom());
            // The bound is the chart, not the plot: a number centred on an edge tick sticks out
            // past the plot by half its width.
            QVERIFY(t.at.x() >= 0 && t.at.x() + width <= chart.size.width());
        }
        for (std::size_t i = 0; i < up; ++i) {
            const PageChart::Text& t = chart.texts[across + i];
            const QFontMetricsF metrics(t.font);
            QCOMPARE(t.at.x() + metrics.horizontalAdvance(t.text), plot.left() - 8.0);
            // The text's y is its baseline. With an ascent of 10 and a descent of 2, the middle of
            // the letters is 4 above it, and that middle must meet the tick.
            QCOMPARE(t.at.y() - (metrics.ascent() - metrics.descent()) / 2,
                     chart.vertical.ticks[i].pixel);
            QVERIFY(t.at.x() > 12.0);
        }
        // the caption above the graph's area, the titles below and beside it
        const PageChart::Text& below = chart.texts[across + up];
        QVERIFY(below.at.y() > plot.bottom() + 12 && below.at.y() < chart.size.height());
        const PageChart::Text& beside = chart.texts[across + up + 1];
        QVERIFY(beside.vertical && beside.at.x() < plot.left() - 30);
        QVERIFY(chart.texts.back().at.y() < plot.top());
    }

    // The caption names each input by its field's caption, as typed, and the largest value in
    // the chart's form of numbers.
    void captionOfTheInputsAsTyped() {
        GraphResult graph;
        graph.vmax = 12369.92f;
        // Order: periods, rate, yearly payment, growth, payments a year, step. The step stays ".5"
        // although the separator is a comma, which applies only to the largest value.
        const TypedInputs typed = {"10", "12", "100", "3", "4", ".5"};
        QCOMPARE(chartCaption(typed, graph, ","),
                 std::vector<std::string>(
                     {"Число периодов наращение: 10; Годовая процентная ставка (%): 12",
                      "Годовой взнос ренты: 100; Темп роста за период (%): 3",
                      "Число платежей в год: 4; Шаг графика: .5",
                      "Наибольшее значение: 12\u2009369,92"}));
    }

    void chartNumbers_data() {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("expected");
        const float inf = std::numeric_limits<float>::infinity();
        // clang-format off
        QTest::newRow("a sum below ten thousand") << 2150.0f << "." << "2\u2009150";
        QTest::newRow("a fraction with the comma") << 482.2755f << "," << "482,2755";
        // The nearest float is 102288304; the expected text shows it rounded to seven significant
        // digits, the rest filled with zeros.
        QTest::newRow("1.022883E+08 in plain digits") << 1.022883e8f << "." << "102\u2009288\u2009300";
        QTest::newRow("10^9 still in plain digits") << 1e9f << "." << "1\u2009000\u2009000\u2009000";
        // Together with the row above, this brackets the switch of form: 10^9 itself keeps plain
        // digits, 1.5·10^10 does not.
        QTest::newRow("past 10^9 a power of ten") << 1.5e10f << "," << "1,5·10¹⁰";
        QTest::newRow("the largest single") << std::numeric_limits<float>::max() << "," << "3,402823·10³⁸";
        QTest::newRow("a tiny value") << 2.5e-8f << "." << "2.5·10⁻⁸";
        QTest::newRow("a negative value") << -12345.5f << "," << "-12\u2009345,5";
        QTest::newRow("zero") << 0.0f << "." << "0";
        // The expected text comes from NumberToText itself, so this row pins agreement between the
        // two functions, not a particular wording.
        QTest::newRow("an infinity as the result field writes it") << inf << "." << QString::fromStdString(NumberToText(inf, "."));
        // clang-format on
    }
    void chartNumbers() {
        QFETCH(float, value);
        QFETCH(QString, separator);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromStdString(chartNumber(value, separator.toStdString())), expected);
    }
};

// QTEST_MAIN creates the application object that QFontMetricsF needs; a main without a GUI
// application would not do here.
QTEST_MAIN(TestGraphChart)
#include "tst_graph_chart.moc"
