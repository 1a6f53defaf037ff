/*
 * Drives the journal window with real key presses and clicks and compares what its table,
 * clipboard text, CSV files and message boxes then hold. Tests that start from the main window
 * type calculations into it, and each calculation adds a row to the journal opened by Ctrl+J.
 * Tests that need exact times or values build a journal of crafted rows with a window and clock of
 * its own. Cells are read through the table's own model, so a row index means a position in the
 * current sort order, while the first column keeps the number the row got on arrival. Focus and
 * keys need the right window active, which is why the helpers wait for activation before keys are
 * sent.
 */
#include "tests/ui/exports/save_dialog_driver.h"
#include "tests/ui/modal_closer.h"
#include "tests/ui/queued_events.h"
#include "tests/ui/wait_limits.h"
#include "tests/ui/window_children.h"
#include "ui/frm_main.h"
#include "ui/journal/journal_window.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Swallows messages, so a window built in a test cannot stop it with a modal box that nobody
// answers. Tests that check a message's wording go through the main window's journal and
// ModalCloser instead.
struct QuietBoxes : toolkit::MessageBoxes {
    void show(std::string_view, std::string_view, toolkit::MessageIcon) override {}
};

// 2 January 2027 at noon, the day the rows below are seen on.
const LocalTime kNoon = std::chrono::local_days(2027y / 1 / 2) + 12h + 0s;

// Text and number are given side by side and neither is worked out from the other, so the caller
// keeps them in step, as "1.5E+07" with 1.5e7f. The six inputs stand in the table's order:
// periods, rate, payment, growth, payments a year, graph step.
JournalRow craftedRow(char mode, const char* date, const char* time,
                      std::array<std::string, 6> inputs, const char* result, float value,
                      const char* smallest, float smallestValue, const char* at, float atValue) {
    JournalRow row;
    row.mode = mode;
    row.date = date;
    row.time = time;
    row.inputs = std::move(inputs);
    row.result = result;
    row.resultValue = value;
    row.smallest = smallest;
    row.smallestValue = smallestValue;
    row.smallestAt = at;
    row.smallestAtValue = atValue;
    return row;
}

// Three rows whose every column orders them otherwise than as text would, or than another
// column does: the first of the day before, the others of the day they are seen on.
void addCraftedRows(Journal& journal) {
    // The order of these calls fixes the numbers 1, 2 and 3 that the expected lists below are
    // written in. Adding a row in between, or changing one value, shifts the expectations of the
    // sorting, deleting and time tests.
    journal.add(craftedRow('G', "2027-01-01", "10:00:00", {"100", "5", "2000", "1", "1", "2"}, "3",
                           3.0f, "-2", -2.0f, "7", 7.0f));
    // The only crafted row with a fractional input: the rate 12.5 is what tells the two CSV forms
    // apart by their decimal separator.
    journal.add(craftedRow('I', "2027-01-02", "11:00:00", {"9", "12.5", "1000", "-3", "12", ""},
                           "1.5E+07", 1.5e7f, "", 0.0f, "", 0.0f));
    // Added last but with an earlier time than the row before it, 09:00:00 after 11:00:00, so
    // arrival order and clock order differ within one day.
    journal.add(craftedRow('G', "2027-01-02", "09:00:00", {"10", "-1", "500", "2", "4", "1"}, "20",
                           20.0f, "5", 5.0f, "0.5", 0.5f));
}

// A journal's window of its own, shown and active, with a clock the test sets.
struct ShownJournal {
    // The rows go in before the window is built, so it opens on a filled journal. The clock
    // captures this object's address and reads `now` through it, so a ShownJournal has to stay
    // where it was constructed.
    explicit ShownJournal(LocalTime start = kNoon) : now(start) {
        addCraftedRows(journal);
        window =
            std::make_unique<JournalWindow>(journal, boxes, ".", nullptr, [this] { return now; });
        window->show();
        window->activateWindow();
    }
    // False when the window has not become active within kWaitMilliseconds. Tests check it before
    // typing, because QApplication::focusWidget() and the keys sent to it depend on which window
    // is active.
    bool active() const {
        return QTest::qWaitFor([this] { return QApplication::activeWindow() == window.get(); },
                               kWaitMilliseconds);
    }
    QTableView& table() const { return window->table(); }
    // the column of the table, top to bottom
    QStringList column(int c) const {
        // Asks the view's model, so cells come in the sorted order. After an ascending sort by
        // «Периодов», column(0) gives 2, 3, 1.
        QStringList cells;
        for (int r = 0; r < table().model()->rowCount(); ++r)
            cells << table().model()->index(r, c).data().toString();
        return cells;
    }
    QStringList numbers() const { return column(0); }
    // Names the selected rows by their numbers rather than their positions, listed from top to
    // bottom of the view. A row counts only when it is selected as a whole; a single selected cell
    // does not add it.
    QStringList selectedNumbers() const {
        QStringList picked;
        for (int r = 0; r < table().model()->rowCount(); ++r)
            if (table().selectionModel()->isRowSelected(r, {}))
                picked << table().model()->index(r, 0).data().toString();
        return picked;
    }
    // An empty string when nothing has the focus, so a comparison then fails with a readable text
    // instead of following a null pointer.
    QString focused() const {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }
    // the current cell moved to column `c` by keys: Home, then → as often as it takes
    void toColumn(int c) const {
        // Home first, so the count of → presses is right wherever the current cell stood: column 3
        // is always Home and three presses. The row stays the same.
        QTest::keyClick(&table(), Qt::Key_Home);
        for (int k = 0; k < c; ++k)
            QTest::keyClick(&table(), Qt::Key_Right);
    }
    // the menu's items as a screen reader reads them: "" for a separator, a mark for a checked
    // one
    QStringList menuItems() const {
        QStringList items;
        // Both flags are folded into the text, so one list comparison covers the order, the
        // wording, the check marks and which commands are greyed. A disabled command ends in "
        // (недоступно)".
        for (QAction* action : window->menu().actions())
            items << (action->isChecked() ? "✓ " : "") + action->text() +
                         (action->isEnabled() ? "" : " (недоступно)");
        return items;
    }

    // The journal, the boxes and the clock's value are declared before the window. Members are
    // destroyed in reverse order, so the window goes first, while everything it was given still
    // exists.
    Journal journal;
    QuietBoxes boxes;
    LocalTime now;
    std::unique_ptr<JournalWindow> window;
};

} // namespace

// Makes the two types known to Qt's meta-type system, through which addColumn and QFETCH carry the
// typed cells of a data table.
Q_DECLARE_METATYPE(Qt::Key)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

// «Журнал расчётов» in the real window: opened once, its rows sorted, copied, saved, cleared
// and brought back through the table as a user reaches them.
class TestJournalWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<frmMain> m_window;

    QLineEdit* edit(const QString& name) const { return windowChild<QLineEdit>(*m_window, name); }
    // Follows the order of kInputs, the same order calculate() types in, so a list passed to
    // calculate() can be compared with the fields directly.
    QStringList texts() const {
        QStringList all;
        for (const QString& name : kInputs)
            all << edit(name)->text();
        return all;
    }
    // Goes the way a user does, through the mode's menu action, the fields and the button, so the
    // journal row comes from the window itself. Any mode other than 'I' draws a graph. The mode is
    // set before typing because the graph step field is disabled in mode 'I' and would not take
    // keys.
    void calculate(char mode, const QStringList& inputs) {
        windowChild<QAction>(*m_window, mode == 'I' ? "mnuWindowCountIndex" : "mnuWindowDrawGraph")
            ->trigger();
        // The list may be shorter than kInputs but not longer: mode 'I' passes five values and the
        // sixth field, the graph step, is not touched.
        for (int k = 0; k < inputs.size(); ++k) {
            edit(kInputs[k])->setFocus();
            QTest::keyClicks(edit(kInputs[k]), inputs[k]);
        }
        windowChild<QPushButton>(*m_window, "CountBtn")->click();
    }
    // Finds the window among the main window's children right after the key, giving null if there
    // is none. It does not wait for activation: enough for reading the table or calling the
    // window's methods, while tests that type into it use openActiveJournal().
    JournalWindow* openJournal() {
        QTest::keyClick(m_window.get(), Qt::Key_J, Qt::ControlModifier);
        auto* journal = m_window->findChild<JournalWindow*>("journalWindow");
        return journal;
    }
    // The journal opened and active, as the keys typed in it need; null when it is not.
    JournalWindow* openActiveJournal() {
        JournalWindow* journal = openJournal();
        // (a window on top of the main one counts as active while the main one is)
        if (!journal ||
            !QTest::qWaitFor([journal] { return QApplication::activeWindow() == journal; },
                             kWaitMilliseconds))
            return nullptr;
        return journal;
    }
    // what the table shows at a row of the view, column by column
    static QStringList viewRow(const QTableView& table, int row) {
        // `row` is a position in the view, so the same index names another journal row once the
        // table is sorted differently.
        QStringList cells;
        for (int c = 0; c < table.model()->columnCount(); ++c)
            cells << table.model()->index(row, c).data().toString();
        return cells;
    }

private slots:
    // Runs before every test and every data row, so each starts with the same three rows: 1 is a
    // calculation with 10 periods, 2 one with 9, 3 a graph with 100. The graph comes last on
    // purpose for the tests: the main window is left in graph mode with a filled step field, which
    // bringing back row 2 has to undo.
    void init() {
        m_window = std::make_unique<frmMain>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get(), kWaitMilliseconds));
        calculate('I', {"10", "10", "1000", "5", "1"});
        calculate('I', {"9", "10", "1000", "5", "1"});
        calculate('G', {"100", "10", "1000", "5", "1", "1"});
    }
    // The journal window is a child of the main one and goes with it, so no row or sort order
    // reaches the next test.
    void cleanup() { m_window.reset(); }

    // Hiding the window must not lose it: the second Ctrl+J has to return the same pointer, and
    // the count of children shows that no second window was made beside it.
    void ctrlJOpensOneWindowAndBringsItBack() {
        JournalWindow* journal = openJournal();
        QVERIFY(journal);
        QVERIFY(journal->isVisible());
        QCOMPARE(journal->windowTitle(), QString("Журнал расчётов"));
        QVERIFY(!journal->isModal());
        journal->hide();
        QCOMPARE(openJournal(), journal);
        QVERIFY(journal->isVisible());
        QCOMPARE(m_window->findChildren<JournalWindow*>().size(), 1);
    }

    // A sort stays in force for rows that arrive later. With 9, 10 and 100 in ascending order, a
    // new row of 50 periods lands at view position 2, between 10 and 100, yet carries number 4 as
    // the fourth to arrive.
    void newestLastAndSortedAsNumbers() {
        QTableView& table = openJournal()->table();
        QCOMPARE(table.model()->rowCount(), 3);
        QCOMPARE(viewRow(table, 2).mid(2, 4), (QStringList{"График", "100", "10", "1000"}));
        // as text 10 < 100 < 9; as numbers 9 < 10 < 100
        table.sortByColumn(3, Qt::AscendingOrder);
        QCOMPARE(viewRow(table, 0)[3], QString("9"));
        QCOMPARE(viewRow(table, 1)[3], QString("10"));
        QCOMPARE(viewRow(table, 2)[3], QString("100"));
        // a new row goes where the order puts it
        calculate('I', {"50", "10", "1000", "5", "1"});
        QCOMPARE(viewRow(table, 2)[3], QString("50"));
        QCOMPARE(viewRow(table, 2)[0], QString("4"));
    }

    // Sorted by periods, view row 0 is journal row 2, the one with 9 periods, so the copied line
    // must begin with 2. A copy that took the view position for the journal position would give
    // row 1.
    void ctrlCCopiesTheSelectedRowsInTheViewsOrder() {
        QTableView& table = openActiveJournal()->table();
        table.sortByColumn(3, Qt::AscendingOrder);
        table.selectRow(0);
        table.setFocus();
        QTest::keyClick(&table, Qt::Key_C, Qt::ControlModifier);
        const QStringList lines = QApplication::clipboard()->text().split('\n');
        QCOMPARE(lines.size(), 3); // heading, the row, the end of the last line
        QVERIFY(lines[0].startsWith("№\tВремя\tРежим\tПериодов\t"));
        QVERIFY2(lines[1].startsWith("2\t"), qPrintable(lines[1]));
        QVERIFY(lines[1].endsWith("\tРасчёт\t9\t10\t1000\t5\t1\t\t16132.39\t\t"));
        // With nothing selected Ctrl+C takes the whole table: the heading and three rows, each
        // ended by a newline, make four.
        table.clearSelection();
        QTest::keyClick(&table, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text().count('\n'), 4);
    }

    // The keypad's Enter has a key code of its own and arrives with KeypadModifier, so a handler
    // that knew only Key_Return, or insisted on no modifiers, would pass the first row and fail
    // the second.
    void enterOnARowBringsItsInputsBack_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Enter") << Qt::Key_Return << Qt::KeyboardModifiers(Qt::NoModifier);
        QTest::newRow("the keypad's Enter")
            << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier);
    }
    void enterOnARowBringsItsInputsBack() {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QTableView& table = openActiveJournal()->table();
        // Makes sure the value expected at the end is not already in the field. The last
        // calculation was the graph, whose sum is 2.72982E+08, so a later 16132.39 can only have
        // come from the journal row.
        QVERIFY(edit("SummaTxt")->text() != "16132.39"); // the graph's largest value stands
        table.setFocus();
        // View row 1 is journal row 2 while the table is in arrival order. The column does not
        // matter to the command; any cell of the row stands for it.
        table.setCurrentIndex(table.model()->index(1, 3));
        QTest::keyClick(&table, key, modifiers);
        // The sixth text has to be empty: the graph typed 1 into the step field, and the brought
        // back row has no step, so the old one must be cleared and not left standing.
        QCOMPARE(texts(), (QStringList{"9", "10", "1000", "5", "1", ""}));
        QCOMPARE(m_window->state().mMode, std::string("I"));
        // the row's own sum beside its inputs, never the last one shown
        QCOMPARE(edit("SummaTxt")->text(), QString("16132.39"));
        QVERIFY(!edit("GraphStepTxt")->isEnabled());
    }

    // A name without a suffix gets .csv, which is why the file is opened under a longer name than
    // the one passed to save(). The failing half aims at a folder that does not exist; save() must
    // return false and show one warning that names the full path.
    void saveWritesEveryRowAndNamesTheFileOnFailure() {
        JournalWindow* journal = openJournal();
        QTemporaryDir folder;
        QVERIFY(journal->save(folder.filePath("журнал")));
        QFile file(folder.filePath("журнал.csv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n");
        // The heading, three rows and the empty piece after the last line's \r\n.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0], QString("\uFEFF№,Время,Режим,Периодов,Ставка (%),Взнос,Темп роста (%),"
                                   "Платежей в год,Шаг графика,Наращенная сумма,Минимум,"
                                   "n минимума"));
        QVERIFY2(lines[3].endsWith(",График,100,10,1000,5,1,1,2.72982E+08,0,0"),
                 qPrintable(lines[3]));

        // Has to exist before the failing save: the warning is modal, and without something to
        // close it the call would not come back.
        ModalCloser closer;
        QVERIFY(!journal->save(folder.filePath("нет/журнал.csv")));
        QCOMPARE(closer.boxes.size(), 1);
        QCOMPARE(closer.boxes[0].title, QString("Сохранение журнала"));
        const QStringList said = closer.boxes[0].text.split('\n');
        // The message, the path and one more line, whose wording is not compared.
        QCOMPARE(said.size(), 3);
        QCOMPARE(said[0], QString("Не удалось сохранить журнал в файл"));
        QCOMPARE(said[1], folder.filePath("нет/журнал.csv"));
        QCOMPARE(closer.boxes[0].icon, QMessageBox::Warning);
    }

    // «Сохранить…» through its dialog: a name without a suffix beside an old file of it is
    // asked about with the suffix, and a "no" brings the dialog back with nothing written; the
    // type list holds both CSV forms, the window's first, and the one chosen is written.
    void saveDialogAsksAboutTheFileAndOffersBothForms_data() {
        // `filter` is the position in the dialog's type list, and `old` says whether журнал.csv is
        // already in the folder.
        QTest::addColumn<int>("filter");
        QTest::addColumn<bool>("old");
        QTest::addColumn<QString>("header"); // empty: nothing written
        QTest::addColumn<QString>("row");
        // clang-format off
        QTest::newRow("no suffix beside журнал.csv, answered no") << 0 << true << "" << "";
        QTest::newRow("a new name, the window's form") << 0 << false << "\uFEFF№,Время,Режим" << ",Расчёт,9,12.5,1000,-3,12,,";
        // In this form the semicolon separates the fields, so the rate 12.5 is written as 12,5.
        // The expected piece stops right before the sum, which keeps its own text in both forms.
        QTest::newRow("a new name, the other form") << 1 << false << "\uFEFF№;Время;Режим" << ";Расчёт;9;12,5;1000;-3;12;;";
        // clang-format on
    }
    void saveDialogAsksAboutTheFileAndOffersBothForms() {
        QFETCH(int, filter);
        QFETCH(bool, old);
        QFETCH(QString, header);
        QFETCH(QString, row);
        ShownJournal j;
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QByteArray oldBytes = "the old journal\n";
        if (old) {
            // The block ends the file's life, which flushes and closes it, so the old bytes are on
            // disk before the dialog looks at the folder.
            QFile file(folder.filePath("журнал.csv"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(oldBytes);
        }
        // Set up before the dialog opens: it supplies the name without a suffix, picks the type
        // and holds a "no" for the question about replacing. The "no" is used only when the old
        // file is there; otherwise boxes stays empty.
        SaveDialogDriver driver({folder.filePath("журнал")}, filter, {QMessageBox::No});
        j.window->chooseFileAndSave();
        QCOMPARE(driver.dialogs[0].filters,
                 QStringList({"Таблицы CSV — , и десятичная точка (*.csv)",
                              "Таблицы CSV — ; и десятичная запятая (*.csv)"}));
        // One file in every case, hidden ones counted too: neither a file named without the suffix
        // nor a leftover temporary one may stay beside журнал.csv.
        QCOMPARE(
            QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"журнал.csv"});
        QFile file(folder.filePath("журнал.csv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        if (old) {
            QCOMPARE(driver.boxes.size(), 1);
            QCOMPARE(driver.boxes[0].title, QString("Сохранение журнала"));
            QCOMPARE(driver.boxes[0].text,
                     QString("Файл «журнал.csv» уже существует.\nЗаменить его?"));
            // The first dialog gave the name, the "no" brought up the second, and that one ended
            // without a file being written.
            QCOMPARE(driver.dialogs.size(), 2);
            QCOMPARE(bytes, oldBytes);
            return;
        }
        QCOMPARE(driver.boxes.size(), 0);
        QCOMPARE(driver.dialogs.size(), 1);
        const QStringList lines = QString::fromUtf8(bytes).split("\r\n");
        QCOMPARE(lines.size(), 5);
        QVERIFY2(lines[0].startsWith(header), qPrintable(lines[0]));
        // the inputs in the form chosen; the sum stays the result field's text as it showed
        QVERIFY2(lines[2].contains(row), qPrintable(lines[2]));
    }

    // A full journal drops its oldest row from the table too, and the window says how many
    // went.
    void aFullJournalSaysHowManyRowsWent() {
        // The journal is filled to its limit before the window opens, so at first nothing has been
        // dropped and the note is hidden. One more row pushes out the oldest: the count stays at
        // 10000, and the numbers run from 2 to 10001, since a row keeps the number of its arrival.
        Journal journal;
        JournalRow row;
        row.time = "10:00:00";
        for (std::size_t k = 0; k < Journal::kMostRows; ++k)
            journal.add(row);
        struct : toolkit::MessageBoxes {
            void show(std::string_view, std::string_view, toolkit::MessageIcon) override {}
        } boxes;
        JournalWindow window(journal, boxes, ".", nullptr);
        window.show();
        auto* note = windowChild<QLabel>(window, "journalDropped");
        QVERIFY(note->isHidden());
        journal.add(row);
        // The journal is changed directly here, so the window is told by hand; rowAdded() is the
        // step that brings the table and the note up to date.
        window.rowAdded();
        QAbstractItemModel& shown = *window.table().model();
        QCOMPARE(shown.rowCount(), 10000);
        QCOMPARE(shown.index(0, 0).data().toString(), QString("2"));
        QCOMPARE(shown.index(9999, 0).data().toString(), QString("10001"));
        QVERIFY(!note->isHidden());
        QCOMPARE(note->text(),
                 QString("Журнал хранит не больше 10 000 строк; самых старых удалено: 1"));
    }

    void clearAsksFirst_data() {
        QTest::addColumn<bool>("agree");
        QTest::addColumn<int>("left");
        QTest::newRow("«Нет» keeps the rows") << false << 3;
        QTest::newRow("«Да» empties the journal") << true << 0;
    }
    void clearAsksFirst() {
        QFETCH(bool, agree);
        QFETCH(int, left);
        JournalWindow* journal = openJournal();
        QString asked;
        // the question is answered once it is up, whether the click waits in it or returns first
        QTimer answer;
        // Looks every 10 ms for a modal message box and does nothing until there is one. If the
        // click blocks inside the question, the timer fires in the question's own event loop; if
        // it returns at once, the waiting macro below runs the loop.
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            answer.stop();
            // The text is read before the button is pressed, as the box may be gone afterwards.
            // Both happen in one call, so once the wait below sees the text, the answer has been
            // given too.
            asked = box->text();
            box->button(agree ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        answer.start();
        windowChild<QPushButton>(*journal, "journalClear")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!asked.isEmpty(), kWaitMilliseconds);
        QCOMPARE(asked, QString("Удалить из журнала все его строки?"));
        QCOMPARE(journal->table().model()->rowCount(), left);
    }

    // A screen reader meets the window as a dialog and says its title.
    void theWindowIsADialogNamedByItsTitle() {
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(openJournal());
        QVERIFY(window);
        QCOMPARE(window->role(), QAccessible::Dialog);
        QCOMPARE(window->text(QAccessible::Name), QString("Журнал расчётов"));
    }

    // The button rows check that a key pressed on a child reaches the window, which a handler on
    // the table alone would miss.
    void keysCloseTheWindow_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("focus");
        // A typed variable, because a test row must stream exactly the column's type:
        // Qt::NoModifier by itself is a single KeyboardModifier, not the KeyboardModifiers the
        // column was declared with.
        const Qt::KeyboardModifiers none = Qt::NoModifier;
        QTest::newRow("Esc in the table") << Qt::Key_Escape << none << "journalTable";
        QTest::newRow("Esc on a button") << Qt::Key_Escape << none << "journalSave";
        QTest::newRow("Ctrl+W in the table")
            << Qt::Key_W << Qt::KeyboardModifiers(Qt::ControlModifier) << "journalTable";
        QTest::newRow("Ctrl+W on a button")
            << Qt::Key_W << Qt::KeyboardModifiers(Qt::ControlModifier) << "journalCopy";
    }
    void keysCloseTheWindow() {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, focus);
        JournalWindow* journal = openActiveJournal();
        QVERIFY(journal);
        auto* target = windowChild<QWidget>(*journal, focus);
        target->setFocus();
        QCOMPARE(QApplication::focusWidget(), target);
        QTest::keyClick(target, key, modifiers);
        // Closing only hides the window; the object lives on, which is what lets the pointer be
        // used again below.
        QVERIFY(journal->isHidden());
        // and Ctrl+J brings the same window back, rows and all
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get(), kWaitMilliseconds));
        QCOMPARE(openJournal(), journal);
        QVERIFY(journal->isVisible());
        QCOMPARE(journal->table().model()->rowCount(), 3);
    }

    // Tab stops once in the table and at each button that can be pressed, round and back;
    // the arrows move inside the table.
    void tabWalksTheTableAndTheButtons_data() {
        // Without a current row «Подставить» cannot be pressed, so Tab passes it by and the round
        // is one stop shorter. Each list ends back at the table, which proves the circle closes.
        QTest::addColumn<bool>("withCurrentRow");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QStringList>("stops");
        // clang-format off
        QTest::newRow("Tab from the table")
            << true << Qt::Key_Tab << QStringList{"journalBringBack", "journalCopy", "journalSave", "journalClear", "journalTable"};
        QTest::newRow("Shift+Tab from the table")
            << true << Qt::Key_Backtab << QStringList{"journalClear", "journalSave", "journalCopy", "journalBringBack", "journalTable"};
        QTest::newRow("Tab past «Подставить» while no row is current")
            << false << Qt::Key_Tab << QStringList{"journalCopy", "journalSave", "journalClear", "journalTable"};
        // clang-format on
    }
    void tabWalksTheTableAndTheButtons() {
        QFETCH(bool, withCurrentRow);
        QFETCH(Qt::Key, key);
        QFETCH(QStringList, stops);
        ShownJournal j;
        QVERIFY(j.active());
        if (!withCurrentRow)
            j.table().setCurrentIndex({});
        j.table().setFocus();
        QStringList walked;
        for (int k = 0; k < stops.size(); ++k) {
            // The key goes to whatever has the focus at that moment, so each press continues from
            // the last stop. Sending it to the table every time would test only the first step.
            QTest::keyClick(QApplication::focusWidget(), key);
            walked << j.focused();
        }
        QCOMPARE(walked, stops);
        // the arrows: from the newest row's first cell one to the right, the focus kept
        if (withCurrentRow) {
            // Still the newest row after the whole round: Tab moved between the controls and not
            // between the table's cells.
            QCOMPARE(j.table().currentIndex().row(), 2);
            const int column = j.table().currentIndex().column();
            QTest::keyClick(&j.table(), Qt::Key_Right);
            QCOMPARE(j.focused(), QString("journalTable"));
            QCOMPARE(j.table().currentIndex().column(), column + 1);
            QTest::keyClick(&j.table(), Qt::Key_Up);
            QCOMPARE(j.table().currentIndex().row(), 1);
        }
    }

    // The menu key and Shift+F10 open the table's menu at the current cell's column, its first
    // command chosen; a right click opens it at the column under the pointer.
    void menuOpensAtTheColumn_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("items");
        // Shared by the rows below. Undo is greyed because nothing has been deleted yet, and the
        // last entry is the separator, so the two sorting commands follow at positions 5 and 6.
        const QStringList commands = {"Подставить", "Копировать", "Удалить",
                                      "Отменить удаление (недоступно)", ""};
        // clang-format off
        QTest::newRow("the menu key on «№», sorted by it")
            << "menu key" << 0 << commands + QStringList{"✓ Сортировать по столбцу «№» по возрастанию",
                                                         "Сортировать по столбцу «№» по убыванию"};
        QTest::newRow("Shift+F10 on «Периодов»")
            << "Shift+F10" << 3 << commands + QStringList{"Сортировать по столбцу «Периодов» по возрастанию",
                                                          "Сортировать по столбцу «Периодов» по убыванию"};
        QTest::newRow("the menu key on «n минимума», the last column")
            << "menu key" << 11 << commands + QStringList{"Сортировать по столбцу «n минимума» по возрастанию",
                                                          "Сортировать по столбцу «n минимума» по убыванию"};
        QTest::newRow("a right click on «Ставка (%)»")
            << "click" << 4 << commands + QStringList{"Сортировать по столбцу «Ставка (%)» по возрастанию",
                                                      "Сортировать по столбцу «Ставка (%)» по убыванию"};
        // clang-format on
    }
    void menuOpensAtTheColumn() {
        QFETCH(QString, how);
        QFETCH(int, column);
        QFETCH(QStringList, items);
        ShownJournal j;
        QVERIFY(j.active());
        j.table().setFocus();
        QTest::keyClick(&j.table(), Qt::Key_Up); // the middle row, selected
        if (how == "click") {
            const QRect cell = j.table().visualRect(j.table().model()->index(0, column));
            // A context menu event carries its place both in the receiving widget's coordinates
            // and on the screen. visualRect() is in viewport coordinates, so the event is built
            // for the viewport and sent there.
            QContextMenuEvent click(QContextMenuEvent::Mouse, cell.center(),
                                    j.table().viewport()->mapToGlobal(cell.center()));
            QApplication::sendEvent(j.table().viewport(), &click);
        } else {
            j.toColumn(column);
            if (how == "menu key")
                QTest::keyClick(&j.table(), Qt::Key_Menu);
            else
                QTest::keyClick(&j.table(), Qt::Key_F10, Qt::ShiftModifier);
        }
        QMenu& menu = j.window->menu();
        QTRY_VERIFY_WITH_TIMEOUT(menu.isVisible(), kWaitMilliseconds);
        QCOMPARE(j.menuItems(), items);
        // From the keyboard the first command is already active, so Enter alone would run it; a
        // right click opens the menu with none active.
        QCOMPARE(menu.activeAction() ? menu.activeAction()->text() : QString(),
                 how == "click" ? QString() : QString("Подставить"));
        if (how != "click") {
            // under the current cell, moved left as far as the screen needs
            const QRect cell = j.table().visualRect(j.table().currentIndex());
            const QPoint corner = j.table().viewport()->mapToGlobal(cell.bottomLeft());
            QCOMPARE(menu.pos().y(), corner.y());
            QVERIFY(menu.pos().x() <= corner.x());
        }
        // Esc also closes the journal window, so this checks that the open menu takes the key for
        // itself: the menu goes, the window stays and the focus is in the table again.
        QTest::keyClick(&menu, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!menu.isVisible(), kWaitMilliseconds);
        QCOMPARE(j.focused(), QString("journalTable"));
        QVERIFY(j.window->isVisible());
    }

    // Every column sorts from the keyboard: to its cell, the menu key, ↑ once for descending
    // (the last item) or twice for ascending, Enter. The rows' numbers as the view then shows
    // them.
    void everyColumnSortsFromTheMenu_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QStringList>("numbers");
        using L = QStringList;
        // clang-format off
        QTest::newRow("№ ascending") << 0 << false << L{"1", "2", "3"};
        QTest::newRow("№ descending") << 0 << true << L{"3", "2", "1"};
        // as text «01.01.2027 10:00:00» < «09:00:00» < «11:00:00»
        QTest::newRow("Время ascending, as the rows came") << 1 << false << L{"1", "2", "3"};
        // Arrival decides here, not the clock: descending puts row 3 at 09:00:00 ahead of row 2 at
        // 11:00:00.
        QTest::newRow("Время descending") << 1 << true << L{"3", "2", "1"};
        QTest::newRow("Режим ascending, График first") << 2 << false << L{"1", "3", "2"};
        // Rows 1 and 3 are both График. They stay 1 before 3 in this direction as well, so
        // descending is not simply the ascending list reversed, which would give 2, 3, 1.
        QTest::newRow("Режим descending, the equal ones kept in order") << 2 << true << L{"2", "1", "3"};
        QTest::newRow("Периодов ascending, 9 < 10 < 100") << 3 << false << L{"2", "3", "1"};
        QTest::newRow("Периодов descending") << 3 << true << L{"1", "3", "2"};
        QTest::newRow("Ставка ascending, -1 < 5 < 12.5") << 4 << false << L{"3", "1", "2"};
        QTest::newRow("Ставка descending") << 4 << true << L{"2", "1", "3"};
        QTest::newRow("Взнос ascending, 500 < 1000 < 2000") << 5 << false << L{"3", "2", "1"};
        QTest::newRow("Взнос descending") << 5 << true << L{"1", "2", "3"};
        QTest::newRow("Темп роста ascending, -3 < 1 < 2") << 6 << false << L{"2", "1", "3"};
        QTest::newRow("Темп роста descending") << 6 << true << L{"3", "1", "2"};
        QTest::newRow("Платежей в год ascending, 1 < 4 < 12") << 7 << false << L{"1", "3", "2"};
        QTest::newRow("Платежей в год descending") << 7 << true << L{"2", "3", "1"};
        QTest::newRow("Шаг графика ascending, empty first") << 8 << false << L{"2", "3", "1"};
        QTest::newRow("Шаг графика descending") << 8 << true << L{"1", "3", "2"};
        // The texts alone would sort as 1.5E+07, 20, 3, that is 2, 3, 1; the stored numbers give
        // 1, 3, 2.
        QTest::newRow("Наращенная сумма ascending, 3 < 20 < 1.5E+07") << 9 << false << L{"1", "3", "2"};
        QTest::newRow("Наращенная сумма descending") << 9 << true << L{"2", "3", "1"};
        // The row without a minimum has 0 as its stored number, which by value would stand between
        // -2 and 5 and give 1, 2, 3. The expected 2, 1, 3 puts the empty cell before every number.
        QTest::newRow("Минимум ascending, empty < -2 < 5") << 10 << false << L{"2", "1", "3"};
        QTest::newRow("Минимум descending") << 10 << true << L{"3", "1", "2"};
        QTest::newRow("n минимума ascending, empty < 0.5 < 7") << 11 << false << L{"2", "3", "1"};
        QTest::newRow("n минимума descending") << 11 << true << L{"1", "3", "2"};
        // clang-format on
    }
    void everyColumnSortsFromTheMenu() {
        QFETCH(int, column);
        QFETCH(bool, descending);
        QFETCH(QStringList, numbers);
        ShownJournal j;
        QVERIFY(j.active());
        j.table().setFocus();
        // from the other order first, so that the wanted one is the menu's doing
        j.window->sortBy(column, descending ? Qt::AscendingOrder : Qt::DescendingOrder);
        j.toColumn(column);
        QTest::keyClick(&j.table(), Qt::Key_Menu);
        QMenu& menu = j.window->menu();
        QTRY_VERIFY_WITH_TIMEOUT(menu.isVisible(), kWaitMilliseconds);
        // The menu opened from the keyboard has its first command active, so one ↑ wraps round to
        // the last item, descending, and a second reaches ascending above it. A command added
        // after these two would break the count.
        QTest::keyClick(&menu, Qt::Key_Up);
        if (!descending)
            QTest::keyClick(&menu, Qt::Key_Up);
        // Checked before Enter, so a wrong item shows up by its name and not just as a wrong order
        // of rows.
        QCOMPARE(menu.activeAction()->text(),
                 QString("Сортировать по столбцу «%1» по %2")
                     .arg(j.table().model()->headerData(column, Qt::Horizontal).toString(),
                          descending ? "убыванию" : "возрастанию"));
        QTest::keyClick(&menu, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(j.numbers(), numbers, kWaitMilliseconds);
        QCOMPARE(j.table().horizontalHeader()->sortIndicatorSection(), column);
        // the menu says so the next time
        QTest::keyClick(&j.table(), Qt::Key_Menu);
        QTRY_VERIFY_WITH_TIMEOUT(menu.isVisible(), kWaitMilliseconds);
        // Exactly one item may be ticked. Positions 5 and 6 follow the four commands and the
        // separator, ascending first.
        QCOMPARE(j.menuItems().filter("✓"),
                 QStringList{QString("✓ ") + menu.actions().value(descending ? 6 : 5)->text()});
        QTest::keyClick(&menu, Qt::Key_Escape);
    }

    // Delete removes the selected rows, the next row in the view becoming the current one;
    // Ctrl+Z puts them back where they stood, selected.
    void deleteAndCtrlZ_data() {
        // `left` and `current` hold after Delete, `back` and `selectedBack` after Ctrl+Z; apart
        // from the positions in `selectedRows`, rows are named by their numbers.
        QTest::addColumn<int>("sortColumn");
        QTest::addColumn<QList<int>>("selectedRows"); // in the view
        QTest::addColumn<bool>("undoFromAButton");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("back");
        QTest::addColumn<QStringList>("selectedBack");
        using L = QStringList;
        // clang-format off
        QTest::newRow("the middle row") << 0 << QList<int>{1} << false << L{"1", "3"} << "3" << L{"1", "2", "3"} << L{"2"};
        QTest::newRow("the last row: the one before becomes current") << 0 << QList<int>{2} << false << L{"1", "2"} << "2" << L{"1", "2", "3"} << L{"3"};
        // By periods the view reads 2, 3, 1, so positions 0 and 2 are the rows numbered 2 and 1.
        // Row 3 is left alone, and undoing restores both at the two ends around it.
        QTest::newRow("two rows apart in the order of «Периодов»") << 3 << QList<int>{0, 2} << false << L{"3"} << "3" << L{"2", "3", "1"} << L{"2", "1"};
        QTest::newRow("every row") << 0 << QList<int>{0, 1, 2} << false << L{} << "" << L{"1", "2", "3"} << L{"1", "2", "3"};
        QTest::newRow("Ctrl+Z with the focus on a button") << 0 << QList<int>{0} << true << L{"2", "3"} << "2" << L{"1", "2", "3"} << L{"1"};
        // Delete goes by the selection and not by the current cell: row 3 stays current but, being
        // unselected, is not removed. Ctrl+Z then has nothing to bring back.
        QTest::newRow("none selected: nothing goes") << 0 << QList<int>{} << false << L{"1", "2", "3"} << "3" << L{"1", "2", "3"} << L{};
        // clang-format on
    }
    void deleteAndCtrlZ() {
        QFETCH(int, sortColumn);
        QFETCH(QList<int>, selectedRows);
        QFETCH(bool, undoFromAButton);
        QFETCH(QStringList, left);
        QFETCH(QString, current);
        QFETCH(QStringList, back);
        QFETCH(QStringList, selectedBack);
        ShownJournal j;
        QVERIFY(j.active());
        j.table().setFocus();
        j.window->sortBy(sortColumn, Qt::AscendingOrder);
        // Drops whatever selection the window opened with, so that only the rows listed in the
        // data are deleted.
        j.table().clearSelection();
        // Selecting through the selection model leaves the current cell on the newest row. When
        // row 1 is deleted, row 2 must become current, so the new place is taken from the deleted
        // rows and not from where the current cell was.
        for (int row : selectedRows)
            j.table().selectionModel()->select(j.table().model()->index(row, 0),
                                               QItemSelectionModel::Select |
                                                   QItemSelectionModel::Rows);
        QTest::keyClick(&j.table(), Qt::Key_Delete);
        QCOMPARE(j.numbers(), left);
        const QModelIndex now = j.table().currentIndex();
        QCOMPARE(now.isValid() ? now.siblingAtColumn(0).data().toString() : QString(), current);
        // Left out where no row was deleted or none remains, since then there is no new current
        // row to be selected.
        if (!selectedRows.isEmpty() && !current.isEmpty())
            QCOMPARE(j.selectedNumbers(), QStringList{current});
        // The journal itself must have shrunk, not only what the table shows.
        QCOMPARE(j.journal.size(), std::size_t(left.size()));
        QWidget* at = &j.table();
        if (undoFromAButton) {
            at = windowChild<QWidget>(*j.window, "journalSave");
            at->setFocus();
        }
        // Pressed on the button in one of the data rows: undo has to work anywhere in the window,
        // not just in the table.
        QTest::keyClick(at, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(j.numbers(), back);
        QCOMPARE(j.selectedNumbers(), selectedBack);
        QCOMPARE(j.journal.size(), std::size_t(3));
        // the rows came back whole
        QCOMPARE(j.column(9), back.size() == 3 && sortColumn == 3
                                  ? (QStringList{"1.5E+07", "20", "3"})
                                  : (QStringList{"3", "1.5E+07", "20"}));
    }

    // The time column: the date too where the row is not from the clock's day; the copied
    // table and the CSV file give the moment in ISO 8601.
    void timesShownCopiedAndSaved() {
        // The last second of 2 January: rows of that day still show the time alone, though one is
        // almost fifteen hours old, because the calendar day decides and not the age.
        ShownJournal j(std::chrono::local_days(2027y / 1 / 2) + 23h + 59min + 59s);
        QVERIFY(j.active());
        const QStringList shown = {"01.01.2027 10:00:00", "11:00:00", "09:00:00"};
        QCOMPARE(j.column(1), shown);
        QStringList heard;
        for (int r = 0; r < 3; ++r)
            heard << j.table().model()->index(r, 1).data(Qt::AccessibleTextRole).toString();
        QCOMPARE(heard, shown);

        j.table().setFocus();
        // An empty selection makes Ctrl+C copy every row.
        j.table().clearSelection();
        QTest::keyClick(&j.table(), Qt::Key_C, Qt::ControlModifier);
        QStringList times;
        for (const QString& line :
             QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts))
            times << line.section('\t', 1, 1);
        QCOMPARE(times, (QStringList{"Время", "2027-01-01T10:00:00", "2027-01-02T11:00:00",
                                     "2027-01-02T09:00:00"}));

        QTemporaryDir folder;
        // The name already ends in .csv and is used as it is; the file is opened below under the
        // same name.
        QVERIFY(j.window->save(folder.filePath("журнал.csv")));
        QFile file(folder.filePath("журнал.csv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        times.clear();
        for (const QString& line :
             QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts))
            times << line.section(',', 1, 1);
        QCOMPARE(times, (QStringList{"Время", "2027-01-01T10:00:00", "2027-01-02T11:00:00",
                                     "2027-01-02T09:00:00"}));
    }

    // At midnight the rows of the day that ended show their date, in a column made wide
    // enough for it.
    void midnightDatesTheDayThatEnded() {
        // The journal, the boxes and the clock's value come before the window, which uses them
        // until it is destroyed; the clock reads `now` by reference, so assigning to it moves the
        // window's time.
        Journal journal;
        JournalRow row;
        row.date = "2027-01-02";
        row.time = "11:00:00";
        journal.add(row);
        QuietBoxes boxes;
        LocalTime now = std::chrono::local_days(2027y / 1 / 2) + 23h + 59min + 59s;
        JournalWindow window(journal, boxes, ".", nullptr, [&now] { return now; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kWaitMilliseconds));
        const QAbstractItemModel& shown = *window.table().model();
        QSignalSpy changed(&shown, &QAbstractItemModel::dataChanged);
        QCOMPARE(shown.index(0, 1).data().toString(), QString("11:00:00"));
        const int dated = window.table().fontMetrics().horizontalAdvance("02.01.2027 11:00:00");
        // The column must start too narrow for a dated time, or the width check after midnight
        // would prove nothing.
        QVERIFY(window.table().columnWidth(1) < dated);
        // Nothing is called on the window after the clock moves from 23:59:59 to 00:00:00. It has
        // to notice the new day by itself while the waiting macro runs the event loop.
        now = std::chrono::local_days(2027y / 1 / 3) + 0s;
        QTRY_VERIFY_WITH_TIMEOUT(window.table().columnWidth(1) > dated, kWaitMilliseconds);
        QCOMPARE(shown.index(0, 1).data().toString(), QString("02.01.2027 11:00:00"));
        QVERIFY(!changed.isEmpty());
        // The first argument of dataChanged is the top left cell of the change, so the last notice
        // must start at the time column.
        QCOMPARE(changed.last().at(0).value<QModelIndex>().column(), 1);
    }
};

// Supplies main() with the application object the widgets need. The test class is declared in a
// .cpp file, so moc's output for it has to be included after the class.
QTEST_MAIN(TestJournalWindow)
#include "tst_journal_window.moc"
