#include "graph/axis_ticks.h"
#include "tests/ui/exports/save_image.h"
#include "ui/exports/graph_chart.h"
#include "window/exports/chart_caption.h"

#include <QFontMetricsF>
#include <QTest>

namespace {

// The window's surface at one pixel per logical pixel, a graph of n = 2 up to 2150.
const QSize kSurface(433, 393);

ChartTicks twoYears(double ratio) {
    return chartTicks(2.0f, 2150.0f,
                      {int(kSurface.width() * ratio), int(kSurface.height() * ratio), ratio}, ".");
}

const std::vector<std::string> kCaption = {"Число периодов наращение: 2",
                                           "Наибольшее значение: 2150"};

// Whether any pixel of `area` is darker than mid grey: some text is drawn there.
bool inked(const QImage& image, QRect area) {
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

} // namespace

// The exported chart: the surface's pixels unchanged in the middle, each tick mark in line with
// the pixel its value lands on, each label centred there, the titles and the caption around.
class TestGraphChart : public QObject {
    Q_OBJECT
private slots:
    void chartAroundTheSurface_data() {
        QTest::addColumn<double>("ratio");
        QTest::newRow("one device pixel per pixel") << 1.0;
        QTest::newRow("twice the pixel density") << 2.0;
    }
    void chartAroundTheSurface() {
        QFETCH(double, ratio);
        const ChartTicks ticks = twoYears(ratio);
        const QSize size = kSurface * ratio;
        const ChartLayout layout = layoutChart(ticks, kCaption, size, ratio);
        const QImage surface = noisyImage(size.width()).copy(QRect(QPoint(0, 0), size));
        const QImage chart = chartImage(surface, layout);
        QCOMPARE(chart.size(), layout.size);
        QCOMPARE(layout.surface.size(), size);
        QCOMPARE(chart.copy(layout.surface), surface);

        QStringList texts;
        for (const ChartLayout::Text& t : layout.texts)
            texts << t.text;
        QCOMPARE(texts, QStringList({"0", "0.5", "1", "1.5", "2", "0", "500", "1000", "1500",
                                     "2000", "Число периодов, лет", "Наращенная сумма",
                                     "Число периодов наращение: 2", "Наибольшее значение: 2150"}));
        const int left = layout.surface.left(), top = layout.surface.top();
        const int below = layout.surface.bottom() + 1;
        for (std::size_t i = 0; i < ticks.horizontal.size(); ++i) {
            const int column = left + int(ticks.horizontal[i].pixel);
            // the mark: black just below the surface in the value's column, not beside it
            QCOMPARE(chart.pixel(column, below + 1), qRgb(0, 0, 0));
            QCOMPARE(chart.pixel(column + int(2 * ratio), below + 1), qRgb(255, 255, 255));
            QCOMPARE(layout.texts[i].centre, column + 0.5);
            QCOMPARE(layout.texts[i].at.x() +
                         QFontMetricsF(layout.font).horizontalAdvance(layout.texts[i].text) / 2,
                     column + 0.5);
            QVERIFY(inked(chart, QRect(column - int(9 * ratio), below + int(8 * ratio),
                                       int(18 * ratio), int(10 * ratio))));
        }
        for (std::size_t i = 0; i < ticks.vertical.size(); ++i) {
            const int row = top + int(ticks.vertical[i].pixel);
            QCOMPARE(chart.pixel(left - 2, row), qRgb(0, 0, 0));
            QCOMPARE(chart.pixel(left - 2, row + int(3 * ratio)), qRgb(255, 255, 255));
            const ChartLayout::Text& label = layout.texts[ticks.horizontal.size() + i];
            QCOMPARE(label.centre, row + 0.5);
            QVERIFY(label.at.x() < left - 5 * ratio);
            QVERIFY(inked(chart, QRect(int(label.at.x()), row - int(3 * ratio),
                                       left - int(6 * ratio) - int(label.at.x()), int(6 * ratio))));
        }
        // the caption above the surface, the titles beside and below it
        QVERIFY(inked(chart, QRect(0, 0, chart.width(), top)));
        QVERIFY(inked(chart, QRect(0, top, int(20 * ratio), size.height())));
        QVERIFY(inked(
            chart, QRect(left, chart.height() - int(22 * ratio), size.width(), int(22 * ratio))));
    }

    // The caption names each input by its field's caption, as typed, and the largest value as
    // the result field writes it.
    void captionOfTheInputsAsTyped() {
        GraphResult graph;
        graph.vmax = 12369.92f;
        const TypedInputs typed = {"10", "12", "100", "3", "4", ".5"};
        QCOMPARE(
            chartCaption(typed, graph, ","),
            std::vector<std::string>(
                {"Число периодов наращение: 10; Годовая процентная ставка (%): 12",
                 "Годовой взнос ренты: 100; Темп роста за период (%): 3",
                 "Число платежей в год: 4; Шаг графика: .5", "Наибольшее значение: 12369,92"}));
    }
};

QTEST_MAIN(TestGraphChart)
#include "tst_graph_chart.moc"
