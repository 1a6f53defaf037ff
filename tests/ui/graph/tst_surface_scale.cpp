#include "tests/ui/draw_in_window.h"
#include "tests/ui/modal_closer.h"
#include "tests/ui/wait_limits.h"
#include "tests/ui/window_children.h"
#include "ui/exports/graph_exports.h"
#include "ui/frm_main.h"
#include "ui/graph/qt_drawing_surface.h"
#include "ui/platform/russian_translation.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// "text@x,y" for each number of the scale (the middle of its backing, in whole logical
// pixels), and "-" for a number left out.
QStringList placed(const std::vector<QtDrawingSurface::ScaleTick>& ticks) {
    QStringList out;
    for (const auto& t : ticks)
        out << (t.box.isEmpty() ? t.text + "@-"
                                : QString("%1@%2,%3")
                                      .arg(t.text)
                                      .arg(int(std::floor(t.box.center().x())))
                                      .arg(int(std::floor(t.box.center().y()))));
    return out;
}

// Whether some pixel of `area` is dark: the text of a number, antialiased.
bool inked(const QImage& image, QRect area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                return true;
    return false;
}

// The pixel in the middle of a mark, which runs along pixel centres.
QPoint markPixel(QLineF mark) {
    const QPointF middle = mark.center();
    return QPoint(int(std::floor(middle.x())), int(std::floor(middle.y())));
}

} // namespace

// The scale over the window's graph: its marks and numbers at the exports' round values in
// the window's decimal separator, painted over the image and never into it, off the marker's
// ring, hidden and shown by «Показывать шкалу».
class TestSurfaceScale : public QObject {
    Q_OBJECT

    std::unique_ptr<frmMain> m_window;

    template <typename T> T* find(const QString& name) const {
        return windowChild<T>(*m_window, name);
    }
    QtDrawingSurface* surface() const { return find<QtDrawingSurface>("GraphicPicBx"); }
    QAction& showScale() const { return m_window->findChild<GraphExports*>()->showScaleAction(); }
    void draw(const QStringList& texts) { drawInWindow(*m_window, texts); }
    QImage shown() const {
        return surface()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    void restart(const char* locale) {
        m_window.reset();
        QLocale::setDefault(QLocale(locale));
        init();
    }

private slots:
    void initTestCase() { QVERIFY(installRussianTranslation(*qApp)); }
    void init() {
        m_window = std::make_unique<frmMain>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get(), kWaitMilliseconds));
    }
    void cleanup() {
        m_window.reset();
        QLocale::setDefault(QLocale::c());
    }

    // The numbers of each axis at the pixels the surface draws their values on, in the
    // window's decimal separator; none before a graph.
    void numbersAtTheTicks_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QStringList>("numbers");
        // clang-format off
        QTest::newRow("2 years up to 2150") << "C" << QStringList{"2", "10", "1000", "5", "1", "1"} << QStringList{"0.5@108,379", "1@216,379", "1.5@324,379", "2@425,379", "500@19,301", "1\u2009000@23,210", "1\u2009500@23,119", "2\u2009000@23,27"};
        QTest::newRow("tenths of a year with the comma") << "ru_RU" << QStringList{"1", "10", "1000", "5", "1", "0,5"} << QStringList{"0,2@86,379", "0,4@173,379", "0,6@259,379", "0,8@346,379", "1@425,379", "200@19,314", "400@19,235", "600@19,157", "800@19,78", "1\u2009000@23,8"};
        QTest::newRow("30 years up to 1.022883E+08") << "C" << QStringList{"30", "10", "1000", "2", "12", "0.5"} << QStringList{"5@72,379", "10@144,379", "15@216,379", "20@288,379", "25@360,379", "30@422,379", "20\u2009000\u2009000@37,315", "40\u2009000\u2009000@37,239", "60\u2009000\u2009000@37,162", "80\u2009000\u2009000@37,85", "100\u2009000\u2009000@40,9"};
        // clang-format on
    }
    void numbersAtTheTicks() {
        QFETCH(QString, locale);
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, numbers);
        restart(qPrintable(locale));
        QVERIFY(showScale().isChecked());
        QCOMPARE(placed(surface()->scaleTicks()), QStringList());
        draw(inputs);
        QCOMPARE(placed(surface()->scaleTicks()), numbers);
        // each mark and each number shows in the scale's colour
        const QImage image = shown();
        for (const auto& t : surface()->scaleTicks()) {
            QVERIFY(inked(image, t.box.toAlignedRect().adjusted(1, 1, -1, -1)));
            QCOMPARE(image.pixel(markPixel(t.mark)), QtDrawingSurface::kScaleColour);
        }
    }

    // With the scale shown the surface's image is what the graph drew, bit for bit; the
    // command hides the scale, and what shows is the image again; checked again, it is back.
    void paintedOverTheImageOnly() {
        draw({"2", "10", "1000", "5", "1", "1"});
        const QImage image = surface()->image();
        const QImage withScale = shown();
        QVERIFY(withScale != image);
        QCOMPARE(surface()->image(), image);

        showScale().trigger();
        QVERIFY(!showScale().isChecked());
        QVERIFY(!surface()->scaleShown());
        QCOMPARE(placed(surface()->scaleTicks()), QStringList());
        QCOMPARE(shown(), image);
        QCOMPARE(surface()->image(), image);

        showScale().trigger();
        QVERIFY(surface()->scaleShown());
        QCOMPARE(shown(), withScale);
        QCOMPARE(surface()->image(), image);
        // a new graph keeps the choice
        showScale().trigger();
        draw({"3", "10", "1000", "5", "1", "1"});
        QCOMPARE(shown(), surface()->image());
    }

    // A number under the marker's ring is left out while the ring is there; its mark stays.
    void numbersKeepOffTheMarker() {
        draw({"30", "10", "1000", "2", "12", "0.5"});
        surface()->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(surface()->hasFocus(), kWaitMilliseconds);
        // from n = 0 ten steps of 0.5 to n = 5, near the bottom edge under the number 5
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(surface(), Qt::Key_Right);
        QVERIFY(surface()->marker());
        QCOMPARE(placed(surface()->scaleTicks()).mid(0, 3),
                 QStringList({"5@-", "10@144,379", "15@216,379"}));
        const QImage image = shown();
        QCOMPARE(image.pixel(markPixel(surface()->scaleTicks()[0].mark)),
                 QtDrawingSurface::kScaleColour);
        find<QLineEdit>("PeriodQtyTxt")->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(!surface()->marker(), kWaitMilliseconds);
        QCOMPARE(placed(surface()->scaleTicks()).mid(0, 1), QStringList({"5@72,379"}));
    }
};

QTEST_MAIN(TestSurfaceScale)
#include "tst_surface_scale.moc"
