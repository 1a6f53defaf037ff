#include "ui/graph/graph_runner.h"

#include "core/number_to_text.h"
#include "ui/graph/progress_dialog.h"
#include "window/message_box_reporter.h"

namespace {

// The overflow message comes once the progress dialog has gone, never beneath it.
class AfterDialog : public OverflowReporter {
public:
    AfterDialog(DialogScanWaiter& waiter, OverflowReporter& reporter)
        : m_waiter(waiter), m_reporter(reporter) {}
    void reportOverflow() override {
        m_waiter.finish();
        m_reporter.reportOverflow();
    }

private:
    DialogScanWaiter& m_waiter;
    OverflowReporter& m_reporter;
};

} // namespace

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
    AtomicProgress progress;
    m_running = &progress;
    if (onStarted)
        onStarted();
    DialogScanWaiter waiter(progress, m_dialogParent);
    MessageBoxReporter boxes(m_boxes);
    AfterDialog reporter(waiter, boxes);
    const GraphResult result =
        DrawGraph(state, m_surface, reporter, &progress, m_scanThreads, &waiter);
    m_summa.setText(result.stopped ? std::string() : NumberToText(result.vmax, m_decimalSeparator));
    // the drawing and the value show beneath a dialog that stays for the rest of its least time
    waiter.finish();
    m_running = nullptr;
    if (onFinished)
        onFinished(result);
}
