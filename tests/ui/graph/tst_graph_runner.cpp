#include "core/number_to_text.h"
#include "tests/fakes/recording_toolkit.h"
#include "tests/graph/graph_params.h"
#include "tests/ui/graph/busy_processor.h"
#include "tests/ui/graph/picture.h"
#include "ui/graph/graph_runner.h"
#include "ui/graph/qt_drawing_surface.h"
#include "window/message_box_reporter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include <sched.h>

namespace {

// The longest grid there is, every value on the limit's branch (see busy_processor.h).
CalcState longGraph() {
    return params(kLongGraphPeriods, kLongGraphRate, 1, kLongGraphRate, 1, kLongGraphStep);
}

// What the progress dialog showed, if it showed, and what was done to it once it did. Keys
// and clicks come as a user's do: once the dialog is the active window (the window system
// activates it a moment after it shows), keys to the window that has the focus.
struct DialogWatch {
    enum class Action { None, Escape, Reject, Return, Enter, CancelButton, CancelCall };
    Action action = Action::None;
    GraphRunner* runner = nullptr;
    std::function<void()> alsoThen; // runs once the dialog is active, after the action

    bool seen = false;
    qint64 shownAfter = -1; // milliseconds from the start of the watch
    bool busyWhileShown = false;
    QString label;
    QString button;
    QString title;
    bool modal = false;
    bool hasDefaultButton = false;
    bool acted = false; // the dialog became the active window and the action was done
    QTimer timer;
    QElapsedTimer clock;

    void start() {
        clock.start();
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!dialog || acted)
                return;
            auto* cancel = dialog->findChild<QPushButton*>();
            if (!seen) {
                seen = true;
                shownAfter = clock.elapsed();
                busyWhileShown = runner && runner->busy();
                label = dialog->labelText();
                title = dialog->windowTitle();
                modal = dialog->windowModality() == Qt::ApplicationModal;
                if (cancel)
                    button = cancel->text();
                for (const QPushButton* b : dialog->findChildren<QPushButton*>())
                    hasDefaultButton = hasDefaultButton || b->isDefault() || b->autoDefault();
            }
            if (QApplication::activeWindow() != dialog)
                return;
            acted = true;
            QWindow* focus = QGuiApplication::focusWindow();
            switch (action) {
            case Action::None:
                break;
            case Action::Escape:
                QTest::keyClick(focus, Qt::Key_Escape);
                break;
            case Action::Return:
                QTest::keyClick(focus, Qt::Key_Return);
                break;
            case Action::Enter:
                QTest::keyClick(focus, Qt::Key_Enter, Qt::KeypadModifier);
                break;
            case Action::CancelButton:
                QTest::mouseClick(cancel, Qt::LeftButton);
                break;
            case Action::CancelCall:
                runner->cancel();
                break;
            case Action::Reject:
                dialog->reject();
                break;
            }
            if (alsoThen)
                alsoThen();
        });
        timer.start(10);
    }
};

} // namespace

Q_DECLARE_METATYPE(DialogWatch::Action)

// The window's graph output on the Qt surface, with the fake result field and message boxes.
class TestGraphRunner : public QObject {
    Q_OBJECT
private:
    CallLog log;
    std::unique_ptr<QtDrawingSurface> surface;
    std::unique_ptr<fake::TextField> summa;
    std::unique_ptr<fake::MessageBoxes> boxes;
    std::unique_ptr<GraphRunner> runner;
    std::vector<GraphResult> finished; // what onFinished was handed
    QWidget owner;                     // the window the dialog belongs to
    // the long graph drawn with no runner and no dialog: its picture and its shown value
    QStringList longPicture;
    QString longText;
    std::unique_ptr<BusyProcessor> busy;

    QStringList shown() const { return picture(surface->image(), surface->background()); }
    QStringList blank() const {
        return QStringList(surface->image().height(), QString(surface->image().width(), '.'));
    }

private slots:
    void initTestCase() {
        // The whole test on one processor, with a thread that keeps it busy half the time: the
        // long graph then lasts well past the half second before its dialog shows.
        busy = std::make_unique<BusyProcessor>();

        QtDrawingSurface plain;
        plain.resize(433, 393);
        fake::MessageBoxes noBoxes(log);
        MessageBoxReporter reporter(noBoxes);
        const GraphResult r = DrawGraph(longGraph(), plain, reporter, nullptr, 1);
        QVERIFY(!r.stopped && r.drawn);
        longPicture = picture(plain.image(), plain.background());
        longText = QString::fromStdString(NumberToText(r.vmax, ","));
        QVERIFY(log.calls.empty());
    }

    void cleanupTestCase() { busy.reset(); }

    void init() {
        log.clear();
        finished.clear();
        surface = std::make_unique<QtDrawingSurface>();
        surface->resize(433, 393);
        summa = std::make_unique<fake::TextField>("SummaTxt", log);
        boxes = std::make_unique<fake::MessageBoxes>(log);
        owner.setWindowTitle(QString::fromUtf8("Наращенная сумма растущей ренты"));
        runner = std::make_unique<GraphRunner>(*surface, *summa, *boxes, ",", &owner);
        runner->setScanThreads(1);
        runner->onFinished = [this](const GraphResult& r) {
            finished.push_back(r);
            // the drawing and the result field are done by now
            QCOMPARE(summa->text(), r.stopped ? std::string() : NumberToText(r.vmax, ","));
        };
        summa->setText("12,5");
        // something on the surface already, which the graph clears
        surface->setPenWidth(5);
        surface->drawLine({10, 10}, {200, 200}, Rgb{0, 0, 0});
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
        QCOMPARE(finished.size(), std::size_t(1));
        QVERIFY(!finished[0].stopped);
        QVERIFY(!runner->busy());
    }

    void longGraphShowsProgressThenItsValue() {
        DialogWatch watch;
        watch.runner = runner.get();
        watch.start();
        runner->drawGraph(longGraph());
        QVERIFY(watch.seen);
        // The half second of quiet before the dialog shows. The watch's clock starts before the
        // dialog's, and load only makes the show later, so a sound dialog is never seen before
        // it, even one ended by a coarse timer 5 % early; one that shows at once, or after a
        // much shorter quiet time, is seen well before it.
        QVERIFY2(watch.shownAfter >= 475, qPrintable(QString::number(watch.shownAfter)));
        QCOMPARE(watch.label, QString::fromUtf8("Построение графика…"));
        QCOMPARE(watch.button, QString::fromUtf8("Отмена"));
        QCOMPARE(watch.title, QString::fromUtf8("Наращенная сумма растущей ренты"));
        QVERIFY(watch.modal);
        QVERIFY(!watch.hasDefaultButton);
        QVERIFY(watch.busyWhileShown);
        QVERIFY(watch.acted); // it became the active window, which takes the keys
        QVERIFY(!runner->busy());
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(log.calls, (std::vector<std::string>{"SummaTxt.setText(\"" +
                                                      longText.toStdString() + "\")"}));
        QCOMPARE(shown(), longPicture);
        QCOMPARE(finished.size(), std::size_t(1));
        QCOMPARE(finished[0].gridSize, std::uint64_t(25165824));
    }

    // Esc, «Отмена» and a cancel from the window (its close request) stop the graph: the
    // surface stays cleared and the result field is emptied, so that no earlier number stays.
    // Enter, on either key, does nothing to the dialog: the graph ends as it would untouched.
    // An Esc that reaches the dialog while its cancel shortcut does not apply (before the
    // window system has made it the active window) rejects it, which hides it: that stops the
    // graph too.
    void whatTheDialogTakes_data() {
        QTest::addColumn<DialogWatch::Action>("action");
        QTest::addColumn<bool>("stops");
        using A = DialogWatch::Action;
        // clang-format off
        QTest::newRow("Esc cancels") << A::Escape << true;
        QTest::newRow("the dialog rejected, as an Esc its shortcut misses does, cancels") << A::Reject << true;
        QTest::newRow("clicking Отмена cancels") << A::CancelButton << true;
        QTest::newRow("a cancel from the window stops it") << A::CancelCall << true;
        QTest::newRow("Return does not cancel") << A::Return << false;
        QTest::newRow("the keypad's Enter does not cancel") << A::Enter << false;
        // clang-format on
    }
    void whatTheDialogTakes() {
        QFETCH(DialogWatch::Action, action);
        QFETCH(bool, stops);
        DialogWatch watch;
        watch.action = action;
        watch.runner = runner.get();
        watch.start();
        runner->drawGraph(longGraph());
        QVERIFY(watch.seen);
        QVERIFY(watch.acted);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(finished.size(), std::size_t(1));
        QCOMPARE(finished[0].stopped, stops);
        if (stops) {
            QCOMPARE(summa->text(), std::string());
            QCOMPARE(log.calls, (std::vector<std::string>{R"(SummaTxt.setText(""))"}));
            QCOMPARE(shown(), blank());
        } else {
            QCOMPARE(QString::fromStdString(summa->text()), longText);
            QCOMPARE(shown(), longPicture);
        }
    }

    // A second graph asked for while one runs (the window never asks, but a screen reader's
    // «ОК» once could) is not started: the first one ends with its own numbers and picture.
    void aGraphAskedForMeanwhileIsNotStarted() {
        DialogWatch watch;
        watch.runner = runner.get();
        watch.alsoThen = [this] { runner->drawGraph(params(1, 10, 1000, 5, 2, 0.1)); };
        watch.start();
        runner->drawGraph(longGraph());
        QVERIFY(watch.seen);
        QVERIFY(watch.acted);
        QCOMPARE(finished.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(summa->text()), longText);
        QCOMPARE(shown(), longPicture);
    }

    // The scan works on its own copy of the numbers: what is written to the state while it
    // runs (as a calculation nested in the dialog's event loop once did) reaches neither the
    // value nor the picture. Under ThreadSanitizer a scan that read the state would race here.
    void writingTheStateDuringAGraphChangesNothingOfIt() {
        CalcState state = longGraph();
        DialogWatch watch;
        watch.runner = runner.get();
        watch.alsoThen = [&state] {
            state.mPeriodQty = 2;
            state.mPercentRate = 0.5f;
            state.mYearRent = 1000;
            state.mTempGrow = 1.5f;
            state.mPaysQty = 12;
            state.mGraphStep = 0.25f;
        };
        watch.start();
        runner->drawGraph(state);
        QVERIFY(watch.seen);
        QVERIFY(watch.acted);
        QCOMPARE(QString::fromStdString(summa->text()), longText);
        QCOMPARE(shown(), longPicture);
        QCOMPARE(log.calls, (std::vector<std::string>{"SummaTxt.setText(\"" +
                                                      longText.toStdString() + "\")"}));
    }

    void cancelWithNoGraphDoesNothing() {
        runner->cancel();
        runner->drawGraph(params(1, 10, 1000, 5, 2, 0.1));
        QCOMPARE(summa->text(), "2098,809");
    }
};

QTEST_MAIN(TestGraphRunner)
#include "tst_graph_runner.moc"
