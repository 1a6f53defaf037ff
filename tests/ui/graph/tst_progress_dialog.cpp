// When the progress dialog of a long run shows and goes, with the run's progress scripted by
// the test: a dialog that shows stays up its least time, with the run already over beneath it
// once the scan has returned; a run that is stopped takes it away at once; a run that has
// little left once the quiet time is over shows none.
#include "tests/ui/wait_limits.h"
#include "ui/graph/progress_dialog.h"
#include "window/graph/progress_pacing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// The moments a progress dialog showed and went, from the show and hide events themselves.
class DialogClock : public QObject {
public:
    DialogClock() {
        clock.start();
        qApp->installEventFilter(this);
    }
    ~DialogClock() override { qApp->removeEventFilter(this); }

    QElapsedTimer clock;
    std::atomic<qint64> shownAt{-1};
    qint64 showEndedAt = -1; // as show() returns, just before the dialog's own clock starts
    qint64 hiddenAt = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (qobject_cast<QProgressDialog*>(watched)) {
            if (event->type() == QEvent::Show && shownAt < 0)
                shownAt = clock.elapsed();
            else if (event->type() == QEvent::ShowToParent && showEndedAt < 0)
                showEndedAt = clock.elapsed();
            else if (event->type() == QEvent::Hide && shownAt >= 0 && hiddenAt < 0)
                hiddenAt = clock.elapsed();
        }
        return false;
    }
};

// Waits on the scanning thread until the dialog has shown, at most kWaitMilliseconds.
void untilShown(const DialogClock& watch) {
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMilliseconds);
    while (watch.shownAt < 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A run that looks long (a thousandth done when the quiet time is over) and ends, stopped or
// not, just after its dialog showed; the waiter is handed back with wait() done.
struct ShortRun {
    explicit ShortRun(bool stop) : waiter(progress, &owner) {
        waiter.wait([this, stop] {
            progress.advanced(1, 1000);
            untilShown(watch);
            progress.stop = stop;
        });
    }
    QWidget owner;
    DialogClock watch;
    AtomicProgress progress;
    DialogScanWaiter waiter;
};

bool dialogUp() {
    auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible();
}

} // namespace

class TestProgressDialog : public QObject {
    Q_OBJECT

private slots:
    // A run that looked long (a thousandth done after the quiet time) and ends just after its
    // dialog showed: wait() hands back with the dialog still up, so that the result is shown
    // beneath it, and finish() keeps it up for the rest of its least time.
    void aDialogThatShowedStaysItsLeastTime() {
        ShortRun run(false);
        QVERIFY(run.watch.shownAt >= 0);
        QVERIFY(dialogUp());
        QCOMPARE(run.watch.hiddenAt, qint64(-1));
        run.waiter.finish();
        QVERIFY(!dialogUp());
        QVERIFY(run.watch.hiddenAt >= 0);
        // the dialog's own clock starts just after it shows, and counts whole milliseconds
        const qint64 up = run.watch.hiddenAt - run.watch.shownAt;
        QVERIFY2(up >= progress_pacing::kLeastMilliseconds - 2, qPrintable(QString::number(up)));
        QVERIFY(!run.progress.stopRequested());
    }

    // Stopped (as the window's close request stops a graph) just after the dialog showed: it
    // goes at once, for there is nothing left to show beneath it.
    void aStoppedRunTakesItsDialogAwayAtOnce() {
        ShortRun run(true);
        QVERIFY(dialogUp());
        QVERIFY(run.watch.showEndedAt >= 0);
        // A dialog that waits out its least time runs the window's event loop meanwhile, which
        // hands over an event posted before it goes; one that goes at once goes first.
        bool handed = false;
        bool handedWhileUp = false;
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                handed = true;
                handedWhileUp = run.watch.hiddenAt < 0;
            },
            Qt::QueuedConnection);
        const qint64 finishing = run.watch.clock.elapsed();
        run.waiter.finish();
        QVERIFY(!dialogUp());
        QVERIFY(run.watch.hiddenAt >= 0);
        QTRY_VERIFY_WITH_TIMEOUT(handed, kWaitMilliseconds);
        QVERIFY(!handedWhileUp);
        // And it goes before its least time is over. A dialog kept up for the rest of it goes
        // only once its own clock, started as show() returned and counting whole milliseconds,
        // has reached it; stopped, it goes as soon as finish() is called. That tells the two
        // apart when finish() is called with a good part of the least time left, as it is
        // within milliseconds of the show in an ordinary build; a sanitizer build on a loaded
        // machine may take nearly all of it to paint the dialog and hand the run back, and then
        // only the event above tells.
        const qint64 left =
            progress_pacing::kLeastMilliseconds - (finishing - run.watch.showEndedAt);
        if (left >= progress_pacing::kLeastMilliseconds / 2)
            QVERIFY2(run.watch.hiddenAt - finishing < left - 2,
                     qPrintable(QString("%1 ms to go with %2 ms left")
                                    .arg(run.watch.hiddenAt - finishing)
                                    .arg(left)));
    }

    // Nearly done when the quiet time is over: the rest takes far less than the least time,
    // so no dialog shows at all.
    void aRunWithLittleLeftShowsNoDialog() {
        QWidget owner;
        DialogClock watch;
        AtomicProgress progress;
        // told before the run starts, so that a worker thread slow to start on a loaded machine
        // cannot look like a run with nothing done
        progress.advanced(999, 1000);
        // The run lasts until the window's event loop has gone on well past the quiet time, as
        // a timer of that loop sees it. Qt runs the timers that are due in one go, so by then
        // the dialog's own updates have looked at the run after the quiet time too, and one of
        // them would have shown the dialog if any would.
        using Clock = std::chrono::steady_clock;
        std::atomic<Clock::rep> runStarted{0}; // since the clock's epoch; 0 until the run starts
        std::atomic<bool> wellPast{false};
        QTimer loopClock;
        loopClock.setInterval(10);
        QObject::connect(&loopClock, &QTimer::timeout, [&] {
            const Clock::rep started = runStarted.load();
            const auto enough = std::chrono::milliseconds(progress_pacing::kQuietMilliseconds +
                                                          progress_pacing::kLeastMilliseconds);
            if (started != 0 &&
                Clock::now().time_since_epoch() - Clock::duration(started) >= enough)
                wellPast = true;
        });
        loopClock.start();
        {
            DialogScanWaiter waiter(progress, &owner);
            waiter.wait([&] {
                // the dialog's clock started before the run, so it has gone at least as long
                runStarted = Clock::now().time_since_epoch().count();
                const auto until = Clock::now() + std::chrono::milliseconds(kWaitMilliseconds);
                while (!wellPast && Clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
        }
        QVERIFY(wellPast);
        QCOMPARE(watch.shownAt.load(), qint64(-1));
        QVERIFY(!dialogUp());
    }
};

QTEST_MAIN(TestProgressDialog)
#include "tst_progress_dialog.moc"
