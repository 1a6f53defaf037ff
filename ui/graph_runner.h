#pragma once

#include "graph/drawing_surface.h"
#include "window/graph_output.h"
#include "window/toolkit.h"

#include <string>

class QWidget;

// Graph mode's output in the program: draws on the surface and shows the largest value in the
// result field.
class GraphRunner : public GraphOutput {
public:
    GraphRunner(DrawingSurface& surface, toolkit::TextField& summa, toolkit::MessageBoxes& boxes,
                std::string decimalSeparator, QWidget* dialogParent);
    void drawGraph(const CalcState& state) override;
    // How many threads scan the grid; 0, the default, is one per core.
    void setScanThreads(unsigned threads) { m_scanThreads = threads; }

private:
    DrawingSurface& m_surface;
    toolkit::TextField& m_summa;
    toolkit::MessageBoxes& m_boxes;
    std::string m_decimalSeparator;
    QWidget* m_dialogParent;
    unsigned m_scanThreads = 0;
};
