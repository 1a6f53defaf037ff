#pragma once

#include "graph/draw_graph.h"
#include "window/toolkit.h"

#include <QObject>

#include <optional>
#include <string>

class QAction;
class QString;
class QtDrawingSurface;

// The drawing surface's context menu and what it exports after each graph: it copies the
// image, saves it as PNG or copies the values as a table. Nothing of it draws on the surface.
// A child of the surface's, as QObject.
class GraphExports : public QObject {
    Q_OBJECT
public:
    GraphExports(QtDrawingSurface& surface, toolkit::MessageBoxes& boxes,
                 std::string decimalSeparator);

    // Runs after every graph, a stopped one too.
    void graphFinished(const GraphResult& graph);

    void copyImage();
    void copyValues();
    // Asks for a file name in the desktop's save dialog and saves there.
    void chooseFileAndSave();
    // Writes the image as PNG (saveImageFile); on an error a message box names the file and
    // the reason, and the old file is left as it was. A name without a suffix gets ".png".
    // True when saved.
    bool saveImage(const QString& path);

    QAction& copyImageAction() const { return *m_copyImage; }
    QAction& saveImageAction() const { return *m_saveImage; }
    QAction& copyValuesAction() const { return *m_copyValues; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QtDrawingSurface& m_surface;
    toolkit::MessageBoxes& m_boxes;
    std::string m_decimalSeparator;
    std::optional<GraphResult> m_graph;
    QAction* m_copyImage;
    QAction* m_saveImage;
    QAction* m_copyValues;
};
