#include "ui/graph_runner.h"

#include "core/number_to_text.h"
#include "window/message_box_reporter.h"
#include "window/progress_pacing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontMetrics>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <limits>
#include <memory>
#include <utility>

namespace {

constexpr int kDialogSteps = 1000;
constexpr int kUpdateMilliseconds = 30;
const char* const kProgressLabel = "Построение графика…";
const char* const kCancelText = "Отмена";

} // namespace

namespace {

// Written by the working threads, read by the window's thread.
class AtomicProgress : public GraphProgress {
public:
    bool stopRequested() override { return stop.load(std::memory_order_relaxed); }
    void advanced(std::uint64_t d, std::uint64_t t) override {
        done.store(d, std::memory_order_relaxed);
        total.store(t, std::memory_order_relaxed);
    }
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> done{0};
    std::atomic<std::uint64_t> total{0};
};

} // namespace

class GraphRunner::Progress : public AtomicProgress {};

namespace {

// Wide enough for a window manager to show the whole title: the title in a bold font a
// quarter larger than the dialog's (title bars use larger bold fonts), and room for the
// title bar's buttons.
int widthForTitle(const QWidget& dialog) {
    QFont font = dialog.font();
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.25);
    constexpr int kTitleBarButtons = 120;
    return QFontMetrics(font).horizontalAdvance(dialog.windowTitle()) + kTitleBarButtons;
}

// Runs the scan on a worker thread and the window's event loop meanwhile: the window keeps
// painting and takes keys as they are typed, and a queued signal from the worker ends the
// loop the moment the scan is done. The progress dialog shows after the quiet time when the
// scan still has a while to go; from then on it is the only window that takes input, and it
// stays at least its least time.
class DialogScanWaiter : public ScanWaiter {
public:
    DialogScanWaiter(std::atomic<bool>& stop, const std::atomic<std::uint64_t>& done,
                     const std::atomic<std::uint64_t>& total, QWidget* parent,
                     const char* label = kProgressLabel)
        : m_stop(stop), m_done(done), m_total(total), m_parent(parent), m_label(label) {}

    void wait(const std::function<void()>& scan) override {
        m_dialog = std::make_unique<QProgressDialog>(
            QString::fromUtf8(m_label), QString::fromUtf8(kCancelText), 0, kDialogSteps, m_parent);
        QProgressDialog& dialog = *m_dialog;
        dialog.setWindowModality(Qt::ApplicationModal);
        if (m_parent)
            dialog.setWindowTitle(m_parent->window()->windowTitle());
        dialog.setMinimumWidth(widthForTitle(dialog));
        dialog.setAutoClose(false);
        dialog.setAutoReset(false);
        // Enter must not land on «Отмена»: the dialog has no default button. Esc still cancels.
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            button->setAutoDefault(false);
            button->setDefault(false);
        }
        // «Отмена» and Esc while the dialog is the active window both cancel. An Esc that the
        // dialog takes before it is active (before the window system's activation has arrived)
        // misses the cancel shortcut and rejects the dialog instead, which only hides it: that
        // must stop the graph too, or it would run on with no dialog left to stop it.
        const auto stop = [this] { m_stop.store(true, std::memory_order_relaxed); };
        QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, stop);
        QObject::connect(&dialog, &QDialog::rejected, &dialog, stop);
        // the dialog never shows itself: the updates below decide
        dialog.setMinimumDuration(std::numeric_limits<int>::max());
        dialog.setValue(0);

        QElapsedTimer clock;
        clock.start();
        QTimer updates;
        QObject::connect(&updates, &QTimer::timeout, &dialog, [this, &dialog, &clock] {
            const auto total = m_total.load(std::memory_order_relaxed);
            const auto done = m_done.load(std::memory_order_relaxed);
            if (!m_shown.isValid() && progress_pacing::dialogDue(clock.elapsed(), done, total)) {
                dialog.show();
                m_shown.start();
            }
            if (dialog.isVisible() && total > 0)
                dialog.setValue(int(double(done) / double(total) * kDialogSteps));
        });
        updates.start(kUpdateMilliseconds);

        QWidget* window = m_parent ? m_parent->window() : nullptr;
        m_windowActive = window && QApplication::activeWindow() == window;
        QEventLoop loop;
        const std::unique_ptr<QThread> worker(QThread::create(scan));
        QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit,
                         Qt::QueuedConnection);
        worker->start();
        loop.exec();
        worker->wait();
        finish();
    }

private:
    // Once the scan is done: a dialog that showed stays up for its least time (Esc or «Отмена»
    // close it at once), then goes, before anything the graph brings (a message box, the
    // drawing) can come up under it.
    void finish() {
        if (!m_dialog)
            return;
        const std::unique_ptr<QProgressDialog> dialog = std::move(m_dialog);
        if (dialog->isVisible() && m_shown.isValid() &&
            m_shown.elapsed() < progress_pacing::kLeastMilliseconds) {
            dialog->setValue(kDialogSteps);
            QEventLoop loop;
            QTimer::singleShot(progress_pacing::kLeastMilliseconds - m_shown.elapsed(), &loop,
                               &QEventLoop::quit);
            QObject::connect(dialog.get(), &QProgressDialog::canceled, &loop, &QEventLoop::quit);
            QObject::connect(dialog.get(), &QDialog::rejected, &loop, &QEventLoop::quit);
            loop.exec();
        }
        // The window system hands the activation back to the window only now and then when
        // the dialog goes (not at all when the dialog was hidden before it became active), and
        // without it the window's shortcuts do nothing until it is clicked: the window that
        // was active when the graph started is made active again, however the dialog closed.
        dialog->hide();
        QWidget* window = m_parent ? m_parent->window() : nullptr;
        if (m_windowActive && window->isVisible() && QApplication::activeWindow() != window)
            window->activateWindow();
    }

    std::unique_ptr<QProgressDialog> m_dialog;
    QElapsedTimer m_shown; // since the dialog showed; invalid while it has not
    bool m_windowActive = false;
    std::atomic<bool>& m_stop;
    const std::atomic<std::uint64_t>& m_done;
    const std::atomic<std::uint64_t>& m_total;
    QWidget* m_parent;
    const char* m_label;
};

} // namespace

void runWithProgress(QWidget* dialogParent, const char* label,
                     const std::function<void(GraphProgress&)>& work) {
    AtomicProgress progress;
    DialogScanWaiter waiter(progress.stop, progress.done, progress.total, dialogParent, label);
    waiter.wait([&] { work(progress); });
}

GraphRunner::GraphRunner(DrawingSurface& surface, toolkit::TextField& summa,
                         toolkit::MessageBoxes& boxes, std::string decimalSeparator,
                         QWidget* dialogParent)
    : m_surface(surface), m_summa(summa), m_boxes(boxes),
      m_decimalSeparator(std::move(decimalSeparator)), m_dialogParent(dialogParent) {}

void GraphRunner::cancel() {
    if (m_running)
        m_running->stop.store(true, std::memory_order_relaxed);
}

// A stopped graph leaves the surface cleared and the result field empty, so that no number
// stays that the inputs no longer give.
void GraphRunner::drawGraph(const CalcState& state) {
    if (busy())
        return;
    Progress progress;
    m_running = &progress;
    if (onStarted)
        onStarted();
    DialogScanWaiter waiter(progress.stop, progress.done, progress.total, m_dialogParent);
    MessageBoxReporter reporter(m_boxes);
    const GraphResult result =
        DrawGraph(state, m_surface, reporter, &progress, m_scanThreads, &waiter);
    m_summa.setText(result.stopped ? std::string() : NumberToText(result.vmax, m_decimalSeparator));
    m_running = nullptr;
    if (onFinished)
        onFinished(result);
}
