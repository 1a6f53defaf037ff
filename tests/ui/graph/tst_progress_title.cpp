#include "tests/fakes/recording_toolkit.h"
#include "tests/graph/graph_params.h"
#include "tests/ui/graph/busy_processor.h"
#include "ui/graph/graph_runner.h"
#include "ui/graph/qt_drawing_surface.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The progress dialog of a long graph shows the window's title whole.
class TestProgressTitle : public QObject {
    Q_OBJECT

private slots:
    void dialogIsWideEnoughForTheWholeTitle() {
        const QString title = QString::fromUtf8("Наращенная сумма растущей ренты");
        QWidget owner;
        owner.setWindowTitle(title);
        QtDrawingSurface surface;
        surface.resize(433, 393);
        CallLog log;
        fake::TextField summa("SummaTxt", log);
        fake::MessageBoxes boxes(log);
        GraphRunner runner(surface, summa, boxes, ".", &owner);
        runner.setScanThreads(1);

        QString shownTitle;
        int width = 0;
        QFont dialogFont;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || width > 0)
                return;
            shownTitle = dialog->windowTitle();
            width = dialog->width();
            dialogFont = dialog->font();
            // stop the graph: only the dialog was wanted
            QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
        });
        watch.start();
        // The longest grid there is, every value step by step, on one thread of a processor
        // shared with a busy thread: seconds, however fast the machine, so the dialog shows.
        const BusyProcessor busy;
        runner.drawGraph(
            params(kLongGraphPeriods, kLongGraphRate, 1, kLongGraphRate, 1, kLongGraphStep));
        QVERIFY(width > 0);
        QCOMPARE(shownTitle, title);
        // the whole title in a bold title-bar font, and the title bar's buttons beside it
        QFont bold = dialogFont;
        bold.setBold(true);
        const int titleWidth = QFontMetrics(bold).horizontalAdvance(title);
        QVERIFY2(width >= titleWidth + 100,
                 qPrintable(QString("%1 < %2 + 100").arg(width).arg(titleWidth)));
    }
};

QTEST_MAIN(TestProgressTitle)
#include "tst_progress_title.moc"
