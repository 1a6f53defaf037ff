#include "tests/fakes/recording_toolkit.h"
#include "tests/graph/graph_params.h"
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
        // The longest grid there is (the additions stall at 2^25 after 25 165 824 values), with
        // a payment so large that every value overflows and is evaluated step by step: seconds
        // on one thread, however fast the machine, so the dialog always shows.
        runner.drawGraph(params(1e8, 0.00001, 1e38, 0.00002, 1, 1.0000001));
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
