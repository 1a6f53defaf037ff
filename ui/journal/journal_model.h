#pragma once

#include "window/journal/journal.h"

#include <QAbstractTableModel>

#include <functional>

// The journal's rows as a table for an item view: each cell as text, for the eye and for a
// screen reader alike, the time with its date where the row is not from the clock's day, and a
// sort key that orders numbers as numbers and times as they came (kSortRole).
class JournalModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kSortRole = Qt::UserRole;

    JournalModel(const Journal& journal, std::function<LocalTime()> clock,
                 QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // After the journal took a row (and may have dropped its oldest).
    void rowAdded();
    // After the journal's rows changed otherwise: cleared, removed, brought back.
    void reset();
    // After the clock's day changed: the rows of the day before show their date now.
    void dayChanged();

private:
    const Journal& m_journal;
    std::function<LocalTime()> m_clock;
    int m_rows = 0;
};
