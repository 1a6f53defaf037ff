/*
 * Drives the parameter search window through a real main window, checking both what the user sees
 * and where the keyboard focus goes. Each test gets a fresh main window, sets its fields through
 * the helpers if it needs them, and opens the search window with the menu action. Activation and
 * focus changes arrive through the event loop, so they are waited for up to kWaitMilliseconds,
 * while field texts are compared straight after the key or click.
 */
#include "tests/ui/wait_limits.h"
#include "tests/ui/window_children.h"
#include "ui/frm_main.h"
#include "ui/solve/solve_window.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

// «Подбор параметра» in the real window: opened from «Сервис», one at a time, worked by
// keyboard, its answer put into the main window and calculated there.
class TestSolveWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<frmMain> m_window;

    QLineEdit* edit(const QString& name) const { return windowChild<QLineEdit>(*m_window, name); }
    // 'I' triggers the index action; every other character falls through to the graph one.
    void chooseMode(char mode) {
        windowChild<QAction>(*m_window, mode == 'I' ? "mnuWindowCountIndex" : "mnuWindowDrawGraph")
            ->trigger();
    }
    // Fills the fields in the order of kInputs, so the list must not be longer than it. Each field
    // is cleared first, so an empty string leaves its field blank.
    void type(const QStringList& inputs) {
        for (int k = 0; k < inputs.size(); ++k) {
            edit(kInputs[k])->clear();
            QTest::keyClicks(edit(kInputs[k]), inputs[k]);
        }
    }
    // Returns nullptr when no window was made or it did not become active in time, so callers
    // check the result before using it.
    SolveWindow* open() {
        // as Ctrl+T does (QTest's key release would make the main window active again)
        windowChild<QAction>(*m_window, "mnuServiceSolve")->trigger();
        SolveWindow* window = m_window->solveWindow();
        // the window system's answer, not Qt's own idea of a dialog above an active window
        if (window && !QTest::qWaitFor([window] { return QApplication::activeWindow() == window; },
                                       kWaitMilliseconds))
            return nullptr;
        return window;
    }

private slots:
    // Qt Test runs this before every test function and every data row. Waiting for activation
    // matters because focus checks mean nothing in an inactive window.
    void init() {
        m_window = std::make_unique<frmMain>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get(), kWaitMilliseconds));
    }
    // The search window is a child of the main window, so it goes too and no state reaches the
    // next row.
    void cleanup() { m_window.reset(); }

    void openingTwiceGivesOneWindowInFront() {
        // The search window does not exist until it is first asked for.
        QCOMPARE(m_window->solveWindow(), nullptr);
        SolveWindow* window = open();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QString("Подбор параметра"));
        QVERIFY(!window->isModal());
        QCOMPARE(window->unknownBox().count(), 4);
        const QStringList items = {"Число периодов наращение", "Годовая процентная ставка (%)",
                                   "Годовой взнос ренты", "Темп роста за период (%)"};
        for (int k = 0; k < items.size(); ++k)
            QCOMPARE(window->unknownBox().itemText(k), items[k]);
        QVERIFY(!window->putInButton().isEnabled());
        QVERIFY(window->findButton().isDefault());
        QCOMPARE(window->answerField().accessibleName(), QString("Найденное значение"));
        QVERIFY(window->answerField().isReadOnly());
        // Hidden, not destroyed: the second opening must show this same object again, and the
        // count of children below would reveal a second one.
        window->hide();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get(), kWaitMilliseconds));
        QCOMPARE(open(), window);
        QVERIFY(window->isVisible());
        QCOMPARE(m_window->findChildren<SolveWindow*>().size(), 1);
    }

    // The unknown chosen by keyboard, the target typed, Enter; «Подставить», then «ОК».
    void answerByKeyboardPutInAndCalculated() {
        chooseMode('I');
        // The blank first field is the unknown. At 10% interest and 5% growth, two payments
        // starting from 1000 give 1000 × 1.10 + 1050 = 2150, hence the target 2150 and the answer
        // 2.
        type({"", "10", "1000", "5", "1"});
        SolveWindow* window = open();
        QVERIFY(window);
        window->unknownBox().setFocus();
        QTest::keyClick(&window->unknownBox(), Qt::Key_Home);
        QCOMPARE(window->unknownBox().currentIndex(), 0);
        QTest::keyClick(&window->unknownBox(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), &window->targetField());
        QTest::keyClicks(&window->targetField(), "2150");
        // Return reaches the search through the default button. The answer is read without
        // waiting, so the search has to finish within the key event.
        QTest::keyClick(&window->targetField(), Qt::Key_Return);
        QCOMPARE(window->answerField().text(), QString("2"));
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), &window->answerField(),
                                  kWaitMilliseconds);
        QVERIFY(window->answerField().accessibleDescription().contains("2150"));
        QVERIFY(window->putInButton().isEnabled());

        window->putInButton().click();
        QCOMPARE(edit("PeriodQtyTxt")->text(), QString("2"));
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(),
                                  windowChild<QWidget>(*m_window, "CountBtn"), kWaitMilliseconds);
        // The key goes to whatever holds the focus, so the wait above must come first. The
        // calculated sum equals the target, which closes the circle.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(edit("SummaTxt")->text(), QString("2150"));

        // another unknown is another question: nothing of the last answer to put in
        window->unknownBox().setCurrentIndex(1);
        QVERIFY(!window->putInButton().isEnabled());
    }

    // The keys are kept as int and cast back to Qt's types when sent.
    void escAndCtrlWClose_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier);
    }
    void escAndCtrlWClose() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        SolveWindow* window = open();
        QVERIFY(window);
        window->targetField().setFocus();
        // Sent to the line edit, so the shortcut must work while the user is typing in it.
        QTest::keyClick(&window->targetField(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), kWaitMilliseconds);
        // The key closes just the search window, not its parent.
        QVERIFY(m_window->isVisible());
    }

    // The target takes what the payment's field takes: a letter empties it, Ctrl+Z brings the
    // text back.
    void targetRefusesLettersAndUndoes() {
        SolveWindow* window = open();
        QVERIFY(window);
        QLineEdit& target = window->targetField();
        target.setFocus();
        QTest::keyClicks(&target, "12");
        // insert() makes one edit without key events, so the check cannot rest on key filtering
        // alone.
        target.insert(QStringLiteral("ж")); // as a paste puts it in
        QCOMPARE(target.text(), QString());
        QVERIFY(
            target.accessibleDescription().startsWith("Поле очищено: недопустимый символ «ж»."));
        // A single undo must restore the whole text from before the refused letter.
        QTest::keyClick(&target, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(target.text(), QString("12"));
        // A typed minus after "12" also empties the field instead of merely being dropped.
        QTest::keyClicks(&target, "-");
        QCOMPARE(target.text(), QString());
    }
};

// Widgets need a QApplication, which this macro creates before running the tests.
QTEST_MAIN(TestSolveWindow)
#include "tst_solve_window.moc"
