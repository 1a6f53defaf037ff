// ProvenValues gives countIndex's value where it can prove it, and declines every value whose
// bound reaches past one single-precision value or whose step-by-step evaluation would fault
// or take another branch: those are for countIndex alone.
#include "core/count_index.h"
#include "core/proven_values.h"
#include "tests/core/exact_text.h"
#include "tests/core/typed_rates.h"

#include <QTest>

#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(ProvenValues::Arithmetic)

namespace {

using Arithmetic = ProvenValues::Arithmetic;

// The evaluator for the parameters as CountIndexCurve makes it, from the same doubles: for
// positive growth factors alone, or for either sign.
ProvenValues provenFor(float i, float R, float q, float p, Arithmetic arithmetic,
                       bool anySign = false) {
    const double b = 1.0 + static_cast<double>(i);
    const double D = static_cast<double>(q) - std::pow(b, 1.0 / static_cast<double>(p));
    return anySign ? ProvenValues::anySign(q, b, p, D, R, arithmetic)
                   : ProvenValues(q, b, p, D, R, arithmetic);
}

// The row's value, proven, is the expected one and countIndex's.
void checkGivesTheFormulasValue(bool anySign) {
    QFETCH(Arithmetic, arithmetic);
    QFETCH(float, n);
    QFETCH(float, i);
    QFETCH(float, R);
    QFETCH(float, q);
    QFETCH(float, p);
    QFETCH(float, expected);

    if (!ProvenValues::available(arithmetic))
        QSKIP("this processor has no fused multiply-add");
    const ProvenValues proven = provenFor(i, R, q, p, arithmetic, anySign);
    QCOMPARE(proven.arithmetic(), arithmetic);
    float value = 0.0f;
    QVERIFY(proven.value(n, value));
    QCOMPARE(exactText(value), exactText(expected));
    QCOMPARE(exactText(value), exactText(countIndex(n, i, R, q, p).value));
}

// The row's value is not given.
void checkDeclines(bool anySign) {
    QFETCH(Arithmetic, arithmetic);
    QFETCH(float, n);
    QFETCH(float, i);
    QFETCH(float, R);
    QFETCH(float, q);
    QFETCH(float, p);

    if (!ProvenValues::available(arithmetic))
        QSKIP("this processor has no fused multiply-add");
    float value = 0.0f;
    QVERIFY(!provenFor(i, R, q, p, arithmetic, anySign).value(n, value));
}

// Each row once for each of the two arithmetics.
QTestData& newRow(const char* name, Arithmetic arithmetic) {
    return QTest::addRow("%s, %s", name, arithmetic == Arithmetic::Fused ? "fused" : "separate")
           << arithmetic;
}

constexpr Arithmetic kArithmetics[] = {Arithmetic::Separate, Arithmetic::Fused};

// The arithmetic, the period count and the formula's four parameters.
void addCaseColumns() {
    QTest::addColumn<Arithmetic>("arithmetic");
    QTest::addColumn<float>("n");
    QTest::addColumn<float>("i");
    QTest::addColumn<float>("R");
    QTest::addColumn<float>("q");
    QTest::addColumn<float>("p");
}

} // namespace

class TestProvenValues : public QObject {
    Q_OBJECT

private slots:
    void givesTheFormulasValue_data();
    void givesTheFormulasValue();
    void declines_data();
    void declines();
    void anySignGivesTheFormulasValue_data();
    void anySignGivesTheFormulasValue();
    void anySignDeclines_data();
    void anySignDeclines();
    void provesOverflows_data();
    void provesOverflows();
    void eachArithmeticHasItsOwnBound();
    void unavailableArithmeticGivesNothing();
};

void TestProvenValues::givesTheFormulasValue_data() {
    addCaseColumns();
    QTest::addColumn<float>("expected");

    // clang-format off
    for (const Arithmetic a : kArithmetics) {
        newRow("two years, one payment a year", a) << 2.0f << rate(10) << 1000.0f << growth(5) << 1.0f << 2150.0f;
        newRow("one year, two payments a year", a) << 1.0f << rate(10) << 1000.0f << growth(5) << 2.0f << 2098.8088f;
        newRow("ten years, four payments a year", a) << 10.0f << rate(12) << 100.0f << growth(3) << 4.0f << 12369.924f;
        newRow("a fraction of a year, falling payments", a) << 0.7f << rate(8) << 250.0f << growth(-2) << 12.0f << 1999.64441f;
        newRow("negative interest", a) << 5.0f << rate(-3) << 1000.0f << growth(1) << 1.0f << 4806.90039f;
    }
    // clang-format on
}

void TestProvenValues::givesTheFormulasValue() {
    checkGivesTheFormulasValue(false);
}

void TestProvenValues::declines_data() {
    addCaseColumns();

    // clang-format off
    for (const Arithmetic a : kArithmetics) {
        newRow("no periods: the two powers cancel exactly", a) << 0.0f << rate(10) << 1000.0f << growth(5) << 1.0f;
        newRow("rates equal as typed: both differences cancel", a) << 3.0f << rate(5) << 1000.0f << growth(5) << 1.0f;
        newRow("no growth, no interest: the limit's branch", a) << 3.0f << 0.0f << 1000.0f << 1.0f << 1.0f;
        newRow("negative growth factor", a) << 2.0f << rate(10) << 1000.0f << growth(-150) << 1.0f;
        newRow("zero growth factor", a) << 2.0f << rate(10) << 1000.0f << growth(-100) << 1.0f;
        newRow("rate of -100 %: a zero base", a) << 2.0f << rate(-100) << 1000.0f << growth(5) << 1.0f;
        newRow("power beyond the double range", a) << 1e6f << rate(10) << 1000.0f << growth(5) << 12.0f;
        newRow("sum beyond the single range", a) << 2.0f << rate(10) << 3e38f << growth(5) << 1.0f;
        newRow("zero payment", a) << 2.0f << rate(10) << 0.0f << growth(5) << 1.0f;
        newRow("infinite period count", a) << std::numeric_limits<float>::infinity() << rate(10) << 1000.0f << growth(5) << 1.0f;
        newRow("not-a-number period count", a) << std::numeric_limits<float>::quiet_NaN() << rate(10) << 1000.0f << growth(5) << 1.0f;
    }
    // clang-format on
}

void TestProvenValues::declines() {
    checkDeclines(false);
}

// Taking bases of either sign: a negative growth factor's powers at whole exponents, with the
// sign of their parity, and powers so small that they vanish beside the other one.
void TestProvenValues::anySignGivesTheFormulasValue_data() {
    addCaseColumns();
    QTest::addColumn<float>("expected");

    // clang-format off
    for (const Arithmetic a : kArithmetics) {
        newRow("growth -150 %, an even exponent", a) << 2.0f << rate(10) << 1000.0f << growth(-150) << 1.0f << 600.0f;
        newRow("growth -150 %, an odd exponent", a) << 3.0f << rate(10) << 1000.0f << growth(-150) << 1.0f << 910.0f;
        newRow("growth -200 %, a base of -1", a) << 7.0f << rate(8) << 250.0f << growth(-200) << 12.0f << 88.9419022f;
        newRow("growth -60 %, its power vanishing", a) << 1000.0f << rate(0.1) << 1000.0f << growth(-60) << 1.0f << 4520.67236f;
        newRow("growth -140 %, its even power vanishing", a) << 1000.0f << rate(0.1) << 1000.0f << growth(-140) << 1.0f << 1939.27478f;
        newRow("growth -140 %, its odd power vanishing", a) << 1001.0f << rate(0.1) << 1000.0f << growth(-140) << 1.0f << 1941.21411f;
        newRow("positive growth as the plain evaluator", a) << 2.0f << rate(10) << 1000.0f << growth(5) << 1.0f << 2150.0f;
    }
    // clang-format on
}

void TestProvenValues::anySignGivesTheFormulasValue() {
    checkGivesTheFormulasValue(true);
}

// A fractional exponent of a negative base is an invalid argument for countIndex, and two
// vanishing powers leave a numerator that only countIndex can round: no value.
void TestProvenValues::anySignDeclines_data() {
    addCaseColumns();

    // clang-format off
    for (const Arithmetic a : kArithmetics) {
        newRow("growth -150 %, half a payment a year", a) << 1.0f << rate(10) << 1000.0f << growth(-150) << 0.5f;
        newRow("growth -150 %, a fractional period count", a) << 2.5f << rate(10) << 1000.0f << growth(-150) << 1.0f;
        newRow("both powers vanishing", a) << 1000.0f << rate(-60) << 1000.0f << growth(-60) << 1.0f;
        newRow("a zero growth factor", a) << 2.0f << rate(10) << 1000.0f << growth(-100) << 1.0f;
    }
    // clang-format on
}

void TestProvenValues::anySignDeclines() {
    checkDeclines(true);
}

// Where the sum lies beyond the single range, the values with overflows give the infinity that
// countIndex gives with an overflow, and no value where the sum lies within it or the bound
// cannot tell; without overflows, never an infinity.
void TestProvenValues::provesOverflows_data() {
    addCaseColumns();
    QTest::addColumn<float>("expected");
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float largest = std::numeric_limits<float>::max();

    // clang-format off
    for (const Arithmetic a : kArithmetics) {
        newRow("sum beyond the single range", a) << 2.0f << rate(10) << 3e38f << growth(5) << 1.0f << inf;
        newRow("negative sum beyond the single range", a) << 2.0f << rate(10) << -3e38f << growth(5) << 1.0f << -inf;
        newRow("many years at ten per cent", a) << 900.0f << rate(10) << 1000.0f << growth(5) << 1.0f << inf;
        newRow("sum a little below the largest single", a) << 2.0f << rate(10) << 1.5e38f << growth(5) << 1.0f << 0x1.e53e7ap+127f;
        newRow("one year of the largest single", a) << 1.0f << rate(10) << largest << growth(5) << 1.0f << largest;
        newRow("power beyond the double range", a) << 1e6f << rate(10) << 1000.0f << growth(5) << 12.0f << nan;
    }
    // clang-format on
}

void TestProvenValues::provesOverflows() {
    QFETCH(Arithmetic, arithmetic);
    QFETCH(float, n);
    QFETCH(float, i);
    QFETCH(float, R);
    QFETCH(float, q);
    QFETCH(float, p);
    QFETCH(float, expected);

    if (!ProvenValues::available(arithmetic))
        QSKIP("this processor has no fused multiply-add");
    const ProvenValues proven = provenFor(i, R, q, p, arithmetic);
    float value = 0.0f, plain = 0.0f;
    proven.valuesOrOverflows(&n, &value, 1);
    proven.values(&n, &plain, 1);
    QCOMPARE(exactText(value), exactText(expected));
    const CountResult stepwise = countIndex(n, i, R, q, p);
    if (std::isinf(expected)) {
        QCOMPARE(exactText(stepwise.value), exactText(expected));
        QCOMPARE(stepwise.fault, FaultClass::Overflow);
        QVERIFY(std::isnan(plain));
    } else if (!std::isnan(expected)) {
        QCOMPARE(exactText(stepwise.value), exactText(expected));
        QCOMPARE(exactText(plain), exactText(expected));
    }
}

// The fused steps round less, so their bound is narrower: on the longest grid of the benchmarks
// this value lies too near a rounding boundary for the separate bound and not for the fused one.
void TestProvenValues::eachArithmeticHasItsOwnBound() {
    if (!ProvenValues::available(Arithmetic::Fused))
        QSKIP("this processor has no fused multiply-add");
    const float n = 3389679.25f, i = rate(0.00001), R = 1.0f, q = growth(0.00002), p = 1.0f;
    float separate = 0.0f, fused = 0.0f;
    QVERIFY(!provenFor(i, R, q, p, Arithmetic::Separate).value(n, separate));
    QVERIFY(provenFor(i, R, q, p, Arithmetic::Fused).value(n, fused));
    QCOMPARE(exactText(fused), exactText(countIndex(n, i, R, q, p).value));
    QCOMPARE(exactText(fused), exactText(0x1.7285p+22f));
}

// On a processor without fused multiply-adds, asking for them gives no value rather than
// values from a slow emulation or from instructions the processor lacks.
void TestProvenValues::unavailableArithmeticGivesNothing() {
    if (ProvenValues::available(Arithmetic::Fused))
        QSKIP("this processor has fused multiply-adds");
    float value = 0.0f;
    QVERIFY(!provenFor(rate(10), 1000.0f, growth(5), 1.0f, Arithmetic::Fused).value(2.0f, value));
    QCOMPARE(ProvenValues::fastest(), Arithmetic::Separate);
}

QTEST_GUILESS_MAIN(TestProvenValues)
#include "tst_proven_values.moc"
