#include "ui/graph/progress_dialog.h"

#include "window/graph/progress_pacing.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <limits>

namespace {

constexpr int kDialogSteps = 1000;
constexpr int kUpdateMilliseconds = 30;
const char* const kGraphLabel = "Построение графика…";
const char* const kCancelText = "Отмена";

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

} // namespace

DialogScanWaiter::DialogScanWaiter(AtomicProgress& progress, QWidget* parent, const char* label)
    : m_progress(progress), m_parent(parent), m_label(label ? label : kGraphLabel) {}

DialogScanWaiter::~DialogScanWaiter() {
    finish();
}

void DialogScanWaiter::wait(const std::function<void()>& scan) {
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
    const auto stop = [this] { m_progress.stop.store(true, std::memory_order_relaxed); };
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, stop);
    QObject::connect(&dialog, &QDialog::rejected, &dialog, stop);
    // the dialog never shows itself: the updates below decide
    dialog.setMinimumDuration(std::numeric_limits<int>::max());
    dialog.setValue(0);

    QElapsedTimer clock;
    clock.start();
    QTimer updates;
    QObject::connect(&updates, &QTimer::timeout, &dialog, [this, &dialog, &clock] {
        const auto total = m_progress.total.load(std::memory_order_relaxed);
        const auto done = m_progress.done.load(std::memory_order_relaxed);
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
    // The scan's results pass to this thread when the worker has finished. Qt's wait for it
    // synchronizes on a lock of its own; the flag says so in terms the thread check follows.
    std::atomic<bool> scanned{false};
    const std::unique_ptr<QThread> worker(QThread::create([&scan, &scanned] {
        scan();
        scanned.store(true, std::memory_order_release);
    }));
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    worker->start();
    loop.exec();
    worker->wait();
    [[maybe_unused]] const bool done = scanned.load(std::memory_order_acquire);
    if (dialog.isVisible())
        dialog.setValue(kDialogSteps);
}

void DialogScanWaiter::finish() {
    if (!m_dialog)
        return;
    const std::unique_ptr<QProgressDialog> dialog = std::move(m_dialog);
    if (dialog->isVisible() && m_shown.isValid() && !m_progress.stopRequested() &&
        m_shown.elapsed() < progress_pacing::kLeastMilliseconds) {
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
    // was active when the run started is made active again, however the dialog closed.
    dialog->hide();
    QWidget* window = m_parent ? m_parent->window() : nullptr;
    if (m_windowActive && window->isVisible() && QApplication::activeWindow() != window)
        window->activateWindow();
}

void runWithProgress(QWidget* dialogParent, const char* label,
                     const std::function<void(GraphProgress&)>& work) {
    AtomicProgress progress;
    DialogScanWaiter waiter(progress, dialogParent, label);
    waiter.wait([&] { work(progress); });
}
