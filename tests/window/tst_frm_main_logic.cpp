/*
 * Drives the window's logic through a fake window that records calls on its controls as text in
 * one log. Each test builds its own window, so nothing carries over between rows, then calls
 * handlers on logic and compares recorded calls as a whole list: an extra, missing or misplaced
 * call fails just like a wrong one. What the log does not show, such as the mode in state or the
 * texts left in the fields, is compared separately. Preparation can log calls too, so several
 * tests empty the log right before the action under test.
 */
#include "tests/fakes/main_window.h"

#include <QTest>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

struct Window : fake::MainWindow {
    void choose(char mode) {
        if (mode == 'I')
            logic.countIndexChosen();
        if (mode == 'G')
            logic.drawGraphChosen();
    }
};

// The order matters, since the lists are compared element by element. Raw strings keep the quotes
// inside the recorded calls readable.
const Calls kClearAll = {
    R"(PeriodQtyTxt.setText(""))", R"(PercentRateTxt.setText(""))", R"(YearRentTxt.setText(""))",
    R"(TempGrowTxt.setText(""))",  R"(PaysQtyTxt.setText(""))",     R"(GraphStepTxt.setText(""))",
};

// Takes the first list by value and appends to that copy, so the shared kClearAll stays as it is
// for the next row.
Calls joined(Calls first, const Calls& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

} // namespace

// Qt needs these declarations to carry the types through addColumn and QFETCH, and the macro has
// to stand outside any namespace. Calls is only an alias, so its declaration also serves the
// column declared as std::vector<std::string> further down.
Q_DECLARE_METATYPE(Calls)
Q_DECLARE_METATYPE(InputField)
Q_DECLARE_METATYPE(std::string)

class TestFrmMainLogic : public QObject {
    Q_OBJECT

private slots:
    // Loading chooses no mode: mMode stays empty, which is the third state the later rows call "no
    // mode".
    void loadClearsTheSurfaceAndShowsOnlyTheMenuBar() {
        Window w;
        w.log.clear();
        w.logic.formLoaded();
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(w.log.calls, (Calls{"GraphicPicBx.clear()", "frmMain.setOuterHeightTwips(640)"}));
        QCOMPARE(w.state.mMode, std::string());
    }

    void modeStepsRunInOrder_data() {
        QTest::addColumn<char>("mode");
        QTest::addColumn<bool>("clearMark");
        QTest::addColumn<Calls>("calls");
        // Without the mark this is the complete log, with the focus moved last. The graph step and
        // its label are switched off here because this mode does not ask for a step.
        const Calls countIndex = {"frmMain.setOuterHeightTwips(5235)",
                                  "Label6.setEnabled(false)",
                                  "GraphStepTxt.setEnabled(false)",
                                  R"(ParamFrame.setCaption("Параметры расчёт показателя"))",
                                  "GraphicPicBx.setVisible(false)",
                                  "PeriodQtyTxt.setFocus()"};
        // The same six steps in the same order as for the calculation mode, with the opposite
        // switches, a taller window and another caption.
        const Calls drawGraph = {"frmMain.setOuterHeightTwips(7410)",
                                 "Label6.setEnabled(true)",
                                 "GraphStepTxt.setEnabled(true)",
                                 R"(ParamFrame.setCaption("Параметры построения графика"))",
                                 "GraphicPicBx.setVisible(true)",
                                 "PeriodQtyTxt.setFocus()"};
        // clang-format off
        QTest::newRow("calculation mode with the mark clears the six fields first") << 'I' << true << joined(kClearAll, countIndex);
        QTest::newRow("calculation mode without the mark keeps the fields") << 'I' << false << countIndex;
        QTest::newRow("graph mode with the mark clears the six fields first") << 'G' << true << joined(kClearAll, drawGraph);
        QTest::newRow("graph mode without the mark keeps the fields") << 'G' << false << drawGraph;
        // clang-format on
    }
    void modeStepsRunInOrder() {
        QFETCH(char, mode);
        QFETCH(bool, clearMark);
        QFETCH(Calls, calls);
        Window w;
        w.mnuWindowIsParamsClear.setChecked(clearMark);
        // setChecked is itself recorded, so without this the expected list would have to begin
        // with the preparation.
        w.log.clear();
        w.choose(mode);
        QCOMPARE(w.log.calls, calls);
        QCOMPARE(w.state.mMode, std::string(1, mode));
    }

    // Texts typed before each mode change; the same mode chosen twice still clears.
    void clearParamsOnModeChange_data() {
        QTest::addColumn<QString>("modes");
        QTest::addColumn<bool>("clearMark");
        QTest::addColumn<bool>("keepsTexts");
        QTest::newRow("calculation mode twice with the mark") << "II" << true << false;
        QTest::newRow("graph mode twice with the mark") << "GG" << true << false;
        QTest::newRow("graph then calculation mode with the mark") << "GI" << true << false;
        QTest::newRow("calculation mode twice without the mark") << "II" << false << true;
        QTest::newRow("calculation then graph mode without the mark") << "IG" << false << true;
    }
    void clearParamsOnModeChange() {
        QFETCH(QString, modes);
        QFETCH(bool, clearMark);
        QFETCH(bool, keepsTexts);
        // One text per field, in the order of kClearAll. The minus stands fourth, in the growth
        // field, because the period and graph step fields would empty themselves on it.
        const std::vector<std::string> typed = {"2", "10", "1000", "-5", "1", "0.5"};
        const std::vector<std::string> empty(6);
        Window w;
        // The result field is not among the six that are cleared; the check after the loop shows
        // that its text outlives every mode change.
        w.SummaTxt.setText("2150");
        // The mark starts set, so a single toggle is enough to take it off.
        if (!clearMark)
            w.logic.isParamsClearChosen();
        // The fields are filled again before each choice. With "II" the second round therefore
        // fails if the logic skips the clearing when the mode does not change.
        for (QChar mode : modes) {
            w.typeAll(typed);
            w.choose(mode.toLatin1());
            QCOMPARE(w.texts(), keepsTexts ? typed : empty);
        }
        QCOMPARE(w.SummaTxt.text(), std::string("2150"));
    }

    // The log is not emptied here on purpose: the two expected entries also show that building the
    // window with the mark set records nothing.
    void checkMarkTogglesAndStartsSet() {
        Window w;
        QVERIFY(w.mnuWindowIsParamsClear.isChecked());
        w.logic.isParamsClearChosen();
        QVERIFY(!w.mnuWindowIsParamsClear.isChecked());
        w.logic.isParamsClearChosen();
        QVERIFY(w.mnuWindowIsParamsClear.isChecked());
        QCOMPARE(w.log.calls, (Calls{"mnuWindowIsParamsClear.setChecked(false)",
                                     "mnuWindowIsParamsClear.setChecked(true)"}));
    }

    void exitTerminates() {
        Window w;
        w.logic.exitChosen();
        QCOMPARE(w.log.calls, (Calls{"frmMain.terminate()"}));
    }

    void filter_data() {
        QTest::addColumn<InputField>("field");
        // A bare string literal streamed into a row becomes a QString, so the rows spell out
        // std::string to match the type of this column.
        QTest::addColumn<std::string>("typed");
        QTest::addColumn<std::string>("kept");
        const auto rate = InputField::PercentRate;
        const auto grow = InputField::TempGrow;
        // clang-format off
        QTest::newRow("digits and points stay") << rate << std::string("1.2.3") << std::string("1.2.3");
        QTest::newRow("a comma after 12 empties the field") << rate << std::string("12,") << std::string();
        QTest::newRow("a leading space empties the field") << rate << std::string(" 12") << std::string();
        QTest::newRow("a Latin letter empties the field") << InputField::PeriodQty << std::string("1e5") << std::string();
        QTest::newRow("a Cyrillic letter empties the field") << InputField::YearRent << std::string("100б") << std::string();
        // The four escaped bytes are the UTF-8 form of a single character above U+FFFF.
        QTest::newRow("a character beyond the BMP empties the field") << InputField::PaysQty << std::string("12\xF0\x9F\x98\x80") << std::string();
        QTest::newRow("a tab empties the field") << InputField::GraphStep << std::string("1\t2") << std::string();
        // The literal is split because "\02" would be read as one octal escape, and the length 3
        // is given because the constructor without it would stop at the NUL.
        QTest::newRow("a NUL character empties the field") << InputField::GraphStep << std::string("1\0" "2", 3) << std::string();
        QTest::newRow("a plus sign empties the field") << grow << std::string("+2") << std::string();
        QTest::newRow("minus in the growth field stays") << grow << std::string("-2.5") << std::string("-2.5");
        // The filter looks at single characters and not at the shape of the number, so "2-5"
        // passes here just as "1.2.3" does in the rate field.
        QTest::newRow("embedded minus in the growth field stays") << grow << std::string("2-5") << std::string("2-5");
        QTest::newRow("minus in the period field empties it") << InputField::PeriodQty << std::string("-2.5") << std::string();
        QTest::newRow("minus in the graph step empties it") << InputField::GraphStep << std::string("-1") << std::string();
        QTest::newRow("100000 digits stay") << rate << std::string(100000, '7') << std::string(100000, '7');
        QTest::newRow("a letter after 100000 digits empties the field") << rate << std::string(100000, '7') + "x" << std::string();
        // The comma is character 32768, one more than a signed 16-bit counter can hold, so a
        // filter that counted that way would fail on this row.
        QTest::newRow("a letter just past 32767 characters empties the field") << rate << std::string(32767, '1') + "," << std::string();
        // clang-format on
    }
    void filter() {
        QFETCH(InputField, field);
        QFETCH(std::string, typed);
        QFETCH(std::string, kept);
        Window w;
        w.input(field).type(typed);
        QCOMPARE(w.input(field).text(), kept);
        // a program-side set runs the same filter inside setText
        Window program;
        program.input(field).setText(typed);
        QCOMPARE(program.input(field).text(), kept);
    }

    // Emptying the field calls setText, which runs the filter again from inside itself. The single
    // entry shows that the inner run finds nothing to refuse in an empty text and ends there;
    // another setText at that point would recurse.
    void emptyingRunsTheFilterOnceMore() {
        Window w;
        w.PercentRateTxt.type("12,");
        QCOMPARE(w.log.calls, (Calls{R"(PercentRateTxt.setText(""))"}));
    }

    void enterNavigation_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<InputField>("from");
        QTest::addColumn<Calls>("calls");
        const Calls none;
        // These five moves are the same in every mode, so each is tried in all three states. The
        // move from the payments a year depends on the mode and has its own rows after the loop.
        for (const QString mode : {"", "I", "G"}) {
            const QString m = mode.isEmpty() ? "no mode" : mode == "I" ? "calculation" : "graph";
            // Row names must differ for a failing row to be found, hence the mode in front. The
            // byte array returned here lives until the end of the statement that uses its
            // constData.
            const auto row = [&](const char* what) { return (m + ": " + what).toUtf8(); };
            // clang-format off
            QTest::newRow(row("period count to rate").constData()) << mode << InputField::PeriodQty << Calls{"PercentRateTxt.setFocus()"};
            QTest::newRow(row("rate to payment").constData()) << mode << InputField::PercentRate << Calls{"YearRentTxt.setFocus()"};
            QTest::newRow(row("payment to growth").constData()) << mode << InputField::YearRent << Calls{"TempGrowTxt.setFocus()"};
            QTest::newRow(row("growth to payments a year").constData()) << mode << InputField::TempGrow << Calls{"PaysQtyTxt.setFocus()"};
            QTest::newRow(row("graph step to button").constData()) << mode << InputField::GraphStep << Calls{"CountBtn.setFocus()"};
            // clang-format on
        }
        // clang-format off
        QTest::newRow("no mode: payments a year keeps the focus") << QString() << InputField::PaysQty << none;
        QTest::newRow("calculation: payments a year to button") << QString("I") << InputField::PaysQty << Calls{"CountBtn.setFocus()"};
        QTest::newRow("graph: payments a year to graph step") << QString("G") << InputField::PaysQty << Calls{"GraphStepTxt.setFocus()"};
        // clang-format on
    }
    void enterNavigation() {
        QFETCH(QString, mode);
        QFETCH(InputField, from);
        QFETCH(Calls, calls);
        Window w;
        // The mode is set directly in the state, because choosing it through the logic would add
        // its own calls, a focus move among them, to the log.
        w.state.mMode = mode.toStdString();
        w.logic.fieldKeyTyped(from, '1');
        // Only 13, the carriage return, moves the focus; a digit and the line feed 10 must leave
        // the log empty.
        w.logic.fieldKeyTyped(from, 10);
        QCOMPARE(w.log.calls, Calls{});
        w.logic.fieldKeyTyped(from, 13);
        QCOMPARE(w.log.calls, calls);
    }

    void buttonRunsTheCalculation_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<std::vector<std::string>>("texts");
        QTest::addColumn<Calls>("calls");
        // The expected 2150 can be checked by hand: the first payment earns a year at 10 %, 1000 ·
        // 1.1 = 1100, the second has grown by 5 % to 1050, and together they make 2150. The empty
        // graph step does no harm in calculation mode.
        const std::vector<std::string> good = {"2", "10", "1000", "5", "1", ""};
        // clang-format off
        QTest::newRow("calculation mode shows 2150") << "I" << good << Calls{R"(SummaTxt.setText("2150"))"};
        QTest::newRow("graph mode hands over to the graph") << "G" << std::vector<std::string>{"2", "10", "1000", "5", "1", "0.5"} << Calls{"DrawGraph()"};
        QTest::newRow("no mode shows nothing") << "" << good << Calls{};
        // The complaints are gathered into one box, one line for each bad field, and the focus
        // goes to the first of them. The graph step is empty too but is not mentioned, as this
        // mode does not use it.
        QTest::newRow("empty fields give one warning and the focus to the first field") << "I" << std::vector<std::string>(6) << Calls{"MsgBox(\"Неверно задано Количество периодов наращения\r\n" "Неверно задана Годовая процентная ставка\r\n" "Неверно задан Годовой взнос ренты\r\n" "Неверно задан Темп роста за период\r\n" "Неверно задано Число платежей в год\r\n\", " "\"Ошибка при задании параметров\", warning)", "PeriodQtyTxt.setFocus()"};
        // clang-format on
    }
    void buttonRunsTheCalculation() {
        QFETCH(QString, mode);
        QFETCH(std::vector<std::string>, texts);
        QFETCH(Calls, calls);
        Window w;
        w.state.mMode = mode.toStdString();
        w.typeAll(texts);
        w.logic.countPressed();
        QCOMPARE(w.log.calls, calls);
    }

    // While a graph is being computed the window still takes input (a screen reader reaches
    // every control, keys typed before the progress dialog shows arrive): the commands that
    // would start a second calculation or change the mode or the mark do nothing then.
    void commandsDoNothingWhileAGraphIsComputed_data() {
        QTest::addColumn<QString>("command");
        // clang-format off
        QTest::newRow("the OK button") << "ok";
        QTest::newRow("calculation mode") << "calculation";
        QTest::newRow("graph mode") << "graph";
        QTest::newRow("the clearing mark") << "mark";
        // clang-format on
    }
    void commandsDoNothingWhileAGraphIsComputed() {
        QFETCH(QString, command);
        Window w;
        // The mode comes before the texts: the mark is set, so choosing it afterwards would empty
        // the fields again.
        w.choose('G');
        w.typeAll({"2", "10", "1000", "5", "1", "0.5"});
        w.log.clear();
        // A copy from before the command, to show that a refused OK has not read the typed numbers
        // into the state either.
        const CalcState before = w.state;
        w.graph.busyNow = true;
        if (command == "ok")
            w.logic.countPressed();
        if (command == "calculation")
            w.logic.countIndexChosen();
        if (command == "graph")
            w.logic.drawGraphChosen();
        if (command == "mark")
            w.logic.isParamsClearChosen();
        QCOMPARE(w.log.calls, Calls{});
        QCOMPARE(w.state.mMode, std::string("G"));
        QCOMPARE(w.state.mPeriodQty, before.mPeriodQty);
        QCOMPARE(w.state.mPercentRate, before.mPercentRate);
        QVERIFY(w.mnuWindowIsParamsClear.isChecked());
        QCOMPARE(w.texts(), (std::vector<std::string>{"2", "10", "1000", "5", "1", "0.5"}));
        // 7410 is the height graph mode sets; a mode change that slipped through would have left
        // 5235.
        QCOMPARE(w.frmMain.heightTwips(), 7410);
    }

    // What a screen reader can do while the progress dialog shows: new texts, OK, another
    // mode, the mark. The graph keeps the numbers it started with, the mode and the mark stay,
    // the typed texts stay in the fields, and the next OK takes them.
    void nestedCommandsDuringAGraphLeaveItsParameters() {
        Window w;
        w.choose('G');
        w.typeAll({"2", "10", "1000", "5", "1", "0.5"});
        w.log.clear();
        // Runs in the middle of the countPressed call below, so these commands arrive nested
        // inside a calculation that has not returned yet.
        w.graph.duringGraph = [&w] {
            w.typeAll({"30", "20", "5", "-3", "12", "0.25"});
            w.logic.countPressed();
            w.logic.countIndexChosen();
            w.logic.isParamsClearChosen();
            w.logic.drawGraphChosen();
        };
        w.logic.countPressed();
        QCOMPARE(w.log.calls, Calls{"DrawGraph()"});
        // QVERIFY leaves the test on failure, so the empty optional is never dereferenced below.
        QVERIFY(w.graph.drawnWith.has_value());
        const CalcState& drawn = *w.graph.drawnWith;
        QCOMPARE(drawn.mMode, std::string("G"));
        QCOMPARE(drawn.mPeriodQty, 2.0f);
        // Percentages reach the state as fractions and the growth as a factor: 10 becomes 0.1 and
        // 5 becomes 1 + 5/100 = 1.05.
        QCOMPARE(drawn.mPercentRate, 0.1f);
        QCOMPARE(drawn.mYearRent, 1000.0f);
        QCOMPARE(drawn.mTempGrow, 1.05f);
        QCOMPARE(drawn.mPaysQty, 1.0f);
        QCOMPARE(drawn.mGraphStep, 0.5f);
        QVERIFY(w.mnuWindowIsParamsClear.isChecked());
        QCOMPARE(w.frmMain.heightTwips(), 7410);
        QCOMPARE(w.texts(), (std::vector<std::string>{"30", "20", "5", "-3", "12", "0.25"}));

        // With the graph over, OK must work again and read the texts typed meanwhile; the growth
        // of -3 gives 1 - 3/100 = 0.97.
        w.log.clear();
        w.logic.countPressed();
        QCOMPARE(w.log.calls, Calls{"DrawGraph()"});
        QCOMPARE(w.graph.drawnWith->mPeriodQty, 30.0f);
        QCOMPARE(w.graph.drawnWith->mTempGrow, 0.97f);
        QCOMPARE(w.graph.drawnWith->mGraphStep, 0.25f);
    }

    // The exit and the fields' own handlers are not commands of the calculation: they work
    // while a graph is computed.
    void exitAndEnterNavigationWorkWhileAGraphIsComputed() {
        Window w;
        // Graph mode makes Enter in the payments a year lead to the graph step, which is the first
        // entry expected below.
        w.choose('G');
        w.log.clear();
        w.graph.busyNow = true;
        w.logic.fieldKeyTyped(InputField::PaysQty, 13);
        w.input(InputField::PercentRate).type("1,5");
        w.logic.exitChosen();
        QCOMPARE(w.log.calls, (Calls{"GraphStepTxt.setFocus()", R"(PercentRateTxt.setText(""))",
                                     "frmMain.terminate()"}));
    }
};

// Starts without a GUI application, so the tests need no display. The moc file is included after
// it because the class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestFrmMainLogic)
#include "tst_frm_main_logic.moc"
