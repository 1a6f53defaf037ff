#include "tests/ui/draw_in_window.h"
#include "tests/ui/modal_closer.h"
#include "tests/ui/wait_limits.h"
#include "tests/ui/window_children.h"
#include "ui/frm_main.h"
#include "ui/graph/qt_drawing_surface.h"
#include "ui/platform/russian_translation.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

// The graph's sound commands in the real window with no sound server to play on: each says so
// in the readout and to a screen reader, the walk goes on, and the step's sound is off.
class TestGraphSoundCommands : public QObject {
    Q_OBJECT

    std::unique_ptr<frmMain> m_window;

    template <typename T> T* find(const QString& name) const {
        return windowChild<T>(*m_window, name);
    }
    QtDrawingSurface* surface() const { return find<QtDrawingSurface>("GraphicPicBx"); }
    QString point() const { return find<QLabel>("readoutPoint")->text(); }
    void draw(const QStringList& texts) { drawInWindow(*m_window, texts); }

private slots:
    void initTestCase() {
        // a server that is not there: the client library neither finds nor starts one
        qputenv("PULSE_SERVER", "unix:/nonexistent/rentcalc-no-sound/native");
        QVERIFY(installRussianTranslation(*qApp));
        QLocale::setDefault(QLocale::c());
    }
    void init() {
        m_window = std::make_unique<frmMain>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get(), kWaitMilliseconds));
    }
    void cleanup() { m_window.reset(); }

    void commandsSayThereIsNoDevice_data() {
        QTest::addColumn<std::function<void(TestGraphSoundCommands&)>>("command");
        using Command = std::function<void(TestGraphSoundCommands&)>;
        const Command p = [](TestGraphSoundCommands& t) {
            QTest::keyClick(t.surface(), Qt::Key_P);
        };
        const Command ze = [](TestGraphSoundCommands& t) {
            QKeyEvent press(QEvent::KeyPress, 0x0417, Qt::NoModifier, QString::fromUtf8("з"));
            QApplication::sendEvent(t.surface(), &press);
        };
        const Command item = [](TestGraphSoundCommands& t) {
            t.find<QAction>("listenToGraph")->trigger();
        };
        const Command stepSound = [](TestGraphSoundCommands& t) {
            t.find<QAction>("stepSound")->trigger();
        };
        // clang-format off
        QTest::newRow("P on the surface") << p;
        QTest::newRow("P under the Russian layout, З") << ze;
        QTest::newRow("«Прослушать график» in the menu") << item;
        QTest::newRow("«Звук при обходе графика» checked") << stepSound;
        // clang-format on
    }
    void commandsSayThereIsNoDevice() {
        QFETCH(std::function<void(TestGraphSoundCommands&)>, command);
        QVERIFY(!find<QAction>("listenToGraph")->isEnabled());
        draw({"2", "10", "1000", "5", "1", "1"});
        QVERIFY(find<QAction>("listenToGraph")->isEnabled());
        surface()->setFocus();
        QCOMPARE(point(), QString("n = 0 — 0"));
        const QString noDevice("Звуковое устройство не найдено");
        // the step's sound is off once the look for a device has come back empty
        QTest::keyClick(surface(), Qt::Key_P);
        QTRY_COMPARE_WITH_TIMEOUT(point(), noDevice, kWaitMilliseconds);
        QCOMPARE(find<QAction>("stepSound")->isChecked(), false);
        QTest::keyClick(surface(), Qt::Key_Right);
        QCOMPARE(point(), QString("n = 1 — 1000"));
        command(*this);
        QTRY_COMPARE_WITH_TIMEOUT(point(), noDevice, kWaitMilliseconds);
        QCOMPARE(surface()->accessibleName(), "График: " + noDevice);
        // the walk goes on, silent, and tells its point
        QTest::keyClick(surface(), Qt::Key_End);
        QCOMPARE(point(), QString("n = 2 — 2150"));
        QCOMPARE(surface()->accessibleName(), QString("График: n = 2 — 2150"));
    }
};

QTEST_MAIN(TestGraphSoundCommands)
#include "tst_graph_sound_commands.moc"
