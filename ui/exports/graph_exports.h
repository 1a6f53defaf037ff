#pragma once

#include "graph/draw_graph.h"
#include "window/exports/chart_caption.h"
#include "window/toolkit.h"

#include <QObject>

#include <optional>
#include <string>

class DrawingRecord;
class QAction;
class QByteArray;
class QImage;
class QRect;
class QString;
class QtDrawingSurface;
struct ChartLayout;

// The drawing surface's context menu and what it exports after each graph: it copies the
// chart (the surface's pixels with ticks, titles and a caption around them) or saves it as PNG
// or SVG, copies the values as a table or saves them all as CSV. Nothing of it draws on the
// surface. A child of the surface's, as QObject.
class GraphExports : public QObject {
    Q_OBJECT
public:
    // `drawing` keeps the surface's drawing calls for the SVG picture; without it only PNG
    // is saved.
    GraphExports(QtDrawingSurface& surface, toolkit::MessageBoxes& boxes,
                 std::string decimalSeparator, const DrawingRecord* drawing = nullptr);

    // Runs as each graph starts: until it has been drawn, nothing of the graph before it is
    // offered (no context menu, the commands disabled), and no dialog opens inside the
    // graph's wait.
    void graphStarted();
    // Runs after every graph, a stopped one too; `typed` are the input texts it was drawn
    // from, for the chart's caption.
    void graphFinished(const GraphResult& graph, const TypedInputs& typed = {});

    // The chart of the last graph, in the surface's device pixels and more.
    QImage chart() const;
    // The chart as SVG: the labels as text, the graph as vector paths; empty when the drawing
    // was not kept.
    QByteArray chartSvg() const;
    // Where the surface's pixels lie in the chart.
    QRect surfaceInChart() const;
    void copyImage();
    void copyValues();
    // Asks for a file name in the desktop's save dialog and saves there.
    void chooseFileAndSave();
    // Writes the chart as SVG when the name ends in ".svg", as PNG otherwise, through a
    // temporary file renamed over `path`; on an error a message box names the file and the
    // reason, and the old file is left as it was. A name without a suffix gets ".png".
    // True when saved.
    bool saveImage(const QString& path);
    // Asks for a file name and saves every value there.
    void chooseFileAndSaveValues();
    // Writes every value as CSV in the window's locale, with the progress dialog of a long
    // graph; a cancel or an error leaves the old file as it was, and an error shows a message
    // box naming the file and the reason. A name without a suffix gets ".csv". True when
    // saved.
    bool saveValues(const QString& path);

    // The sound's items, after the exports' in the menu.
    void addSoundItems(QAction& listen, QAction& stepSound);

    QAction& copyImageAction() const { return *m_copyImage; }
    QAction& saveImageAction() const { return *m_saveImage; }
    QAction& copyValuesAction() const { return *m_copyValues; }
    QAction& saveValuesAction() const { return *m_saveValues; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QtDrawingSurface& m_surface;
    toolkit::MessageBoxes& m_boxes;
    std::string m_decimalSeparator;
    const DrawingRecord* m_drawing;
    ChartLayout layout() const;

    std::optional<GraphResult> m_graph;
    bool m_running = false; // a graph has started and not yet finished
    TypedInputs m_typed;
    QAction* m_copyImage;
    QAction* m_saveImage;
    QAction* m_copyValues;
    QAction* m_saveValues;
    QAction* m_listen = nullptr;
    QAction* m_stepSound = nullptr;
};
