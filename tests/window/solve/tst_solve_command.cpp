/*
 * Runs the solve command end to end against fake text fields, message boxes and a fake graph, so
 * no real window is needed. A test builds a Fixture for one mode, types the inputs and a target,
 * then calls find() for one unknown and looks at the answer field, the line under it, the boxes
 * and the call log. putIn() comes after find(), since it copies the answer found into the
 * unknown's own field and returns false when there is none. The calculate command shares the state
 * and fields with the solve command, which lets a test feed an answer back through the ordinary
 * calculation.
 */
#include "tests/fakes/calc_controls.h"
#include "window/journal/journal.h"
#include "window/solve/solve_command.h"

#include <QTest>

#include <optional>
#include <string>
#include <vector>

namespace {

// The main window's fields, its calculate command and «Подбор параметра»'s controls, all
// recording into one log.
struct Fixture : fake::CalcControls {
    // Members are constructed in the order they are declared, after the base, not in the order
    // written here. The target and answer controls and the calculate command must therefore stay
    // declared above solve, which receives them, and graph and state above command.
    explicit Fixture(const std::string& mode, const std::string& separator = ".")
        : command(state, fields, boxes, graph, separator),
          solve(state, fields, {TargetTxt, AnswerTxt, AnswerLine}, boxes, command, separator) {
        // The mode is stored after both commands are built on this state, so the tests rely on
        // them reading it when they run.
        state.mMode = mode;
        // Collects the journal rows that a successful find() hands out, so a test can count them:
        // one for an answer, none for a refusal or no solution.
        solve.onSolved = [this](JournalRow row) { rows.push_back(std::move(row)); };
    }
    // the five inputs of a calculation, the graph step empty, and the target
    void inputs(const std::vector<std::string>& five, const std::string& target) {
        // The sixth text is the graph step. at() throws if a test passes fewer than five texts.
        typeAll({five.at(0), five.at(1), five.at(2), five.at(3), five.at(4), ""});
        TargetTxt.type(target);
        // Typing is dropped from the log, so what remains comes from the command under test.
        log.clear();
    }

    fake::RecordingGraphOutput graph{log};
    CalcState state;
    CalculateCommand command;
    fake::TextField TargetTxt{"TargetTxt", log};
    fake::TextField AnswerTxt{"AnswerTxt", log};
    fake::TextLine AnswerLine{"AnswerLine", log};
    SolveCommand solve;
    std::vector<JournalRow> rows;
};

const std::string kWarning = "Ошибка при задании параметров";

} // namespace

// Qt Test runs a slot once for every row of its matching _data slot. A failed QCOMPARE or QVERIFY
// returns from the slot at once, so the size checks below also guard the front() and [0] that
// follow them.
class TestSolveCommand : public QObject {
    Q_OBJECT
private slots:
    // The worked calculation turned round: each input found from 2150 and the other three,
    // whatever its own field holds, put in, and «ОК» shows 2150 again.
    void answerPutInGivesTheTargetBack_data() {
        QTest::addColumn<int>("unknown");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("fieldBefore");
        // The sum behind these rows: two yearly payments at 10% with 5% growth give 1000 * 1.1 +
        // 1050 = 2150. Removing any one input and solving for 2150 must return the removed number.
        QTest::newRow("years, their field empty") << int(SolveUnknown::PeriodQty) << "2"
                                                  << "";
        QTest::newRow("rate, its field holding letters") << int(SolveUnknown::PercentRate) << "10"
                                                         << "abc";
        QTest::newRow("payment, its field zero") << int(SolveUnknown::YearRent) << "1000"
                                                 << "0";
        QTest::newRow("growth, its field a lone minus") << int(SolveUnknown::TempGrow) << "5"
                                                        << "-";
    }
    void answerPutInGivesTheTargetBack() {
        QFETCH(int, unknown);
        QFETCH(QString, answer);
        QFETCH(QString, fieldBefore);
        for (const std::string mode : {"I", "G"}) {
            Fixture f(mode);
            std::vector<std::string> five = {"2", "10", "1000", "5", "1"};
            // The unknown's number doubles as the index into the five inputs, and further down as
            // the InputField and the index into row.inputs. These numberings must stay in step.
            five[std::size_t(unknown)] = fieldBefore.toStdString();
            f.inputs(five, "2150");
            const auto which = static_cast<SolveUnknown>(unknown);
            f.solve.find(which);
            QCOMPARE(f.boxes.shown.size(), std::size_t(0));
            QCOMPARE(QString::fromStdString(f.AnswerTxt.text()), answer);
            QVERIFY(f.solve.hasAnswer());
            QCOMPARE(f.AnswerLine.text(),
                     std::string("При этом значении наращенная сумма 2150 (цель 2150)"));
            QCOMPARE(f.AnswerTxt.description, f.AnswerLine.text());
            // Focus has to be the last call, after the answer and its description are in place.
            QCOMPARE(f.log.calls.back(), std::string("AnswerTxt.setFocus()"));

            QVERIFY(f.solve.putIn());
            QCOMPARE(QString::fromStdString(f.input(InputField(unknown)).text()), answer);
            // Only this mode is recalculated, because inputs() left the graph step empty.
            if (mode == "I") {
                f.command.run();
                QCOMPARE(f.SummaTxt.text(), std::string("2150"));
            }
            // the journal's row: the window's mode, the inputs with the answer, the sum
            QCOMPARE(f.rows.size(), std::size_t(1));
            const JournalRow& row = f.rows.front();
            QCOMPARE(row.mode, mode[0]);
            QCOMPARE(row.found, unknown);
            QCOMPARE(QString::fromStdString(row.inputs[std::size_t(unknown)]), answer);
            QCOMPARE(row.result, std::string("2150"));
            // The f suffix is needed: QCOMPARE wants both sides of one type, and for floats it
            // compares approximately.
            QCOMPARE(row.resultValue, 2150.0f);
        }
    }

    void journalRowNamesTheInputFound_data() {
        QTest::addColumn<int>("found");
        QTest::addColumn<QString>("cell");
        QTest::newRow("years") << 0 << "Подбор: Периодов";
        QTest::newRow("rate") << 1 << "Подбор: Ставка (%)";
        QTest::newRow("payment") << 2 << "Подбор: Взнос";
        QTest::newRow("growth") << 3 << "Подбор: Темп роста (%)";
        // Inputs are numbered from 0, so -1 is what marks a row as an ordinary calculation.
        QTest::newRow("no input found: a calculation") << -1 << "Расчёт";
    }
    void journalRowNamesTheInputFound() {
        QFETCH(int, found);
        QFETCH(QString, cell);
        JournalRow row;
        // The rest of the row keeps its defaults, so the cell's text must follow from this number
        // alone.
        row.found = found;
        QCOMPARE(QString::fromStdString(journalCell(row, JournalColumn::Mode, ",")), cell);
    }

    // The other four inputs and the target, with the calculation's messages; the unknown's
    // own field and the graph step are not read.
    void refusedInputsAreListedOnce_data() {
        QTest::addColumn<int>("unknown");
        QTest::addColumn<QStringList>("five");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("focusTarget");
        // "junk" stands in the payment's place, which is the unknown here, so no message names it.
        // The other messages come in field order with the target last, and focus still goes to the
        // target although inputs before it are refused too.
        QTest::newRow("every other input and the target empty")
            << int(SolveUnknown::YearRent) << QStringList{"", "", "junk", "", ""} << ""
            << "Неверно задано Количество периодов наращения\r\n"
               "Неверно задана Годовая процентная ставка\r\n"
               "Неверно задан Темп роста за период\r\n"
               "Неверно задано Число платежей в год\r\n"
               "Неверно задана Целевая наращенная сумма\r\n"
            << true;
        // Zero is refused with the same message as an empty target, even when written with a
        // fraction.
        QTest::newRow("a zero target")
            << int(SolveUnknown::PeriodQty) << QStringList{"", "10", "1000", "5", "1"} << "0.0"
            << "Неверно задана Целевая наращенная сумма\r\n"
            << true;
        QTest::newRow("a zero growth while the rate is sought")
            << int(SolveUnknown::PercentRate) << QStringList{"2", "", "1000", "0", "1"} << "2150"
            << "Неверно задан Темп роста за период\r\n"
            << false;
    }
    void refusedInputsAreListedOnce() {
        QFETCH(int, unknown);
        QFETCH(QStringList, five);
        QFETCH(QString, target);
        QFETCH(QString, message);
        QFETCH(bool, focusTarget);
        Fixture f("G");
        std::vector<std::string> texts;
        for (const QString& text : five)
            texts.push_back(text.toStdString());
        f.inputs(texts, target.toStdString());
        // find() must clear this when it refuses the inputs, or a stale number would look like the
        // answer to them.
        f.AnswerTxt.setText("1000"); // an earlier answer
        f.solve.find(static_cast<SolveUnknown>(unknown));
        QCOMPARE(f.boxes.shown.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(f.boxes.shown[0].text), message);
        QCOMPARE(f.boxes.shown[0].title, kWarning);
        QCOMPARE(f.AnswerTxt.text(), std::string());
        QVERIFY(!f.solve.hasAnswer());
        QVERIFY(!f.solve.putIn());
        QCOMPARE(f.rows.size(), std::size_t(0));
        // The whole log is searched, not just its last call, so the false case proves that the
        // target was never focused at all.
        const bool focused = std::find(f.log.calls.begin(), f.log.calls.end(),
                                       "TargetTxt.setFocus()") != f.log.calls.end();
        QCOMPARE(focused, focusTarget);
    }

    void noModeChosenSaysSoFirst() {
        Fixture f("");
        f.inputs({"2", "10", "", "5", "1"}, "2150");
        f.solve.find(SolveUnknown::YearRent);
        // A missing mode is reported in the answer line, not in a box as refused inputs are.
        QCOMPARE(f.boxes.shown.size(), std::size_t(0));
        QCOMPARE(f.AnswerLine.text(),
                 std::string("Сначала выберите режим работы в меню «Режимы работы»."));
        QCOMPARE(f.AnswerTxt.text(), std::string());
        QVERIFY(!f.solve.putIn());
        QCOMPARE(f.YearRentTxt.text(), std::string());
    }

    // A rate beyond the single range stops with the overflow message, as a calculation does.
    void rateBeyondTheSingleRangeIsTheOverflowMessage() {
        Fixture f("I");
        // Forty-one nines are about 1e41, while a single holds at most about 3.4e38. The text is
        // still a well-formed number, so the result is the overflow box and not the list of
        // refused inputs.
        f.inputs({"2", std::string(41, '9'), "", "5", "1"}, "2150");
        f.solve.find(SolveUnknown::YearRent);
        QCOMPARE(f.boxes.shown.size(), std::size_t(1));
        QCOMPARE(f.boxes.shown[0].text, std::string("Ошибка при вычислении!"));
        QCOMPARE(f.boxes.shown[0].title, std::string("Переполнение"));
        QVERIFY(!f.solve.hasAnswer());
    }

    // Below every sum that a positive rate reaches: the line says why, in the locale's form.
    void noAnswerLeavesNothingToPutIn() {
        Fixture f("I", ",");
        // At a zero rate these inputs give 1000 + 1050 = 2050, and a positive rate only adds to
        // that, so a target of 1000 is out of reach.
        f.inputs({"2", "", "1000", "5", "1"}, "1000");
        f.solve.find(SolveUnknown::PercentRate);
        QCOMPARE(f.boxes.shown.size(), std::size_t(0));
        // The answer field is not empty here although there is no answer, so putIn() cannot judge
        // by its text: otherwise these words would land in the rate field.
        QCOMPARE(f.AnswerTxt.text(), std::string("Решения нет"));
        QCOMPARE(f.AnswerLine.text(), std::string("Решения нет: при любой допустимой ставке "
                                                  "наращенная сумма больше 2050, а цель 1000"));
        QCOMPARE(f.AnswerTxt.description, f.AnswerLine.text());
        QCOMPARE(f.log.calls.back(), std::string("AnswerTxt.setFocus()"));
        QVERIFY(!f.solve.putIn());
        QCOMPARE(f.PercentRateTxt.text(), std::string());
        QCOMPARE(f.rows.size(), std::size_t(0));
    }

    void putInDoesNothingDuringAGraph() {
        Fixture f("G");
        f.inputs({"2", "10", "", "5", "1"}, "2150");
        f.solve.find(SolveUnknown::YearRent);
        QVERIFY(f.solve.hasAnswer());
        f.GraphStepTxt.type("1");
        // Differs from the answer of 1000, so a putIn() that went through would show in this
        // field.
        f.YearRentTxt.type("500");
        // Starts empty so that a callback that never ran fails the comparison below instead of
        // passing as false.
        std::optional<bool> during;
        // The fake graph calls this from inside command.run(), which is the only moment when the
        // calculation is still under way.
        f.graph.duringGraph = [&] { during = f.solve.putIn(); };
        f.command.run();
        QCOMPARE(during, std::optional<bool>(false));
        QCOMPARE(f.YearRentTxt.text(), std::string("500"));
    }
};

// Starts the tests with a QCoreApplication, which is enough because the controls are fakes. The
// moc include after it is needed since the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestSolveCommand)
#include "tst_solve_command.moc"
