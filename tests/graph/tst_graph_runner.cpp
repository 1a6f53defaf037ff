/*
 * Runs whole graphs through GraphRunner::drawGraph and checks the pixels, the result text and the
 * progress dialog. The dialog is gone again when a long drawGraph returns, so a DialogWatch
 * started beforehand looks for it from a timer, whose ticks arrive while drawGraph processes
 * events. init() rebuilds the surface, the fakes and the runner and empties the shared log before
 * each test; cleanup() destroys the runner before the surface it draws on.
 */
#include "tests/fakes/recording_toolkit.h"
#include "tests/graph/graph_params.h"
#include "tests/graph/picture.h"
#include "ui/graph_runner.h"
#include "ui/qt_drawing_surface.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// n = 1e8, s = 1: about 1.7e7 grid values, over a second on one thread.
CalcState longGraph() {
    // The grid stays far short of 1e8 values because float addition stops advancing: 16777216 + 1
    // rounds back to 16777216, and the grid ends there.
    return params(1e8, 0.00001, 1, 0, 1, 1);
}

// What the progress dialog showed, if it showed; optionally presses its cancel button.
struct DialogWatch {
    bool seen = false;
    QString label;
    QString button;
    QString title;
    bool cancel = false;
    QTimer timer;

    void start() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            // No modal window open gives null here. After the first sighting later ticks do
            // nothing, so the texts are read once and cancel is pressed once.
            if (!dialog || seen)
                return;
            seen = true;
            label = dialog->labelText();
            title = dialog->windowTitle();
            if (auto* b = dialog->findChild<QPushButton*>())
                button = b->text();
            // Pressed last, since the click can close the dialog whose texts are read above.
            if (cancel)
                QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
        });
        timer.start(20);
    }
};

} // namespace

// The window's graph output on the Qt surface, with the fake result field and message boxes.
class TestGraphRunner : public QObject {
    Q_OBJECT
private:
    CallLog log;
    std::unique_ptr<QtDrawingSurface> surface;
    std::unique_ptr<fake::TextField> summa;
    std::unique_ptr<fake::MessageBoxes> boxes;
    // Declared after the objects it is built on, so it is destroyed before them even without
    // cleanup().
    std::unique_ptr<GraphRunner> runner;
    QWidget owner; // the window the dialog belongs to

    QStringList shown() const { return picture(surface->image(), surface->background()); }
    QStringList blank() const {
        return QStringList(surface->image().height(), QString(surface->image().width(), '.'));
    }

private slots:
    void init() {
        log.clear();
        surface = std::make_unique<QtDrawingSurface>();
        surface->resize(433, 393);
        summa = std::make_unique<fake::TextField>("SummaTxt", log);
        boxes = std::make_unique<fake::MessageBoxes>(log);
        owner.setWindowTitle(QString::fromUtf8("Наращенная сумма растущей ренты"));
        runner = std::make_unique<GraphRunner>(*surface, *summa, *boxes, ",", &owner);
        runner->setScanThreads(1);
        summa->setText("12,5");
        // something on the surface already, which the graph clears
        surface->setPenWidth(5);
        surface->drawLine({10, 10}, {200, 200}, Rgb{0, 0, 0});
        // Drops the setText() call above, so that the tests see just what drawGraph() logs.
        log.clear();
    }
    void cleanup() {
        runner.reset();
        surface.reset();
    }

    void quickGraphShowsNoDialog() {
        DialogWatch watch;
        watch.start();
        runner->drawGraph(params(1, 10, 1000, 5, 2, 0.1));
        QVERIFY(!watch.seen);
        QCOMPARE(summa->text(), "2098,809");
        QVERIFY(shown() != blank());
    }

    void longGraphShowsProgressThenItsValue() {
        DialogWatch watch;
        watch.start();
        runner->drawGraph(longGraph());
        QVERIFY(watch.seen);
        QCOMPARE(watch.label, QString::fromUtf8("Построение графика…"));
        QCOMPARE(watch.button, QString::fromUtf8("Отмена"));
        QCOMPARE(watch.title, QString::fromUtf8("Наращенная сумма растущей ренты"));
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(log.calls,
                 (std::vector<std::string>{"SummaTxt.setText(\"" + summa->text() + "\")"}));
        QVERIFY(summa->text() != "12,5");
        QVERIFY(shown() != blank());
    }

    void cancellingLeavesTheSurfaceClearedAndTheValueAsItWas() {
        DialogWatch watch;
        watch.cancel = true;
        watch.start();
        runner->drawGraph(longGraph());
        QVERIFY(watch.seen);
        QCOMPARE(summa->text(), "12,5");
        QVERIFY(log.calls.empty());
        // The line drawn in init() must be gone too: the clearing holds even though the graph was
        // cancelled.
        QCOMPARE(shown(), blank());
    }
};

// Widgets and modal dialogs need a full QApplication, which this macro creates.
QTEST_MAIN(TestGraphRunner)
#include "tst_graph_runner.moc"
