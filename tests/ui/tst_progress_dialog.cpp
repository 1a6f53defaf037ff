// When the progress dialog of a long run shows and goes, with the run's progress scripted by
// the test: a dialog that shows stays up its least time, with the run already over beneath it
// once the scan has returned; a run that is stopped takes it away at once; a run that has
// little left once the quiet time is over shows none.
#include "ui/progress_dialog.h"
#include "window/progress_pacing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProgressDialog>
#include <QTest>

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
    qint64 hiddenAt = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (qobject_cast<QProgressDialog*>(watched)) {
            if (event->type() == QEvent::Show && shownAt < 0)
                shownAt = clock.elapsed();
            else if (event->type() == QEvent::Hide && shownAt >= 0 && hiddenAt < 0)
                hiddenAt = clock.elapsed();
        }
        return false;
    }
};

// Waits on the scanning thread until the dialog has shown, at most ten seconds.
void untilShown(const DialogClock& watch) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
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
        QElapsedTimer finishing;
        finishing.start();
        run.waiter.finish();
        QVERIFY(!dialogUp());
        // no wait at all: well under the least time even on a loaded machine
        QVERIFY2(finishing.elapsed() < progress_pacing::kLeastMilliseconds / 2,
                 qPrintable(QString::number(finishing.elapsed())));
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
        {
            DialogScanWaiter waiter(progress, &owner);
            waiter.wait([] {
                std::this_thread::sleep_for(
                    std::chrono::milliseconds(progress_pacing::kQuietMilliseconds + 200));
            });
        }
        QCOMPARE(watch.shownAt.load(), qint64(-1));
        QVERIFY(!dialogUp());
    }
};

QTEST_MAIN(TestProgressDialog)
#include "tst_progress_dialog.moc"
