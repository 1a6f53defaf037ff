#pragma once

#include "graph/draw_graph.h"
#include "graph/graph_progress.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Every value of a graph as a CSV file that a spreadsheet of the user's locale opens as
// numbers. The numbers are the values table's (NumberToText), row for row.

// How the file separates fields and writes numbers: "," between fields and "." in numbers
// where the locale's decimal separator is "."; ";" and "," where it is ",".
struct CsvFormat {
    char fieldSeparator = ',';
    std::string decimalSeparator = ".";
};
CsvFormat csvFormatFor(std::string_view decimalSeparator);

// Whether the values are offered as a file: a graph that was computed (not stopped) with
// grid values, of any number.
bool valuesFileOffered(const GraphResult& graph);

// Where the file's bytes go: 0 when they are all written, or the errno value of the failure.
using CsvOutput = std::function<int(const char* data, std::size_t size)>;

// Writes the file: the UTF-8 byte order mark, a header row, then "n<sep>sum" for every grid
// value in order, each row ended by CR LF. The rows are formatted on `threads` threads (0 for
// one per processor) a stretch at a time and handed to `output` in order, in pieces of a few
// hundred kilobytes, so memory does not grow with the grid. Returns 0, the first error of
// `output`, or ECANCELED once `progress` asks to stop (checked between pieces).
int writeValuesCsv(const GraphResult& graph, const CsvFormat& format, const CsvOutput& output,
                   GraphProgress* progress = nullptr, unsigned threads = 0);
