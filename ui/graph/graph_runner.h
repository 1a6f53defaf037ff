#pragma once

#include "graph/draw_graph.h"
#include "graph/drawing_surface.h"
#include "window/graph_output.h"
#include "window/toolkit.h"

#include <functional>
#include <string>

class AtomicProgress;
class QWidget;

// Graph mode's output in the program: draws on the surface and shows the largest value in the
// result field. The grid is scanned on a worker thread while the window's event loop runs. A
// scan still going after the quiet time, with at least the least time left at the pace it has
// gone (progress_pacing), shows a modal progress dialog that then stays at least the least
// time; its «Отмена» or Esc stops the graph (Enter does not).
class GraphRunner : public GraphOutput {
public:
    GraphRunner(DrawingSurface& surface, toolkit::TextField& summa, toolkit::MessageBoxes& boxes,
                std::string decimalSeparator, QWidget* dialogParent);
    void drawGraph(const CalcState& state) override;
    bool busy() const override { return m_running != nullptr; }
    // Stops the graph being computed, as «Отмена» does; nothing when none is.
    void cancel();
    // How many threads scan the grid; 0, the default, is one per processor the process may run
    // on (its CPU affinity, which taskset and cgroups narrow).
    void setScanThreads(unsigned threads) { m_scanThreads = threads; }

    // Runs as each graph starts, when the surface has not been cleared yet.
    std::function<void()> onStarted;
    // Runs after every graph, a stopped one too, once the drawing and the result field are
    // done.
    std::function<void(const GraphResult&)> onFinished;

private:
    DrawingSurface& m_surface;
    toolkit::TextField& m_summa;
    toolkit::MessageBoxes& m_boxes;
    std::string m_decimalSeparator;
    QWidget* m_dialogParent;
    unsigned m_scanThreads = 0;
    AtomicProgress* m_running = nullptr; // the running graph's progress; null when none runs
};
