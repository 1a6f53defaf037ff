/*
 * Shows the journal in a sortable table and runs the commands on it, with the same methods behind
 * buttons, shortcuts and context menu. Rows have two numberings, the view's after sorting and the
 * journal's own, and the proxy model translates between them wherever a selection or a current
 * cell meets the journal. A change is made in the journal first, then reported to the model, and
 * then update() brings the commands, the buttons and the label of dropped rows into line. A
 * one-shot timer, armed again each time it fires, renews the shown times after midnight.
 */
#include "ui/journal/journal_window.h"

#include "ui/exports/atomic_file_write.h"
#include "ui/exports/save_dialog.h"
#include "ui/exports/values_save.h"
#include "ui/journal/journal_menu.h"
#include "ui/journal/journal_model.h"
#include "ui/platform/qt_text.h"
#include "window/exports/csv_format.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

const char* const kSaveTitle = "Сохранение журнала";

QPushButton* addButton(QHBoxLayout& row, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption);
    button->setObjectName(QString::fromLatin1(name));
    // Buttons in a dialog are auto-default unless told otherwise, and Return pressed elsewhere
    // could then click one; in the table Return belongs to bringing back the current row.
    button->setAutoDefault(false);
    row.addWidget(button);
    return button;
}

} // namespace

// Members are initialised in the order the class declares them, and m_model is given m_clock, so
// m_clock must be declared before it.
JournalWindow::JournalWindow(Journal& journal, toolkit::MessageBoxes& boxes,
                             std::string decimalSeparator, QWidget* parent,
                             std::function<LocalTime()> clock)
    : QDialog(parent), m_journal(journal), m_boxes(boxes),
      m_decimalSeparator(std::move(decimalSeparator)), m_clock(std::move(clock)),
      m_model(new JournalModel(journal, m_clock, this)), m_sorted(new QSortFilterProxyModel(this)),
      m_table(new QTableView), m_dropped(new QLabel) {
    setObjectName(QStringLiteral("journalWindow"));
    setWindowTitle(QStringLiteral("Журнал расчётов"));
    // a window to keep open beside the main one, as large as its rows want
    setWindowFlag(Qt::WindowMinMaxButtonsHint);

    m_sorted->setSourceModel(m_model);
    // The proxy compares these keys and not the shown text, by which "10" would come before "9".
    m_sorted->setSortRole(JournalModel::kSortRole);
    m_table->setObjectName(QStringLiteral("journalTable"));
    m_table->setAccessibleName(QStringLiteral("Журнал расчётов"));
    m_table->setModel(m_sorted);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // one Tab stop: the arrows move inside, Tab leaves for the buttons
    m_table->setTabKeyNavigation(false);
    m_table->setAlternatingRowColors(true);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->setSortingEnabled(true);
    // Oldest first, so the newest row is the last in the view, where the constructor puts the
    // current cell and scrolls to.
    m_table->sortByColumn(int(JournalColumn::Number), Qt::AscendingOrder);
    connect(m_table, &QTableView::doubleClicked, this, [this] { bringBackCurrent(); });

    m_dropped->setObjectName(QStringLiteral("journalDropped"));

    m_bringBackAction = addCommand("journalBringBackAction", QStringLiteral("Подставить"),
                                   {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)},
                                   Qt::WidgetShortcut, &JournalWindow::bringBackCurrent);
    // the whole rows, where the view itself would copy the current cell alone
    m_copyAction = addCommand("journalCopyAction", QStringLiteral("Копировать"),
                              QKeySequence::keyBindings(QKeySequence::Copy), Qt::WidgetShortcut,
                              &JournalWindow::copy);
    m_removeAction =
        addCommand("journalRemove", QStringLiteral("Удалить"), {QKeySequence(Qt::Key_Delete)},
                   Qt::WidgetShortcut, &JournalWindow::removeSelected);
    m_undoAction = addCommand("journalUndo", QStringLiteral("Отменить удаление"),
                              {QKeySequence(Qt::CTRL | Qt::Key_Z)}, Qt::WindowShortcut,
                              &JournalWindow::undoRemoval);
    auto* closeAction = new QAction(this);
    closeAction->setObjectName(QStringLiteral("journalClose"));
    closeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    closeAction->setShortcutContext(Qt::WindowShortcut);
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    addAction(closeAction);

    // The menu shares these very actions, so the enabled state that update() gives them holds
    // there too.
    m_menu =
        new JournalMenu(*m_table, {m_bringBackAction, m_copyAction, m_removeAction, m_undoAction});
    m_menu->onSort = [this](int column, Qt::SortOrder order) { sortBy(column, order); };

    auto* buttons = new QHBoxLayout;
    m_bringBack = addButton(*buttons, "journalBringBack", QStringLiteral("Подставить"));
    m_copy = addButton(*buttons, "journalCopy", QStringLiteral("Копировать"));
    m_save = addButton(*buttons, "journalSave", QStringLiteral("Сохранить…"));
    m_clear = addButton(*buttons, "journalClear", QStringLiteral("Очистить"));
    buttons->addStretch();
    connect(m_bringBack, &QPushButton::clicked, this, &JournalWindow::bringBackCurrent);
    connect(m_copy, &QPushButton::clicked, this, &JournalWindow::copy);
    connect(m_save, &QPushButton::clicked, this, &JournalWindow::chooseFileAndSave);
    connect(m_clear, &QPushButton::clicked, this, &JournalWindow::askAndClear);
    // setModel() gave the table this selection model, so the connections must come after it. Both
    // signals are needed: bringing back depends on the current cell, removal on the selection, and
    // either can change without the other.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { update(); });
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { update(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_dropped);
    layout->addLayout(buttons);
    setTabOrder(m_table, m_bringBack);
    setTabOrder(m_bringBack, m_copy);
    setTabOrder(m_copy, m_save);
    setTabOrder(m_save, m_clear);
    m_table->setFocus();
    m_table->resizeColumnsToContents();
    // the newest row, in view, is where the arrows start
    if (m_model->rowCount() > 0)
        m_table->selectionModel()->setCurrentIndex(m_sorted->index(m_sorted->rowCount() - 1, 0),
                                                   QItemSelectionModel::NoUpdate);
    m_table->scrollToBottom();
    update();
    // Comes after the columns were sized to their contents, as it adds up their widths.
    fitWidth();

    // The filter installed last runs first, ahead of the one JournalMenu put on the table; this
    // one passes every event on, so the menu still gets its keys.
    m_table->installEventFilter(this);

    m_midnight.setSingleShot(true);
    m_midnight.setTimerType(Qt::PreciseTimer);
    connect(&m_midnight, &QTimer::timeout, this, [this] {
        m_model->dayChanged();
        // A time that now carries its date needs a wider column.
        m_table->resizeColumnToContents(int(JournalColumn::Time));
        armMidnight();
    });
    armMidnight();
}

// A widget shortcut is put on the table and works while the table has the focus, so Delete or
// Return on a button does not touch the rows. The others are put on the window and work from
// anywhere in it. Either way the window owns the action.
QAction* JournalWindow::addCommand(const char* name, const QString& text, QList<QKeySequence> keys,
                                   Qt::ShortcutContext context, void (JournalWindow::*run)()) {
    auto* action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(keys);
    action->setShortcutContext(context);
    connect(action, &QAction::triggered, this, run);
    if (context == Qt::WidgetShortcut)
        m_table->addAction(action);
    else
        addAction(action);
    return action;
}

void JournalWindow::armMidnight() {
    using namespace std::chrono;
    // At 23:59:50 the next midnight is 10,000 ms away and the timer gets 10,100. At midnight
    // exactly, floor() gives the day just begun, so the wait is a whole day, 86,400,000 ms, which
    // still fits an int.
    const LocalTime now = m_clock();
    const LocalTime midnight = floor<days>(now) + days(1);
    // just past it, however the timer rounds
    m_midnight.start(int(duration_cast<milliseconds>(midnight - now).count()) + 100);
}

// wide enough for every column, as far as the screen allows
void JournalWindow::fitWidth() {
    // Both frame edges and the scroll bar count as well, or the last column would be cut off by
    // their width.
    int width = m_table->frameWidth() * 2 + m_table->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < kJournalColumns; ++c)
        width += m_table->columnWidth(c);
    const QMargins margins = layout()->contentsMargins();
    width += margins.left() + margins.right();
    const QScreen* screen = this->screen();
    // On a screen 1280 wide the room is 1240, so columns that want 1500 get 1240 and the table
    // scrolls sideways. The size hint has the last word, even over the room, and with no screen
    // known nothing is capped.
    const int room = screen ? screen->availableGeometry().width() - 40 : width;
    resize(std::max(std::min(width, room), sizeHint().width()), 360);
}

JournalWindow::~JournalWindow() = default;

QMenu& JournalWindow::menu() const {
    return m_menu->menu();
}

void JournalWindow::rowAdded() {
    // To be called once for each row, after the journal took it, as the model tells from the two
    // counts whether the oldest row was dropped.
    m_model->rowAdded();
    // The new row is the last in the model, but the sort in force may have placed it anywhere in
    // the view.
    const QModelIndex added = m_sorted->mapFromSource(m_model->index(m_model->rowCount() - 1, 0));
    m_table->resizeColumnsToContents();
    m_table->scrollTo(added);
    // Setting the current cell would change the selection too, so one that exists is left alone
    // while the user works with it.
    if (!m_table->currentIndex().isValid())
        m_table->setCurrentIndex(added);
    update();
}

// Gives the journal's row numbers in the order seen on screen, since the selection model promises
// no order. With five rows sorted by number descending and the top three selected, the result is
// 4, 3, 2, so callers can't count on rising numbers.
std::vector<std::size_t> JournalWindow::selectedRows() const {
    QModelIndexList picked = m_table->selectionModel()->selectedRows();
    std::sort(picked.begin(), picked.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<std::size_t> rows;
    for (const QModelIndex& index : picked)
        rows.push_back(std::size_t(m_sorted->mapToSource(index).row()));
    return rows;
}

// Null when there is no current cell. The pointer leads into the journal itself, so it is to be
// used before the journal changes again.
const JournalRow* JournalWindow::currentRow() const {
    const QModelIndex current = m_sorted->mapToSource(m_table->currentIndex());
    if (!current.isValid() || std::size_t(current.row()) >= m_journal.size())
        return nullptr;
    return &m_journal.row(std::size_t(current.row()));
}

// Goes by the current cell, not the selection: with several rows selected, one is still brought
// back.
void JournalWindow::bringBackCurrent() {
    if (const JournalRow* row = currentRow(); row && onBringBack)
        onBringBack(*row);
}

void JournalWindow::copy() {
    if (m_journal.size() == 0)
        return;
    // The selection may be empty, because copying is enabled whenever the journal has rows;
    // journalTable() then gets an empty list.
    QApplication::clipboard()->setText(
        fromUtf8(journalTable(m_journal, selectedRows(), m_decimalSeparator)));
}

void JournalWindow::chooseFileAndSave() {
    if (m_journal.size() == 0)
        return;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    std::vector<SaveFormat> forms;
    // The order of csvSaveForms() is kept, because save() takes the number of the chosen format as
    // a place in that same list.
    for (const CsvSaveForm& form : csvSaveForms(m_decimalSeparator))
        forms.push_back(form.format);
    const SaveChoice choice = askSavePath(this,
                                          {QString::fromUtf8(kSaveTitle), QStringLiteral("журнал"),
                                           QDir(folder).filePath(QStringLiteral("журнал.csv"))},
                                          forms, 0, m_boxes);
    // An empty path means that no file was chosen, and nothing is written.
    if (!choice.path.isEmpty())
        save(choice.path, choice.format);
}

bool JournalWindow::save(const QString& chosen, int form) {
    const std::vector<CsvSaveForm> forms = csvSaveForms(m_decimalSeparator);
    const QString path = savePathFor(chosen, {forms[0].format}, 0).path;
    // A form other than 1 counts as the first. The reference leads into forms, which therefore has
    // to live until the write is over.
    const CsvFormat& format = forms[form == 1 ? 1 : 0].csv;
    // The journal's bytes pass through the inner lambda to the file, and its result carries a
    // failed write back to the writer. An empty reason stands for success.
    const QString reason = writeFileAtomically(path, [&](FileOutput& out) {
        return writeJournalCsv(m_journal, format, [&out](const char* data, std::size_t size) {
            return out.write(data, size);
        });
    });
    if (reason.isEmpty())
        return true;
    const QString text = saveFailureText(QStringLiteral("журнал"), path, reason);
    m_boxes.show(text.toStdString(), kSaveTitle, toolkit::MessageIcon::Warning);
    return false;
}

void JournalWindow::askAndClear() {
    if (m_journal.size() == 0)
        return;
    // No is the default button, so Return pressed out of habit keeps the rows.
    const auto answer = QMessageBox::question(this, QStringLiteral("Очистка журнала"),
                                              QStringLiteral("Удалить из журнала все его строки?"),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    // The journal is cleared before the reset, in which the model reads its new row count from it.
    m_journal.clear();
    m_model->reset();
    update();
}

void JournalWindow::removeSelected() {
    const std::vector<std::size_t> rows = selectedRows();
    if (rows.empty())
        return;
    // The topmost selected row of the view, found before reset() drops the selection. With rows 2,
    // 4 and 5 of eight selected it is 2, and afterwards row 2 is the former row 3. With 6 and 7
    // selected it is 6, but six rows remain, so row 5 becomes current.
    int first = m_sorted->rowCount();
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        first = std::min(first, index.row());
    const int column = std::max(m_table->currentIndex().column(), 0);
    m_journal.remove(rows);
    m_model->reset();
    // the row that took the first removed one's place, or the last when none did
    const int next = std::min(first, m_sorted->rowCount() - 1);
    // When the last rows are gone next is -1, and there is no cell to make current.
    if (next >= 0) {
        const QModelIndex at = m_sorted->index(next, column);
        m_table->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows);
        m_table->scrollTo(at);
    }
    update();
}

void JournalWindow::undoRemoval() {
    const std::vector<std::size_t> back = m_journal.undoRemoval();
    // Read before reset(), which clears the current cell; with none the column is -1 and becomes
    // 0.
    const int column = std::max(m_table->currentIndex().column(), 0);
    m_model->reset();
    m_table->resizeColumnsToContents();
    QItemSelection restored;
    int first = -1;
    for (std::size_t row : back) {
        // The journal tells its own row numbers, so each is mapped to its place under the sort in
        // force. One cell a row is enough, as the Rows flag below widens the selection to whole
        // rows.
        const QModelIndex at = m_sorted->mapFromSource(m_model->index(int(row), column));
        restored.select(at, at);
        if (first < 0 || at.row() < first)
            first = at.row();
    }
    if (first >= 0) {
        const QModelIndex at = m_sorted->index(first, column);
        // The current cell moves first without touching the selection, then all the restored rows
        // are selected in one step. The topmost of them in the view is the one scrolled to.
        m_table->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
        m_table->selectionModel()->select(restored, QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
        m_table->scrollTo(at);
    }
    update();
}

void JournalWindow::sortBy(int column, Qt::SortOrder order) {
    m_table->sortByColumn(column, order);
    // The current cell stays with its row through a sort, so that row may have moved out of sight.
    m_table->scrollTo(m_table->currentIndex());
}

bool JournalWindow::eventFilter(QObject* watched, QEvent* event) {
    // after the focus event the table sends of itself, so that the cell is said last
    if (watched == m_table && event->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(this, &JournalWindow::tellCurrentCell, Qt::QueuedConnection);
    return QDialog::eventFilter(watched, event);
}

// The table tells a screen reader of its current cell only when the cell changes, so one that
// comes back to the table by Tab or from its menu would hear the table's name alone and not
// where the arrows go on from.
void JournalWindow::tellCurrentCell() {
    const QModelIndex current = m_table->currentIndex();
    // This runs from the event queue, so the focus may have left the table since. With no
    // assistive tool active there is nobody to tell.
    if (!QAccessible::isActive() || !current.isValid() || !m_table->hasFocus())
        return;
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(m_table);
    QAccessibleTableInterface* cells = table ? table->tableInterface() : nullptr;
    QAccessibleInterface* cell = cells ? cells->cellAt(current.row(), current.column()) : nullptr;
    if (!cell)
        return;
    // A cell is not a widget and can't send the event itself, so the table sends it and names the
    // cell by its number among the table's children.
    QAccessibleEvent told(m_table, QAccessible::Focus);
    told.setChild(table->indexOfChild(cell));
    QAccessible::updateAccessibility(&told);
}

// Hides QWidget::update(): this one sets the state of the commands and repaints nothing by itself.
// It has to run after each change of the journal, the selection or the current cell.
void JournalWindow::update() {
    const bool any = m_journal.size() > 0;
    m_bringBack->setEnabled(currentRow() != nullptr);
    m_bringBackAction->setEnabled(currentRow() != nullptr);
    m_copyAction->setEnabled(any);
    m_removeAction->setEnabled(m_table->selectionModel()->hasSelection());
    m_undoAction->setEnabled(m_journal.canUndoRemoval());
    m_copy->setEnabled(any);
    m_save->setEnabled(any);
    m_clear->setEnabled(any);
    const std::string dropped = journalDroppedText(m_journal.dropped());
    m_dropped->setText(fromUtf8(dropped));
    // Hidden and not merely blank, so that the layout gives the label no room.
    m_dropped->setVisible(!dropped.empty());
}
