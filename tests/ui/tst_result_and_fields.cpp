/*
 * Drives a real frmMain the way a user would, with typed keys, clicks and right clicks, and checks
 * the result field, the clipboard, the notes and tooltips, and the colours of a grab of the
 * window. Most tests set the application-wide palette or locale first where they need one, then
 * call openWindow(), and then calculate() to fill the inputs and press the button. The window
 * lives in m_window, which the helpers read, so openWindow() has to come before them. After a test
 * or data row, cleanup() destroys the window and puts the palette and locale back, so that one
 * case does not colour the next.
 */
#include "tests/ui/contrast.h"
#include "tests/ui/wait_limits.h"
#include "tests/ui/window_children.h"
#include "ui/frm_main.h"
#include "ui/platform/russian_translation.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <functional>
#include <memory>

namespace {

// A dark desktop theme, as a platform theme would hand it to the program.
QPalette darkDesktopPalette() {
    // Active and Inactive get the same colours, so the palette looks alike whether or not the
    // window has the focus. The Disabled group is filled apart, with grey text on the window
    // colour; the result field is a disabled widget, so that group matters to it.
    QPalette dark;
    const QColor window(0x35, 0x35, 0x35);
    const QColor base(0x2a, 0x2a, 0x2a);
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::Window, window);
        dark.setColor(group, QPalette::WindowText, Qt::white);
        dark.setColor(group, QPalette::Base, base);
        dark.setColor(group, QPalette::AlternateBase, window);
        dark.setColor(group, QPalette::Text, Qt::white);
        dark.setColor(group, QPalette::Button, window);
        dark.setColor(group, QPalette::ButtonText, Qt::white);
        dark.setColor(group, QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
        dark.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    dark.setColor(QPalette::Disabled, QPalette::Window, window);
    dark.setColor(QPalette::Disabled, QPalette::Base, window);
    dark.setColor(QPalette::Disabled, QPalette::Button, window);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, QColor(0x7f, 0x7f, 0x7f));
    return dark;
}

// Runs `act` on the first popup menu that opens, then closes the menu.
void onPopup(std::function<void(QMenu&)> act) {
    // Has to be armed before the click that opens the menu: the timer also fires inside an event
    // loop the menu may run itself, where the caller could not act. The lambda holds `act` by
    // value, but whatever `act` captures by reference must live until the menu has been handled,
    // so callers wait for its effect.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // No popup yet: the timer keeps ticking and looks again in 10 ms.
        if (!menu)
            return;
        // Stopped before `act` runs, so that events handled meanwhile cannot run it a second time.
        // The timer is inside its own signal here, hence deleteLater() and not delete.
        timer->stop();
        timer->deleteLater();
        act(*menu);
        menu->close();
    });
    timer->start();
}

// Compares the whole text, so a mnemonic's ampersand or a shortcut written after a tab would make
// an entry not match. Gives null when the menu has no such entry, which callers must check.
QAction* entry(QMenu& menu, const QString& text) {
    for (QAction* a : menu.actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

} // namespace

// The result field, the input fields' tooltips and notes, and the window's colours.
class TestResultAndFields : public QObject {
    Q_OBJECT

    std::unique_ptr<frmMain> m_window;

    template <typename T> T* find(const QString& name) const {
        return windowChild<T>(*m_window, name);
    }
    QLineEdit* edit(const QString& name) const { return find<QLineEdit>(name); }
    void openWindow() {
        m_window = std::make_unique<frmMain>();
        // The palette and the default locale have to be set by now if the window is to be built
        // under them. Waiting for activation matters because focus and shortcuts work only in an
        // active window.
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get(), kWaitMilliseconds));
    }
    void chooseMode(char mode) {
        // 'I' picks the calculation; any other letter picks the graph.
        find<QAction>(mode == 'I' ? "mnuWindowCountIndex" : "mnuWindowDrawGraph")->trigger();
    }
    // Types `texts` into the fields in the order of kInputs, as key presses, so that the fields'
    // own input handling sees every character. Typing adds to what a field already holds, so the
    // fields are expected to be empty. Five texts leave the sixth field, the graph's step, alone;
    // there must not be more texts than kInputs has names.
    void calculate(char mode, const QStringList& texts) {
        chooseMode(mode);
        for (int k = 0; k < texts.size(); ++k) {
            edit(kInputs[k])->setFocus();
            QTest::keyClicks(edit(kInputs[k]), texts[k]);
        }
        QTest::mouseClick(find<QPushButton>("CountBtn"), Qt::LeftButton);
    }
    // A right click as the window system delivers it, so that the window makes the context
    // menu event of it (a disabled widget gets no mouse events of its own).
    void rightClick(QWidget* widget) {
        // The click goes to the top-level window, so the widget's centre is first turned into the
        // window's coordinates.
        const QPoint at = widget->mapTo(m_window.get(), widget->rect().center());
        QTest::mouseClick(m_window->windowHandle(), Qt::RightButton, {}, at);
    }
    // A widget's rectangle in the grab of the whole window, less `inset` pixels all round.
    QRect inWindow(QWidget* widget, int inset) const {
        // The inset keeps a field's frame out of the measured area, where its colour could pass
        // for a stroke of the text. A field of 100 by 20 at (10, 40) with inset 3 gives 94 by 14
        // at (13, 43).
        const QPoint at = widget->mapTo(m_window.get(), QPoint(0, 0));
        return QRect(at, widget->size()).adjusted(inset, inset, -inset, -inset);
    }

private slots:
    void initTestCase() {
        // The tests look menu entries and descriptions up by their Russian texts, so the
        // translation goes in before any window is built.
        QVERIFY(installRussianTranslation(*qApp));
        // Under the C locale numbers have a decimal point whatever the machine's own settings are;
        // rows that want a comma set their locale themselves.
        QLocale::setDefault(QLocale::c());
    }
    void cleanup() {
        // The window goes first, so it is not repainted for the palette change below. This runs
        // after a failed row too.
        m_window.reset();
        QApplication::setPalette(QPalette());
        QLocale::setDefault(QLocale::c());
    }

    // The colours measured on what the window shows, under the desktop's light palette and
    // under a dark one: the window keeps its own light colours.
    void contrastOnAGrabOfTheWindow_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<int>("inset");
        // Rows for text leave the colour empty, and the test then measures the strongest stroke it
        // finds.
        QTest::addColumn<QString>("colour"); // of the strokes; the strongest one when empty
        QTest::addColumn<double>("minimum");
        // clang-format off
        QTest::newRow("light desktop: the result's number") << false << "SummaTxt" << 3 << "" << 4.5;
        QTest::newRow("dark desktop: the result's number") << true << "SummaTxt" << 3 << "" << 4.5;
        QTest::newRow("light desktop: the result's caption") << false << "Label12" << 0 << "" << 4.5;
        QTest::newRow("dark desktop: the result's caption") << true << "Label12" << 0 << "" << 4.5;
        QTest::newRow("light desktop: a field's caption") << false << "Label1" << 0 << "" << 4.5;
        QTest::newRow("dark desktop: a field's caption") << true << "Label1" << 0 << "" << 4.5;
        QTest::newRow("light desktop: a typed number") << false << "PeriodQtyTxt" << 3 << "" << 4.5;
        QTest::newRow("dark desktop: a typed number") << true << "PeriodQtyTxt" << 3 << "" << 4.5;
        // The curve shares its surface with the green axes, so these rows name black; otherwise
        // another stroke could be measured in its place.
        QTest::newRow("light desktop: the curve") << false << "GraphicPicBx" << 0 << "#000000" << 3.0;
        QTest::newRow("dark desktop: the curve") << true << "GraphicPicBx" << 0 << "#000000" << 3.0;
        // clang-format on
    }
    void contrastOnAGrabOfTheWindow() {
        QFETCH(bool, dark);
        QFETCH(QString, widget);
        QFETCH(int, inset);
        QFETCH(QString, colour);
        QFETCH(double, minimum);
        if (dark)
            QApplication::setPalette(darkDesktopPalette());
        // Built after the palette is set, so a window that took up the desktop's colours would
        // show them here.
        openWindow();
        calculate('G', {"2", "10", "1000", "5", "1", "0.1"});
        // Payments of 1000 and 1050 at 10 percent come to 1000 * 1.1 + 1050 = 2150. Checking it
        // first makes sure the result field has digits to measure.
        QCOMPARE(edit("SummaTxt")->text(), QString("2150"));
        const QImage shot = m_window->grab().toImage();
        const QRect area = inWindow(find<QWidget>(widget), inset);
        const QColor background = commonColour(shot, area);
        QColor strongest = strongestColour(shot, area, background);
        if (!colour.isEmpty()) {
            strongest = QColor(colour);
            // The ratio of a named colour is worked out from the name alone, so it would pass even
            // with no curve on the surface; this makes sure the colour is really there.
            QVERIFY2(holdsColour(shot, area, strongest), qPrintable(colour + " is not drawn"));
        }
        const double ratio = contrastRatio(strongest, background);
        // Logged for passing rows as well, so that the actual ratio can be read from the test's
        // output.
        qInfo("%s: %s on %s, %.2f:1", qPrintable(widget), qPrintable(strongest.name()),
              qPrintable(background.name()), ratio);
        QVERIFY2(ratio >= minimum, qPrintable(QString::number(ratio)));
    }

    // The green axes keep the contrast they have on the light background: the surface's
    // background is the same under a dark desktop.
    void surfaceBackgroundIgnoresTheDesktopPalette() {
        QColor seen[2];
        // The flag is also the index: seen[0] is the light desktop, seen[1] the dark one.
        for (const bool dark : {false, true}) {
            QApplication::setPalette(dark ? darkDesktopPalette() : QPalette());
            openWindow();
            calculate('G', {"2", "10", "1000", "5", "1", "1"});
            const QImage shot = m_window->grab().toImage();
            seen[dark] = commonColour(shot, inWindow(find<QWidget>("GraphicPicBx"), 0));
            // Dropped inside the loop, so that the second window is built afresh under the dark
            // palette and not merely recoloured.
            m_window.reset();
        }
        QCOMPARE(seen[1].name(), seen[0].name());
        // Equality alone would hold if both backgrounds had changed together, so the colour itself
        // is pinned as well. The contrast of the axes is only logged, not checked.
        QCOMPARE(seen[0].name(), QString("#efefef"));
        qInfo("green axes on %s: %.2f:1", qPrintable(seen[0].name()),
              contrastRatio(QColor(0, 255, 0), seen[0]));
    }

    void copyPutsTheShownTextOnTheClipboard_data() {
        QTest::addColumn<QString>("locale");
        // Either the widget that has the focus when the shortcut is pressed, or "menu" for the
        // context menu.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("shown");
        // clang-format off
        QTest::newRow("Ctrl+Shift+C in the period field") << "C" << "PeriodQtyTxt" << "3467.5";
        QTest::newRow("Ctrl+Shift+C in the payments field") << "C" << "PaysQtyTxt" << "3467.5";
        QTest::newRow("Ctrl+Shift+C on the button") << "C" << "CountBtn" << "3467.5";
        QTest::newRow("Ctrl+Shift+C under the Russian locale keeps the comma") << "ru_RU" << "YearRentTxt" << "3467,5";
        QTest::newRow("«Копировать» in the result's context menu") << "C" << "menu" << "3467.5";
        QTest::newRow("«Копировать» under the Russian locale") << "ru_RU" << "menu" << "3467,5";
        // clang-format on
    }
    void copyPutsTheShownTextOnTheClipboard() {
        QFETCH(QString, locale);
        QFETCH(QString, how);
        QFETCH(QString, shown);
        // The inputs below are whole numbers, so the locale changes only the separator in the
        // result: 3467.5 or 3467,5.
        QLocale::setDefault(QLocale(locale));
        openWindow();
        // Three payments, 1000, 1050 and 1102.5, at 10 percent: 1210 + 1155 + 1102.5 = 3467.5. The
        // fraction is there to bring out the decimal separator.
        calculate('I', {"3", "10", "1000", "5", "1"});
        QCOMPARE(edit("SummaTxt")->text(), shown);
        // A known text, so that a number left on the clipboard by an earlier row cannot pass for a
        // fresh copy.
        QApplication::clipboard()->setText("before");
        if (how == "menu") {
            QString offered;
            onPopup([&offered](QMenu& menu) {
                QAction* copy = entry(menu, "Копировать");
                if (!copy)
                    return;
                // Read before the trigger: once the clipboard has changed, the wait below ends and
                // `offered` is compared.
                offered = copy->shortcut().toString();
                copy->trigger();
            });
            rightClick(edit("SummaTxt"));
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::clipboard()->text(), shown, kWaitMilliseconds);
            QCOMPARE(offered, QString("Ctrl+Shift+C"));
        } else {
            QWidget* focus = find<QWidget>(how);
            focus->setFocus();
            // The key event is delivered before keyClick() returns, so the clipboard can be
            // compared without waiting, unlike after the menu.
            QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(QApplication::clipboard()->text(), shown);
            // the key typed nothing into the field
            if (auto* field = qobject_cast<QLineEdit*>(focus))
                QCOMPARE(field->text().contains('C', Qt::CaseInsensitive), false);
        }
        // the result stays output only
        QVERIFY(!edit("SummaTxt")->isEnabled());
    }

    void nothingShownLeavesTheClipboardAlone() {
        openWindow();
        chooseMode('I');
        QApplication::clipboard()->setText("before");
        // Starts as true so that the wait below ends only once the menu has been looked at. A menu
        // without the entry counts as not offering it, the same as a disabled one.
        bool offered = true;
        onPopup([&offered](QMenu& menu) {
            QAction* copy = entry(menu, "Копировать");
            offered = copy && copy->isEnabled();
        });
        rightClick(edit("SummaTxt"));
        QTRY_VERIFY_WITH_TIMEOUT(!offered, kWaitMilliseconds);
        QTest::keyClick(edit("PeriodQtyTxt"), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString("before"));
    }

    // The context menu of the empty field offers «Копировать» disabled; once it has closed,
    // the shortcut copies the next number as before.
    void copyAfterTheMenuOnAnEmptyField_data() {
        QTest::addColumn<bool>(
            "byEscape"); // the menu closed with Esc, or as a click elsewhere does
        QTest::addColumn<QString>("where"); // the widget with the focus at Ctrl+Shift+C
        // clang-format off
        QTest::newRow("menu closed with Esc, the shortcut in the period field") << true << "PeriodQtyTxt";
        QTest::newRow("menu closed with Esc, the shortcut on the button") << true << "CountBtn";
        QTest::newRow("menu closed elsewhere, the shortcut in the period field") << false << "PeriodQtyTxt";
        // clang-format on
    }
    void copyAfterTheMenuOnAnEmptyField() {
        QFETCH(bool, byEscape);
        QFETCH(QString, where);
        openWindow();
        chooseMode('I');
        // `seen` tells a disabled entry from a missing one or from a menu that never opened. Both
        // flags are set in the same callback, so `offered` is valid as soon as `seen` is true.
        bool seen = false;
        bool offered = true;
        onPopup([&](QMenu& menu) {
            QAction* copy = entry(menu, "Копировать");
            seen = copy != nullptr;
            offered = copy && copy->isEnabled();
            // Without Esc, the close() in onPopup() ends the menu instead.
            if (byEscape)
                QTest::keyClick(&menu, Qt::Key_Escape);
        });
        rightClick(edit("SummaTxt"));
        QTRY_VERIFY_WITH_TIMEOUT(seen, kWaitMilliseconds);
        QVERIFY(!offered);
        // The popup must be gone before the window is activated again, and before keys are typed
        // into it.
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activePopupWidget(), kWaitMilliseconds);
        // the offscreen platform leaves no window active when a popup closes, as a desktop's
        // window manager does not; the window's shortcuts need it active
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get(), kWaitMilliseconds));
        calculate('I', {"3", "10", "1000", "5", "1"});
        QCOMPARE(edit("SummaTxt")->text(), QString("3467.5"));
        QApplication::clipboard()->setText("before");
        QWidget* focus = find<QWidget>(where);
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString("3467.5"));
    }

    void resultDescriptionSaysWhatTheNumberIs_data() {
        QTest::addColumn<char>("mode");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("description");
        // clang-format off
        QTest::newRow("calculation mode") << 'I' << QStringList{"2", "10", "1000", "5", "1"} << "наращенная сумма";
        QTest::newRow("graph mode") << 'G' << QStringList{"2", "10", "1000", "5", "1", "1"} << "наибольшее значение на графике";
        // clang-format on
    }
    void resultDescriptionSaysWhatTheNumberIs() {
        QFETCH(char, mode);
        QFETCH(QStringList, texts);
        QFETCH(QString, description);
        openWindow();
        // Taken while the field is still empty and read again after the calculation, so the
        // description has to follow the result and not be fixed when the interface is made.
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(edit("SummaTxt"));
        QVERIFY(reader);
        calculate(mode, texts);
        QCOMPARE(edit("SummaTxt")->text(), QString("2150"));
        QCOMPARE(reader->text(QAccessible::Description), description);
        // The name is the same in both modes; only the description changes.
        QCOMPARE(reader->text(QAccessible::Name), QString("Наращенная сумма"));
    }

    void refusedCharacterShowsWhyAndCtrlZBringsTheTextBack_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("note");
        const QString comma = "Поле очищено: недопустимый символ «,».\nДробная часть вводится "
                              "через точку, например 2.5.\nCtrl+Z вернёт прежний текст.";
        // clang-format off
        QTest::newRow("a comma typed after 12") << "PercentRateTxt" << "12" << "typed" << "," << comma;
        // The whole paste is refused for its comma: nothing of "2150,5" stays, and the 7 typed
        // before it goes too until Ctrl+Z.
        QTest::newRow("a result with a comma pasted after 7") << "YearRentTxt" << "7" << "pasted" << "2150,5" << comma;
        // The minus is among the permitted characters in this note, unlike in the one for the
        // period field, because growth may be negative.
        QTest::newRow("a Cyrillic letter pasted into the growth field") << "TempGrowTxt" << "-2" << "pasted" << "ю" << "Поле очищено: недопустимый символ «ю».\nДопустимы только цифры, точка и минус.\nCtrl+Z вернёт прежний текст.";
        // A space would be invisible between the quotation marks, so the note names it in words.
        QTest::newRow("a space typed into the period field") << "PeriodQtyTxt" << "2.5" << "typed" << " " << "Поле очищено: недопустимый символ пробел.\nДопустимы только цифры и точка.\nCtrl+Z вернёт прежний текст.";
        // clang-format on
    }
    void refusedCharacterShowsWhyAndCtrlZBringsTheTextBack() {
        QFETCH(QString, field);
        QFETCH(QString, before);
        QFETCH(QString, how);
        QFETCH(QString, refused);
        QFETCH(QString, note);
        openWindow();
        QLineEdit* edited = edit(field);
        edited->setFocus();
        QTest::keyClicks(edited, before);
        if (how == "typed") {
            QTest::keyClicks(edited, refused);
        } else {
            QApplication::clipboard()->setText(refused);
            QTest::keyClick(edited, Qt::Key_V, Qt::ControlModifier);
        }
        // the filter still empties the field, and a note at the field says why
        QCOMPARE(edited->text(), QString());
        // The tooltip may come up a little after the key, so it is waited for; the field's text is
        // already empty by then.
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), kWaitMilliseconds);
        QCOMPARE(QToolTip::text(), note);
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(edited);
        QCOMPARE(reader->text(QAccessible::Description), note);
        QTest::keyClick(edited, Qt::Key_Z, Qt::ControlModifier);
        // For the first row the text goes from "12" to empty at the comma and back to "12" here,
        // without the refused character.
        QCOMPARE(edited->text(), before);
        // back to what the field's tooltip says
        QCOMPARE(reader->text(QAccessible::Description), edited->toolTip());
        // a second Ctrl+Z is the field's own undo, which has nothing left to undo
        QTest::keyClick(edited, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edited->text(), before);
    }

    // With no character refused beforehand, Ctrl+Z has to reach the line edit's own undo, and
    // Ctrl+Shift+Z its redo: "25", then empty, then "25" again.
    void fieldOwnUndoStillWorks() {
        openWindow();
        edit("PeriodQtyTxt")->setFocus();
        QTest::keyClicks(edit("PeriodQtyTxt"), "25");
        // the typing is one edit for the field's undo
        QTest::keyClick(edit("PeriodQtyTxt"), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edit("PeriodQtyTxt")->text(), QString());
        QTest::keyClick(edit("PeriodQtyTxt"), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(edit("PeriodQtyTxt")->text(), QString("25"));
    }

    void everyFieldAndItsLabelExplainThemselves_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("field");
        // Fragments the tooltip must contain, so its other wording can change without breaking the
        // row.
        QTest::addColumn<QStringList>("says");
        // clang-format off
        QTest::newRow("period count: years, an example, fractional") << "Label1" << "PeriodQtyTxt" << QStringList{"в годах", "например 10", "2.5"};
        QTest::newRow("rate: percent a year and an example") << "Label2" << "PercentRateTxt" << QStringList{"в процентах годовых", "например 10"};
        QTest::newRow("payment: the first payment, growing") << "Label3" << "YearRentTxt" << QStringList{"Сумма первого платежа, например 1000, а не сумма за год.", "каждый следующий платёж больше предыдущего на темп роста"};
        QTest::newRow("growth: percent per payment, may be negative") << "Label4" << "TempGrowTxt" << QStringList{"каждый платёж больше предыдущего", "например 5", "Может быть отрицательным: -2.5"};
        QTest::newRow("payments a year may be fractional") << "Label5" << "PaysQtyTxt" << QStringList{"например 12", "Может быть дробным: 0.5"};
        QTest::newRow("graph step in years") << "Label6" << "GraphStepTxt" << QStringList{"в годах", "например 0.5"};
        // clang-format on
    }
    void everyFieldAndItsLabelExplainThemselves() {
        QFETCH(QString, label);
        QFETCH(QString, field);
        QFETCH(QStringList, says);
        openWindow();
        const QString tip = edit(field)->toolTip();
        // The label carries exactly the field's tooltip, so the fragments need checking only once.
        QCOMPARE(find<QLabel>(label)->toolTip(), tip);
        for (const QString& part : says)
            QVERIFY2(tip.contains(part), qPrintable(tip + " lacks " + part));
    }
};

// Makes a full QApplication, which the widgets, the palette and the clipboard need.
QTEST_MAIN(TestResultAndFields)
#include "tst_result_and_fields.moc"
