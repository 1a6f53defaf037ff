#include "core/count_index.h"
#include "tests/core/exact_text.h"
#include "tests/core/typed_rates.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {

class CountingReporter : public OverflowReporter {
public:
    void reportOverflow() override { ++count; }
    int count = 0;
};

// The rates as the calculate command stores them from the percent the user typed.

constexpr float kInf = std::numeric_limits<float>::infinity();

} // namespace

Q_DECLARE_METATYPE(FaultClass)

class TestCountIndex : public QObject {
    Q_OBJECT

private slots:
    void evaluates_data();
    void evaluates();
    void curveEvaluatesAlike_data() { evaluates_data(); }
    void curveEvaluatesAlike();
};

void TestCountIndex::evaluates_data() {
    QTest::addColumn<float>("n");
    QTest::addColumn<float>("i");
    QTest::addColumn<float>("R");
    QTest::addColumn<float>("q");
    QTest::addColumn<float>("p");
    QTest::addColumn<float>("expected");
    QTest::addColumn<FaultClass>("fault");
    QTest::addColumn<int>("messages");

    const auto none = FaultClass::None;
    const auto overflow = FaultClass::Overflow;

    // clang-format off
    QTest::newRow("two years, one payment a year") << 2.0f << rate(10) << 1000.0f << growth(5) << 1.0f << 2150.0f << none << 0;
    QTest::newRow("one year, two payments a year") << 1.0f << rate(10) << 1000.0f << growth(5) << 2.0f << 2098.8088f << none << 0;
    QTest::newRow("ten years, four payments a year") << 10.0f << rate(12) << 100.0f << growth(3) << 4.0f << 12369.924f << none << 0;
    // clang-format on
    // the numerator vanishes and the denominator q - (1+i) is negative
    // clang-format off
    QTest::newRow("no periods gives zero with the sign of the quotient") << 0.0f << rate(10) << 1000.0f << growth(5) << 1.0f << -0.0f << none << 0;
    QTest::newRow("growth power beyond the double range is reported and gives zero") << 1e6f << rate(10) << 1000.0f << growth(5) << 1000.0f << 0.0f << overflow << 1;
    QTest::newRow("sum beyond the single range is reported and gives infinity") << 2.0f << rate(10) << 3e38f << growth(5) << 1.0f << kInf << overflow << 1;
    QTest::newRow("negative sum beyond the single range gives negative infinity") << 2.0f << rate(10) << -3e38f << growth(5) << 1.0f << -kInf << overflow << 1;
    QTest::newRow("negative growth factor with a fractional power gives zero silently") << 1.5f << rate(10) << 1000.0f << growth(-150) << 1.0f << 0.0f << FaultClass::InvalidArgument << 0;
    // clang-format on
    // (0.25 - 1.21) / (-0.5 - 1.1) * 1000
    // clang-format off
    QTest::newRow("negative growth factor with a whole power is computed") << 2.0f << rate(10) << 1000.0f << growth(-150) << 1.0f << 600.0f << none << 0;
    // clang-format on
    // (0 - 1.21) / (0 - 1.1) * 1000
    // clang-format off
    QTest::newRow("growth of minus 100 percent is no fault") << 2.0f << rate(10) << 1000.0f << growth(-100) << 1.0f << 1100.0f << none << 0;
    QTest::newRow("growth of minus 100 percent and no periods, zero to the zero is one") << 0.0f << rate(10) << 1000.0f << growth(-100) << 1.0f << -0.0f << none << 0;
    // clang-format on
    // zero to the power 1.5 is zero, no fault: (0 - 1.1^1.5) / (0 - 1.1) * 1000 = 1000 * sqrt(1.1),
    // shown as 1048.809
    // clang-format off
    QTest::newRow("growth of minus 100 percent with a fractional power is computed") << 1.5f << rate(10) << 1000.0f << growth(-100) << 1.0f << static_cast<float>(1000 * std::sqrt(1 + double(rate(10)))) << none << 0;
    QTest::newRow("no payments a year divides by zero silently") << 2.0f << rate(10) << 1000.0f << growth(5) << 0.0f << 0.0f << FaultClass::DivisionByZero << 0;
    // clang-format on
    // a period count typed with 39 digits is stored as an infinity: q^inf - (1+i)^inf
    // clang-format off
    QTest::newRow("infinite period count is reported and gives zero") << kInf << rate(10) << 1000.0f << growth(5) << 1.0f << 0.0f << overflow << 1;
    QTest::newRow("infinite payment passes the infinity on") << 2.0f << rate(10) << kInf << growth(5) << 1.0f << kInf << none << 0;
    QTest::newRow("zero payment with an infinite quotient is reported") << 1.0f << rate(10) << 0.0f << growth(5) << kInf << std::numeric_limits<float>::quiet_NaN() << overflow << 1;
    // clang-format on

    // Growth equal to the interest per payment period makes the denominator exactly zero;
    // the sum is then the limit R * n*p * q^(n*p - 1).
    // clang-format off
    QTest::newRow("equal rates, one payment a year") << 2.0f << rate(50) << 1000.0f << growth(50) << 1.0f << 3000.0f << none << 0;
    QTest::newRow("equal rates and no periods give zero") << 0.0f << rate(50) << 1000.0f << growth(50) << 1.0f << 0.0f << none << 0;
    QTest::newRow("equal rates, half a year") << 0.5f << rate(50) << 1000.0f << growth(50) << 1.0f << static_cast<float>(500 / std::sqrt(1.5)) << none << 0;
    // clang-format on
    // 1.25 is exactly the square root of 1.5625
    // clang-format off
    QTest::newRow("equal rates, two payments a year") << 2.0f << rate(56.25) << 1000.0f << growth(25) << 2.0f << 7812.5f << none << 0;
    QTest::newRow("equal rates, sum beyond the single range") << 2.0f << rate(50) << 3e38f << growth(50) << 1.0f << kInf << overflow << 1;
    // clang-format on
}

void TestCountIndex::evaluates() {
    QFETCH(float, n);
    QFETCH(float, i);
    QFETCH(float, R);
    QFETCH(float, q);
    QFETCH(float, p);
    QFETCH(float, expected);
    QFETCH(FaultClass, fault);
    QFETCH(int, messages);

    CountingReporter reporter;
    const float value = fCountIndex(n, i, R, q, p, reporter);
    QCOMPARE(exactText(value), exactText(expected));
    QCOMPARE(reporter.count, messages);

    const CountResult pure = countIndex(n, i, R, q, p);
    QCOMPARE(exactText(pure.value), exactText(expected));
    QCOMPARE(pure.fault, fault);
}

// The graph's evaluation, the parameters' part once and two powers a value, gives every row's
// value and fault class, however the value is reached.
void TestCountIndex::curveEvaluatesAlike() {
    QFETCH(float, n);
    QFETCH(float, i);
    QFETCH(float, R);
    QFETCH(float, q);
    QFETCH(float, p);
    QFETCH(float, expected);
    QFETCH(FaultClass, fault);

    const CountIndexCurve curve(i, R, q, p);
    const CountResult r = curve.at(n);
    QCOMPARE(exactText(r.value), exactText(expected));
    QCOMPARE(r.fault, fault);
}

QTEST_GUILESS_MAIN(TestCountIndex)
#include "tst_count_index.moc"
