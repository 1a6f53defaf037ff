#pragma once

#include "graph/draw_graph.h"
#include "graph/graph_progress.h"

#include <QElapsedTimer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

// A long run's progress and its stop request: written by the working threads, read by the
// window's thread.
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

// Runs a scan on a worker thread and the window's event loop meanwhile: the window keeps
// painting and takes keys as they are typed, and a queued signal from the worker ends the
// loop the moment the scan is done. The progress dialog shows after the quiet time when the
// scan still has a while to go; from then on it is the only window that takes input, and it
// stays at least its least time, with the run's result shown beneath it.
class DialogScanWaiter : public ScanWaiter {
public:
    // `label` in UTF-8; null for a graph's. The dialog carries the title of `parent`'s window.
    DialogScanWaiter(AtomicProgress& progress, QWidget* parent, const char* label = nullptr);
    ~DialogScanWaiter() override;
    // Returns once `scan` has returned, with a dialog that showed still up when its least time
    // has not passed yet: the caller shows the result, then calls finish().
    void wait(const std::function<void()>& scan) override;
    // A dialog that showed stays up for the rest of its least time (unless the run was stopped:
    // Esc or «Отмена» close it at once), then goes, and the window that was active when the
    // run started is made active again. Nothing the second time; the destructor calls it.
    void finish();

private:
    std::unique_ptr<QProgressDialog> m_dialog;
    QElapsedTimer m_shown; // since the dialog showed; invalid while it has not
    bool m_windowActive = false;
    AtomicProgress& m_progress;
    QWidget* m_parent;
    const char* m_label;
};

// Runs `work` on a worker thread with a long run's progress dialog, labelled `label` (UTF-8):
// the dialog shows as DialogScanWaiter's does, after the quiet time for a run with at least the
// least time left at its pace (progress_pacing), and «Отмена» or Esc asks `work` to stop through
// the progress it is handed. Returns when `work` has returned and the dialog has gone, a
// dialog that showed after its least time.
void runWithProgress(QWidget* dialogParent, const char* label,
                     const std::function<void(GraphProgress&)>& work);
