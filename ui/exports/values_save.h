#pragma once

#include "graph/draw_graph.h"
#include "graph/graph_progress.h"
#include "ui/exports/save_dialog.h"
#include "window/exports/values_csv.h"

#include <QString>

#include <atomic>
#include <functional>
#include <string_view>
#include <vector>

class QWidget;

// How a save of the values ended: saved, stopped by the user, or failed for `reason`.
struct ValuesSave {
    bool cancelled = false;
    QString reason; // empty unless the save failed
    bool saved() const { return !cancelled && reason.isEmpty(); }
};

// Writes every value of `graph` as CSV (writeValuesCsv) to `path` through writeFileAtomically:
// a cancel through `progress` or any failure leaves `path` exactly as it was and no new file.
ValuesSave saveValuesFile(const GraphResult& graph, const CsvFormat& format, const QString& path,
                          GraphProgress* progress = nullptr, unsigned threads = 0);

// The values save as the window runs it, with the progress dialog of a long run, and its stop
// from outside that dialog: a close of the window or a quit signal stops the save, which
// removes its temporary file, and then ends the program.
class ValuesExport {
public:
    // saveValuesFile on a worker thread under runWithProgress, the dialog labelled `label`
    // (UTF-8); returns when the save has ended, and then runs what stop() was handed, if it
    // was called meanwhile.
    ValuesSave run(QWidget* dialogParent, const char* label, const GraphResult& graph,
                   const CsvFormat& format, const QString& path);
    bool running() const { return m_running; }
    // Asks the running save to stop at its next piece; `then` runs once it has, its
    // temporary file removed.
    void stop(std::function<void()> then);

private:
    bool m_running = false;
    std::atomic<bool> m_stop{false};
    std::function<void()> m_then;
};

// A form of CSV a save offers: the dialog's line for it and the format it writes.
struct CsvSaveForm {
    SaveFormat format;
    CsvFormat csv;
};

// The two forms of CSV, that of the locale with `decimalSeparator` first (csvFormatFor) and
// then the other: "," between fields with the decimal point, or ";" with the decimal comma.
// A spreadsheet set to one opens a file in the other as text.
std::vector<CsvSaveForm> csvSaveForms(std::string_view decimalSeparator);
