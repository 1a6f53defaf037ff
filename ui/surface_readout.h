#pragma once

#include "graph/draw_graph.h"

#include <QObject>

#include <optional>
#include <string>

class QPoint;
class QtDrawingSurface;

// What the drawing surface tells besides its pixels, after each graph: its accessible
// description, and a tooltip with the grid value and sum under the pointer. Nothing of it
// draws on the surface. A child of the surface's, as QObject.
class SurfaceReadout : public QObject {
    Q_OBJECT
public:
    SurfaceReadout(QtDrawingSurface& surface, std::string decimalSeparator);

    // Runs as each graph starts: until it has been drawn, nothing of the graph before it is
    // read out (no tooltip, the description of no graph).
    void graphStarted();
    // Runs after every graph, a stopped one too.
    void graphFinished(const GraphResult& graph);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<std::string> readoutAt(QPoint position) const;

    QtDrawingSurface& m_surface;
    std::string m_decimalSeparator;
    std::optional<GraphResult> m_graph;
};
