/*
 * Runs the calculate command against fake fields, message boxes and a recording graph output,
 * without a real window. A data row gives the mode, the decimal separator and six typed texts, and
 * states three outcomes: the calls made in order, the six numbers stored and the text left in the
 * result field. Comparing all three shows how far the command got: input can be refused before
 * anything is stored, overflow can stop the storing halfway, or the run can end in a sum or a
 * graph.
 */
#include "tests/core/typed_rates.h"
#include "tests/fakes/calc_controls.h"

#include <QTest>

#include <string>
#include <vector>

namespace {

// A fresh window's worth of fields around one command, with every stored number and the
// result text set beforehand to values no calculation here produces, so that what the
// command leaves alone is visible.
struct Fixture : fake::CalcControls {
    // No row enters 7 in any field, so a number left alone cannot pass for one that was just
    // stored.
    static constexpr float kPrevious = 7.0f;

    explicit Fixture(const std::string& mode, const std::string& separator = ".")
        : command(state, fields, boxes, graph, separator) {
        state.mMode = mode;
        state.mPeriodQty = state.mPercentRate = state.mYearRent = state.mTempGrow = state.mPaysQty =
            state.mGraphStep = kPrevious;
        // Presetting the result is itself recorded as a call, so the log is emptied last;
        // otherwise each expected list would have to begin with this entry.
        SummaTxt.setText("previous sum");
        log.clear();
    }
    void type(const QStringList& texts) {
        std::vector<std::string> utf8;
        for (const QString& text : texts)
            utf8.push_back(text.toStdString());
        typeAll(utf8);
    }
    // Same order as the typed texts: periods, rate, payment, growth, payments a year, graph step.
    // Expected lists can thus be read against the input position by position.
    QList<float> stored() const {
        return {state.mPeriodQty, state.mPercentRate, state.mYearRent,
                state.mTempGrow,  state.mPaysQty,     state.mGraphStep};
    }
    QStringList calls() const {
        QStringList list;
        for (const auto& c : log.calls)
            list << QString::fromStdString(c);
        return list;
    }

    // `graph` and `state` stand ahead of `command`, because members are built in the order of
    // declaration and the command's constructor is handed both.
    fake::RecordingGraphOutput graph{log};
    CalcState state;
    CalculateCommand command;
};

// The log entry of the overflow box. "no icon" sets it apart from the box for rejected input,
// which is logged with "warning".
const QString kOverflowBox =
    QStringLiteral("MsgBox(\"Ошибка при вычислении!\", \"Переполнение\", no icon)");

// Builds the log entry that showing `text` in the result field leaves.
QString summa(const QString& text) {
    return "SummaTxt.setText(\"" + text + "\")";
}
// The largest number of that many digits: 39 nines come to about 1e39, above the single-precision
// limit of about 3.4e38.
QString digits(int count) {
    return QString(count, '9');
}

} // namespace

class TestCalculateCommand : public QObject {
    Q_OBJECT

private slots:
    void run_data();
    void run();
};

void TestCalculateCommand::run_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QByteArray>("separator");
    QTest::addColumn<QStringList>("texts");
    // The complete log in order; an extra call fails the row just as a missing one does.
    QTest::addColumn<QStringList>("expectedCalls");
    QTest::addColumn<QList<float>>("expectedStored");
    QTest::addColumn<QString>("expectedSumma");

    const float old = Fixture::kPrevious;
    const float inf = std::numeric_limits<float>::infinity();
    // Rates are stored as fractions of one, not as percentages, and the empty graph step is stored
    // as 0.
    const QList<float> worked{2, rate(10), 1000, growth(5), 1, 0};
    const QList<float> untouched{old, old, old, old, old, old};

    // clang-format off
    QTest::newRow("calculation mode shows the sum") << "I" << QByteArray(".") << QStringList{"2", "10", "1000", "5", "1", ""} << QStringList{summa("2150")} << worked << "2150";
    // 1000 * 1.1^0.5 + 1050 = 2098.809: with two payments a year the first earns half a year's
    // interest. The separator shows in the result text.
    QTest::newRow("calculation mode with a decimal comma") << "I" << QByteArray(",") << QStringList{"1", "10", "1000", "5", "2", ""} << QStringList{summa("2098,809")} << QList<float>{1, rate(10), 1000, growth(5), 2, 0} << "2098,809";
    QTest::newRow("calculation mode, ten years, four payments a year") << "I" << QByteArray(".") << QStringList{"10", "12", "100", "3", "4", "0.5"} << QStringList{summa("12369.92")} << QList<float>{10, rate(12), 100, growth(3), 4, 0.5f} << "12369.92";
    // 1000 * 1.5 + 1500 = 3000. The closed formula for such a series divides by the gap between
    // the interest and the growth factor, which is zero here, so equal rates are a case of their
    // own.
    QTest::newRow("equal growth and interest rates") << "I" << QByteArray(".") << QStringList{"2", "50", "1000", "50", "1", ""} << QStringList{summa("3000")} << QList<float>{2, rate(50), 1000, growth(50), 1, 0} << "3000";
    // The payment of 3e38 still fits single precision, but the sum, 2.15 times as large, does not.
    // The box comes first and the infinity sign is shown after it.
    QTest::newRow("sum beyond the single range reports overflow and shows infinity") << "I" << QByteArray(".") << QStringList{"2", "10", "3" + QString(38, '0'), "5", "1", ""} << QStringList{kOverflowBox, summa("∞")} << QList<float>{2, rate(10), 3e38f, growth(5), 1, 0} << "∞";
    // clang-format on

    // clang-format off
    QTest::newRow("no mode chosen stores the values and shows nothing") << "" << QByteArray(".") << QStringList{"2", "10", "1000", "5", "1", ""} << QStringList{} << worked << "previous sum";
    // The result field keeps its old text: the command passes the work to the graph output and
    // writes no sum itself.
    QTest::newRow("graph mode hands over to the graph") << "G" << QByteArray(".") << QStringList{"2", "10", "1000", "-2.5", "1", "0.5"} << QStringList{"DrawGraph()"} << QList<float>{2, rate(10), 1000, growth(-2.5), 1, 0.5f} << "previous sum";
    // clang-format on

    // clang-format off
    QTest::newRow("rejected input shows the warning and keeps everything") << "I" << QByteArray(".") << QStringList{"", "10", "1000", "0", "1", ""} << QStringList{"MsgBox(\"Неверно задано Количество периодов наращения\r\n" "Неверно задан Темп роста за период\r\n\", " "\"Ошибка при задании параметров\", warning)", "PeriodQtyTxt.setFocus()"} << untouched << "previous sum";
    // A lone point is no number. The focus goes to the period field even though the step is what
    // was refused.
    QTest::newRow("rejected graph step in graph mode draws nothing") << "G" << QByteArray(".") << QStringList{"2", "10", "1000", "5", "1", "."} << QStringList{"MsgBox(\"Неверно задан Шаг графика\r\n\", " "\"Ошибка при задании параметров\", warning)", "PeriodQtyTxt.setFocus()"} << untouched << "previous sum";
    // clang-format on

    // A rate is divided by 100 before its rounding to single precision, so it overflows
    // from 41 digits on; the fields stored before it keep their new values.
    // clang-format off
    QTest::newRow("rate of 41 digits reports overflow and computes nothing") << "I" << QByteArray(".") << QStringList{"2", digits(41), "1000", "5", "1", ""} << QStringList{kOverflowBox} << QList<float>{2, old, old, old, old, old} << "previous sum";
    // Growth is stored fourth, so the three numbers ahead of it are new, while payments a year and
    // the step keep their old values.
    QTest::newRow("growth of 41 digits in graph mode reports overflow and draws nothing") << "G" << QByteArray(".") << QStringList{"2", "10", "1000", digits(41), "1", "1"} << QStringList{kOverflowBox} << QList<float>{2, rate(10), 1000, old, old, old} << "previous sum";
    QTest::newRow("negative growth of 41 digits reports overflow") << "I" << QByteArray(".") << QStringList{"2", "10", "1000", "-" + digits(41), "1", ""} << QStringList{kOverflowBox} << QList<float>{2, rate(10), 1000, old, old, old} << "previous sum";
    // 400 nines exceed even the double range of about 1.8e308, and the outcome is the same as with
    // 41 digits: one box, with only the period count stored.
    QTest::newRow("rate of 400 digits is beyond the double range") << "I" << QByteArray(".") << QStringList{"2", digits(400), "1000", "5", "1", ""} << QStringList{kOverflowBox} << QList<float>{2, old, old, old, old, old} << "previous sum";
    // clang-format on
    // the interest then dwarfs everything else and the sum is about R * i
    // clang-format off
    QTest::newRow("rate of 40 digits still fits") << "I" << QByteArray(".") << QStringList{"2", "1" + QString(39, '0'), "1", "5", "1", ""} << QStringList{summa("1E+37")} << QList<float>{2, 1e37f, 1, growth(5), 1, 0} << "1E+37";
    // clang-format on

    // Periods, payment, payments a year and graph step are stored without a test.
    // clang-format off
    QTest::newRow("period count of 39 digits reports overflow and shows zero") << "I" << QByteArray(".") << QStringList{digits(39), "10", "1000", "5", "1", ""} << QStringList{kOverflowBox, summa("0")} << QList<float>{inf, rate(10), 1000, growth(5), 1, 0} << "0";
    // The payment is already infinite when stored, and the sum then comes out infinite without an
    // overflow box, unlike the 3e38 row, where the overflow arises in the calculation.
    QTest::newRow("payment of 39 digits shows infinity") << "I" << QByteArray(".") << QStringList{"2", "10", digits(39), "5", "1", ""} << QStringList{summa("∞")} << QList<float>{2, rate(10), inf, growth(5), 1, 0} << "∞";
    QTest::newRow("payments a year of 39 digits show infinity") << "I" << QByteArray(".") << QStringList{"2", "10", "1000", "5", digits(39), ""} << QStringList{summa("∞")} << QList<float>{2, rate(10), 1000, growth(5), inf, 0} << "∞";
    // Calculation mode does not use the step, so an infinite one leaves the sum at 2150.
    QTest::newRow("graph step of 39 digits is stored") << "I" << QByteArray(".") << QStringList{"2", "10", "1000", "5", "1", digits(39)} << QStringList{summa("2150")} << QList<float>{2, rate(10), 1000, growth(5), 1, inf} << "2150";
    // clang-format on
}

void TestCalculateCommand::run() {
    QFETCH(QString, mode);
    QFETCH(QByteArray, separator);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, expectedCalls);
    QFETCH(QList<float>, expectedStored);
    QFETCH(QString, expectedSumma);

    // A new fixture for each row, so neither stored numbers nor logged calls carry over.
    Fixture f(mode.toStdString(), separator.toStdString());
    f.type(texts);
    f.command.run();

    QCOMPARE(f.calls(), expectedCalls);
    QCOMPARE(f.stored(), expectedStored);
    QCOMPARE(QString::fromStdString(f.SummaTxt.text()), expectedSumma);
    // Set when the graph was drawn. The graph row cannot skip this check unnoticed, since its
    // expected calls already demand `DrawGraph()`.
    if (f.graph.drawnWith) {
        // the graph sees the numbers just stored
        const CalcState& drawn = *f.graph.drawnWith;
        // The extra parentheses keep the preprocessor from splitting the macro's argument at the
        // commas inside the braces.
        QCOMPARE((QList<float>{drawn.mPeriodQty, drawn.mPercentRate, drawn.mYearRent,
                               drawn.mTempGrow, drawn.mPaysQty, drawn.mGraphStep}),
                 expectedStored);
    }
}

// The controls are fakes, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestCalculateCommand)
#include "tst_calculate_command.moc"
