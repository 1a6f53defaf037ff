#pragma once

#include "window/journal/journal.h"

#include <QAbstractTableModel>

// The journal's rows as a table for an item view: each cell as text, for the eye and for a
// screen reader alike, and a sort key that orders numbers as numbers (kSortRole).
class JournalModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kSortRole = Qt::UserRole;

    explicit JournalModel(const Journal& journal, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // After the journal took a row (and may have dropped its oldest).
    void rowAdded();
    // After the journal was cleared.
    void cleared();

private:
    const Journal& m_journal;
    int m_rows = 0;
};
