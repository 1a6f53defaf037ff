/*
 * Keeps a window's finished calculations in number order and turns them into cell texts, a
 * tab-separated table and CSV. The number given in add is the key by which undoRemoval merges the
 * rows taken out by remove back into place. Both add and undoRemoval end their changes to m_rows
 * with keepBound, so the journal stays within kMostRows, while m_removedRows follows the total of
 * rows held in m_removals. The two table writers take their text from journalHeading and
 * journalCell, so a cell is built in one place for both.
 */
#include "window/journal/journal.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <utility>

namespace {

// Indexed by the value of JournalColumn, so the order here must follow the enumeration.
constexpr std::string_view kHeadings[kJournalColumns] = {
    "№",       "Время",          "Режим",          "Периодов",    "Ставка (%)",
    "Взнос",   "Темп роста (%)", "Платежей в год", "Шаг графика", "Наращенная сумма",
    "Минимум", "n минимума",
};

// A typed input always holds "." as its decimal point; a copy of it in the locale's form
// holds the locale's separator there instead.
std::string inLocaleForm(std::string_view typed, std::string_view sep) {
    std::string text;
    // The separator may be longer than one byte, so this is a first estimate and the text can
    // still grow.
    text.reserve(typed.size());
    for (char c : typed) {
        if (c == '.')
            text += sep;
        else
            text += c;
    }
    return text;
}

std::chrono::year_month_day dayOf(LocalTime moment) {
    return std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(moment));
}

} // namespace

LocalTime localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    using namespace std::chrono;
    // tm_year counts from 1900 and tm_mon from 0, while the calendar types take the full year and
    // months from 1.
    const local_days day{year(local.tm_year + 1900) / (local.tm_mon + 1) / local.tm_mday};
    // a leap second (tm_sec 60) reads as the next second
    return day + hours(local.tm_hour) + minutes(local.tm_min) + seconds(local.tm_sec);
}

std::string journalDate(LocalTime moment) {
    const std::chrono::year_month_day day = dayOf(moment);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(day.year()), unsigned(day.month()),
                  unsigned(day.day()));
    return text;
}

std::string journalTimeOfDay(LocalTime moment) {
    // floor rounds down even before 1970, so the rest since midnight is never negative and stays
    // below 24 hours.
    const std::chrono::hh_mm_ss time(moment - std::chrono::floor<std::chrono::days>(moment));
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", int(time.hours().count()),
                  int(time.minutes().count()), int(time.seconds().count()));
    return text;
}

std::string journalShownTime(const JournalRow& row, LocalTime now) {
    const std::string& date = row.date;
    // The fixed positions cut below need exactly ten characters, so an unknown (empty) date leaves
    // the time alone.
    if (date.size() != 10 || date == journalDate(now))
        return row.time;
    // yyyy-mm-dd as dd.mm.yyyy
    return date.substr(8, 2) + '.' + date.substr(5, 2) + '.' + date.substr(0, 4) + ' ' + row.time;
}

std::string_view journalHeading(JournalColumn column) {
    return kHeadings[static_cast<int>(column)];
}

std::string_view journalModeText(char mode) {
    return mode == 'G' ? "График" : "Расчёт";
}

std::string journalModeCell(const JournalRow& row) {
    // The four inputs follow one another in the enumeration: found 2 is PeriodQty + 2 = YearRent,
    // which gives «Подбор: Взнос». The default -1 falls through to the plain mode.
    if (row.found >= 0 && row.found < 4)
        return "Подбор: " + std::string(journalHeading(static_cast<JournalColumn>(
                                static_cast<int>(JournalColumn::PeriodQty) + row.found)));
    return std::string(journalModeText(row.mode));
}

std::string journalCell(const JournalRow& row, JournalColumn column, std::string_view sep) {
    switch (column) {
    case JournalColumn::Number:
        return std::to_string(row.number);
    case JournalColumn::Time:
        return row.date.empty() ? row.time : row.date + 'T' + row.time;
    case JournalColumn::Mode:
        return journalModeCell(row);
    case JournalColumn::PeriodQty:
    case JournalColumn::PercentRate:
    case JournalColumn::YearRent:
    case JournalColumn::TempGrow:
    case JournalColumn::PaysQty:
    case JournalColumn::GraphStep:
        // The six input columns stand together in the order of the array: PaysQty is 7 - 3 = 4, so
        // its text is inputs[4].
        return inLocaleForm(row.inputs[std::size_t(static_cast<int>(column) -
                                                   static_cast<int>(JournalColumn::PeriodQty))],
                            sep);
    case JournalColumn::Result:
        // This text and the two below are kept in the result field's form already, so no separator
        // is replaced.
        return row.result;
    case JournalColumn::Smallest:
        return row.smallest;
    case JournalColumn::SmallestAt:
        return row.smallestAt;
    }
    return {};
}

std::string journalDroppedText(std::uint64_t dropped) {
    if (dropped == 0)
        return {};
    // The 10 000 in the text is kMostRows written out; the two must change together.
    return "Журнал хранит не больше 10 000 строк; самых старых удалено: " + std::to_string(dropped);
}

const JournalRow& Journal::add(JournalRow row) {
    row.number = ++m_lastNumber;
    m_rows.push_back(std::move(row));
    keepBound();
    // The bound takes rows from the front, so the new row is still last. The reference holds until
    // that row is dropped or clear, remove or undoRemoval changes the rows.
    return m_rows.back();
}

void Journal::clear() {
    // m_lastNumber is left alone, so a later row cannot share a number with an earlier one.
    m_rows.clear();
    m_removals.clear();
    m_removedRows = 0;
    m_dropped = 0;
}

bool Journal::remove(std::vector<std::size_t> indexes) {
    // The single pass below needs ascending indexes without repeats, all within the rows: 5, 2, 2,
    // 9 on six rows becomes 2, 5.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    indexes.erase(std::lower_bound(indexes.begin(), indexes.end(), m_rows.size()), indexes.end());
    if (indexes.empty())
        return false;
    // one pass over the rows, however many go: erasing them one by one would cost the rows
    // after each of them
    std::deque<JournalRow> kept;
    std::vector<JournalRow> removed;
    removed.reserve(indexes.size());
    auto next = indexes.begin();
    for (std::size_t k = 0; k < m_rows.size(); ++k) {
        if (next != indexes.end() && *next == k) {
            removed.push_back(std::move(m_rows[k]));
            ++next;
        } else {
            kept.push_back(std::move(m_rows[k]));
        }
    }
    m_rows = std::move(kept);
    m_removedRows += removed.size();
    m_removals.push_back(std::move(removed));
    // One removal holds at most kMostRows rows, since the journal itself holds no more, so this
    // stops before the removal just added.
    while (m_removedRows > kMostRows) {
        m_removedRows -= m_removals.front().size();
        m_removals.pop_front();
    }
    return true;
}

std::vector<std::size_t> Journal::undoRemoval() {
    if (m_removals.empty())
        return {};
    std::vector<JournalRow> back = std::move(m_removals.back());
    m_removals.pop_back();
    m_removedRows -= back.size();
    // The numbers find the rows again after the merge, when their old indexes no longer apply.
    std::vector<std::uint64_t> numbers;
    numbers.reserve(back.size());
    for (const JournalRow& row : back)
        numbers.push_back(row.number);
    const auto byNumber = [](const JournalRow& a, const JournalRow& b) {
        return a.number < b.number;
    };
    std::deque<JournalRow> merged;
    // The merge needs both sides ascending by number: add appends growing numbers, and remove
    // keeps the order of the rows it takes.
    std::merge(std::make_move_iterator(m_rows.begin()), std::make_move_iterator(m_rows.end()),
               std::make_move_iterator(back.begin()), std::make_move_iterator(back.end()),
               std::back_inserter(merged), byNumber);
    m_rows = std::move(merged);
    keepBound();
    // the bound may have dropped some of them again
    std::vector<std::size_t> indexes;
    auto at = m_rows.begin();
    for (std::uint64_t number : numbers) {
        // The numbers ascend, so each search goes on from where the last one ended. With 1 and 4
        // kept and 2 and 3 put back, the indexes are 1 and 2. For a number the bound dropped, the
        // search stops at the next greater row, which is skipped here and remains a valid start.
        at = std::lower_bound(at, m_rows.end(), number, [](const JournalRow& row, std::uint64_t n) {
            return row.number < n;
        });
        if (at != m_rows.end() && at->number == number)
            indexes.push_back(std::size_t(at - m_rows.begin()));
    }
    return indexes;
}

void Journal::keepBound() {
    while (m_rows.size() > kMostRows) {
        m_rows.pop_front();
        // Rows put back by an undo and dropped at once count here too.
        ++m_dropped;
    }
}

std::string journalTable(const Journal& journal, const std::vector<std::size_t>& indexes,
                         std::string_view sep) {
    std::string table;
    const auto line = [&table](auto&& cell) {
        for (int c = 0; c < kJournalColumns; ++c) {
            if (c > 0)
                table += '\t';
            table += cell(static_cast<JournalColumn>(c));
        }
        table += '\n';
    };
    line([](JournalColumn c) { return std::string(journalHeading(c)); });
    const auto addRow = [&](const JournalRow& row) {
        line([&](JournalColumn c) { return journalCell(row, c, sep); });
    };
    // An empty list means the whole journal, so a caller with nothing selected gets every row.
    // Otherwise the rows come in the order given, repeats included, and indexes past the end are
    // skipped.
    if (indexes.empty()) {
        for (const JournalRow& row : journal.rows())
            addRow(row);
    } else {
        for (std::size_t index : indexes)
            if (index < journal.size())
                addRow(journal.row(index));
    }
    return table;
}

int writeJournalCsv(const Journal& journal, const CsvFormat& format, const CsvOutput& output) {
    // The whole file is built in memory and handed over in one call, so there is a single result
    // to return.
    std::string text(kCsvByteOrderMark);
    const auto line = [&](auto&& cell) {
        for (int c = 0; c < kJournalColumns; ++c) {
            if (c > 0)
                text += format.fieldSeparator;
            appendCsvField(text, cell(static_cast<JournalColumn>(c)), format.fieldSeparator);
        }
        text += "\r\n";
    };
    // The headings go through appendCsvField as the cells do, so both follow the same field rules
    // for the chosen separator.
    line([](JournalColumn c) { return std::string(journalHeading(c)); });
    for (const JournalRow& row : journal.rows())
        line([&](JournalColumn c) { return journalCell(row, c, format.decimalSeparator); });
    return output(text.data(), text.size());
}
