#pragma once

#include "graph/draw_graph.h"
#include "window/graph/graph_readout.h"
#include "window/toolkit.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QContextMenuEvent;
class QHelpEvent;
class QKeyEvent;
class QLabel;
class QMouseEvent;
class QPoint;
class QWidget;
class QtDrawingSurface;

// What the drawing surface tells besides its pixels: its accessible description after each
// graph, a tooltip with the grid value and sum under the pointer, the readout's lines under
// the parameter frame (shown and hidden with the surface), the marker on the point being read
// and the keys' walk over the grid while the surface has the focus. Nothing of it draws into
// the surface's image. A child of the surface's, as QObject.
class SurfaceReadout : public QObject {
    Q_OBJECT
public:
    SurfaceReadout(QtDrawingSurface& surface, std::string decimalSeparator);
    ~SurfaceReadout() override;

    // Runs as each graph starts: until it has been drawn, nothing of the graph before it is
    // read out (no tooltip, the description of no graph).
    void graphStarted();
    // Runs after every graph, a stopped one too.
    void graphFinished(const GraphResult& graph);

    // The sound's keys while the surface has the focus: P asks for the sweep, Esc for
    // silence (true when it stopped a sound, which then takes the key), and each step of the
    // walk tells the grid value it reached.
    std::function<void()> onListen;
    std::function<bool()> onSilence;
    std::function<void(float k)> onStep;
    // A note in the point line, told to a screen reader.
    void note(const std::string& text);

    // The readout's lines, top to bottom.
    QWidget& lines() const { return *m_panel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Line;
    class SurfaceName;

    // The handlers of the surface's events that the readout takes. The key and the context
    // menu handlers return whether they took the event, which then goes no further.
    void toolTipAsked(const QHelpEvent& help);
    void pointerMoved(const QMouseEvent& move);
    bool keyPressed(const QKeyEvent& key);
    bool contextMenuAsked(const QContextMenuEvent& menu);

    std::optional<std::string> readoutAt(QPoint position) const;
    int columnAt(QPoint position) const;
    void placeMarker();
    // A context menu asked for by the keyboard opens at the marker.
    void openMenuAtMarker();

    QtDrawingSurface& m_surface;
    std::string m_decimalSeparator;
    std::optional<GraphResult> m_graph;
    QWidget* m_panel;
    std::unique_ptr<Line> m_horizontal, m_vertical, m_smallest, m_point;
    std::unique_ptr<SurfaceName> m_name;
    std::unique_ptr<GraphReadout> m_readout;
    bool m_pointerInside = false;
    bool m_placingMenu = false;
};
