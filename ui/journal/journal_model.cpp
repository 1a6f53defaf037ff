/*
 * Serves the journal's rows to item views straight from the journal, keeping no copy of them, only
 * the row count the views were last told. The journal sends no signals of its own here, so whoever
 * changes it calls rowAdded() or reset() afterwards, and those bring the count up to date between
 * the begin and end calls that Qt requires. Display text and sort keys both come from data(), by
 * role.
 */
#include "ui/journal/journal_model.h"

#include "core/text_to_number.h"
#include "ui/platform/qt_text.h"

#include <cmath>
#include <limits>
#include <utility>

namespace {

// Empty cells and not-a-number sort before every number.
double sortable(double value) {
    // NaN compares false with every number and would upset the order a sort relies on, so it
    // becomes minus infinity.
    return std::isnan(value) ? -std::numeric_limits<double>::infinity() : value;
}
double sortable(const std::string& text, double value) {
    return text.empty() ? -std::numeric_limits<double>::infinity() : sortable(value);
}

bool isNumberColumn(JournalColumn column) {
    return column != JournalColumn::Time && column != JournalColumn::Mode;
}

} // namespace

JournalModel::JournalModel(const Journal& journal, std::function<LocalTime()> clock,
                           QObject* parent)
    : QAbstractTableModel(parent), m_journal(journal), m_clock(std::move(clock)),
      m_rows(int(journal.size())) {}

int JournalModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : m_rows;
}

int JournalModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kJournalColumns;
}

QVariant JournalModel::data(const QModelIndex& index, int role) const {
    // The journal changes before the model is told, so the two counts can differ for a while; a
    // row beyond either gives an empty value instead of a read past the end.
    if (!index.isValid() || index.row() >= m_rows || std::size_t(index.row()) >= m_journal.size())
        return {};
    const JournalRow& row = m_journal.row(std::size_t(index.row()));
    const auto column = static_cast<JournalColumn>(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        if (column == JournalColumn::Time)
            return fromUtf8(journalShownTime(row, m_clock()));
        // the inputs as they were typed, the results as the result field showed them
        return fromUtf8(journalCell(row, column, "."));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue((isNumberColumn(column) ? Qt::AlignRight : Qt::AlignLeft) |
                                   Qt::AlignVCenter);
    case kSortRole:
        switch (column) {
        case JournalColumn::Number:
        case JournalColumn::Time:
            // the rows were numbered as they came, across midnight and clock changes alike
            return QVariant::fromValue(qulonglong(row.number));
        case JournalColumn::Mode:
            return fromUtf8(journalCell(row, column, "."));
        case JournalColumn::Result:
            return sortable(row.result, row.resultValue);
        case JournalColumn::Smallest:
            return sortable(row.smallest, row.smallestValue);
        case JournalColumn::SmallestAt:
            return sortable(row.smallestAt, row.smallestAtValue);
        default: {
            // The columns left are the typed inputs, which must stand in the same order as the
            // array: PeriodQty reads inputs[0], the column after it inputs[1].
            const std::string& typed =
                row.inputs[std::size_t(index.column() - int(JournalColumn::PeriodQty))];
            return sortable(typed, TextToNumber(typed));
        }
        }
    default:
        return {};
    }
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= kJournalColumns)
        return {};
    return fromUtf8(journalHeading(static_cast<JournalColumn>(section)));
}

void JournalModel::rowAdded() {
    // The journal has already taken the row here. If 100 rows were known and it still holds 100,
    // one went and one came: row 0 is reported removed, then row 99 inserted. If 99 were known,
    // the insertion alone is reported.
    if (std::size_t(m_rows) == m_journal.size() && m_rows > 0) {
        // the journal was full: its oldest row went to make room
        beginRemoveRows({}, 0, 0);
        --m_rows;
        endRemoveRows();
    }
    beginInsertRows({}, m_rows, m_rows);
    ++m_rows;
    endInsertRows();
}

void JournalModel::reset() {
    // A reset makes attached views drop their current cell and selection, so callers read what
    // they need of those first.
    beginResetModel();
    m_rows = int(m_journal.size());
    endResetModel();
}

void JournalModel::dayChanged() {
    if (m_rows > 0) {
        const int time = int(JournalColumn::Time);
        // Text roles alone: the time column sorts by row number, which a new day leaves as it was.
        emit dataChanged(index(0, time), index(m_rows - 1, time),
                         {Qt::DisplayRole, Qt::AccessibleTextRole});
    }
}
