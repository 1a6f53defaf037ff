#pragma once

#include "graph/draw_graph.h"
#include "graph/graph_progress.h"
#include "window/exports/values_csv.h"

#include <QString>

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
