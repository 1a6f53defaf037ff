#include "window/journal/journal.h"

#include <utility>

namespace {

constexpr std::string_view kHeadings[kJournalColumns] = {
    "№",       "Время",          "Режим",          "Периодов",    "Ставка (%)",
    "Взнос",   "Темп роста (%)", "Платежей в год", "Шаг графика", "Наращенная сумма",
    "Минимум", "n минимума",
};

// A typed input always holds "." as its decimal point; a copy of it in the locale's form
// holds the locale's separator there instead.
std::string inLocaleForm(std::string_view typed, std::string_view sep) {
    std::string text;
    text.reserve(typed.size());
    for (char c : typed) {
        if (c == '.')
            text += sep;
        else
            text += c;
    }
    return text;
}

} // namespace

std::string_view journalHeading(JournalColumn column) {
    return kHeadings[static_cast<int>(column)];
}

std::string_view journalModeText(char mode) {
    return mode == 'G' ? "График" : "Расчёт";
}

std::string journalModeCell(const JournalRow& row) {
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
        return row.time;
    case JournalColumn::Mode:
        return journalModeCell(row);
    case JournalColumn::PeriodQty:
    case JournalColumn::PercentRate:
    case JournalColumn::YearRent:
    case JournalColumn::TempGrow:
    case JournalColumn::PaysQty:
    case JournalColumn::GraphStep:
        return inLocaleForm(row.inputs[std::size_t(static_cast<int>(column) -
                                                   static_cast<int>(JournalColumn::PeriodQty))],
                            sep);
    case JournalColumn::Result:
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
    return "Журнал хранит не больше 10 000 строк; самых старых удалено: " + std::to_string(dropped);
}

const JournalRow& Journal::add(JournalRow row) {
    row.number = ++m_lastNumber;
    if (m_rows.size() >= kMostRows) {
        m_rows.pop_front();
        ++m_dropped;
    }
    m_rows.push_back(std::move(row));
    return m_rows.back();
}

void Journal::clear() {
    m_rows.clear();
    m_dropped = 0;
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
    std::string text(kCsvByteOrderMark);
    const auto line = [&](auto&& cell) {
        for (int c = 0; c < kJournalColumns; ++c) {
            if (c > 0)
                text += format.fieldSeparator;
            appendCsvField(text, cell(static_cast<JournalColumn>(c)), format.fieldSeparator);
        }
        text += "\r\n";
    };
    line([](JournalColumn c) { return std::string(journalHeading(c)); });
    for (const JournalRow& row : journal.rows())
        line([&](JournalColumn c) { return journalCell(row, c, format.decimalSeparator); });
    return output(text.data(), text.size());
}
