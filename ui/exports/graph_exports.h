#pragma once

#include "graph/draw_graph.h"
#include "ui/exports/graph_chart.h"
#include "ui/exports/values_save.h"
#include "window/exports/chart_caption.h"
#include "window/toolkit.h"

#include <QObject>

#include <memory>
#include <optional>
#include <string>

class DrawingRecord;
class QAction;
class QByteArray;
class QImage;
class QPrinter;
class QString;
class QtDrawingSurface;

// The drawing surface's context menu and what it exports after each graph: it copies the
// chart (drawn afresh for the page from the graph's drawing, with a grid, ticks, titles and a
// caption) as a bitmap and as SVG, saves it as PNG, SVG or PDF, prints it, copies the values
// as a table or saves them all as CSV, and shows or hides the scale over the surface. Nothing
// of it draws into the surface's image. A child of the surface's, as QObject.
class GraphExports : public QObject {
    Q_OBJECT
public:
    // `drawing` keeps the surface's drawing calls that the charts replay; without it the
    // charts carry the surface's pixels and no SVG is made.
    GraphExports(QtDrawingSurface& surface, toolkit::MessageBoxes& boxes,
                 std::string decimalSeparator, const DrawingRecord* drawing = nullptr);
    ~GraphExports() override;

    // Runs as each graph starts: until it has been drawn, nothing of the graph before it is
    // offered (no context menu, the commands disabled), and no dialog opens inside the
    // graph's wait.
    void graphStarted();
    // Runs after every graph, a stopped one too; `typed` are the input texts it was drawn
    // from, for the chart's caption.
    void graphFinished(const GraphResult& graph, const TypedInputs& typed = {});

    // The last graph's chart as laid out for the page, in points; nothing when no graph was
    // computed.
    std::optional<PageChart> pageChart() const;
    // The chart as an image `width` pixels wide, or twice its size in points for 0.
    QImage chart(int width = 0) const;
    // The chart as SVG: the labels as text, the graph as vector paths; empty when the drawing
    // was not kept.
    QByteArray chartSvg() const;
    // The chart as a PDF document of one A4 page across, its texts as text.
    QByteArray chartPdf() const;
    // Prints the chart on `printer`, centred on an A4 page across unless the printer's page
    // was changed. False when there is no chart or the printer would not start.
    bool print(QPrinter& printer) const;
    // «Печать…»: the system's print dialog on the exports' own printer, then print().
    void printWithDialog();
    // The printer «Печать…» offers in its dialog, set to the chart's page.
    QPrinter& printer();
    void copyImage();
    void copyValues();
    // Asks for a file name in the desktop's save dialog (askSavePath) and saves there.
    void chooseFileAndSave();
    // Writes the chart as SVG when the name ends in ".svg", as PDF for ".pdf", as PNG
    // otherwise (`width` pixels wide, 0 for twice the chart's size in points), through a
    // temporary file renamed over `path`; on an error (a target that is no regular file too)
    // a message box names the file and the reason, and the old file is left as it was. A
    // name that ends in none of them gets ".png" (savePathFor). True when saved.
    bool saveImage(const QString& path, int width = 0);
    // Asks for a file name and a form of CSV, and saves every value there.
    void chooseFileAndSaveValues();
    // Writes every value as CSV in `form` of csvSaveForms (0 the window's locale's, 1 the
    // other), with the progress dialog of a long graph; a cancel or an error leaves the old
    // file as it was, and an error shows a message box naming the file and the reason. A
    // name not ending in ".csv" gets it. True when saved.
    bool saveValues(const QString& path, int form = 0);
    // The values save, which a close of the window stops.
    ValuesExport& valuesExport() { return m_valuesExport; }

    // The sound's items, after the exports' in the menu.
    void addSoundItems(QAction& listen, QAction& stepSound);

    QAction& copyImageAction() const { return *m_copyImage; }
    QAction& saveImageAction() const { return *m_saveImage; }
    QAction& copyValuesAction() const { return *m_copyValues; }
    QAction& saveValuesAction() const { return *m_saveValues; }
    QAction& printAction() const { return *m_print; }
    // «Показывать шкалу»: checked while the surface shows its scale.
    QAction& showScaleAction() const { return *m_showScale; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QtDrawingSurface& m_surface;
    toolkit::MessageBoxes& m_boxes;
    std::string m_decimalSeparator;
    const DrawingRecord* m_drawing;

    std::optional<GraphResult> m_graph;
    bool m_running = false; // a graph has started and not yet finished
    TypedInputs m_typed;
    QAction* m_copyImage;
    QAction* m_saveImage;
    QAction* m_copyValues;
    QAction* m_saveValues;
    QAction* m_print;
    QAction* m_showScale;
    std::unique_ptr<QPrinter> m_printer; // made on first use
    ValuesExport m_valuesExport;
    QAction* m_listen = nullptr;
    QAction* m_stepSound = nullptr;
};
