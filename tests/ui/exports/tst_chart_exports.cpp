#include "tests/ui/draw_in_window.h"
#include "tests/ui/modal_closer.h"
#include "tests/ui/wait_limits.h"
#include "tests/ui/window_children.h"
#include "ui/exports/graph_exports.h"
#include "ui/frm_main.h"
#include "ui/graph/qt_drawing_surface.h"
#include "ui/journal/journal_window.h"
#include "ui/platform/russian_translation.h"
#include "window/journal/journal.h"

#include <QAction>
#include <QApplication>
#include <QImageReader>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

#include <memory>

namespace {

const QStringList kTwoYears = {"2", "10", "1000", "5", "1", "1"};

// Every text element of an SVG picture, in order.
QStringList svgTexts(const QByteArray& svg) {
    QStringList texts;
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"text")
            texts << xml.readElementText();
    }
    return texts;
}

bool dark(QRgb pixel) {
    return qGray(pixel) < 96;
}

} // namespace

// The chart as the exports draw it for the page: the axes' ends, the dots whole, the numbers'
// form, the graph area's colour, the PNG's size; the caption of the inputs the graph was drawn
// from. The PDF and the printer: tst_chart_pdf.
class TestChartExports : public QObject {
    Q_OBJECT

    std::unique_ptr<frmMain> m_window;

    template <typename T> T* find(const QString& name) const {
        return windowChild<T>(*m_window, name);
    }
    GraphExports* exports() const { return m_window->findChild<GraphExports*>(); }
    void type(const QStringList& texts) { typeIntoWindow(*m_window, texts); }
    void draw(const QStringList& texts) { drawInWindow(*m_window, texts); }
    // The chart's point `p` on an image of the chart `scale` times its size.
    static QPoint pixelOf(QPointF p, double scale) {
        return QPoint(int(std::floor(p.x() * scale)), int(std::floor(p.y() * scale)));
    }

private slots:
    void initTestCase() {
        QVERIFY(installRussianTranslation(*qApp));
        QLocale::setDefault(QLocale::c());
    }
    void init() {
        m_window = std::make_unique<frmMain>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get(), kWaitMilliseconds));
    }
    void cleanup() { m_window.reset(); }

    // The PNG is twice the chart's 640 × 420 points unless a width is asked for; the height
    // follows in proportion.
    void pngSize_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QSize>("size");
        // clang-format off
        QTest::newRow("twice the size in points") << 0 << QSize(1280, 840);
        QTest::newRow("a width asked for: 2000 pixels") << 2000 << QSize(2000, 1313);
        QTest::newRow("a narrow width: 320 pixels") << 320 << QSize(320, 210);
        // clang-format on
    }
    void pngSize() {
        QFETCH(int, width);
        QFETCH(QSize, size);
        draw(kTwoYears);
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        QVERIFY(exports()->saveImage(temp.filePath("график.png"), width));
        QImageReader reader(temp.filePath("график.png"), "PNG");
        const QImage read = reader.read();
        QCOMPARE(read.size(), size);
        QCOMPARE(read.convertToFormat(QImage::Format_RGB32), exports()->chart(width));
    }

    // In the PNG the curve's highest dot lies below the value axis's top tick (2500 over the
    // largest value 2150), and the minimum's dot at the origin is whole, its lower left
    // quarter over the margin.
    void headroomAndTheWholeDotAtTheOrigin() {
        draw(kTwoYears);
        const auto page = exports()->pageChart();
        QVERIFY(page);
        const QImage chart = exports()->chart();
        const double scale = 2.0;
        const QRect plot(pixelOf(page->plot.topLeft(), scale),
                         pixelOf(page->plot.bottomRight(), scale));
        // the highest dark pixel inside the graph's area: the curve's, at the largest value
        int highest = -1;
        for (int y = plot.top(); y < plot.bottom() && highest < 0; ++y)
            for (int x = plot.left() + 10; x < plot.right(); ++x)
                if (dark(chart.pixel(x, y))) {
                    highest = y;
                    break;
                }
        const int topTick = pixelOf(QPointF(0, page->y.transform(2500)), scale).y();
        const int largest = pixelOf(QPointF(0, page->y.transform(2150)), scale).y();
        QCOMPARE(topTick, plot.top());
        // the dot of 5 pixels is 3.75 points across: its top 4 pixels above its centre
        QVERIFY2(highest >= largest - 4 && highest <= largest,
                 qPrintable(QString("%1 %2").arg(highest).arg(largest)));
        QVERIFY(highest > topTick + 60);
        // the dot of 8 pixels, 6 points across, about the origin: below and left of the
        // graph's area too, where no tick mark or axis lies
        const QPoint origin = pixelOf(QPointF(page->x.transform(0), page->y.transform(0)), scale);
        for (const QPoint d : {QPoint(-3, 3), QPoint(3, 3), QPoint(-3, -3), QPoint(3, -3)})
            QVERIFY2(dark(chart.pixel(origin + d)),
                     qPrintable(QString("%1,%2").arg(d.x()).arg(d.y())));
    }

    // The graph's area has the surface's background colour, in the PNG and in the SVG as a
    // renderer draws it, at a pixel far from the curve and off the grid's lines.
    void graphAreaBackground_data() {
        QTest::addColumn<QString>("format");
        QTest::newRow("PNG") << "png";
        QTest::newRow("SVG") << "svg";
    }
    void graphAreaBackground() {
        QFETCH(QString, format);
        draw(kTwoYears);
        const auto page = exports()->pageChart();
        QVERIFY(page);
        QImage picture;
        if (format == "png") {
            picture = exports()->chart();
        } else {
            QSvgRenderer renderer(exports()->chartSvg());
            QVERIFY(renderer.isValid());
            picture = QImage(QSize(1280, 840), QImage::Format_RGB32);
            picture.fill(Qt::red);
            QPainter painter(&picture);
            renderer.render(&painter);
        }
        // n = 0.25, the value 2375: between the ticks 0 and 0.5, 2000 and 2500
        const QPoint free = pixelOf(QPointF(page->x.transform(0.25), page->y.transform(2375)), 2);
        const QColor background = m_window->findChild<QtDrawingSurface*>()->background();
        QVERIFY(background != QColor(Qt::white));
        QCOMPARE(picture.pixelColor(free), background);
        // the paper around it stays white
        QCOMPARE(picture.pixelColor(4, 4), QColor(Qt::white));
    }

    // No text of the SVG is written in the exponent form, whatever the range.
    void noExponentFormInTheSvg_data() {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QString>("largest");
        QTest::addColumn<QString>("topTick");
        // clang-format off
        QTest::newRow("up to 1.022883E+08") << QStringList{"30", "10", "1000", "2", "12", "0.5"} << "Наибольшее значение: 102\u2009288\u2009300" << "120\u2009000\u2009000";
        QTest::newRow("past 10^9: powers of ten") << QStringList{"100", "30", "1000", "5", "1", "1"} << "Наибольшее значение: 9.917347·10¹⁴" << "1·10¹⁵";
        QTest::newRow("tiny sums") << QStringList{"2", "10", "0.0000000001", "5", "1", "0.5"} << "Наибольшее значение: 2.15·10⁻¹⁰" << "2.5·10⁻¹⁰";
        // clang-format on
    }
    void noExponentFormInTheSvg() {
        QFETCH(QStringList, inputs);
        QFETCH(QString, largest);
        QFETCH(QString, topTick);
        draw(inputs);
        const QStringList texts = svgTexts(exports()->chartSvg());
        QVERIFY(!texts.isEmpty());
        for (const QString& text : texts)
            QVERIFY2(!text.contains("E+") && !text.contains("E-"), qPrintable(text));
        QCOMPARE(texts.last(), largest);
        const auto page = exports()->pageChart();
        QVERIFY(page);
        QCOMPARE(QString::fromStdString(page->vertical.ticks.back().label), topTick);
        QVERIFY(texts.contains(topTick));
    }

    // A field typed into while a graph is drawn changes neither its journal row nor the
    // caption of its charts: both tell the inputs the graph was drawn from.
    void captionOfTheInputsTheGraphWasDrawnFrom() {
        const QStringList inputs = {"100000", "0.00001", "1", "0.00002", "1", "1"};
        bool typedMeanwhile = false;
        QTimer::singleShot(0, [&] {
            QTest::keyClicks(find<QLineEdit>("PeriodQtyTxt"), "7");
            QTest::keyClicks(find<QLineEdit>("GraphStepTxt"), "5");
            typedMeanwhile = true;
        });
        draw(inputs);
        QTRY_VERIFY_WITH_TIMEOUT(exports()->saveImageAction().isEnabled(), kWaitMilliseconds);
        QVERIFY(typedMeanwhile);
        QCOMPARE(find<QLineEdit>("PeriodQtyTxt")->text(), QString("1000007"));
        QCOMPARE(find<QLineEdit>("GraphStepTxt")->text(), QString("15"));

        QTest::keyClick(m_window.get(), Qt::Key_J, Qt::ControlModifier);
        auto* journal = m_window->findChild<JournalWindow*>("journalWindow");
        QVERIFY(journal);
        const QAbstractItemModel& model = *journal->table().model();
        QCOMPARE(model.rowCount(), 1);
        QStringList row;
        for (int c = 0; c < model.columnCount(); ++c)
            row << model.index(0, c).data().toString();
        // the row's inputs, in the fields' order, follow its number, time and mode
        QCOMPARE(row.mid(int(JournalColumn::PeriodQty), 6), inputs);

        const QStringList texts = svgTexts(exports()->chartSvg());
        const QStringList caption = texts.mid(texts.size() - 4);
        const QStringList expected = {
            "Число периодов наращение: " + row[int(JournalColumn::PeriodQty)] +
                "; Годовая процентная ставка (%): " + row[int(JournalColumn::PercentRate)],
            "Годовой взнос ренты: " + row[int(JournalColumn::YearRent)] +
                "; Темп роста за период (%): " + row[int(JournalColumn::TempGrow)],
            "Число платежей в год: " + row[int(JournalColumn::PaysQty)] +
                "; Шаг графика: " + row[int(JournalColumn::GraphStep)]};
        QCOMPARE(caption.mid(0, 3), expected);
    }
};

QTEST_MAIN(TestChartExports)
#include "tst_chart_exports.moc"
