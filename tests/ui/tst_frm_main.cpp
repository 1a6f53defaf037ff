/*
 * Drives a real frmMain window the way a user would, with keys, clicks, pastes and menu actions,
 * and checks layout, menus, mode changes, input filtering, focus movement and calculated results.
 * A fresh window is opened in m_window before a test or data row runs and destroyed after it, so
 * tests share no window state. Controls are reached by object name through the lookup helpers,
 * then acted on and compared with literal expectations. Tests that may raise a message box create
 * a ModalCloser first, since a modal box would otherwise wait for a user. The default locale is
 * process-wide, so it is put back to C after a test that changes it.
 */
#include "tests/ui/modal_closer.h"
#include "tests/ui/queued_events.h"
#include "tests/ui/wait_limits.h"
#include "tests/ui/window_children.h"
#include "ui/frm_main.h"
#include "ui/platform/russian_translation.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

// QtTest runs the private slots as tests, and a slot with a matching _data slot runs once per row.
// Helpers have to stay above the slots section: a void helper without parameters, such as
// openWindow, would otherwise be run as a test of its own.
class TestFrmMain : public QObject {
    Q_OBJECT

    std::unique_ptr<frmMain> m_window;

    // Callers use the result without a null check, so the name and the type must both match an
    // object that the window really has.
    template <typename T> T* find(const QString& name) const {
        return windowChild<T>(*m_window, name);
    }
    QLineEdit* edit(const QString& name) const { return find<QLineEdit>(name); }
    QAction* action(const QString& name) const { return find<QAction>(name); }
    // The menu bar's height depends on font and platform, while the design heights count from
    // below the bar, so it is subtracted before comparing.
    int clientHeight() const { return m_window->height() - m_window->menuBar()->height(); }
    // Without a focused widget this gives an empty string, so a lost focus shows up as a failed
    // comparison and not as a null dereference.
    QString focusName() const {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QString();
    }
    // The wait for activation matters because QApplication::focusWidget() belongs to the active
    // window; without it focusName() and pressEnter() could find no widget. Calling this again
    // replaces the current window, which fullCalculationTypedKeyByKey relies on.
    void openWindow() {
        m_window = std::make_unique<frmMain>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get(), kWaitMilliseconds));
    }
    // 'I' selects the calculation mode and any other character the graph mode. trigger() runs the
    // action directly, so this path tests neither the menu nor the shortcut.
    void chooseMode(char mode) {
        action(mode == 'I' ? "mnuWindowCountIndex" : "mnuWindowDrawGraph")->trigger();
    }
    // Characters go in one at a time, so the field's filter sees every intermediate text and not
    // just the final one.
    void typeInto(const QString& field, const QString& text) {
        edit(field)->setFocus();
        QTest::keyClicks(edit(field), text);
    }
    // Texts pair with kInputs by position, the first going to PeriodQtyTxt and the sixth to
    // GraphStepTxt. A shorter list leaves the later fields alone; a list longer than kInputs would
    // index past its end. In calculation mode the graph step is disabled, so callers pass an empty
    // sixth text there.
    void fill(const QStringList& texts) {
        for (int k = 0; k < texts.size(); ++k)
            typeInto(kInputs[k], texts[k]);
    }
    // Enter as the user types it: the press goes to the focused field, the release to
    // whatever holds the focus by then.
    void pressEnter(Qt::Key key = Qt::Key_Return) {
        // The focus widget is looked up again for the release because the press may have moved it.
        // A single keyClick would send both events to one widget, and the case of a release
        // landing on the button, which enterMovesTheFocus checks, would not arise.
        QTest::keyPress(QApplication::focusWidget(), key);
        QTest::keyRelease(QApplication::focusWidget(), key);
    }

private slots:
    // The translation goes in before any window exists, so texts translated at construction come
    // out Russian. The C locale fixes the decimal point that expected results such as "3467.5" are
    // written with.
    void initTestCase() {
        QVERIFY(installRussianTranslation(*qApp));
        QLocale::setDefault(QLocale::c());
    }
    void init() { openWindow(); }
    // QtTest calls this after a failed test too, so a row that stopped under the Russian locale
    // does not pass its decimal comma on to the next one.
    void cleanup() {
        m_window.reset();
        QLocale::setDefault(QLocale::c());
    }

    // Before a mode is chosen the client area is zero pixels high, yet the first field already has
    // the focus and the graph step is enabled. Equal minimum and maximum sizes mean the user
    // cannot resize the window. An empty mMode stands for no mode chosen.
    void initialStateShowsOnlyTheMenuBar() {
        QCOMPARE(m_window->windowTitle(), QString("Наращенная сумма растущей ренты"));
        QCOMPARE(m_window->width(), 665);
        QCOMPARE(clientHeight(), 0);
        QCOMPARE(m_window->minimumSize(), m_window->maximumSize());
        const Qt::WindowFlags flags = m_window->windowFlags();
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QCOMPARE(find<QGroupBox>("ParamFrame")->title(), QString("Расчет показателя"));
        QVERIFY(find<QLabel>("Label6")->isEnabled());
        QVERIFY(edit("GraphStepTxt")->isEnabled());
        QVERIFY(!edit("SummaTxt")->isEnabled());
        QCOMPARE(edit("SummaTxt")->text(), QString());
        QVERIFY(action("mnuWindowIsParamsClear")->isCheckable());
        QVERIFY(action("mnuWindowIsParamsClear")->isChecked());
        QCOMPARE(focusName(), QString("PeriodQtyTxt"));
        QCOMPARE(m_window->state().mMode, std::string());
    }

    // Entries are compared by pointer as well as by text, so an action of the right name placed in
    // the wrong spot fails. The third top entry is a plain action without a menu, and the
    // separator counts as one of the four entries of the first menu.
    void menuMatchesTheDesign() {
        QMenuBar* bar = m_window->menuBar();
        const QList<QAction*> top = bar->actions();
        QCOMPARE(top.size(), 3);
        QCOMPARE(top[0]->text(), QString("Режимы работы"));
        QCOMPARE(top[0]->menu(), find<QMenu>("mnuWindow"));
        QCOMPARE(top[1]->text(), QString("Сервис"));
        QCOMPARE(top[1]->menu(), find<QMenu>("mnuService"));
        QCOMPARE(top[2], action("mnuWindowExit"));
        QCOMPARE(top[2]->text(), QString("Выход"));
        QVERIFY(!top[2]->menu());

        // the program's own tools, between the design's two entries
        const QList<QAction*> tools = find<QMenu>("mnuService")->actions();
        QCOMPARE(tools.size(), 2);
        QCOMPARE(tools[0], action("mnuServiceJournal"));
        QCOMPARE(tools[0]->text(), QString("Журнал расчётов"));
        QCOMPARE(tools[0]->shortcut(), QKeySequence("Ctrl+J"));
        QCOMPARE(tools[1], action("mnuServiceSolve"));
        QCOMPARE(tools[1]->text(), QString("Подбор параметра…"));
        QCOMPARE(tools[1]->shortcut(), QKeySequence("Ctrl+T"));
        // nothing else is drawn over the bar (the bar's own overflow button stays hidden)
        for (const QToolButton* button :
             bar->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
            QVERIFY2(!button->isVisibleTo(m_window.get()), qPrintable(button->objectName()));

        const QList<QAction*> entries = find<QMenu>("mnuWindow")->actions();
        QCOMPARE(entries.size(), 4);
        QCOMPARE(entries[0], action("mnuWindowCountIndex"));
        QCOMPARE(entries[1], action("mnuWindowDrawGraph"));
        QCOMPARE(entries[2], action("mnuDivider"));
        QCOMPARE(entries[3], action("mnuWindowIsParamsClear"));
        QVERIFY(entries[2]->isSeparator());
        QCOMPARE(entries[0]->text(), QString("Расчёт показателя"));
        QCOMPARE(entries[1]->text(), QString("Построение графика"));
        QCOMPARE(entries[3]->text(), QString("Сбрасывать параметры при смене режима работы"));
        QCOMPARE(entries[0]->shortcut(), QKeySequence("Ctrl+I"));
        QCOMPARE(entries[1]->shortcut(), QKeySequence("Ctrl+G"));
        QCOMPARE(entries[3]->shortcut(), QKeySequence("Ctrl+D"));
    }

    // A row's modes string is a sequence of choices, one character per choice. The heights are
    // (5235 - 640) / 15 = 306.3, cut to 306, and (7410 - 640) / 15 = 451.3, cut to 451. The
    // two-step rows check that nothing of the earlier mode is left: "GI" has to shrink from 451
    // back to 306 and disable the graph step again.
    void modeStates_data() {
        QTest::addColumn<QString>("modes");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("graphStepEnabled");
        QTest::addColumn<bool>("surfaceShown");
        // 5235 - 640 and 7410 - 640 twips below the menu bar, at 15 twips a pixel
        // clang-format off
        QTest::newRow("calculation mode") << "I" << 306 << "Параметры расчёт показателя" << false << false;
        QTest::newRow("graph mode") << "G" << 451 << "Параметры построения графика" << true << true;
        QTest::newRow("graph then calculation mode") << "GI" << 306 << "Параметры расчёт показателя" << false << false;
        QTest::newRow("calculation then graph mode") << "IG" << 451 << "Параметры построения графика" << true << true;
        QTest::newRow("calculation mode twice") << "II" << 306 << "Параметры расчёт показателя" << false << false;
        // clang-format on
    }
    void modeStates() {
        QFETCH(QString, modes);
        QFETCH(int, height);
        QFETCH(QString, caption);
        QFETCH(bool, graphStepEnabled);
        QFETCH(bool, surfaceShown);
        for (QChar mode : modes)
            chooseMode(mode.toLatin1());
        QCOMPARE(clientHeight(), height);
        QCOMPARE(m_window->width(), 665);
        QCOMPARE(m_window->minimumSize(), m_window->maximumSize());
        QCOMPARE(find<QGroupBox>("ParamFrame")->title(), caption);
        QCOMPARE(find<QLabel>("Label6")->isEnabled(), graphStepEnabled);
        QCOMPARE(edit("GraphStepTxt")->isEnabled(), graphStepEnabled);
        QCOMPARE(find<QWidget>("GraphicPicBx")->isVisible(), surfaceShown);
        // The state keeps the last choice and not the sequence, so "GI" must end as "I".
        QCOMPARE(m_window->state().mMode, modes.right(1).toStdString());
        // what each mode shows lies inside the shown area
        const QWidget* client = m_window->centralWidget();
        QCOMPARE(client->height(), height);
        // QRect::bottom() is top + height - 1, hence the strict comparison. The frame ends at 0 +
        // 297 - 1 = 296, inside 306, and the drawing surface at 48 + 393 - 1 = 440, inside 451 but
        // not inside 306, which is why it is checked just for the rows that show it.
        QVERIFY(find<QGroupBox>("ParamFrame")->geometry().bottom() < height);
        QVERIFY(edit("SummaTxt")->geometry().bottom() < height);
        if (surfaceShown)
            QVERIFY(find<QWidget>("GraphicPicBx")->geometry().bottom() < height);
        QVERIFY(edit("SummaTxt")->isVisible());
    }

    void shortcutsActWhereverTheFocusIs_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("checked");
        const QString initial = "Расчет показателя";
        const QString count = "Параметры расчёт показателя";
        const QString graph = "Параметры построения графика";
        // clang-format off
        QTest::newRow("Ctrl+I in the period field") << "PeriodQtyTxt" << int(Qt::Key_I) << count << true;
        QTest::newRow("Ctrl+I in the growth field") << "TempGrowTxt" << int(Qt::Key_I) << count << true;
        QTest::newRow("Ctrl+I on the button") << "CountBtn" << int(Qt::Key_I) << count << true;
        QTest::newRow("Ctrl+G in the rate field") << "PercentRateTxt" << int(Qt::Key_G) << graph << true;
        QTest::newRow("Ctrl+G in the graph step") << "GraphStepTxt" << int(Qt::Key_G) << graph << true;
        QTest::newRow("Ctrl+D in the payment field") << "YearRentTxt" << int(Qt::Key_D) << initial << false;
        QTest::newRow("Ctrl+D on the button") << "CountBtn" << int(Qt::Key_D) << initial << false;
        // clang-format on
    }
    void shortcutsActWhereverTheFocusIs() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(QString, caption);
        QFETCH(bool, checked);
        QWidget* target = find<QWidget>(focus);
        if (auto* field = qobject_cast<QLineEdit*>(target)) {
            // With the cursor at the start there is a character to its right, so a field that took
            // Ctrl+D as its delete key would turn "12" into "2" and fail the last check. At the
            // end of the text the same mistake would go unnoticed.
            field->setText("12");
            field->setCursorPosition(0);
        }
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(find<QGroupBox>("ParamFrame")->title(), caption);
        QCOMPARE(action("mnuWindowIsParamsClear")->isChecked(), checked);
        // Ctrl+D is not taken as the field's delete key; a mode change clears the field
        if (auto* field = qobject_cast<QLineEdit*>(target))
            QCOMPARE(field->text(), key == Qt::Key_D ? QString("12") : QString());
    }

    // With the mark off, a mode change keeps the texts, even that of the graph step, which the
    // calculation mode disables. With the mark on again, choosing the mode the window is already
    // in still clears all inputs, so a repeated choice must not be skipped as a no-op.
    void checkMarkTogglesOncePerChoice() {
        QAction* mark = action("mnuWindowIsParamsClear");
        mark->trigger();
        QVERIFY(!mark->isChecked());
        fill({"2", "10", "1000", "5", "1", "0.5"});
        chooseMode('I');
        QCOMPARE(edit("PeriodQtyTxt")->text(), QString("2"));
        QCOMPARE(edit("GraphStepTxt")->text(), QString("0.5"));
        QVERIFY(!edit("GraphStepTxt")->isEnabled());
        mark->trigger();
        QVERIFY(mark->isChecked());
        chooseMode('I');
        for (const QString& name : kInputs)
            QCOMPARE(edit(name)->text(), QString());
    }

    // Positions are relative to the parent widget. The fields and the button sit in ParamFrame, so
    // the period field at (8, 32) lies at (16, 32) in the client area, the frame itself starting
    // at (8, 0). The result label, the result field and the drawing surface are placed in the
    // client area directly.
    void controlsAtTheirDesignPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("pixels");
        QTest::newRow("result label") << "Label12" << QRect(224, 6, 153, 17);
        QTest::newRow("result field") << "SummaTxt" << QRect(224, 24, 161, 20);
        QTest::newRow("drawing surface") << "GraphicPicBx" << QRect(224, 48, 433, 393);
        QTest::newRow("parameter frame") << "ParamFrame" << QRect(8, 0, 209, 297);
        QTest::newRow("period field") << "PeriodQtyTxt" << QRect(8, 32, 193, 19);
        QTest::newRow("rate field") << "PercentRateTxt" << QRect(8, 72, 193, 19);
        QTest::newRow("payment field") << "YearRentTxt" << QRect(8, 112, 193, 19);
        QTest::newRow("growth field") << "TempGrowTxt" << QRect(8, 152, 193, 19);
        QTest::newRow("payments field") << "PaysQtyTxt" << QRect(8, 192, 193, 19);
        QTest::newRow("graph step field") << "GraphStepTxt" << QRect(8, 232, 193, 19);
        QTest::newRow("button") << "CountBtn" << QRect(72, 264, 73, 25);
    }
    void controlsAtTheirDesignPlaces() {
        QFETCH(QString, name);
        QFETCH(QRect, pixels);
        QCOMPARE(find<QWidget>(name)->geometry(), pixels);
    }

    // Labels sized to their text, starting at their design place, above their field.
    void labelsShowTheirWholeText_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPoint>("place");
        QTest::addColumn<QString>("field");
        // clang-format off
        QTest::newRow("period label") << "Label1" << "Число периодов наращение" << QPoint(8, 16) << "PeriodQtyTxt";
        QTest::newRow("rate label") << "Label2" << "Годовая процентная ставка (%)" << QPoint(8, 56) << "PercentRateTxt";
        QTest::newRow("payment label") << "Label3" << "Годовой взнос ренты" << QPoint(8, 96) << "YearRentTxt";
        QTest::newRow("growth label") << "Label4" << "Темп роста за период (%)" << QPoint(8, 136) << "TempGrowTxt";
        QTest::newRow("payments label") << "Label5" << "Число платежей в год" << QPoint(8, 176) << "PaysQtyTxt";
        QTest::newRow("graph step label") << "Label6" << "Шаг графика" << QPoint(8, 216) << "GraphStepTxt";
        QTest::newRow("result label") << "Label12" << "Наращенная сумма" << QPoint(224, 6) << "SummaTxt";
        // clang-format on
    }
    // Sizes are measured with the label's own font, so the check follows whichever font is
    // installed. A label must also end above its field: the period label starts at 16 and its
    // field at 32, which leaves at most 16 pixels of height. The field's accessible name has to
    // repeat the label, so changing one text means changing the other.
    void labelsShowTheirWholeText() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QPoint, place);
        QFETCH(QString, field);
        auto* label = find<QLabel>(name);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->pos(), place);
        const QFontMetrics metrics(label->font());
        QVERIFY(metrics.horizontalAdvance(text) <= label->width());
        QVERIFY(metrics.height() <= label->height());
        QVERIFY(label->geometry().bottom() < edit(field)->y());
        // right() is relative to the parent, so the limit is the parent's width: 209 for a label
        // in the frame, 665 for one placed directly in the window.
        const bool inFrame = label->parentWidget() == find<QWidget>("ParamFrame");
        QVERIFY(label->geometry().right() < (inFrame ? 209 : 665));
        QCOMPARE(edit(field)->accessibleName(), text);
    }

    // Text width is measured with the widget's actual font plus a margin for borders, 16 pixels
    // for the frame and 8 for the button and the result field. The result field is tried with a
    // number in exponent form, which is much wider than a result like "2150".
    void captionsFit() {
        const auto* frame = find<QGroupBox>("ParamFrame");
        const QFontMetrics frameMetrics(frame->font());
        for (const QString caption :
             {"Расчет показателя", "Параметры расчёт показателя", "Параметры построения графика"})
            QVERIFY2(frameMetrics.horizontalAdvance(caption) + 16 <= frame->width(),
                     qPrintable(caption));
        const auto* button = find<QPushButton>("CountBtn");
        QCOMPARE(button->text(), QString("ОК"));
        // U+041E is the Cyrillic letter, which looks just like the Latin O. Comparing the code
        // catches a mix-up that nobody would see on screen or in the source.
        QCOMPARE(button->text().at(0).unicode(), 0x041E);
        QVERIFY(QFontMetrics(button->font()).horizontalAdvance("ОК") + 8 <= button->width());
        const auto* summa = edit("SummaTxt");
        QVERIFY(QFontMetrics(summa->font()).horizontalAdvance("1.234568E+07") + 8 <=
                summa->width());
    }

    void fontsAreTheDesignFontsOrTheirStandIns_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qreal>("points");
        QTest::addColumn<bool>("bold");
        QTest::newRow("result label, 9.75 pt bold") << "Label12" << 9.75 << true;
        QTest::newRow("result field, 9.75 pt") << "SummaTxt" << 9.75 << false;
        QTest::newRow("field label, window font") << "Label2" << 8.25 << false;
        QTest::newRow("input field, window font") << "PeriodQtyTxt" << 8.25 << false;
        QTest::newRow("frame, window font") << "ParamFrame" << 8.25 << false;
        QTest::newRow("button, window font") << "CountBtn" << 8.25 << false;
    }
    void fontsAreTheDesignFontsOrTheirStandIns() {
        QFETCH(QString, name);
        QFETCH(qreal, points);
        QFETCH(bool, bold);
        const QFont font = find<QWidget>(name)->font();
        QCOMPARE(font.pointSizeF(), points);
        QCOMPARE(font.bold(), bold);
        // MS Sans Serif is expected where it is installed and the system's general font elsewhere,
        // so the test holds on platforms without the design font. Sizes and weight must match in
        // both cases.
        const QString expected =
            QFontDatabase::families().contains("MS Sans Serif")
                ? "MS Sans Serif"
                : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        QCOMPARE(font.family(), expected);
        // every Cyrillic letter of the captions has a glyph
        const QFontMetrics metrics(font);
        for (QChar c : QString("Наращенная сумма Годовой взнос ренты Шаг графика Параметры ОК"))
            QVERIFY2(metrics.inFont(c), qPrintable(QString(c)));
    }

    void labelsAndFrameCaptionAreBlueWhileEnabled_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<char>("mode");
        QTest::addColumn<bool>("blue");
        QTest::newRow("period label") << "Label1" << 'G' << true;
        QTest::newRow("result label") << "Label12" << 'I' << true;
        QTest::newRow("frame caption") << "ParamFrame" << 'I' << true;
        QTest::newRow("graph step label in graph mode") << "Label6" << 'G' << true;
        QTest::newRow("graph step label greyed in calculation mode") << "Label6" << 'I' << false;
    }
    // Colour is judged from rendered pixels, so a style that ignores the palette is caught too.
    // For the frame just the top 14 pixels are grabbed: the first label inside it starts at y = 16
    // and is blue itself, so a taller strip would count its pixels as the caption's.
    void labelsAndFrameCaptionAreBlueWhileEnabled() {
        QFETCH(QString, name);
        QFETCH(char, mode);
        QFETCH(bool, blue);
        chooseMode(mode);
        QWidget* widget = find<QWidget>(name);
        // the frame's caption is its top strip; a label is all text
        const QImage image =
            widget->grab(QRect(0, 0, widget->width(), name == "ParamFrame" ? 14 : widget->height()))
                .toImage();
        int bluePixels = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The limits accept clear blue such as (0, 0, 255) and reject greys, whose three
                // channels are about equal, as well as the paler pixels of smoothed edges. More
                // than 20 hits are asked for, so a few stray pixels do not count as blue text.
                if (c.blue() > 200 && c.red() < 90 && c.green() < 90)
                    ++bluePixels;
            }
        QCOMPARE(bluePixels > 20, blue);
    }

    // Graph mode is chosen so that the graph step is enabled and takes part; Qt skips disabled
    // widgets when Tab moves the focus.
    void focusOrderFollowsTheDesign() {
        chooseMode('G');
        edit("PeriodQtyTxt")->setFocus();
        QStringList visited;
        for (int k = 0; k < 6; ++k) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << focusName();
        }
        QCOMPARE(visited, QStringList({"PercentRateTxt", "YearRentTxt", "TempGrowTxt", "PaysQtyTxt",
                                       "GraphStepTxt", "CountBtn"}));
    }

    // A refused character empties the whole field, and typing goes on from there: "10x5" is "10",
    // then empty at the x, then "5". A minus is accepted in the growth field in any position, so
    // "2-5" stays, whereas in the payments field "1-" is emptied.
    void filterOnTyping_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("kept");
        // clang-format off
        QTest::newRow("a comma after 12 empties the rate") << "PercentRateTxt" << "12," << "";
        QTest::newRow("digits and a point stay") << "PeriodQtyTxt" << "2.5" << "2.5";
        QTest::newRow("typing goes on after emptying") << "YearRentTxt" << "10x5" << "5";
        QTest::newRow("-2.5 stays in the growth field") << "TempGrowTxt" << "-2.5" << "-2.5";
        QTest::newRow("2-5 stays in the growth field") << "TempGrowTxt" << "2-5" << "2-5";
        QTest::newRow("a minus empties the payments field") << "PaysQtyTxt" << "1-" << "";
        QTest::newRow("a space empties the graph step") << "GraphStepTxt" << "0 5" << "5";
        // clang-format on
    }
    void filterOnTyping() {
        QFETCH(QString, field);
        QFETCH(QString, keys);
        QFETCH(QString, kept);
        chooseMode('G');
        typeInto(field, keys);
        QCOMPARE(edit(field)->text(), kept);
    }

    // A paste arrives as one change, so a single refused character anywhere discards all of it; "
    // 12" is not trimmed to "12". QLineEdit's default limit is 32767 characters, so the row with
    // 100000 digits also needs the window to have raised that limit.
    void filterOnPaste_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        const QString digits(100000, QChar('7'));
        // clang-format off
        QTest::newRow("a leading space empties the field") << "PercentRateTxt" << " 12" << "";
        QTest::newRow("a Cyrillic letter empties the field") << "YearRentTxt" << "100б" << "";
        QTest::newRow("a comma empties the field") << "PeriodQtyTxt" << "2,5" << "";
        QTest::newRow("a character beyond the BMP empties the field") << "PaysQtyTxt" << QString("12") + QString::fromUcs4(U"\U0001F600") << "";
        QTest::newRow("100000 digits stay whole") << "GraphStepTxt" << digits << digits;
        QTest::newRow("100000 digits and a letter empty the field") << "GraphStepTxt" << digits + "x" << "";
        QTest::newRow("-2.5 stays in the growth field") << "TempGrowTxt" << "-2.5" << "-2.5";
        // clang-format on
    }
    void filterOnPaste() {
        QFETCH(QString, field);
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        chooseMode('G');
        QApplication::clipboard()->setText(pasted);
        edit(field)->setFocus();
        QTest::keyClick(edit(field), Qt::Key_V, Qt::ControlModifier);
        // Sizes are compared first because QCOMPARE ends the test at the first mismatch, so a cut
        // paste is reported as two numbers before any long texts are compared.
        QCOMPARE(edit(field)->text().size(), kept.size());
        QCOMPARE(edit(field)->text(), kept);
    }

    void programSetTextRunsTheFilter_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("changes");
        // clang-format off
        QTest::newRow("a comma is emptied inside setText") << "PercentRateTxt" << "1,5" << "" << 2;
        QTest::newRow("a lone surrogate is emptied") << "PeriodQtyTxt" << QString("12") + QChar(0xD800) << "" << 2;
        QTest::newRow("a line feed is emptied") << "YearRentTxt" << "1\n2" << "" << 2;
        QTest::newRow("2-5 stays in the growth field") << "TempGrowTxt" << "2-5" << "2-5" << 1;
        // clang-format on
    }
    // The filter has to act before setText returns. Refused text gives two textChanged signals,
    // one for the text as set and one for the emptying, while accepted text gives one. A count of
    // 2 for "2-5" would mean that the filter rewrites text it should keep.
    void programSetTextRunsTheFilter() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, kept);
        QFETCH(int, changes);
        QSignalSpy spy(edit(field), &QLineEdit::textChanged);
        edit(field)->setText(text);
        QCOMPARE(edit(field)->text(), kept);
        QCOMPARE(spy.count(), changes);
    }

    void keypadDecimalKeyTypesAPoint_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("kept");
        const int keypad = Qt::KeypadModifier;
        // clang-format off
        QTest::newRow("keypad point in the period field") << "PeriodQtyTxt" << int(Qt::Key_Period) << keypad << "1.5";
        QTest::newRow("keypad comma of a Russian layout in the rate field") << "PercentRateTxt" << int(Qt::Key_Comma) << keypad << "1.5";
        QTest::newRow("keypad comma in the growth field") << "TempGrowTxt" << int(Qt::Key_Comma) << keypad << "1.5";
        QTest::newRow("the main keyboard's comma still empties the field") << "YearRentTxt" << int(Qt::Key_Comma) << 0 << "5";
        QTest::newRow("the main keyboard's point") << "PaysQtyTxt" << int(Qt::Key_Period) << 0 << "1.5";
        // clang-format on
    }
    // The key under test is typed between "1" and "5". A keypad comma turned into a point gives
    // "1.5"; the main keyboard's comma empties the "1", which leaves "5". The keypad modifier
    // alone tells the two commas apart.
    void keypadDecimalKeyTypesAPoint() {
        QFETCH(QString, field);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, kept);
        typeInto(field, "1");
        QTest::keyClick(edit(field), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTest::keyClick(edit(field), Qt::Key_5);
        QCOMPARE(edit(field)->text(), kept);
    }

    // Without a mode, Enter stays on the payments field although the graph step is enabled then,
    // so the row repeats that name for the remaining presses. In calculation mode the graph step
    // is passed over and the button follows directly.
    void enterMovesTheFocus_data() {
        QTest::addColumn<QString>("modes");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("visited");
        // clang-format off
        QTest::newRow("graph mode visits every field, ending on the button") << "G" << int(Qt::Key_Return) << QStringList{"PercentRateTxt", "YearRentTxt",  "TempGrowTxt", "PaysQtyTxt",     "GraphStepTxt", "CountBtn"};
        QTest::newRow("graph mode with the keypad's Enter") << "G" << int(Qt::Key_Enter) << QStringList{"PercentRateTxt", "YearRentTxt",  "TempGrowTxt", "PaysQtyTxt",     "GraphStepTxt", "CountBtn"};
        QTest::newRow("calculation mode skips the graph step") << "I" << int(Qt::Key_Return) << QStringList{"PercentRateTxt", "YearRentTxt", "TempGrowTxt", "PaysQtyTxt", "CountBtn"};
        QTest::newRow("no mode stops at the payments field") << "" << int(Qt::Key_Return) << QStringList{"PercentRateTxt", "YearRentTxt", "TempGrowTxt", "PaysQtyTxt",     "PaysQtyTxt",  "PaysQtyTxt"};
        // clang-format on
    }
    void enterMovesTheFocus() {
        QFETCH(QString, modes);
        QFETCH(int, key);
        QFETCH(QStringList, visited);
        for (QChar mode : modes)
            chooseMode(mode.toLatin1());
        // The fields are empty here, so a press of the button would raise the warning box. The
        // closer records such a box and keeps it from blocking the test, which makes an empty list
        // evidence that the button was not pressed.
        ModalCloser closer;
        edit("PeriodQtyTxt")->setFocus();
        QStringList seen;
        for (int k = 0; k < visited.size(); ++k) {
            pressEnter(Qt::Key(key));
            seen << focusName();
        }
        QCOMPARE(seen, visited);
        // The Enter that reached the button did not press it: not at once (a box would have
        // been closed by now), nor by anything it left queued, nor by a click on its way, which
        // holds the button down until it comes.
        QVERIFY(deliverQueuedEvents());
        QVERIFY(!find<QPushButton>("CountBtn")->isDown());
        QCOMPARE(closer.boxes.size(), 0);
        QCOMPARE(edit("SummaTxt")->text(), QString());
    }

    void buttonIsPressed_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("mouse click") << "click";
        QTest::newRow("space") << "space";
        QTest::newRow("enter") << "enter";
        QTest::newRow("keypad enter") << "keypad enter";
    }
    // Here the button has the focus before the key goes down, so Enter must count as a press,
    // unlike in enterMovesTheFocus, where just the release reaches it. The expected sum is 1000 ×
    // 1.10 for the first payment plus 1000 × 1.05 for the second, 1100 + 1050 = 2150.
    void buttonIsPressed() {
        QFETCH(QString, how);
        chooseMode('I');
        fill({"2", "10", "1000", "5", "1", ""});
        auto* button = find<QPushButton>("CountBtn");
        button->setFocus();
        if (how == "click")
            QTest::mouseClick(button, Qt::LeftButton);
        else if (how == "space")
            QTest::keyClick(button, Qt::Key_Space);
        else
            QTest::keyClick(button, how == "enter" ? Qt::Key_Return : Qt::Key_Enter);
        QCOMPARE(edit("SummaTxt")->text(), QString("2150"));
    }

    // Over three years at 10 % with payments growing by 5 %, the sum is 1000 × 1.21 + 1050 × 1.1 +
    // 1102.5 = 1210 + 1155 + 1102.5 = 3467.5. The Russian row has the same inputs and differs just
    // in the decimal comma of the result.
    void fullCalculationTypedKeyByKey_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("shown");
        // clang-format off
        QTest::newRow("the worked example") << "C" << QStringList{"2", "10", "1000", "5", "1"} << "2150";
        QTest::newRow("three years under a point locale") << "C" << QStringList{"3", "10", "1000", "5", "1"} << "3467.5";
        QTest::newRow("three years under the Russian locale") << "ru_RU" << QStringList{"3", "10", "1000", "5", "1"} << "3467,5";
        // clang-format on
    }
    void fullCalculationTypedKeyByKey() {
        QFETCH(QString, locale);
        QFETCH(QStringList, texts);
        QFETCH(QString, shown);
        QLocale::setDefault(QLocale(locale));
        // init() has already opened a window under the C locale. This one is built after
        // setDefault, so it lives under the row's locale from construction on.
        openWindow();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(focusName(), QString("PeriodQtyTxt"));
        for (const QString& text : texts) {
            // Keys go to whatever holds the focus, not to a named field, so a wrong step of Enter
            // would put a number in the wrong field and spoil the result.
            QTest::keyClicks(QApplication::focusWidget(), text);
            pressEnter();
        }
        QCOMPARE(focusName(), QString("CountBtn"));
        QCOMPARE(edit("SummaTxt")->text(), QString());
        // The fifth Enter moved the focus to the button and left the result empty; this sixth one
        // is the first pressed on the button itself, so it calculates.
        pressEnter();
        QCOMPARE(edit("SummaTxt")->text(), shown);
    }

    void messageBoxes_data() {
        QTest::addColumn<char>("mode");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        // clang-format off
        QTest::newRow("empty fields in graph mode give one warning, a line per field") << 'G' << QStringList(6) << "Ошибка при задании параметров" << "Неверно задано Количество периодов наращения\n" "Неверно задана Годовая процентная ставка\n" "Неверно задан Годовой взнос ренты\n" "Неверно задан Темп роста за период\n" "Неверно задано Число платежей в год\n" "Неверно задан Шаг графика\n" << int(QMessageBox::Warning);
        // The graph step is empty in this row as well, but the expected text has a single line: in
        // calculation mode that field is not checked.
        QTest::newRow("a zero growth rate in calculation mode") << 'I' << QStringList{"2", "10", "1000", "0", "1", ""} << "Ошибка при задании параметров" << "Неверно задан Темп роста за период\n" << int(QMessageBox::Warning);
        // A 1 followed by 44 zeros is 1e44, far above the single-precision maximum of about
        // 3.4e38. The text has digits alone, so it passes the typing filter and fails later, in
        // the calculation.
        QTest::newRow("a rate beyond the single range reports an overflow without an icon") << 'I' << QStringList{"2", "1" + QString(44, '0'), "1000", "5", "1", ""} << "Переполнение" << "Ошибка при вычислении!" << int(QMessageBox::NoIcon);
        // clang-format on
    }
    void messageBoxes() {
        QFETCH(char, mode);
        QFETCH(QStringList, texts);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(int, icon);
        chooseMode(mode);
        fill(texts);
        edit("YearRentTxt")->setFocus();
        // The closer must exist before the click, because the box opens and is closed again while
        // mouseClick is still running. That is why the count can be checked on the very next line.
        ModalCloser closer;
        QTest::mouseClick(find<QPushButton>("CountBtn"), Qt::LeftButton);
        QCOMPARE(closer.boxes.size(), 1);
        const SeenBox& box = closer.boxes.first();
        QCOMPARE(box.title, title);
        QCOMPARE(box.text, text);
        QCOMPARE(int(box.icon), icon);
        QCOMPARE(box.buttons, QStringList{"ОК"});
        QCOMPARE(edit("SummaTxt")->text(), QString());
    }

    // The focus starts in a middle field, so finding it in the first one afterwards shows that the
    // rejection moved it there.
    void rejectedCalculationReturnsTheFocusToTheFirstField() {
        chooseMode('I');
        edit("YearRentTxt")->setFocus();
        ModalCloser closer;
        QTest::mouseClick(find<QPushButton>("CountBtn"), Qt::LeftButton);
        QCOMPARE(closer.boxes.size(), 1);
        // the field the window gives the focus to once it is active again
        QCOMPARE(m_window->focusWidget()->objectName(), QString("PeriodQtyTxt"));
    }

    void toolkitTextsAreRussian() {
        // createStandardContextMenu hands its menu over to the caller, so the unique_ptr deletes
        // it.
        std::unique_ptr<QMenu> menu(edit("PeriodQtyTxt")->createStandardContextMenu());
        QStringList texts;
        for (QAction* entry : menu->actions())
            texts << entry->text().section('\t', 0, 0);
        QVERIFY2(texts.contains("&Копировать"), qPrintable(texts.join('|')));
        QVERIFY2(texts.contains("В&ставить"), qPrintable(texts.join('|')));
    }
};

// Supplies main() with a QApplication created before the test object. The class is declared in a
// .cpp file, so its moc output has to be included after it, or the Q_OBJECT members would have no
// definitions.
QTEST_MAIN(TestFrmMain)
#include "tst_frm_main.moc"
