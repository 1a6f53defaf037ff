#pragma once

#include "window/exports/csv_format.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

// One finished calculation as the journal keeps it: the inputs as they were typed and the
// numbers as the result field showed them, so that a row reads as the window read then.
struct JournalRow {
    std::uint64_t number = 0; // 1 for the first calculation of the window's life
    std::string time;         // hh:mm:ss, local time
    char mode = 'I';          // 'I' calculation, 'G' graph
    // PeriodQtyTxt … GraphStepTxt as typed ("." as the decimal point); the graph step stays
    // empty for a calculation
    std::array<std::string, 6> inputs;
    std::string result; // SummaTxt's text: the sum, or the graph's largest value
    float resultValue = 0.0f;
    // a graph's smallest value and the n it was found at, in the result field's form; empty
    // for a calculation
    std::string smallest;
    std::string smallestAt;
    float smallestValue = 0.0f;
    float smallestAtValue = 0.0f;
    // a solved input's row: which of the inputs (0 … 3, PeriodQtyTxt … TempGrowTxt) was found,
    // with its answer among the inputs and its sum as the result; -1 for a calculation or a
    // graph. `mode` is then the mode the window was in.
    int found = -1;
};

// The journal's columns, left to right.
enum class JournalColumn {
    Number,
    Time,
    Mode,
    PeriodQty,
    PercentRate,
    YearRent,
    TempGrow,
    PaysQty,
    GraphStep,
    Result,
    Smallest,
    SmallestAt,
};
inline constexpr int kJournalColumns = 12;

// The column's heading, as the table and the copied and saved tables show it.
std::string_view journalHeading(JournalColumn column);
// «Расчёт» or «График».
std::string_view journalModeText(char mode);
// The mode cell: «Расчёт», «График», or for a solved input «Подбор: » and its column's heading.
std::string journalModeCell(const JournalRow& row);
// A cell as the table shows it, numbers with the locale's decimal separator `sep`.
std::string journalCell(const JournalRow& row, JournalColumn column, std::string_view sep);
// The note under the table once the oldest rows went; empty while none did.
std::string journalDroppedText(std::uint64_t dropped);

// The rows of one window's life, oldest first. Past kMostRows the oldest go, and `dropped`
// counts them. Adding a row costs the same at any size.
class Journal {
public:
    static constexpr std::size_t kMostRows = 10000;

    // Numbers the row (after the last row ever added, kept or dropped) and adds it last.
    const JournalRow& add(JournalRow row);
    void clear(); // rows and the dropped count; the numbering goes on
    const std::deque<JournalRow>& rows() const { return m_rows; }
    std::size_t size() const { return m_rows.size(); }
    const JournalRow& row(std::size_t index) const { return m_rows[index]; }
    std::uint64_t dropped() const { return m_dropped; }

private:
    std::deque<JournalRow> m_rows;
    std::uint64_t m_dropped = 0;
    std::uint64_t m_lastNumber = 0;
};

// The rows at `indexes` (all rows, in order, when `indexes` is empty) as a tab-separated table
// with a heading row, each row ended by "\n", numbers with the decimal separator `sep`: what a
// spreadsheet of the same locale takes in as numbers when pasted.
std::string journalTable(const Journal& journal, const std::vector<std::size_t>& indexes,
                         std::string_view sep);

// All rows as a CSV file in `format` (csvFormatFor): the UTF-8 byte order mark, a heading row,
// one row a line, each ended by CR LF. Returns 0 or the first error of `output`.
int writeJournalCsv(const Journal& journal, const CsvFormat& format, const CsvOutput& output);
