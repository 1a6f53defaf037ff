#pragma once

#include "window/exports/csv_format.h"

#include <array>
#include <chrono>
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
    std::string date; // yyyy-mm-dd, the local date of `time`; empty where it is not known
};

// A moment of local time to the second, as the calendar and the clock on the wall show it.
using LocalTime = std::chrono::local_seconds;
// The local time now.
LocalTime localNow();
// yyyy-mm-dd and hh:mm:ss of a moment, as a row keeps them.
std::string journalDate(LocalTime moment);
std::string journalTimeOfDay(LocalTime moment);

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
// A cell as the copied and saved tables give it, numbers with the locale's decimal separator
// `sep`, the moment as ISO 8601 (2027-01-02T19:20:05).
std::string journalCell(const JournalRow& row, JournalColumn column, std::string_view sep);
// The time cell as the window shows it at `now`: hh:mm:ss for a row of that day, with the date
// before it (01.01.2027 23:59:58) for one of another day.
std::string journalShownTime(const JournalRow& row, LocalTime now);
// The note under the table once the oldest rows went; empty while none did.
std::string journalDroppedText(std::uint64_t dropped);

// The rows of one window's life, oldest first and so in their numbers' order. Past kMostRows
// the oldest go, and `dropped` counts them. Adding a row costs the same at any size.
class Journal {
public:
    static constexpr std::size_t kMostRows = 10000;

    // Numbers the row (after the last row ever added, kept or dropped) and adds it last.
    const JournalRow& add(JournalRow row);
    void clear(); // rows, the dropped count and the removals kept; the numbering goes on
    // Removes the rows at `indexes` (in any order; repeats and indexes past the end are left
    // out) and keeps them as one removal for undoRemoval(). False when none was removed.
    bool remove(std::vector<std::size_t> indexes);
    // Puts the rows of the last removal not yet undone back where their numbers place them
    // among the rows now kept, the bound holding, and returns the indexes they stand at, in
    // order; empty when no removal is kept. The removals kept hold kMostRows rows at most,
    // the oldest removals going first.
    std::vector<std::size_t> undoRemoval();
    bool canUndoRemoval() const { return !m_removals.empty(); }
    const std::deque<JournalRow>& rows() const { return m_rows; }
    std::size_t size() const { return m_rows.size(); }
    const JournalRow& row(std::size_t index) const { return m_rows[index]; }
    std::uint64_t dropped() const { return m_dropped; }

private:
    void keepBound();

    std::deque<JournalRow> m_rows;
    // each removal's rows in their numbers' order, the last removal last
    std::deque<std::vector<JournalRow>> m_removals;
    std::size_t m_removedRows = 0;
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
