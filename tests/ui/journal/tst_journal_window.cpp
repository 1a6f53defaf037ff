#include "tests/ui/modal_closer.h"
#include "tests/ui/wait_limits.h"
#include "tests/ui/window_children.h"
#include "ui/frm_main.h"
#include "ui/journal/journal_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

// «Журнал расчётов» in the real window: opened once, its rows sorted, copied, saved, cleared
// and brought back through the table as a user reaches them.
class TestJournalWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<frmMain> m_window;

    QLineEdit* edit(const QString& name) const { return windowChild<QLineEdit>(*m_window, name); }
    QStringList texts() const {
        QStringList all;
        for (const QString& name : kInputs)
            all << edit(name)->text();
        return all;
    }
    void calculate(char mode, const QStringList& inputs) {
        windowChild<QAction>(*m_window, mode == 'I' ? "mnuWindowCountIndex" : "mnuWindowDrawGraph")
            ->trigger();
        for (int k = 0; k < inputs.size(); ++k) {
            edit(kInputs[k])->setFocus();
            QTest::keyClicks(edit(kInputs[k]), inputs[k]);
        }
        windowChild<QPushButton>(*m_window, "CountBtn")->click();
    }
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
        QStringList cells;
        for (int c = 0; c < table.model()->columnCount(); ++c)
            cells << table.model()->index(row, c).data().toString();
        return cells;
    }

private slots:
    void init() {
        m_window = std::make_unique<frmMain>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get(), kWaitMilliseconds));
        calculate('I', {"10", "10", "1000", "5", "1"});
        calculate('I', {"9", "10", "1000", "5", "1"});
        calculate('G', {"100", "10", "1000", "5", "1", "1"});
    }
    void cleanup() { m_window.reset(); }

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
        table.clearSelection();
        QTest::keyClick(&table, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text().count('\n'), 4);
    }

    void enterOnARowBringsItsInputsBack() {
        QTableView& table = openActiveJournal()->table();
        const QString shown = edit("SummaTxt")->text();
        table.setFocus();
        table.setCurrentIndex(table.model()->index(1, 3));
        QTest::keyClick(&table, Qt::Key_Return);
        QCOMPARE(texts(), (QStringList{"9", "10", "1000", "5", "1", ""}));
        QCOMPARE(m_window->state().mMode, std::string("I"));
        QCOMPARE(edit("SummaTxt")->text(), shown);
        QVERIFY(!edit("GraphStepTxt")->isEnabled());
    }

    void saveWritesEveryRowAndNamesTheFileOnFailure() {
        JournalWindow* journal = openJournal();
        QTemporaryDir folder;
        QVERIFY(journal->save(folder.filePath("журнал")));
        QFile file(folder.filePath("журнал.csv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n");
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0], QString("\uFEFF№,Время,Режим,Периодов,Ставка (%),Взнос,Темп роста (%),"
                                   "Платежей в год,Шаг графика,Наращенная сумма,Минимум,"
                                   "n минимума"));
        QVERIFY2(lines[3].endsWith(",График,100,10,1000,5,1,1,2.72982E+08,0,0"),
                 qPrintable(lines[3]));

        ModalCloser closer;
        QVERIFY(!journal->save(folder.filePath("нет/журнал.csv")));
        QCOMPARE(closer.boxes.size(), 1);
        QCOMPARE(closer.boxes[0].title, QString("Сохранение журнала"));
        const QStringList said = closer.boxes[0].text.split('\n');
        QCOMPARE(said.size(), 3);
        QCOMPARE(said[0], QString("Не удалось сохранить журнал в файл"));
        QCOMPARE(said[1], folder.filePath("нет/журнал.csv"));
        QCOMPARE(closer.boxes[0].icon, QMessageBox::Warning);
    }

    // A full journal drops its oldest row from the table too, and the window says how many
    // went.
    void aFullJournalSaysHowManyRowsWent() {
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
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            answer.stop();
            asked = box->text();
            box->button(agree ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        answer.start();
        windowChild<QPushButton>(*journal, "journalClear")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!asked.isEmpty(), kWaitMilliseconds);
        QCOMPARE(asked, QString("Удалить из журнала все его строки?"));
        QCOMPARE(journal->table().model()->rowCount(), left);
    }
};

QTEST_MAIN(TestJournalWindow)
#include "tst_journal_window.moc"
