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
// hundred kilobytes, so memory does not grow with the grid. `output` is called one call at a
// time, each after the one before has returned, but on the formatting threads: the header
// alone comes from the caller's. `progress` is told and asked on the caller's thread as the
// pieces are handed on. Returns 0, the first error of `output` (after which nothing more is
// handed on), or ECANCELED once `progress` asks to stop (after which at most three more
// pieces are).
int writeValuesCsv(const GraphResult& graph, const CsvFormat& format, const CsvOutput& output,
                   GraphProgress* progress = nullptr, unsigned threads = 0);
