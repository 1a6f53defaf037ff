#pragma once

#include <QList>
#include <QObject>
#include <Qt>

#include <functional>

class QAction;
class QMenu;
class QPoint;
class QTableView;
class QWidget;

// The journal table's context menu: the window's commands, then the sort by the column it was
// opened on, ascending and descending, the order in force checked. The menu key and Shift+F10
// open it under the current cell with its first command chosen, so that a screen reader says
// that command at every opening; a right click opens it at the pointer, for the column there.
// Made once and filled again at each opening.
class JournalMenu : public QObject {
    Q_OBJECT
public:
    JournalMenu(QTableView& table, const QList<QAction*>& commands);

    QMenu& menu() const { return *m_menu; }

    // A sort chosen.
    std::function<void(int column, Qt::SortOrder order)> onSort;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void open(int column, const QPoint& at, bool fromKeyboard);
    void openAtCurrent();

    QTableView& m_table;
    QWidget* m_viewport;
    QAction* m_sortUp;
    QAction* m_sortDown;
    QMenu* m_menu;
    int m_column = 0;
};
