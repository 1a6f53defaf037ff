/*
 * Checks what is announced to the user when a calculation or a graph ends, and at which moment.
 * The fixture registers the announcer as a listener of the command, so one run goes from the typed
 * texts through the calculation to the result field and then to the announcement. The fake
 * controls, the graph output and the fake announcer share one log, which lets a test check their
 * order, while told.heard keeps the announcements alone. A graph's end is passed to the announcer
 * directly, since the fake output only records the hand-over.
 */
#include "tests/fakes/calc_controls.h"
#include "window/result_announcer.h"

#include <QTest>

#include <string>
#include <vector>

namespace {

// A command with the announcer listening, as the window wires them, in the given mode; the
// result field shows a text no calculation here gives, so that a stale number would stand out.
struct Fixture : fake::CalcControls {
    // The command is given the address of the announcer member, so a fixture must stay where it
    // was built. The log is emptied last, or the stale sum set here would head every expected
    // list.
    explicit Fixture(const std::string& mode, const std::string& separator = ".")
        : command(state, fields, boxes, graph, separator) {
        state.mMode = mode;
        command.addListener(&announcer);
        SummaTxt.setText("previous sum");
        log.clear();
    }
    void type(const QStringList& texts) {
        std::vector<std::string> utf8;
        for (const QString& text : texts)
            utf8.push_back(text.toStdString());
        typeAll(utf8);
    }
    // Converted to Qt strings so that a failed QCOMPARE can print the first element that differs.
    QStringList heard() const {
        QStringList list;
        for (const auto& text : told.heard)
            list << QString::fromStdString(text);
        return list;
    }
    QStringList calls() const {
        QStringList list;
        for (const auto& c : log.calls)
            list << QString::fromStdString(c);
        return list;
    }

    // The order of declaration counts: the command is built from the state and the graph output,
    // and the announcer from told, so these have to exist first.
    fake::RecordingGraphOutput graph{log};
    fake::Announcer told{log};
    CalcState state;
    CalculateCommand command;
    ResultAnnouncer announcer{told, SummaTxt};
};

const QString kOverflowBox =
    QStringLiteral("MsgBox(\"Ошибка при вычислении!\", \"Переполнение\", no icon)");

// This and said() spell a call exactly as the fakes record it, so the rows can name just the text.
QString summa(const QString& text) {
    return "SummaTxt.setText(\"" + text + "\")";
}
QString said(const QString& text) {
    return "Announcer.announce(\"" + text + "\")";
}

} // namespace

class TestResultAnnouncer : public QObject {
    Q_OBJECT

private slots:
    // What one press of «ОК» says, and when: once the sum shows, after any message box.
    void calculation_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QByteArray>("separator");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("calls");
        // About 1e41, which is beyond the largest float (about 3.4e38) even after division by 100,
        // so the calculation stops before there is a sum.
        const QString rate41(41, '9');
        // clang-format off
        QTest::newRow("the sum is said once, after it shows") << "I" << QByteArray(".") << QStringList{"2", "10", "1000", "5", "1", ""} << QStringList{summa("2150"), said("Наращенная сумма 2150")};
        // Two payments of 1000 half a year apart: 1000 · √1.1 + 1000 · 1.05 = 1048.809 + 1050 =
        // 2098.809.
        QTest::newRow("the sum is said as the field shows it, with a decimal comma") << "I" << QByteArray(",") << QStringList{"1", "10", "1000", "5", "2", ""} << QStringList{summa("2098,809"), said("Наращенная сумма 2098,809")};
        // The payment 3e38 still fits a float, but the sum, 3e38 · 1.1 + 3e38 · 1.05 = 6.45e38,
        // does not. Unlike a bad rate, this still reaches the field and is announced.
        QTest::newRow("an overflowing sum is said after its message, as infinity") << "I" << QByteArray(".") << QStringList{"2", "10", "3" + QString(38, '0'), "5", "1", ""} << QStringList{kOverflowBox, summa("∞"), said("Наращенная сумма ∞")};
        QTest::newRow("a refused calculation says nothing") << "I" << QByteArray(".") << QStringList{"", "10", "1000", "5", "1", ""} << QStringList{"MsgBox(\"Неверно задано Количество периодов наращения\r\n\", \"Ошибка при задании параметров\", warning)", "PeriodQtyTxt.setFocus()"};
        QTest::newRow("a rate that overflows says nothing") << "I" << QByteArray(".") << QStringList{"2", rate41, "1000", "5", "1", ""} << QStringList{kOverflowBox};
        QTest::newRow("no mode chosen says nothing") << "" << QByteArray(".") << QStringList{"2", "10", "1000", "5", "1", ""} << QStringList{};
        QTest::newRow("graph mode leaves the telling to the graph's end") << "G" << QByteArray(".") << QStringList{"2", "10", "1000", "5", "1", "1"} << QStringList{"DrawGraph()"};
        // clang-format on
    }
    void calculation() {
        QFETCH(QString, mode);
        QFETCH(QByteArray, separator);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, calls);
        Fixture f(mode.toStdString(), separator.toStdString());
        f.type(texts);
        f.command.run();
        QCOMPARE(f.calls(), calls);
    }

    // A graph's end as graph mode's output tells it, with the largest value it showed.
    void graphFinished_data() {
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("heard");
        // clang-format off
        QTest::newRow("a graph drawn says its largest value") << false << "2150" << QStringList{"График построен, наибольшее значение 2150"};
        QTest::newRow("a graph drawn says the value as the field shows it") << false << "1,234568E+07" << QStringList{"График построен, наибольшее значение 1,234568E+07"};
        QTest::newRow("a graph cancelled says so, with no number") << true << "" << QStringList{"Построение графика отменено"};
        // clang-format on
    }
    void graphFinished() {
        QFETCH(bool, stopped);
        QFETCH(QString, shown);
        QFETCH(QStringList, heard);
        Fixture f("G");
        // The number to be said is put into the field and not into the result, because the
        // announcer repeats the text as shown, decimal comma and exponent included.
        f.SummaTxt.setText(shown.toStdString());
        GraphResult result;
        result.stopped = stopped;
        f.announcer.graphFinished(result);
        QCOMPARE(f.heard(), heard);
    }

    // Each result is said once however the presses come: again for a repeated «ОК», never for
    // one refused in between, nor for the presses made while a graph is computed.
    void eachResultOnce() {
        Fixture f("I");
        f.type({"2", "10", "1000", "5", "1", ""});
        f.command.run();
        f.command.run();
        // An empty period makes the next press a refused one; it must neither repeat the old sum
        // nor hold back the one after it.
        f.PeriodQtyTxt.type("");
        f.command.run();
        f.PeriodQtyTxt.type("1");
        f.command.run();
        QCOMPARE(f.heard(), (QStringList{"Наращенная сумма 2150", "Наращенная сумма 2150",
                                         "Наращенная сумма 1000"}));

        f.told.heard.clear();
        f.state.mMode = "G";
        f.GraphStepTxt.type("1");
        // Both nested presses come while the graph is still being computed. The second is made in
        // calculation mode with valid texts, so it would announce a sum if the command did not
        // refuse it.
        f.graph.duringGraph = [&f] {
            f.command.run();
            f.state.mMode = "I";
            f.command.run();
        };
        f.command.run();
        QCOMPARE(f.heard(), QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestResultAnnouncer)
#include "tst_result_announcer.moc"
