/*
 * Feeds six typed field texts and a mode to fCheckParams and compares the messages that come back
 * with the expected ones, both in the returned text and in the text left in CalcState::mErrors.
 * Each table row gets a fresh state, so rows do not influence one another. The expected text is
 * made by joining the message constants in field order, and is empty when the row's input is
 * accepted.
 */
#include "core/check_params.h"

#include <QTest>

#include <string>

namespace {

// Each message carries its own CR LF, so joining the constants with + gives the whole expected
// text; the comparison is exact, including line ends and order.
const QString kPeriodQty = QStringLiteral("Неверно задано Количество периодов наращения\r\n");
const QString kPercentRate = QStringLiteral("Неверно задана Годовая процентная ставка\r\n");
const QString kYearRent = QStringLiteral("Неверно задан Годовой взнос ренты\r\n");
const QString kTempGrow = QStringLiteral("Неверно задан Темп роста за период\r\n");
const QString kPaysQty = QStringLiteral("Неверно задано Число платежей в год\r\n");
const QString kGraphStep = QStringLiteral("Неверно задан Шаг графика\r\n");

} // namespace

class TestCheckParams : public QObject {
    Q_OBJECT

private slots:
    void checks_data();
    void checks();
};

void TestCheckParams::checks_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("expected");

    const QString allMessages =
        kPeriodQty + kPercentRate + kYearRent + kTempGrow + kPaysQty + kGraphStep;
    const QStringList empty{"", "", "", "", "", ""};

    // clang-format off
    QTest::newRow("six empty fields in graph mode give six lines in order") << "G" << empty << allMessages;
    // The graph step's message stands last in allMessages, so chopping off its length leaves the
    // other five untouched.
    QTest::newRow("six empty fields in calculation mode skip the graph step") << "I" << empty << allMessages.chopped(kGraphStep.size());
    QTest::newRow("six empty fields before a mode is chosen skip the graph step") << "" << empty << allMessages.chopped(kGraphStep.size());
    QTest::newRow("six zeros in graph mode give six lines") << "G" << QStringList{"0", "0", "0", "0", "0", "0"} << allMessages;
    QTest::newRow("valid fields in calculation mode with an empty graph step") << "I" << QStringList{"2", "10", "1000", "5", "1", ""} << "";
    QTest::newRow("valid fields in graph mode") << "G" << QStringList{"2", "10", "1000", "5", "1", "0.5"} << "";
    QTest::newRow("zero graph step in calculation mode is accepted") << "I" << QStringList{"2", "10", "1000", "5", "1", "0"} << "";
    // Fields 0, 2 and 5 hold the lone point, hence the messages for the periods, the yearly rent
    // and the graph step.
    QTest::newRow("lone point reads as zero") << "G" << QStringList{".", "10", ".", "5", "1", "."} << kPeriodQty + kYearRent + kGraphStep;
    QTest::newRow("lone minus growth reads as zero") << "I" << QStringList{"2", "10", "1000", "-", "1", ""} << kTempGrow;
    QTest::newRow("lone point growth reads as zero") << "I" << QStringList{"2", "10", "1000", ".", "1", ""} << kTempGrow;
    QTest::newRow("zero growth is rejected") << "I" << QStringList{"2", "10", "1000", "0.000", "1", ""} << kTempGrow;
    QTest::newRow("negative growth is accepted") << "I" << QStringList{"2", "10", "1000", "-2.5", "1", ""} << "";
    // Reading stops at the inner minus, so 2-5 counts as 2, which is not zero.
    QTest::newRow("growth with an embedded minus reads its leading number") << "I" << QStringList{"2", "10", "1000", "2-5", "1", ""} << "";
    QTest::newRow("growth starting with a minus and a point") << "I" << QStringList{"2", "10", "1000", "-.5", "1", ""} << "";
    QTest::newRow("second point ends the number") << "G" << QStringList{"1.5.7", "1.5.7", "1.5.7", "1.5.7", "1.5.7", "1.5.7"} << "";
    QTest::newRow("fractions below one are accepted") << "G" << QStringList{"0.5", "0.5", "0.5", "0.5", "0.5", "0.5"} << "";
    QTest::newRow("leading point fraction is accepted") << "G" << QStringList{".5", "10", "1000", "5", ".25", ".1"} << "";
    // The text stands for 1e-401, below the smallest positive double (about 4.9e-324), so it is
    // rejected although it has a nonzero digit.
    QTest::newRow("number too small for a double reads as zero") << "I" << QStringList{"0." + QString(400, '0') + "1", "10", "1000", "5", "1", ""} << kPeriodQty;
    // 41 nines are about 1e41, beyond the largest single (about 3.4e38) but well within a double.
    QTest::newRow("number too large for a single is still positive") << "I" << QStringList{QString(41, '9'), QString(41, '9'), "1000", "5", "1", ""} << "";
    QTest::newRow("rejected fields in the middle keep table order") << "G" << QStringList{"2", "", "1000", "0", "", "1"} << kPercentRate + kTempGrow + kPaysQty;
    // clang-format on
}

void TestCheckParams::checks() {
    QFETCH(QString, mode);
    QFETCH(QStringList, texts);
    QFETCH(QString, expected);

    CalcState state;
    state.mMode = mode.toStdString();
    // With old text in place, a check that appended to mErrors, or left it alone when every field
    // is valid, would fail the second comparison.
    state.mErrors = "left from the last check\r\n";
    // Fields are passed by position, so each row has to list six texts, even where the last one is
    // empty.
    const auto t = [&texts](int k) { return texts.at(k).toStdString(); };
    const std::string result = fCheckParams(state, t(0), t(1), t(2), t(3), t(4), t(5));
    QCOMPARE(QString::fromStdString(result), expected);
    QCOMPARE(QString::fromStdString(state.mErrors), expected);
}

QTEST_GUILESS_MAIN(TestCheckParams)
#include "tst_check_params.moc"
