#pragma once

#include "window/journal/journal.h"
#include "window/toolkit.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class JournalModel;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

// «Журнал расчётов»: the journal's rows in a sortable table, newest last and kept in view, with
// «Подставить» (also Enter and a double-click on a row), «Копировать» (also Ctrl+C in the
// table), «Сохранить…» and «Очистить». A window of its own, not modal.
class JournalWindow : public QWidget {
    Q_OBJECT
public:
    JournalWindow(Journal& journal, toolkit::MessageBoxes& boxes, std::string decimalSeparator,
                  QWidget* parent);
    ~JournalWindow() override;

    // After the journal took a row.
    void rowAdded();

    // The journal's rows at the view's selected rows, in the view's order; empty when none is
    // selected.
    std::vector<std::size_t> selectedRows() const;
    // The row at the view's current index, if any.
    const JournalRow* currentRow() const;

    void bringBackCurrent();
    void copy();
    // Asks for a file name and saves every row there.
    void chooseFileAndSave();
    // Writes every row as CSV in the window's locale through a temporary file renamed over
    // `path`; on an error a box names the file and the reason. A name without a suffix gets
    // ".csv". True when saved.
    bool save(const QString& path);
    // Asks first; empties the journal when the user agrees.
    void askAndClear();

    QTableView& table() const { return *m_table; }

    // «Подставить» on a row.
    std::function<void(const JournalRow&)> onBringBack;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();
    void fitWidth();

    Journal& m_journal;
    toolkit::MessageBoxes& m_boxes;
    std::string m_decimalSeparator;
    JournalModel* m_model;
    QSortFilterProxyModel* m_sorted;
    QTableView* m_table;
    QLabel* m_dropped;
    QPushButton* m_bringBack;
    QPushButton* m_copy;
    QPushButton* m_save;
    QPushButton* m_clear;
};
