#pragma once

#include "graph/draw_graph.h"
#include "graph/graph_progress.h"
#include "window/exports/csv_format.h"

// Every value of a graph as a CSV file that a spreadsheet of the user's locale opens as
// numbers. The numbers are the values table's (NumberToText), row for row.

// Whether the values are offered as a file: a graph that was computed (not stopped) with
// grid values, of any number.
bool valuesFileOffered(const GraphResult& graph);

// Writes the file: the UTF-8 byte order mark, a header row, then "n<sep>sum" for every grid
// value in order, each row ended by CR LF. The rows are formatted on `threads` threads (0 for
// one per processor) a stretch at a time and handed to `output` in order, in pieces of a few
// hundred kilobytes, so memory does not grow with the grid. Returns 0, the first error of
// `output`, or ECANCELED once `progress` asks to stop (checked between pieces).
int writeValuesCsv(const GraphResult& graph, const CsvFormat& format, const CsvOutput& output,
                   GraphProgress* progress = nullptr, unsigned threads = 0);
