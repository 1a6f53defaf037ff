#include "ui/graph_runner.h"

#include <utility>

GraphRunner::GraphRunner(DrawingSurface& surface, toolkit::TextField& summa,
                         toolkit::MessageBoxes& boxes, std::string decimalSeparator,
                         QWidget* dialogParent)
    : m_surface(surface), m_summa(summa), m_boxes(boxes),
      m_decimalSeparator(std::move(decimalSeparator)), m_dialogParent(dialogParent) {}

// Graph plotting is not built yet: graph mode validates and stores the values only.
void GraphRunner::drawGraph(const CalcState&) {}
