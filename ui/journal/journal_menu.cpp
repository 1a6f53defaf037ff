/*
 * Watches a table and its viewport for context-menu requests and answers them with one reused menu
 * of the given commands and two sorts. The event filter tells keyboard requests from pointer ones:
 * the first go through openAtCurrent(), which works out a column and a point, the others take both
 * from the event. Both end in open(), which stores the column before the menu appears, since the
 * sort actions hand that stored column to onSort when chosen.
 */
#include "ui/journal/journal_menu.h"

#include "ui/platform/qt_text.h"
#include "window/journal/journal.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>

#include <algorithm>

namespace {

// Shift+F10 and the menu key open the table's context menu.
bool opensMenu(const QKeyEvent& key) {
    // The keypad and group-switch flags are masked off, so they do not spoil a match;
    // Ctrl+Shift+F10 still fails, because Ctrl stays in the set.
    const Qt::KeyboardModifiers mods =
        key.modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    return (key.key() == Qt::Key_F10 && mods == Qt::ShiftModifier) ||
           (key.key() == Qt::Key_Menu && mods == Qt::NoModifier);
}

QString sortText(JournalColumn column, const char* order) {
    return QStringLiteral("Сортировать по столбцу «%1» %2")
        .arg(fromUtf8(journalHeading(column)), QString::fromUtf8(order));
}

} // namespace

// The table owns this object and the menu. The commands stay with their owner, as addActions()
// takes no ownership.
JournalMenu::JournalMenu(QTableView& table, const QList<QAction*>& commands)
    : QObject(&table), m_table(table), m_viewport(table.viewport()), m_sortUp(new QAction(this)),
      m_sortDown(new QAction(this)), m_menu(new QMenu(&table)) {
    m_sortUp->setObjectName(QStringLiteral("journalSortUp"));
    m_sortDown->setObjectName(QStringLiteral("journalSortDown"));
    for (QAction* sort : {m_sortUp, m_sortDown})
        sort->setCheckable(true);
    connect(m_sortUp, &QAction::triggered, this, [this] {
        if (onSort)
            onSort(m_column, Qt::AscendingOrder);
    });
    connect(m_sortDown, &QAction::triggered, this, [this] {
        if (onSort)
            onSort(m_column, Qt::DescendingOrder);
    });

    m_menu->setObjectName(QStringLiteral("journalMenu"));
    m_menu->addActions(commands);
    m_menu->addSeparator();
    m_menu->addActions({m_sortUp, m_sortDown});
    table.installEventFilter(this);
    // Key presses go to the focused table and right clicks to its viewport, so both need the
    // filter.
    m_viewport->installEventFilter(this);
}

void JournalMenu::open(int column, const QPoint& at, bool fromKeyboard) {
    m_column = column;
    const auto heading = static_cast<JournalColumn>(column);
    m_sortUp->setText(sortText(heading, "по возрастанию"));
    m_sortDown->setText(sortText(heading, "по убыванию"));
    const QHeaderView& header = *m_table.horizontalHeader();
    // Set afresh at each opening: a checkable action flips its own mark when chosen, and the sort
    // may have changed by a click on the header.
    const bool sorted = header.sortIndicatorSection() == column;
    m_sortUp->setChecked(sorted && header.sortIndicatorOrder() == Qt::AscendingOrder);
    m_sortDown->setChecked(sorted && header.sortIndicatorOrder() == Qt::DescendingOrder);
    // popup() returns at once, so the first command can be made active below while the menu is
    // open.
    m_menu->popup(at);
    // from the keyboard the first command is chosen at once, and so said: a menu with none
    // chosen tells a screen reader nothing but that it opened
    if (fromKeyboard)
        for (QAction* action : m_menu->actions())
            if (action->isEnabled() && !action->isSeparator()) {
                m_menu->setActiveAction(action);
                break;
            }
}

// under the current cell, in its column (the sorted one when there is none)
void JournalMenu::openAtCurrent() {
    const QModelIndex current = m_table.currentIndex();
    const int column =
        current.isValid() ? current.column() : m_table.horizontalHeader()->sortIndicatorSection();
    const QRect cell = current.isValid() ? m_table.visualRect(current) : QRect();
    const QRect shown = m_viewport->rect();
    // A cell scrolled out of sight gives the viewport's top left corner. One partly in view is
    // held inside it: a left edge at -30 becomes 0.
    const QPoint corner = cell.isValid() && shown.intersects(cell)
                              ? QPoint(std::clamp(cell.left(), 0, shown.right()),
                                       std::min(cell.bottom(), shown.bottom()))
                              : shown.topLeft();
    // The clamp turns a column of -1 into 0, so that open() casts a real column.
    open(std::clamp(column, 0, kJournalColumns - 1), m_viewport->mapToGlobal(corner), true);
}

bool JournalMenu::eventFilter(QObject* watched, QEvent* event) {
    // by the event first: the table sends others while it is being destroyed, when it can no
    // longer be asked for its viewport
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress && watched == &m_table &&
        opensMenu(*static_cast<QKeyEvent*>(event))) {
        openAtCurrent();
        return true;
    }
    if (type == QEvent::ContextMenu && (watched == &m_table || watched == m_viewport)) {
        const auto* asked = static_cast<QContextMenuEvent*>(event);
        if (asked->reason() == QContextMenuEvent::Keyboard) {
            openAtCurrent();
        } else {
            // The event may have come to the table or to the viewport, whose origins differ, so
            // the global position is mapped to the viewport, as indexAt() expects.
            const QModelIndex under =
                m_table.indexAt(m_viewport->mapFromGlobal(asked->globalPos()));
            // Over empty space the current cell's column serves; with no current cell that is -1,
            // and the menu falls back to column 0.
            const int column =
                under.isValid() ? under.column() : std::max(m_table.currentIndex().column(), 0);
            open(column, asked->globalPos(), false);
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}
