#include "tests/fakes/recording_toolkit.h"
#include "tests/graph/graph_params.h"
#include "tests/ui/graph/busy_processor.h"
#include "tests/ui/queued_events.h"
#include "tests/ui/wait_limits.h"
#include "ui/graph/graph_runner.h"
#include "ui/graph/qt_drawing_surface.h"

#include <QAction>
#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

// However the progress dialog of a long graph closes, the window that started the graph is
// the active one again, so that its shortcuts work without a click first.
class TestAfterProgress : public QObject {
    Q_OBJECT

private slots:
    void windowActiveAgainAfterTheDialog_data() {
        QTest::addColumn<QString>("how");
        // clang-format off
        QTest::newRow("«Отмена» clicked") << "cancel";
        QTest::newRow("Esc in the active dialog") << "escape";
        QTest::newRow("Esc the dialog takes before it is active") << "reject";
        QTest::newRow("a close request on the dialog") << "close";
        QTest::newRow("the graph ends by itself") << "wait";
        // clang-format on
    }
    void windowActiveAgainAfterTheDialog() {
        QFETCH(QString, how);
        QWidget window;
        window.setWindowTitle(QStringLiteral("Наращенная сумма растущей ренты"));
        auto* layout = new QVBoxLayout(&window);
        auto* surface = new QtDrawingSurface;
        surface->setFixedSize(433, 393);
        layout->addWidget(surface);
        int shortcutRuns = 0;
        QAction shortcut(&window);
        shortcut.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
        window.addAction(&shortcut);
        QObject::connect(&shortcut, &QAction::triggered, [&shortcutRuns] { ++shortcutRuns; });
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window, kWaitMilliseconds));

        CallLog log;
        fake::TextField summa("SummaTxt", log);
        fake::MessageBoxes boxes(log);
        GraphRunner runner(*surface, summa, boxes, ".", &window);
        runner.setScanThreads(1);
        bool seen = false;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || seen)
                return;
            // an Esc meant for the active dialog waits until the window system has activated it
            if (how == "escape" && QApplication::activeWindow() != dialog)
                return;
            seen = true;
            if (how == "cancel")
                QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
            else if (how == "escape")
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else if (how == "reject")
                dialog->reject();
            else if (how == "close")
                dialog->close();
        });
        watch.start();
        // one thread on the longest grid, every value evaluated step by step, on a processor
        // shared with a busy thread: seconds; a quarter of it when the graph is to end by itself
        const BusyProcessor busy;
        const CalcState st = params(how == "wait" ? 2.5e7 : kLongGraphPeriods, kLongGraphRate, 1,
                                    kLongGraphRate, 1, how == "wait" ? 1.0 : kLongGraphStep);
        runner.drawGraph(st);
        QVERIFY(seen);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), &window, kWaitMilliseconds);
        // and it stays active: no activation still on its way (the dialog's, say) takes it
        QVERIFY(deliverQueuedEvents());
        QCOMPARE(QApplication::activeWindow(), &window);
        QTest::keyClick(&window, Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(shortcutRuns, 1);
    }
};

QTEST_MAIN(TestAfterProgress)
#include "tst_after_progress.moc"
