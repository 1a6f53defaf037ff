#include "ui/graph_runner.h"

#include "core/messages.h"
#include "core/number_to_text.h"
#include "graph/graph_drawing.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

namespace {

constexpr int kQuietMilliseconds = 500; // a graph this quick shows no progress dialog
constexpr int kDialogSteps = 1000;
const char* const kProgressLabel = "Построение графика…";
const char* const kCancelText = "Отмена";

class RunnerProgress : public GraphProgress {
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

GraphRunner::GraphRunner(DrawingSurface& surface, toolkit::TextField& summa,
                         toolkit::MessageBoxes& boxes, std::string decimalSeparator,
                         QWidget* dialogParent)
    : m_surface(surface), m_summa(summa), m_boxes(boxes),
      m_decimalSeparator(std::move(decimalSeparator)), m_dialogParent(dialogParent) {}

// The grid is scanned on worker threads; the drawing, from what the scan kept, is quick and
// done here on the window's thread. A scan that outlasts half a second shows a progress dialog
// whose event loop keeps the window painted; cancelling it leaves the surface cleared and the
// result field as it was.
void GraphRunner::drawGraph(const CalcState& state) {
    m_surface.clear();
    const DeviceGeometry geometry = m_surface.deviceGeometry();
    RunnerProgress progress;
    ScannedGraph graph;
    std::atomic<bool> finished{false};
    std::thread worker([&, this] {
        graph = scanGraph(state, geometry, &progress, m_scanThreads);
        finished.store(true);
    });

    QElapsedTimer clock;
    clock.start();
    while (!finished.load() && clock.elapsed() < kQuietMilliseconds)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (!finished.load()) {
        QProgressDialog dialog(QString::fromUtf8(kProgressLabel), QString::fromUtf8(kCancelText), 0,
                               kDialogSteps, m_dialogParent);
        dialog.setWindowModality(Qt::ApplicationModal);
        if (m_dialogParent)
            dialog.setWindowTitle(m_dialogParent->window()->windowTitle());
        dialog.setMinimumDuration(0);
        dialog.setAutoClose(false);
        dialog.setAutoReset(false);
        QEventLoop loop;
        QTimer timer;
        QObject::connect(&dialog, &QProgressDialog::canceled, &dialog,
                         [&progress] { progress.stop.store(true); });
        QObject::connect(&timer, &QTimer::timeout, &dialog, [&] {
            if (finished.load()) {
                loop.quit();
                return;
            }
            const auto total = progress.total.load();
            if (total > 0)
                dialog.setValue(int(double(progress.done.load()) / double(total) * kDialogSteps));
        });
        timer.start(30);
        dialog.show();
        loop.exec();
    }
    worker.join();
    if (graph.stopped)
        return;
    if (graph.overflow)
        m_boxes.show(messages::kOverflowText, messages::kOverflowTitle, toolkit::MessageIcon::None);
    drawScannedGraph(graph, m_surface);
    m_summa.setText(NumberToText(graph.vmax, m_decimalSeparator));
}
