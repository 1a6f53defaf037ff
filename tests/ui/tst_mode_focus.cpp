#include "tests/ui/queued_events.h"
#include "tests/ui/wait_limits.h"
#include "tests/ui/window_children.h"
#include "ui/frm_main.h"
#include "ui/platform/russian_translation.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <memory>

// Where the focus goes after a mode change in the real window: into the first field, whichever
// control had it and whichever way the mode was chosen, so that the digits typed next land
// there.
class TestModeFocus : public QObject {
    Q_OBJECT

    std::unique_ptr<frmMain> m_window;

    template <typename T> T* find(const QString& name) const {
        return windowChild<T>(*m_window, name);
    }
    QString focusName() const {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QString();
    }
    // The entry of «Режимы работы» clicked as a user does: the menu's title on the menu bar,
    // then the entry in the menu that opens.
    void clickMenuEntry(const QString& entryName) {
        auto* menu = find<QMenu>("mnuWindow");
        QMenuBar* bar = m_window->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(menu->menuAction()).center());
        QVERIFY(QTest::qWaitFor([menu] { return menu->isVisible(); }, kWaitMilliseconds));
        QAction* entry = find<QAction>(entryName);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        QVERIFY(QTest::qWaitFor([menu] { return !menu->isVisible(); }, kWaitMilliseconds));
        // The offscreen platform makes the menu the active window and leaves it so once it
        // closes; on X11 a menu never takes the activation. The window, active again, gives
        // the focus to the control it holds as its own.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get(), kWaitMilliseconds));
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

    void focusGoesToTheFirstField_data() {
        QTest::addColumn<QString>("startEntry"); // the mode the window stands in first
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("entry");
        const QString count = "mnuWindowCountIndex";
        const QString graph = "mnuWindowDrawGraph";
        // clang-format off
        QTest::newRow("calculation by the menu from «ОК» in graph mode") << graph << "CountBtn" << "menu" << count;
        QTest::newRow("calculation by the menu from a middle field") << count << "YearRentTxt" << "menu" << count;
        QTest::newRow("calculation by the menu from the graph") << graph << "GraphicPicBx" << "menu" << count;
        QTest::newRow("graph by the menu from «ОК» in calculation mode") << count << "CountBtn" << "menu" << graph;
        QTest::newRow("graph by the menu from a middle field") << graph << "TempGrowTxt" << "menu" << graph;
        QTest::newRow("graph by the menu from the graph") << graph << "GraphicPicBx" << "menu" << graph;
        QTest::newRow("Ctrl+I from «ОК» in calculation mode") << count << "CountBtn" << "shortcut" << count;
        QTest::newRow("Ctrl+I from a middle field in graph mode") << graph << "PercentRateTxt" << "shortcut" << count;
        QTest::newRow("Ctrl+I from the graph step") << graph << "GraphStepTxt" << "shortcut" << count;
        QTest::newRow("Ctrl+I from the graph") << graph << "GraphicPicBx" << "shortcut" << count;
        QTest::newRow("Ctrl+G from «ОК» in graph mode") << graph << "CountBtn" << "shortcut" << graph;
        QTest::newRow("Ctrl+G from a middle field in calculation mode") << count << "YearRentTxt" << "shortcut" << graph;
        QTest::newRow("Ctrl+G from the graph") << graph << "GraphicPicBx" << "shortcut" << graph;
        // clang-format on
    }
    void focusGoesToTheFirstField() {
        QFETCH(QString, startEntry);
        QFETCH(QString, focus);
        QFETCH(QString, way);
        QFETCH(QString, entry);
        find<QAction>(startEntry)->trigger();
        auto* start = find<QWidget>(focus);
        start->setFocus();
        QVERIFY(QTest::qWaitFor([start] { return start->hasFocus(); }, kWaitMilliseconds));

        if (way == "menu")
            clickMenuEntry(entry);
        else
            QTest::keyClick(m_window->windowHandle(),
                            entry == "mnuWindowCountIndex" ? Qt::Key_I : Qt::Key_G,
                            Qt::ControlModifier);
        QVERIFY(deliverQueuedEvents());
        QCOMPARE(find<QGroupBox>("ParamFrame")->title(),
                 entry == "mnuWindowCountIndex" ? QString("Параметры расчёт показателя")
                                                : QString("Параметры построения графика"));
        QCOMPARE(focusName(), QString("PeriodQtyTxt"));
        // the digits typed next land in the field, emptied by the mode change
        QTest::keyClick(m_window->windowHandle(), Qt::Key_1);
        QTest::keyClick(m_window->windowHandle(), Qt::Key_2);
        QCOMPARE(find<QLineEdit>("PeriodQtyTxt")->text(), QString("12"));
    }
};

QTEST_MAIN(TestModeFocus)
#include "tst_mode_focus.moc"
