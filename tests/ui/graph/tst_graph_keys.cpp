#include "tests/ui/contrast.h"
#include "tests/ui/draw_in_window.h"
#include "tests/ui/modal_closer.h"
#include "tests/ui/wait_limits.h"
#include "tests/ui/window_children.h"
#include "ui/exports/graph_exports.h"
#include "ui/frm_main.h"
#include "ui/graph/qt_drawing_surface.h"
#include "ui/platform/russian_translation.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

// The graph by keyboard and pointer in the real window: the surface's place in the Tab order,
// the keys' walk, the readout's lines beside the graph, the marker and the focus frame over
// the surface's image, and the context menu the keyboard opens at the marker.
class TestGraphKeys : public QObject {
    Q_OBJECT

    std::unique_ptr<frmMain> m_window;

    template <typename T> T* find(const QString& name) const {
        return windowChild<T>(*m_window, name);
    }
    QtDrawingSurface* surface() const { return find<QtDrawingSurface>("GraphicPicBx"); }
    QString focusName() const {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QString();
    }
    QString line(const char* name) const {
        auto* label = find<QLabel>(name);
        return label->isVisibleTo(m_window.get()) ? label->text() : QString("(hidden)");
    }
    QStringList lines() const {
        return {line("readoutHorizontal"), line("readoutVertical"), line("readoutSmallest"),
                line("readoutPoint")};
    }
    void draw(const QStringList& texts) { drawInWindow(*m_window, texts); }
    // The surface as it shows on the screen: its image with whatever is painted over it.
    QImage shown() const {
        return surface()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    void tabToTheSurface() {
        // a message box of the graph may have taken the activation
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get(), kWaitMilliseconds));
        find<QPushButton>("CountBtn")->setFocus();
        QTest::keyClick(find<QPushButton>("CountBtn"), Qt::Key_Tab);
        QCOMPARE(focusName(), QString("GraphicPicBx"));
    }
    // The scale is painted over the image too (tst_surface_scale): hidden, what shows beside
    // the image is the marker and the focus frame alone.
    void hideScale() {
        QAction& scale = m_window->findChild<GraphExports*>()->showScaleAction();
        scale.trigger();
        QVERIFY(!scale.isChecked());
    }
    // Pixels of the marker's red, its antialiased edges included.
    int markerPixels(const QImage& image) const {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (const QColor c = image.pixelColor(x, y);
                    c.red() > 150 && c.green() < 100 && c.blue() < 100)
                    ++count;
        return count;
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

    void tabStopsOnTheSurfaceAfterOkInGraphModeOnly_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("afterOk");
        QTest::newRow("graph mode") << "mnuWindowDrawGraph"
                                    << "GraphicPicBx";
        QTest::newRow("calculation mode") << "mnuWindowCountIndex"
                                          << "PeriodQtyTxt";
    }
    void tabStopsOnTheSurfaceAfterOkInGraphModeOnly() {
        QFETCH(QString, mode);
        QFETCH(QString, afterOk);
        find<QAction>(mode)->trigger();
        find<QPushButton>("CountBtn")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusName(), afterOk);
    }

    void readoutLinesFollowTheGraphAndTheMode() {
        find<QAction>("mnuWindowDrawGraph")->trigger();
        auto* panel = find<QWidget>("GraphReadout");
        QVERIFY(panel->isVisible());
        // under the parameter frame, as wide, inside the shown area
        QCOMPARE(panel->geometry(), QRect(8, 304, 209, 144));
        QCOMPARE(lines(),
                 QStringList({"График ещё не построен.", "(hidden)", "(hidden)", "(hidden)"}));
        draw({"2", "10", "1000", "5", "1", "1"});
        QCOMPARE(lines(),
                 QStringList({"По горизонтали: n от 0 до 2, шаг 1, 3 значения",
                              "По вертикали: от 0 внизу до 2150 вверху",
                              "Наименьшее значение: 0 при n = 0",
                              "Точка графика: наведите на него указатель или перейдите к нему "
                              "клавишей Tab."}));
        for (const char* name :
             {"readoutHorizontal", "readoutVertical", "readoutSmallest", "readoutPoint"}) {
            QLabel* label = find<QLabel>(name);
            // the whole text shows inside the panel
            QVERIFY(label->geometry().bottom() < panel->height());
            QVERIFY(label->heightForWidth(label->width()) <= label->height());
            QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(label);
            QCOMPARE(reader->role(), QAccessible::StaticText);
            QCOMPARE(reader->text(QAccessible::Name), label->text());
        }
        find<QAction>("mnuWindowCountIndex")->trigger();
        QVERIFY(!panel->isVisible());
        find<QAction>("mnuWindowDrawGraph")->trigger();
        QVERIFY(panel->isVisible());
    }

    // The keys' walk on the focused surface: each key's point in the readout and in the
    // surface's accessible name, as the hover tells it.
    void keysWalkTheGrid_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("point");
        // clang-format off
        QTest::newRow("the focus reads the first value") << QList<int>{} << "n = 0 — 0";
        QTest::newRow("right") << QList<int>{Qt::Key_Right} << "n = 1 — 1000";
        QTest::newRow("end") << QList<int>{Qt::Key_End} << "n = 2 — 2150";
        QTest::newRow("end, left") << QList<int>{Qt::Key_End, Qt::Key_Left} << "n = 1 — 1000";
        QTest::newRow("page down") << QList<int>{Qt::Key_PageDown} << "n = 1 — 1000";
        QTest::newRow("end, page up, home") << QList<int>{Qt::Key_End, Qt::Key_PageUp, Qt::Key_Home} << "n = 0 — 0";
        // clang-format on
    }
    void keysWalkTheGrid() {
        QFETCH(QList<int>, keys);
        QFETCH(QString, point);
        draw({"2", "10", "1000", "5", "1", "1"});
        tabToTheSurface();
        for (int key : keys)
            QTest::keyClick(surface(), Qt::Key(key));
        QCOMPARE(line("readoutPoint"), point);
        QCOMPARE(surface()->accessibleName(), "График: " + point);
    }

    // Hovering, the key walk, the focus frame and the marker leave the drawn image as it
    // was, and what shows is that image again once the pointer and the focus have gone.
    void markerAndFocusFrameNeverEnterTheImage() {
        draw({"120", "10", "1000", "-300", "1", "1"});
        hideScale();
        const QImage before = surface()->image();
        QCOMPARE(shown(), before);
        QCOMPARE(markerPixels(before), 0);
        QTest::mouseMove(surface(), QPoint(216, 200));
        QTest::mouseMove(surface(), QPoint(217, 200));
        QCOMPARE(surface()->image(), before);
        tabToTheSurface();
        for (int key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown,
                        Qt::Key_Left, Qt::Key_Home})
            QTest::keyClick(surface(), Qt::Key(key));
        QCOMPARE(surface()->image(), before);
        QVERIFY(shown() != before);
        QTest::keyClick(surface(), Qt::Key_Right);
        // the ring around the point (1, 1000), in its own colour
        QVERIFY(markerPixels(shown()) > 20);
        QCOMPARE(surface()->image(), before);
        // the pointer leaves and the focus goes: every pixel is the image's again
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(surface(), &leave);
        find<QLineEdit>("PeriodQtyTxt")->setFocus();
        QCOMPARE(surface()->image(), before);
        QCOMPARE(shown(), before);
    }

    // The focus frame shows two pixels inside the edges while the surface has the focus; the
    // axes on the edges stay as drawn.
    void focusFrameShowsWhileFocused() {
        draw({"2", "10", "1000", "5", "1", "1"});
        hideScale();
        const QImage image = surface()->image();
        tabToTheSurface();
        const QImage focused = shown();
        int framePixels = 0;
        // the focus reads the first value, whose ring lies in the bottom left corner
        const int ring = 12;
        for (int y = 0; y < focused.height(); ++y) {
            if (y < focused.height() - ring)
                QCOMPARE(focused.pixel(0, y), image.pixel(0, y));
            if (focused.pixel(2, y) == QtDrawingSurface::kFocusFrameColour)
                ++framePixels;
            if (focused.pixel(focused.width() - 3, y) == QtDrawingSurface::kFocusFrameColour)
                ++framePixels;
        }
        for (int x = ring; x < focused.width(); ++x)
            QCOMPARE(focused.pixel(x, focused.height() - 1), image.pixel(x, image.height() - 1));
        // dashes of three pixels and gaps of two down both sides
        QVERIFY2(framePixels > 2 * 393 * 5 / 10, qPrintable(QString::number(framePixels)));
        find<QLineEdit>("PeriodQtyTxt")->setFocus();
        QCOMPARE(shown(), image);
    }

    // Shift+F10 and the Menu key on the focused surface open its menu at the marker.
    void keyboardOpensTheMenuAtTheMarker_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
        QTest::newRow("the Menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    }
    void keyboardOpensTheMenuAtTheMarker() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        draw({"2", "10", "1000", "5", "1", "1"});
        tabToTheSurface();
        QTest::keyClick(surface(), Qt::Key_Right);
        QStringList texts;
        QPoint opened;
        // the menu is looked at once it is up, whether the key waits in it or returns first
        QTimer look;
        look.setInterval(10);
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            look.stop();
            opened = menu->pos();
            for (QAction* a : menu->actions())
                texts << a->text();
            menu->close();
        });
        look.start();
        QTest::keyClick(surface(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY_WITH_TIMEOUT(!texts.isEmpty(), kWaitMilliseconds);
        QCOMPARE(texts, QStringList({"Копировать изображение", "Сохранить изображение…",
                                     "Копировать значения", "Сохранить значения…", "Печать…",
                                     "Показывать шкалу", "", "Прослушать график",
                                     "Звук при обходе графика"}));
        // the point (1, 1000) is on column 216, row 210
        QCOMPARE(opened, surface()->mapToGlobal(QPoint(216, 210)));
    }

    // The readout's text stands out from the window at 4.5:1 at least, the marker's ring from
    // the surface's background and from the curve at 3:1 at least.
    void readoutAndMarkerContrast() {
        draw({"2", "10", "1000", "5", "1", "1"});
        for (const char* name :
             {"readoutHorizontal", "readoutVertical", "readoutSmallest", "readoutPoint"}) {
            QLabel* label = find<QLabel>(name);
            const QImage image = label->grab().toImage();
            const QColor background = commonColour(image, image.rect());
            const QColor text = strongestColour(image, image.rect(), background);
            QVERIFY2(contrastRatio(text, background) >= 4.5,
                     qPrintable(QString("%1: %2 on %3").arg(name, text.name(), background.name())));
        }
        tabToTheSurface();
        QTest::keyClick(surface(), Qt::Key_Right);
        const QImage image = shown();
        // the ring around the point (1, 1000) on column 216, row 210, in its full colour
        QVERIFY(holdsColour(image, QRect(206, 200, 21, 21),
                            QColor::fromRgb(QtDrawingSurface::kMarkerColour)));
        const QColor ring = QColor::fromRgb(QtDrawingSurface::kMarkerColour);
        QVERIFY(contrastRatio(ring, surface()->background()) >= 3.0);
        QVERIFY(contrastRatio(ring, QColor(0, 0, 0)) >= 3.0);
        const QColor frame = QColor::fromRgb(QtDrawingSurface::kFocusFrameColour);
        QVERIFY(contrastRatio(frame, surface()->background()) >= 3.0);
    }
};

QTEST_MAIN(TestGraphKeys)
#include "tst_graph_keys.moc"
