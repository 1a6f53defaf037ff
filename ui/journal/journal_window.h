#pragma once

#include "window/journal/journal.h"
#include "window/toolkit.h"

#include <QDialog>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

class JournalMenu;
class JournalModel;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

// «Журнал расчётов»: the journal's rows in a sortable table, newest last and kept in view, with
// «Подставить» (also Enter and a double-click on a row), «Копировать» (also Ctrl+C in the
// table), «Сохранить…» and «Очистить». A window of its own, not modal, that Esc and Ctrl+W
// close. The table is one Tab stop beside the buttons; in it Delete removes the selected rows,
// Ctrl+Z brings the last removal back, and its context menu (the menu key, Shift+F10, a right
// click) holds the commands and sorts by the current cell's column.
class JournalWindow : public QDialog {
    Q_OBJECT
public:
    JournalWindow(Journal& journal, toolkit::MessageBoxes& boxes, std::string decimalSeparator,
                  QWidget* parent, std::function<LocalTime()> clock = localNow);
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
    // Asks for a file name and a form of CSV (askSavePath), and saves every row there.
    void chooseFileAndSave();
    // Writes every row as CSV in `form` of csvSaveForms (0 the window's locale's, 1 the
    // other) through a temporary file renamed over `path`; on an error (a target that is no
    // regular file too) a box names the file and the reason. A name not ending in ".csv"
    // gets it. True when saved.
    bool save(const QString& path, int form = 0);
    // Asks first; empties the journal when the user agrees.
    void askAndClear();
    // Removes the selected rows; the row that comes next in the view becomes the current one.
    void removeSelected();
    // Brings the last removal back where its rows stood, selected.
    void undoRemoval();
    // Sorts the table by `column`.
    void sortBy(int column, Qt::SortOrder order);

    QTableView& table() const { return *m_table; }
    // The table's context menu.
    QMenu& menu() const;

    // «Подставить» on a row.
    std::function<void(const JournalRow&)> onBringBack;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tellCurrentCell();
    QAction* addCommand(const char* name, const QString& text, QList<QKeySequence> keys,
                        Qt::ShortcutContext context, void (JournalWindow::*run)());
    void armMidnight();
    void update();
    void fitWidth();

    Journal& m_journal;
    toolkit::MessageBoxes& m_boxes;
    std::string m_decimalSeparator;
    std::function<LocalTime()> m_clock;
    JournalModel* m_model;
    QSortFilterProxyModel* m_sorted;
    QTableView* m_table;
    QLabel* m_dropped;
    QPushButton* m_bringBack;
    QPushButton* m_copy;
    QPushButton* m_save;
    QPushButton* m_clear;
    QAction* m_bringBackAction;
    QAction* m_copyAction;
    QAction* m_removeAction;
    QAction* m_undoAction;
    JournalMenu* m_menu;
    // the rows of the day that ends show their date from the next one on
    QTimer m_midnight;
};
