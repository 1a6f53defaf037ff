// ProvenValues gives countIndex's value where it can prove it, and declines every value whose
// bound reaches past one single-precision value or whose step-by-step evaluation would fault
// or take another branch: those are for countIndex alone.
#include "core/count_index.h"
#include "core/proven_values.h"
#include "tests/core/exact_text.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {

float rate(double percent) {
    return static_cast<float>(percent / 100);
}
float growth(double percent) {
    return static_cast<float>(percent / 100 + 1);
}

// The evaluator for the parameters as CountIndexCurve makes it, from the same doubles.
ProvenValues provenFor(float i, float R, float q, float p) {
    const double b = 1.0 + static_cast<double>(i);
    const double D = static_cast<double>(q) - std::pow(b, 1.0 / static_cast<double>(p));
    return ProvenValues(q, b, p, D, R);
}

} // namespace

class TestProvenValues : public QObject {
    Q_OBJECT

private slots:
    void givesTheFormulasValue_data();
    void givesTheFormulasValue();
    void declines_data();
    void declines();
};

void TestProvenValues::givesTheFormulasValue_data() {
    QTest::addColumn<float>("n");
    QTest::addColumn<float>("i");
    QTest::addColumn<float>("R");
    QTest::addColumn<float>("q");
    QTest::addColumn<float>("p");
    QTest::addColumn<float>("expected");

    // clang-format off
    QTest::newRow("two years, one payment a year") << 2.0f << rate(10) << 1000.0f << growth(5) << 1.0f << 2150.0f;
    QTest::newRow("one year, two payments a year") << 1.0f << rate(10) << 1000.0f << growth(5) << 2.0f << 2098.8088f;
    QTest::newRow("ten years, four payments a year") << 10.0f << rate(12) << 100.0f << growth(3) << 4.0f << 12369.924f;
    QTest::newRow("a fraction of a year, falling payments") << 0.7f << rate(8) << 250.0f << growth(-2) << 12.0f << 1999.64441f;
    QTest::newRow("negative interest") << 5.0f << rate(-3) << 1000.0f << growth(1) << 1.0f << 4806.90039f;
    // clang-format on
}

void TestProvenValues::givesTheFormulasValue() {
    QFETCH(float, n);
    QFETCH(float, i);
    QFETCH(float, R);
    QFETCH(float, q);
    QFETCH(float, p);
    QFETCH(float, expected);

    const ProvenValues proven = provenFor(i, R, q, p);
    float value = 0.0f;
    QVERIFY(proven.value(n, value));
    QCOMPARE(exactText(value), exactText(expected));
    QCOMPARE(exactText(value), exactText(countIndex(n, i, R, q, p).value));
}

void TestProvenValues::declines_data() {
    QTest::addColumn<float>("n");
    QTest::addColumn<float>("i");
    QTest::addColumn<float>("R");
    QTest::addColumn<float>("q");
    QTest::addColumn<float>("p");

    // clang-format off
    QTest::newRow("no periods: the two powers cancel exactly") << 0.0f << rate(10) << 1000.0f << growth(5) << 1.0f;
    QTest::newRow("rates equal as typed: both differences cancel") << 3.0f << rate(5) << 1000.0f << growth(5) << 1.0f;
    QTest::newRow("no growth, no interest: the limit's branch") << 3.0f << 0.0f << 1000.0f << 1.0f << 1.0f;
    QTest::newRow("negative growth factor") << 2.0f << rate(10) << 1000.0f << growth(-150) << 1.0f;
    QTest::newRow("zero growth factor") << 2.0f << rate(10) << 1000.0f << growth(-100) << 1.0f;
    QTest::newRow("rate of -100 %: a zero base") << 2.0f << rate(-100) << 1000.0f << growth(5) << 1.0f;
    QTest::newRow("power beyond the double range") << 1e6f << rate(10) << 1000.0f << growth(5) << 12.0f;
    QTest::newRow("sum beyond the single range") << 2.0f << rate(10) << 3e38f << growth(5) << 1.0f;
    QTest::newRow("zero payment") << 2.0f << rate(10) << 0.0f << growth(5) << 1.0f;
    QTest::newRow("infinite period count") << std::numeric_limits<float>::infinity() << rate(10) << 1000.0f << growth(5) << 1.0f;
    QTest::newRow("not-a-number period count") << std::numeric_limits<float>::quiet_NaN() << rate(10) << 1000.0f << growth(5) << 1.0f;
    // clang-format on
}

void TestProvenValues::declines() {
    QFETCH(float, n);
    QFETCH(float, i);
    QFETCH(float, R);
    QFETCH(float, q);
    QFETCH(float, p);

    float value = 0.0f;
    QVERIFY(!provenFor(i, R, q, p).value(n, value));
}

QTEST_GUILESS_MAIN(TestProvenValues)
#include "tst_proven_values.moc"
