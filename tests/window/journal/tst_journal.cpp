/*
 * Checks the journal of calculations from a press of the button to the copied table and the CSV
 * file. A JournalWindow joins the real window logic, command, recorder and journal to recording
 * fakes and a settable clock, and calculate drives it as a user would: choose a mode, type the
 * inputs, press. A calculation or a finished graph reaches the journal through the recorder, and
 * the tests read it back as rows, as text or as parsed CSV. The tests of the row limit and of undo
 * use a bare Journal instead. There each row carries its expected number in its own inputs, so a
 * misplaced or altered row shows.
 */
#include "core/number_to_text.h"
#include "graph/draw_graph.h"
#include "tests/fakes/calc_controls.h"
#include "window/exports/csv_format.h"
#include "window/journal/journal.h"
#include "window/journal/journal_recorder.h"
#include "window/message_box_reporter.h"

#include <QTest>

#include <chrono>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;
using Texts = std::vector<std::string>;

// Twelve columns parted by tabs. A row must keep all twelve fields, so a value it lacks, such as
// the graph step of a calculation, stays as an empty field between tabs.
const std::string kHeading = "№\tВремя\tРежим\tПериодов\tСтавка (%)\tВзнос\tТемп роста (%)\t"
                             "Платежей в год\tШаг графика\tНаращенная сумма\tМинимум\tn минимума\n";

// Answers the first question with a stop. The graph must still be long enough for DrawGraph to ask
// at all, or it would finish as usual.
class StopAtOnce : public GraphProgress {
public:
    bool stopRequested() override { return true; }
    void advanced(std::uint64_t, std::uint64_t) override {}
};

// Graph mode's output as the program's runner does it, on the calling thread: the graph, its
// largest value in the result field, then the journal told that it ended. `duringGraph` runs
// while the graph is being computed, as the window's input does then.
class JournaledGraph : public GraphOutput {
public:
    JournaledGraph(DrawingSurface& surface, toolkit::TextField& summa, toolkit::MessageBoxes& boxes,
                   JournalRecorder& recorder, std::string sep)
        : m_surface(surface), m_summa(summa), m_boxes(boxes), m_recorder(recorder),
          m_sep(std::move(sep)) {}
    // The state was filled before this call, so whatever the hook types into the fields no longer
    // reaches the computation. The recorder is told last, after the result field is set, and also
    // when the graph was stopped, so that it can end the pending entry without a row.
    void drawGraph(const CalcState& state) override {
        m_busy = true;
        // The hook is taken out before it is called, so it runs for one graph only. The busy flag
        // is already set, so a call the hook makes into the window logic meets a running graph.
        if (duringGraph)
            std::exchange(duringGraph, nullptr)();
        MessageBoxReporter reporter(m_boxes);
        StopAtOnce stopper;
        const GraphResult result =
            DrawGraph(state, m_surface, reporter, stop ? &stopper : nullptr, 1);
        // A stopped graph has no complete maximum, so the result field keeps its previous text.
        if (!result.stopped)
            m_summa.setText(NumberToText(result.vmax, m_sep));
        m_busy = false;
        m_recorder.graphFinished(result);
    }
    bool busy() const override { return m_busy; }

    bool stop = false;
    std::function<void()> duringGraph;

private:
    // These references point at members of JournalWindow or its base, which must outlive this
    // object.
    DrawingSurface& m_surface;
    toolkit::TextField& m_summa;
    toolkit::MessageBoxes& m_boxes;
    JournalRecorder& m_recorder;
    std::string m_sep;
    bool m_busy = false;
};

using namespace std::chrono_literals;

// The moment every row of the fake window is taken at.
const LocalTime kTaken = std::chrono::local_days(2027y / 1 / 2) + 14h + 5min + 9s;

// The window with its journal, on the recording fake; every row is taken at 14:05:09 on
// 2 January 2027.
struct JournalWindow : fake::CalcControls {
    explicit JournalWindow(const std::string& separator = ".") : sep(separator) {
        // The fakes call onChanged when a field changes, and passing that on to the logic gives
        // typing in a test the effect it has in the window.
        for (InputField f : {InputField::PeriodQty, InputField::PercentRate, InputField::YearRent,
                             InputField::TempGrow, InputField::PaysQty, InputField::GraphStep})
            input(f).onChanged = [this, f] { logic.fieldChanged(f); };
        // The recorder learns of a press only as a listener of the command, so without this line
        // no row would be added.
        command.addListener(&recorder);
        logic.formLoaded();
        // Drops the calls made while the form loaded, so a test starts from an empty log.
        log.clear();
    }
    // Any mode character other than 'I' and 'G' presses without choosing a mode. The mode comes
    // before the typing because choosing one can clear the fields, which would lose texts typed
    // earlier. The texts go in the order periods, rate, payment, growth, payments a year, graph
    // step.
    void calculate(char mode, const Texts& texts) {
        if (mode == 'I')
            logic.countIndexChosen();
        if (mode == 'G')
            logic.drawGraphChosen();
        typeAll(texts);
        logic.countPressed();
    }

    // Members are built in the order they stand. The separator and the controls come first, then
    // the recorder that reads them, the graph that needs the recorder, the command that needs the
    // graph and the logic that needs the command. Moving one up would hand its constructor
    // something not yet built.
    std::string sep;
    CalcState state;
    fake::Window frmMain{log};
    fake::Label Label6{"Label6", log};
    fake::Frame ParamFrame{"ParamFrame", log};
    fake::Button CountBtn{"CountBtn", log};
    fake::MenuItem mnuWindowIsParamsClear{"mnuWindowIsParamsClear", log, true};
    fake::RecordingSurface GraphicPicBx{"GraphicPicBx", log};
    Journal journal;
    LocalTime now = kTaken; // the clock
    // The clock is a lambda that reads the member at each call, so a test can set another moment
    // after construction and before a press.
    JournalRecorder recorder{journal, fields, sep, [this] { return now; }};
    JournaledGraph graph{GraphicPicBx, SummaTxt, boxes, recorder, sep};
    CalculateCommand command{state, fields, boxes, graph, sep};
    FrmMainLogic logic{
        state,
        {frmMain, fields, Label6, ParamFrame, CountBtn, mnuWindowIsParamsClear, GraphicPicBx},
        command};
};

// The expected calls are compared as whole lists, so their order counts as much as their content.
// Clearing touches all six inputs, the graph step included.
const Calls kClearAll = {
    R"(PeriodQtyTxt.setText(""))", R"(PercentRateTxt.setText(""))", R"(YearRentTxt.setText(""))",
    R"(TempGrowTxt.setText(""))",  R"(PaysQtyTxt.setText(""))",     R"(GraphStepTxt.setText(""))",
};
// Calculation mode lowers the window, disables the graph step with its label and hides the
// picture; graph mode does the reverse. Both end by moving the focus to the first input.
const Calls kCountIndex = {
    "frmMain.setOuterHeightTwips(5235)", "Label6.setEnabled(false)",
    "GraphStepTxt.setEnabled(false)",    R"(ParamFrame.setCaption("Параметры расчёт показателя"))",
    "GraphicPicBx.setVisible(false)",    "PeriodQtyTxt.setFocus()"};
const Calls kDrawGraph = {
    "frmMain.setOuterHeightTwips(7410)", "Label6.setEnabled(true)",
    "GraphStepTxt.setEnabled(true)",     R"(ParamFrame.setCaption("Параметры построения графика"))",
    "GraphicPicBx.setVisible(true)",     "PeriodQtyTxt.setFocus()"};

Calls joined(std::initializer_list<Calls> parts) {
    Calls all;
    for (const Calls& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A CSV file as a spreadsheet reads it: fields split at `separator` outside double quotes,
// a doubled quote inside them read as one, lines at CR LF.
std::vector<Texts> readCsv(std::string text, char separator) {
    std::vector<Texts> lines;
    Texts line;
    std::string field;
    bool quoted = false;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (quoted) {
            // Looks one byte ahead: two quotes in a row give one quote and skip the second, while
            // a single quote ends the quoted part. The size check keeps the look-ahead inside the
            // text.
            if (c == '"' && k + 1 < text.size() && text[k + 1] == '"')
                field += text[++k];
            else if (c == '"')
                quoted = false;
            else
                field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == separator) {
            // exchange hands the finished field over and leaves an empty one for the next, so two
            // separators in a row give an empty field.
            line.push_back(std::exchange(field, {}));
        } else if (c == '\r' && k + 1 < text.size() && text[k + 1] == '\n') {
            ++k;
            line.push_back(std::exchange(field, {}));
            lines.push_back(std::exchange(line, {}));
        } else {
            field += c;
        }
    }
    // Keeps a last line that has no CR LF after it. When the file ends in CR LF both are empty
    // here, and no blank line is added.
    if (!field.empty() || !line.empty()) {
        line.push_back(field);
        lines.push_back(line);
    }
    return lines;
}

// The number is left unset because Journal::add assigns it. The same k is put in the first input
// and in the result, so a test can check that a row still has its own contents after rows were
// dropped or moved.
JournalRow numbered(int k) {
    JournalRow row;
    row.time = "10:00:00";
    row.inputs = {std::to_string(k), "10", "1000", "5", "1", ""};
    row.result = std::to_string(k);
    return row;
}

// Numbers (or indexes) as runs, the way they read best: "1 3-4 6".
template <typename Numbers> std::string runs(const Numbers& numbers) {
    std::string text;
    for (auto k = numbers.begin(); k != numbers.end();) {
        auto last = k;
        // The end is tested before the next element is read, so the last number is never stepped
        // past.
        while (std::next(last) != numbers.end() && *std::next(last) == *last + 1)
            ++last;
        text += (text.empty() ? "" : " ") + std::to_string(*k);
        if (last != k)
            text += "-" + std::to_string(*last);
        k = std::next(last);
    }
    return text;
}

std::string numbersOf(const Journal& journal) {
    std::vector<std::uint64_t> numbers;
    for (const JournalRow& row : journal.rows())
        numbers.push_back(row.number);
    return runs(numbers);
}

// The indexes of a step such as "remove 4 1 0-2": single ones and runs.
std::vector<std::size_t> indexesOf(const std::string& text) {
    std::vector<std::size_t> indexes;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        const std::size_t dash = word.find('-');
        // Without a dash, find returns npos and substr takes the whole word, so a single index
        // becomes a run of one.
        const std::size_t first = std::stoul(word.substr(0, dash));
        const std::size_t last =
            dash == std::string::npos ? first : std::stoul(word.substr(dash + 1));
        for (std::size_t k = first; k <= last; ++k)
            indexes.push_back(k);
    }
    return indexes;
}

} // namespace

// Calls and Texts are two names for one type, so this declaration serves both; declaring Texts as
// well would define the same specialization twice.
Q_DECLARE_METATYPE(Calls)
Q_DECLARE_METATYPE(std::vector<Texts>)
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(LocalTime)

class TestJournal : public QObject {
    Q_OBJECT

private slots:
    // What each way a press of «ОК» can end leaves in the journal: the rows as copied.
    void whatAPressAdds_data() {
        QTest::addColumn<char>("mode");
        QTest::addColumn<Texts>("texts");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<std::string>("typedDuringGraph");
        QTest::addColumn<std::string>("rows");
        // clang-format off
        QTest::newRow("calculation adds its sum, not the greyed graph step")
            << 'I' << Texts{"2", "10", "1000", "5", "1", "7"} << false << std::string()
            << std::string("1\t2027-01-02T14:05:09\tРасчёт\t2\t10\t1000\t5\t1\t\t2150\t\t\n");
        QTest::newRow("graph adds its largest value and its marked minimum at the origin")
            << 'G' << Texts{"2", "10", "1000", "5", "1", "1"} << false << std::string()
            << std::string("1\t2027-01-02T14:05:09\tГрафик\t2\t10\t1000\t5\t1\t1\t2150\t0\t0\n");
        // f(1) = 1000, f(2) = -900, f(3) = 3010 with the payment growing by -300 %
        QTest::newRow("graph adds a minimum below zero and the n it was found at")
            << 'G' << Texts{"3", "10", "1000", "-300", "1", "1"} << false << std::string()
            << std::string("1\t2027-01-02T14:05:09\tГрафик\t3\t10\t1000\t-300\t1\t1\t3010\t-900\t2\n");
        // The number of periods becomes 9 while the graph runs, but the row has to show the 2 it
        // was computed with. The inputs must therefore be captured at the press and not when the
        // graph ends.
        QTest::newRow("inputs typed during the graph do not change its row")
            << 'G' << Texts{"2", "10", "1000", "5", "1", "1"} << false << std::string("9")
            << std::string("1\t2027-01-02T14:05:09\tГрафик\t2\t10\t1000\t5\t1\t1\t2150\t0\t0\n");
        // long enough for the stop to be seen: it is asked for every few thousand values
        QTest::newRow("cancelled graph adds nothing")
            << 'G' << Texts{"10000", "1", "1", "1", "1", "1"} << true << std::string()
            << std::string();
        QTest::newRow("refused input adds nothing")
            << 'I' << Texts{"2", "", "1000", "5", "1", ""} << false << std::string()
            << std::string();
        QTest::newRow("graph step refused in graph mode adds nothing")
            << 'G' << Texts{"2", "10", "1000", "5", "1", ""} << false << std::string()
            << std::string();
        // 1 followed by 41 zeros is 10^41, above the largest float of about 3.4 · 10^38.
        QTest::newRow("rate beyond the single range adds nothing")
            << 'I' << Texts{"2", "1" + std::string(41, '0'), "1000", "5", "1", ""} << false
            << std::string() << std::string();
        QTest::newRow("press before any mode was chosen adds nothing")
            << ' ' << Texts{"2", "10", "1000", "5", "1", "1"} << false << std::string()
            << std::string();
        // clang-format on
    }
    // A press that adds nothing must leave the heading alone, so one comparison covers the number
    // of rows and their contents.
    void whatAPressAdds() {
        QFETCH(char, mode);
        QFETCH(Texts, texts);
        QFETCH(bool, stop);
        QFETCH(std::string, typedDuringGraph);
        QFETCH(std::string, rows);
        JournalWindow w;
        w.graph.stop = stop;
        // The hook captures the window by reference and runs inside calculate below, while the
        // window is still alive.
        if (!typedDuringGraph.empty())
            w.graph.duringGraph = [&w, typedDuringGraph] { w.PeriodQtyTxt.type(typedDuringGraph); };
        w.calculate(mode, texts);
        QCOMPARE(journalTable(w.journal, {}, "."), kHeading + rows);
    }

    void rowsAreNumberedInTheOrderOfTheCalculations() {
        JournalWindow w;
        w.calculate('I', {"2", "10", "1000", "5", "1", ""});
        // The refused press must not use up a number: the graph after it gets 2, not 3.
        w.calculate('G', {"2", "10", "1000", "5", "1", ""}); // refused: no graph step
        w.calculate('G', {"2", "10", "1000", "5", "1", "1"});
        QCOMPARE(w.journal.size(), std::size_t(2));
        QCOMPARE(w.journal.row(0).number, std::uint64_t(1));
        QCOMPARE(w.journal.row(1).number, std::uint64_t(2));
        QCOMPARE(w.journal.row(1).mode, 'G');
    }

    // «Подставить» for a row of the other mode: the mode's own steps, the clearing as the
    // option stands, then the row's inputs and its result; never the OK button.
    void bringBackARowOfTheOtherMode_data() {
        QTest::addColumn<char>("rowMode");
        QTest::addColumn<bool>("clearMark");
        QTest::addColumn<Calls>("calls");
        QTest::addColumn<Texts>("texts");
        // A calculation row has no graph step, so that field is not written. It ends empty when
        // the option cleared it and keeps the 8 left by the earlier graph when the option is off.
        const Calls fiveSet = {R"(PeriodQtyTxt.setText("1"))", R"(PercentRateTxt.setText("12"))",
                               R"(YearRentTxt.setText("100"))", R"(TempGrowTxt.setText("3"))",
                               R"(PaysQtyTxt.setText("4"))"};
        const Calls sixSet = joined({fiveSet, {R"(GraphStepTxt.setText("0.5"))"}});
        const Calls result = {R"(SummaTxt.setText("12369.92"))"};
        // clang-format off
        QTest::newRow("calculation row in graph mode, clearing on")
            << 'I' << true << joined({kClearAll, kCountIndex, fiveSet, result})
            << Texts{"1", "12", "100", "3", "4", ""};
        QTest::newRow("calculation row in graph mode, clearing off keeps the graph step")
            << 'I' << false << joined({kCountIndex, fiveSet, result})
            << Texts{"1", "12", "100", "3", "4", "8"};
        QTest::newRow("graph row in calculation mode, clearing on")
            << 'G' << true << joined({kClearAll, kDrawGraph, sixSet, result})
            << Texts{"1", "12", "100", "3", "4", "0.5"};
        QTest::newRow("graph row in calculation mode, clearing off")
            << 'G' << false << joined({kDrawGraph, sixSet, result})
            << Texts{"1", "12", "100", "3", "4", "0.5"};
        // clang-format on
    }
    void bringBackARowOfTheOtherMode() {
        QFETCH(char, rowMode);
        QFETCH(bool, clearMark);
        QFETCH(Calls, calls);
        QFETCH(Texts, texts);
        JournalWindow w;
        // the window stands in the other mode, with its own last result
        w.calculate(rowMode == 'I' ? 'G' : 'I', {"2", "10", "1000", "5", "1", "8"});
        // Makes sure the result to be brought back is not already on display, which would let the
        // later check pass without any work done.
        QVERIFY(w.SummaTxt.text() != "12369.92");
        JournalRow row;
        row.mode = rowMode;
        row.inputs = {"1", "12", "100", "3", "4", rowMode == 'G' ? "0.5" : ""};
        row.result = "12369.92";
        w.mnuWindowIsParamsClear.setChecked(clearMark);
        // Cleared after the option is set, so the log holds only the calls of bringing the row
        // back.
        w.log.clear();
        w.logic.bringBackChosen(row.mode, row.inputs, row.result);
        QCOMPARE(w.log.calls, calls);
        QCOMPARE(w.texts(), texts);
        QCOMPARE(w.state.mMode, std::string(1, rowMode));
        QCOMPARE(w.SummaTxt.text(), row.result);
        QCOMPARE(w.journal.size(), std::size_t(1));
    }

    // The attempt is made from the hook, while busy answers true. The row is of the other mode, so
    // anything let through would show in the log or in the mode; the single row at the end is the
    // graph's own.
    void bringBackDoesNothingDuringAGraph() {
        JournalWindow w;
        JournalRow row;
        row.mode = 'I';
        row.inputs = {"1", "12", "100", "3", "4", ""};
        Calls during;
        w.graph.duringGraph = [&] {
            // The log already holds the calls of choosing graph mode and typing. It is cleared
            // before the attempt and copied right after it, so later writes by the graph are not
            // counted.
            w.log.clear();
            w.logic.bringBackChosen(row.mode, row.inputs, "12369.92");
            during = w.log.calls;
        };
        w.calculate('G', {"2", "10", "1000", "5", "1", "1"});
        QCOMPARE(during, Calls());
        QCOMPARE(w.state.mMode, std::string("G"));
        QCOMPARE(w.journal.size(), std::size_t(1));
    }

    // Two rows, one of each mode, copied as the spreadsheet of each locale pastes them.
    void copiedTable_data() {
        QTest::addColumn<std::string>("sep");
        QTest::addColumn<bool>("onlySecond");
        QTest::addColumn<std::string>("table");
        const std::string first =
            "1\t2027-01-02T14:05:09\tРасчёт\t1\t10\t1000\t5\t2\t\t2098.809\t\t\n";
        const std::string second =
            "2\t2027-01-02T14:05:09\tГрафик\t2\t10\t1000\t5\t1\t0.5\t2150\t0\t0\n";
        const std::string firstComma =
            "1\t2027-01-02T14:05:09\tРасчёт\t1\t10\t1000\t5\t2\t\t2098,809\t\t\n";
        const std::string secondComma =
            "2\t2027-01-02T14:05:09\tГрафик\t2\t10\t1000\t5\t1\t0,5\t2150\t0\t0\n";
        // clang-format off
        QTest::newRow("point locale, none selected copies all") << std::string(".") << false << kHeading + first + second;
        QTest::newRow("comma locale, none selected copies all") << std::string(",") << false << kHeading + firstComma + secondComma;
        QTest::newRow("point locale, the second row selected") << std::string(".") << true << kHeading + second;
        QTest::newRow("comma locale, the second row selected") << std::string(",") << true << kHeading + secondComma;
        // clang-format on
    }
    void copiedTable() {
        QFETCH(std::string, sep);
        QFETCH(bool, onlySecond);
        QFETCH(std::string, table);
        JournalWindow w(sep);
        w.calculate('I', {"1", "10", "1000", "5", "2", ""});
        w.calculate('G', {"2", "10", "1000", "5", "1", "0.5"});
        // Selection goes by index from 0, so 1 is the second row, and it keeps its number 2 in the
        // copy. An empty selection means every row.
        QCOMPARE(journalTable(w.journal,
                              onlySecond ? std::vector<std::size_t>{1} : std::vector<std::size_t>{},
                              sep),
                 table);
    }

    // The saved file read back as a spreadsheet of the locale reads it gives the rows.
    void csvReadBack_data() {
        QTest::addColumn<std::string>("sep");
        QTest::addColumn<std::vector<Texts>>("lines");
        const Texts heading = {
            "№",       "Время",          "Режим",          "Периодов",    "Ставка (%)",
            "Взнос",   "Темп роста (%)", "Платежей в год", "Шаг графика", "Наращенная сумма",
            "Минимум", "n минимума"};
        // clang-format off
        QTest::newRow("point locale, comma-separated") << std::string(".") << std::vector<Texts>{heading,
            {"1", "2027-01-02T14:05:09", "Расчёт", "1", "10", "1000", "5", "2", "", "2098.809", "", ""},
            {"2", "2027-01-02T14:05:09", "График", "3", "10", "1000", "-300", "1", "0.5", "3010", "-900", "2"}};
        // With a decimal comma inside the numbers the fields are parted by semicolons. The numbers
        // are expected back as one field each, such as 2098,809.
        QTest::newRow("comma locale, semicolon-separated") << std::string(",") << std::vector<Texts>{heading,
            {"1", "2027-01-02T14:05:09", "Расчёт", "1", "10", "1000", "5", "2", "", "2098,809", "", ""},
            {"2", "2027-01-02T14:05:09", "График", "3", "10", "1000", "-300", "1", "0,5", "3010", "-900", "2"}};
        // clang-format on
    }
    void csvReadBack() {
        QFETCH(std::string, sep);
        QFETCH(std::vector<Texts>, lines);
        JournalWindow w(sep);
        w.calculate('I', {"1", "10", "1000", "5", "2", ""});
        w.calculate('G', {"3", "10", "1000", "-300", "1", "0.5"});
        const CsvFormat format = csvFormatFor(sep);
        std::string file;
        // The writer may hand over the file in several pieces, so they are appended. The callback
        // answers 0 for success or an error number, which the writer passes back.
        QCOMPARE(writeJournalCsv(w.journal, format,
                                 [&file](const char* data, std::size_t size) {
                                     file.append(data, size);
                                     return 0;
                                 }),
                 0);
        // The file must start with the three bytes of the UTF-8 byte order mark, by which a
        // spreadsheet recognises the encoding. They are cut off before parsing, or they would
        // become part of the first heading.
        QVERIFY(file.starts_with("\xEF\xBB\xBF"));
        QCOMPARE(readCsv(file.substr(3), format.fieldSeparator), lines);
    }

    void csvWriteErrorIsReturned() {
        JournalWindow w;
        w.calculate('I', {"1", "10", "1000", "5", "2", ""});
        // The sink fails on its first call, and the same error number must come back unchanged, so
        // that the caller can tell the reason.
        QCOMPARE(writeJournalCsv(w.journal, csvFormatFor("."),
                                 [](const char*, std::size_t) { return ENOSPC; }),
                 ENOSPC);
    }

    // The bound: the 10 001st row drops the first, and the window says so.
    void boundDropsTheOldest_data() {
        QTest::addColumn<int>("added");
        QTest::addColumn<std::size_t>("kept");
        QTest::addColumn<std::uint64_t>("first");
        QTest::addColumn<std::string>("note");
        // clang-format off
        QTest::newRow("10 000 rows all stay") << 10000 << std::size_t(10000) << std::uint64_t(1) << std::string();
        QTest::newRow("the 10 001st drops the first") << 10001 << std::size_t(10000) << std::uint64_t(2)
            << std::string("Журнал хранит не больше 10 000 строк; самых старых удалено: 1");
        // 12345 - 10000 = 2345 rows are dropped, so the oldest one left is number 2346.
        QTest::newRow("12 345 rows drop 2 345") << 12345 << std::size_t(10000) << std::uint64_t(2346)
            << std::string("Журнал хранит не больше 10 000 строк; самых старых удалено: 2345");
        // clang-format on
    }
    void boundDropsTheOldest() {
        QFETCH(int, added);
        QFETCH(std::size_t, kept);
        QFETCH(std::uint64_t, first);
        QFETCH(std::string, note);
        Journal journal;
        for (int k = 1; k <= added; ++k)
            journal.add(numbered(k));
        QCOMPARE(journal.size(), kept);
        QCOMPARE(journal.row(0).number, first);
        // Number and contents are compared apart, so a journal that renumbered its rows after
        // dropping some would fail here.
        QCOMPARE(journal.row(0).inputs[0], std::to_string(first));
        QCOMPARE(journal.rows().back().number, std::uint64_t(added));
        QCOMPARE(journalDroppedText(journal.dropped()), note);
    }

    // A row's time as the window shows it at another moment, and as the copied table and the
    // CSV file give it.
    void timeShownAndCopied_data() {
        using std::chrono::local_days;
        QTest::addColumn<LocalTime>("taken");
        QTest::addColumn<LocalTime>("now");
        QTest::addColumn<std::string>("shown");
        QTest::addColumn<std::string>("copied");
        // clang-format off
        QTest::newRow("a row of today shows its time alone")
            << local_days(2027y / 1 / 2) + 19h + 20min + 5s << local_days(2027y / 1 / 2) + 23h + 59min + 59s
            << std::string("19:20:05") << std::string("2027-01-02T19:20:05");
        QTest::newRow("the day's first second is the day's")
            << local_days(2027y / 1 / 2) + 0s << local_days(2027y / 1 / 2) + 23h + 59min + 59s
            << std::string("00:00:00") << std::string("2027-01-02T00:00:00");
        // Only three seconds pass between the row and the look at it, yet the date appears: the
        // choice goes by calendar day, not by age. The copied form carries the full date in every
        // case.
        QTest::newRow("two seconds before midnight, seen just after it")
            << local_days(2027y / 1 / 1) + 23h + 59min + 58s << local_days(2027y / 1 / 2) + 1s
            << std::string("01.01.2027 23:59:58") << std::string("2027-01-01T23:59:58");
        QTest::newRow("the same day and hour a year before")
            << local_days(2026y / 1 / 2) + 19h + 20min + 5s << local_days(2027y / 1 / 2) + 19h + 20min + 5s
            << std::string("02.01.2026 19:20:05") << std::string("2026-01-02T19:20:05");
        // A row later than the present moment is dated like an old one, since only equality of the
        // days counts.
        QTest::newRow("a row of the next day, the clock set back since")
            << local_days(2027y / 1 / 3) + 8h + 7min + 6s << local_days(2027y / 1 / 2) + 12h + 0s
            << std::string("03.01.2027 08:07:06") << std::string("2027-01-03T08:07:06");
        QTest::newRow("a leap day, seen the day after")
            << local_days(2028y / 2 / 29) + 9h + 5min + 3s << local_days(2028y / 3 / 1) + 10h + 0s
            << std::string("29.02.2028 09:05:03") << std::string("2028-02-29T09:05:03");
        QTest::newRow("the last second of a year, seen in the next")
            << local_days(2026y / 12 / 31) + 23h + 59min + 59s << local_days(2027y / 1 / 1) + 0s
            << std::string("31.12.2026 23:59:59") << std::string("2026-12-31T23:59:59");
        // clang-format on
    }
    void timeShownAndCopied() {
        QFETCH(LocalTime, taken);
        QFETCH(LocalTime, now);
        QFETCH(std::string, shown);
        QFETCH(std::string, copied);
        JournalWindow w;
        // The clock must be set before the press, because the row takes its time then. The other
        // moment goes only to the function that makes the shown text.
        w.now = taken;
        w.calculate('I', {"2", "10", "1000", "5", "1", ""});
        QCOMPARE(journalShownTime(w.journal.row(0), now), shown);
        QCOMPARE(journalTable(w.journal, {}, "."),
                 kHeading + "1\t" + copied + "\tРасчёт\t2\t10\t1000\t5\t1\t\t2150\t\t\n");
        std::string file;
        writeJournalCsv(w.journal, csvFormatFor("."), [&file](const char* data, std::size_t size) {
            file.append(data, size);
            return 0;
        });
        QCOMPARE(readCsv(file.substr(3), ',').at(1).at(1), copied);
    }

    // The clock of the rows: the local time as the system's time zone gives it.
    void localNowIsTheZonesTime_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<int>("hoursAhead");
        QTest::newRow("UTC") << QByteArray("UTC0") << 0;
        // In the POSIX form of the zone variable the sign is turned round: MSK-3 means three hours
        // ahead of UTC and EST5 five hours behind.
        QTest::newRow("three hours east of Greenwich") << QByteArray("MSK-3") << 3;
        QTest::newRow("five hours west of Greenwich") << QByteArray("EST5") << -5;
    }
    void localNowIsTheZonesTime() {
        QFETCH(QByteArray, zone);
        QFETCH(int, hoursAhead);
        const QByteArray was = qgetenv("TZ");
        qputenv("TZ", zone);
        // The C library takes up a changed variable reliably only after tzset, so each write of it
        // is followed by this call.
        tzset();
        using namespace std::chrono;
        // Moments taken before and after bracket the call, so a second ticking over in between
        // does no harm. They are cut to whole seconds like the local time, or a fraction in the
        // first one could make it look later than the result.
        const auto before = floor<seconds>(system_clock::now());
        const LocalTime now = localNow();
        const auto after = floor<seconds>(system_clock::now());
        // The variable is written back before the check, because a failing QVERIFY2 leaves the
        // function at once and the test's zone would then stay set for the tests that follow.
        qputenv("TZ", was);
        tzset();
        const auto ahead = hours(hoursAhead);
        QVERIFY2(now >= LocalTime(before.time_since_epoch() + ahead) &&
                     now <= LocalTime(after.time_since_epoch() + ahead),
                 (journalDate(now) + "T" + journalTimeOfDay(now)).c_str());
    }

    // Rows removed and brought back with Ctrl+Z, from a journal of `rows` rows numbered from 1:
    // the numbers left after the steps, and where the last undo put its rows back.
    void removeAndUndo_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<Texts>("steps"); // "remove <indexes>", "undo", "add", "clear"
        QTest::addColumn<std::string>("left");
        QTest::addColumn<std::string>("restoredAt");
        QTest::addColumn<std::uint64_t>("dropped");
        // clang-format off
        QTest::newRow("two rows removed")
            << 6 << Texts{"remove 1 4"} << std::string("1 3-4 6") << std::string() << std::uint64_t(0);
        QTest::newRow("two rows removed and brought back in place")
            << 6 << Texts{"remove 1 4", "undo"} << std::string("1-6") << std::string("1 4") << std::uint64_t(0);
        QTest::newRow("indexes in any order, repeated and past the end")
            << 6 << Texts{"remove 4 1 1 99", "undo"} << std::string("1-6") << std::string("1 4") << std::uint64_t(0);
        // After the first removal five rows are left, at 0 to 4, so 6 and 99 hit nothing. Had that
        // step been remembered, the undo would bring back nothing instead of row 1.
        QTest::newRow("a removal of nothing does not hide the one before")
            << 6 << Texts{"remove 0", "remove 6 99", "undo"} << std::string("1-6") << std::string("0") << std::uint64_t(0);
        QTest::newRow("the last removal comes back first")
            << 6 << Texts{"remove 0", "remove 0-1", "undo"} << std::string("2-6") << std::string("0-1") << std::uint64_t(0);
        QTest::newRow("a second undo brings the removal before")
            << 6 << Texts{"remove 0", "remove 0-1", "undo", "undo"} << std::string("1-6") << std::string("0") << std::uint64_t(0);
        // The second undo finds nothing to bring back and returns an empty list, which replaces
        // the list of the first.
        QTest::newRow("an undo past the removals changes nothing")
            << 6 << Texts{"remove 5", "undo", "undo"} << std::string("1-6") << std::string() << std::uint64_t(0);
        QTest::newRow("a row added after a removal stays after the row brought back")
            << 6 << Texts{"remove 2", "add", "undo"} << std::string("1-7") << std::string("2") << std::uint64_t(0);
        QTest::newRow("every row removed and brought back")
            << 6 << Texts{"remove 0-5", "undo"} << std::string("1-6") << std::string("0-5") << std::uint64_t(0);
        QTest::newRow("clearing forgets the removals")
            << 6 << Texts{"remove 0", "clear", "add", "undo"} << std::string("7") << std::string() << std::uint64_t(0);
        // Removing index 5 takes out number 6, and the added row 10001 fills the journal again.
        // The undo puts 6 back at index 5, which makes 10001 rows, so number 1 is dropped and the
        // row ends at index 4.
        QTest::newRow("a row brought back into a full journal drops the oldest")
            << 10000 << Texts{"remove 5", "add", "undo"} << std::string("2-10001") << std::string("4") << std::uint64_t(1);
        // The first removal fills the store of removed rows with 10000. Removing row 10001 would
        // make it 10001, so the older removal is given up: the first undo brings back 10001 and
        // the second finds nothing.
        QTest::newRow("the removals kept hold 10 000 rows at most")
            << 10000 << Texts{"remove 0-9999", "add", "remove 0", "undo", "undo"} << std::string("10001")
            << std::string() << std::uint64_t(0);
        // clang-format on
    }
    void removeAndUndo() {
        QFETCH(int, rows);
        QFETCH(Texts, steps);
        QFETCH(std::string, left);
        QFETCH(std::string, restoredAt);
        QFETCH(std::uint64_t, dropped);
        Journal journal;
        // Counts every row ever added, not the rows present, so it stays in step with the
        // journal's numbering through removals and clearing.
        int added = 0;
        while (added < rows)
            journal.add(numbered(++added));
        std::vector<std::size_t> restored;
        for (const std::string& step : steps) {
            if (step.starts_with("remove "))
                journal.remove(indexesOf(step.substr(7)));
            else if (step == "undo")
                restored = journal.undoRemoval();
            else if (step == "add")
                journal.add(numbered(++added));
            else if (step == "clear")
                journal.clear();
            else
                QFAIL(step.c_str());
        }
        QCOMPARE(numbersOf(journal), left);
        QCOMPARE(runs(restored), restoredAt);
        QCOMPARE(journal.dropped(), dropped);
        // each row brought back whole
        for (const JournalRow& row : journal.rows())
            QCOMPARE(row.inputs[0], std::to_string(row.number));
    }

    void clearEmptiesAndTheNumberingGoesOn() {
        Journal journal;
        for (int k = 1; k <= 10002; ++k)
            journal.add(numbered(k));
        journal.clear();
        QCOMPARE(journal.size(), std::size_t(0));
        QCOMPARE(journalDroppedText(journal.dropped()), std::string());
        // 10002 rows were numbered before the clearing, so the next gets 10003 even though the
        // journal is empty. The two rows dropped earlier are no longer counted after it, which is
        // why the note above is empty.
        QCOMPARE(journal.add(numbered(1)).number, std::uint64_t(10003));
    }
};

// Runs the tests without a GUI, as the window here consists of fakes. The .moc file follows
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
