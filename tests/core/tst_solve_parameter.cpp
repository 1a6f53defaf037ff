/*
 * Checks the search for one input of countIndex that brings the sum to a target. Values holds a
 * full set of inputs, puts a candidate in the unknown's place and evaluates the sum, so answers
 * from solveParameter are judged by countIndex itself. One test solves computed sums back to their
 * inputs, one pins outcomes and the Russian messages, and one draws random inputs and compares
 * answers with the neighbouring singles. The last pins shortestInputText, which the random test
 * also uses to tell which neighbours can be typed. Helpers here read a text back the way an input
 * field would.
 */
#include "core/count_index.h"
#include "core/solve_parameter.h"
#include "core/text_to_number.h"
#include "tests/core/exact_text.h"
#include "tests/core/typed_rates.h"

#include <QTest>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
const auto kPeriods = SolveUnknown::PeriodQty;
const auto kRate = SolveUnknown::PercentRate;
const auto kRent = SolveUnknown::YearRent;
const auto kGrowth = SolveUnknown::TempGrow;

// The five stored values with the unknown's replaced by x.
struct Values {
    // The order is that of countIndex's parameters, and the brace lists below depend on it. p has
    // no SolveUnknown of its own, so with() and of() leave it alone.
    float n, i, R, q, p;
    // Works on a copy, so one set of inputs can be tried with many candidates.
    Values with(SolveUnknown unknown, float x) const {
        Values v = *this;
        switch (unknown) {
        case SolveUnknown::PeriodQty:
            v.n = x;
            break;
        case SolveUnknown::PercentRate:
            v.i = x;
            break;
        case SolveUnknown::YearRent:
            v.R = x;
            break;
        case SolveUnknown::TempGrow:
            v.q = x;
            break;
        }
        return v;
    }
    // TempGrow leaves the switch and is answered by the return after it, so that the function
    // returns a value on every path.
    float of(SolveUnknown unknown) const {
        switch (unknown) {
        case SolveUnknown::PeriodQty:
            return n;
        case SolveUnknown::PercentRate:
            return i;
        case SolveUnknown::YearRent:
            return R;
        case SolveUnknown::TempGrow:
            break;
        }
        return q;
    }
    CountResult sum() const { return countIndex(n, i, R, q, p); }
    SolveInputs inputs(float target) const { return SolveInputs{n, i, R, q, p, target}; }
};

// What the calculate command stores from a field's text, and whether validation takes it.
float stored(SolveUnknown unknown, const std::string& text) {
    // The number is read as a double and narrowed to a single once, at the end. Rates and growths
    // are typed in per cent: "-2.5" as a growth is stored as the factor 0.975.
    const double typed = TextToNumber(text);
    switch (unknown) {
    case SolveUnknown::PercentRate:
        return rate(typed);
    case SolveUnknown::TempGrow:
        return growth(typed);
    case SolveUnknown::PeriodQty:
    case SolveUnknown::YearRent:
        break;
    }
    return static_cast<float>(typed);
}
// A growth may have either sign but not be 0 %; the other inputs must be above 0. An empty text is
// refused whatever number it reads as.
bool validates(SolveUnknown unknown, const std::string& text) {
    const double typed = TextToNumber(text);
    return !text.empty() && (unknown == SolveUnknown::TempGrow ? typed != 0 : typed > 0);
}
// A text made only of what the fields take: digits, one ".", and a leading "-" for the growth.
bool plainText(SolveUnknown unknown, const std::string& text) {
    int points = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        // "-2.5" passes for a growth and fails for a payment at its first character; "1E-05" fails
        // at the E and "1.2.3" at the count of points.
        const char c = text[k];
        if (c == '.')
            ++points;
        else if (c == '-' && !(k == 0 && unknown == SolveUnknown::TempGrow))
            return false;
        else if (c != '-' && (c < '0' || c > '9'))
            return false;
    }
    return points <= 1;
}

// |a - b| exactly, ordered as a pair: the double nearest and what it leaves out (Knuth's
// two-sum), since floats of far-apart magnitudes differ by no double.
std::pair<double, double> exactDistance(float a, float b) {
    // Both numbers must be finite: with an infinity, the subtractions below give not-a-number and
    // the pair no longer orders.
    const double x = a, y = -double(b);
    // high is the rounded sum, and virtualY is the part of y that really went into it.
    const double high = x + y, virtualY = high - x;
    // What rounding dropped from x and from y. In plain algebra this is 0, so the steps must be
    // evaluated as written. For 1e9 and 1e-30 high is 1e9 and low about -1e-30, which ranks the
    // pair below {1e9, 0} although the doubles nearest the two distances are equal.
    const double low = (x - (high - virtualY)) + (y - virtualY);
    // Both parts change sign together, since low corrects high. Pairs then compare by high first,
    // and low decides between distances that round to the same double.
    if (high < 0 || (high == 0 && low < 0))
        return {-high, -low};
    return {high, low};
}

// The factor of the payment is (1.05^2 - 1.1^2) / (1.05 - 1.1) = 2.15, so the sum is 2150.
const Values kTwoYears{2.0f, rate(10), 1000.0f, growth(5), 1.0f};
// Two payments in one year: (1.05^2 - 1.1) / (1.05 - sqrt(1.1)) gives about 2098.81, a sum that is
// not a whole number.
const Values kHalfYears{1.0f, rate(10), 1000.0f, growth(5), 2.0f};
const Values kQuarters{10.0f, rate(12), 100.0f, growth(3), 4.0f};
// growth equal to the interest: the denominator is exactly zero, the sum is the limit's
const Values kEqualRates{2.0f, rate(50), 1000.0f, growth(50), 1.0f};
// 1.25 is exactly the square root of 1.5625: the limit with two payments a year
const Values kEqualHalfYears{2.0f, rate(56.25), 1000.0f, growth(25), 2.0f};
// half a year, one payment: n*p < 1, where the sum falls as the rate or the growth grows
const Values kHalfYear{0.5f, rate(10), 1000.0f, growth(5), 1.0f};

} // namespace

Q_DECLARE_METATYPE(SolveUnknown)
Q_DECLARE_METATYPE(SolveOutcome)
Q_DECLARE_METATYPE(Values)

class TestSolveParameter : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs each slot with the _data slot of the same name, which fills the rows that
    // QFETCH reads by column name.
    void solvesBack_data();
    void solvesBack();
    void messages_data();
    void messages();
    void nearestOfAll_data();
    void nearestOfAll();
    void shortestText_data();
    void shortestText();
};

// A sum the program computed, solved for each input from the other four, gives that input
// back exactly, with the text the user typed.
void TestSolveParameter::solvesBack_data() {
    // given holds the true value of the unknown too; the test computes the target from it and then
    // hides it from the solver.
    QTest::addColumn<SolveUnknown>("unknown");
    QTest::addColumn<Values>("given");
    QTest::addColumn<QString>("text");

    // clang-format off
    QTest::newRow("two years: periods") << kPeriods << kTwoYears << "2";
    QTest::newRow("two years: rate") << kRate << kTwoYears << "10";
    QTest::newRow("two years: payment") << kRent << kTwoYears << "1000";
    QTest::newRow("two years: growth") << kGrowth << kTwoYears << "5";
    QTest::newRow("half-year payments: periods") << kPeriods << kHalfYears << "1";
    QTest::newRow("half-year payments: rate") << kRate << kHalfYears << "10";
    QTest::newRow("half-year payments: payment") << kRent << kHalfYears << "1000";
    QTest::newRow("half-year payments: growth") << kGrowth << kHalfYears << "5";
    QTest::newRow("quarterly for ten years: periods") << kPeriods << kQuarters << "10";
    QTest::newRow("quarterly for ten years: rate") << kRate << kQuarters << "12";
    QTest::newRow("quarterly for ten years: payment") << kRent << kQuarters << "100";
    QTest::newRow("quarterly for ten years: growth") << kGrowth << kQuarters << "3";
    // In the four rows for these inputs the target comes from the limit, as numerator and
    // denominator are both zero. With 1.5 for both bases the quotient tends to 1.5 + 1.5 = 3. A
    // search for the rate or the growth has to find the point where the two meet.
    QTest::newRow("equal rates, the limit: periods") << kPeriods << kEqualRates << "2";
    QTest::newRow("equal rates, the limit: rate") << kRate << kEqualRates << "50";
    QTest::newRow("equal rates, the limit: payment") << kRent << kEqualRates << "1000";
    QTest::newRow("equal rates, the limit: growth") << kGrowth << kEqualRates << "50";
    QTest::newRow("equal rates twice a year, the limit: periods") << kPeriods << kEqualHalfYears << "2";
    QTest::newRow("equal rates twice a year, the limit: rate") << kRate << kEqualHalfYears << "56.25";
    QTest::newRow("equal rates twice a year, the limit: payment") << kRent << kEqualHalfYears << "1000";
    QTest::newRow("equal rates twice a year, the limit: growth") << kGrowth << kEqualHalfYears << "25";
    // With less than one payment period the sum falls as the rate or the growth rises, so the
    // search cannot take for granted that a larger input gives a larger sum.
    QTest::newRow("half a year, falling with the rate: rate") << kRate << kHalfYear << "10";
    QTest::newRow("half a year, falling with the growth: growth") << kGrowth << kHalfYear << "5";
    QTest::newRow("half a year: periods") << kPeriods << kHalfYear << "0.5";
    // clang-format on
}

void TestSolveParameter::solvesBack() {
    QFETCH(SolveUnknown, unknown);
    QFETCH(Values, given);
    QFETCH(QString, text);

    // A sum with a fault is no target, so the row stops here if its inputs do not evaluate
    // cleanly.
    const CountResult target = given.sum();
    QCOMPARE(target.fault, FaultClass::None);
    // the unknown's own value is not looked at
    const SolveInputs inputs = given.with(unknown, 7.0f).inputs(target.value);
    const SolveResult r = solveParameter(unknown, inputs);
    QCOMPARE(r.outcome, SolveOutcome::Found);
    QCOMPARE(QString::fromStdString(r.text), text);
    // QCOMPARE on two floats accepts values that are merely close, so both sides are compared as
    // exact texts.
    QCOMPARE(exactText(r.value), exactText(given.of(unknown)));
    QCOMPARE(exactText(r.sum), exactText(target.value));
}

// Every outcome as the user reads it, with the comma of a Russian locale.
void TestSolveParameter::messages_data() {
    // text is the answer as typed into a field, with a point whatever sep says; sep affects the
    // message alone. A row without a solution still has a text where some accepted input gives a
    // sum: that of the input at the end nearest the target. It is empty where no input gives one.
    QTest::addColumn<SolveUnknown>("unknown");
    QTest::addColumn<Values>("given");
    QTest::addColumn<float>("target");
    QTest::addColumn<SolveOutcome>("outcome");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sep");
    QTest::addColumn<QString>("message");

    const auto found = SolveOutcome::Found;
    const auto none = SolveOutcome::NoSolution;
    const Values minusHalf{2.0f, rate(10), 1000.0f, growth(-50), 1.0f};
    const Values minusOneAndHalf{2.0f, rate(10), 1000.0f, growth(-150), 1.0f};
    const Values minusHundred{2.0f, rate(10), 1000.0f, growth(-100), 1.0f};
    const Values minusHalfFraction{1.5f, rate(10), 1000.0f, growth(-150), 1.0f};
    // A growth factor of exactly 1, that is 0 %, gives a usable sum but is not an accepted input.
    const Values monthly{10.0f, rate(10), 1000.0f, 1.0f, 12.0f};
    const Values oneYear{1.0f, rate(10), 1000.0f, growth(5), 1.0f};
    // (9 - 1.21) / (-3 - 1.1): the payment's factor is negative
    const Values minusFourHundred{2.0f, rate(10), 1000.0f, growth(-400), 1.0f};
    // 1.1 to the power of a million lies far beyond the double range, so no growth and no payment
    // can bring the sum back into range.
    const Values million{1e6f, rate(10), 1000.0f, growth(5), 1000.0f};

    // clang-format off
    QTest::newRow("found: the sum and the target") << kRent << kTwoYears << 2150.0f << found << "1000" << "," << "При этом значении наращенная сумма 2150 (цель 2150)";
    QTest::newRow("found: the sum shown as the result field shows it") << kRate << kHalfYears << kHalfYears.sum().value << found << "10" << "," << "При этом значении наращенная сумма 2098,809 (цель 2098,809)";
    // The sum and the target differ, yet both read 1000000: the message shows seven significant
    // digits, while singles near a million are 0.0625 apart.
    QTest::newRow("found: the nearest sum differs from the target") << kPeriods << kTwoYears << 1e6f << found << "42.60107" << "," << "При этом значении наращенная сумма 1000000 (цель 1000000)";
    // The sum is 2050 + 1000 * i, and singles just above 2050 are about 0.00024 apart. A rate of
    // 0.00001 % adds 0.0001 and rounds away; 0.0001 % adds 0.001 and does not. Of the many rates
    // that give 2050, the one with the shortest text wins.
    QTest::newRow("rates too small to move the sum span decades: the shortest of them") << kRate << kTwoYears << 2050.0f << found << "0.00001" << "," << "При этом значении наращенная сумма 2050 (цель 2050)";
    // At 1e-15 periods, 1.05 and 1.1 raised to it both round to 1 as doubles and their difference
    // is 0; at 1e-14 they no longer do.
    QTest::newRow("a target of 0: the shortest period count whose powers cancel") << kPeriods << kTwoYears << 0.0f << found << "0.000000000000001" << "," << "При этом значении наращенная сумма 0 (цель 0)";
    QTest::newRow("no periods reach a negative target") << kPeriods << kTwoYears << -5.0f << none << "0.000000000000001" << "," << "Решения нет: при любом допустимом числе периодов наращенная сумма больше 0, а цель -5";
    QTest::newRow("no rate gives less than the sum at no interest") << kRate << kTwoYears << 1000.0f << none << "0.00001" << "." << "Решения нет: при любой допустимой ставке наращенная сумма больше 2050, а цель 1000";
    // The smallest payment is one step of the subnormal singles, 1.4E-45. Times 2.15 that is 2.15
    // steps, which rounds to two, 2.8E-45, so a target of one step is out of reach.
    QTest::newRow("no payment gives less than the smallest one's sum") << kRent << kTwoYears << 1e-45f << none << "0.000000000000000000000000000000000000000000001" << "," << "Решения нет: при любом допустимом взносе наращенная сумма больше 2,802597E-45, а цель 1,401298E-45";
    // At -100 % the factor is 1.21 / 1.1 = 1.1, hence the bound 1100. The text is the shortest
    // growth still rounding to it: -99.999999 % adds 0.00001 to the sum and vanishes, while
    // -99.99999 % adds 0.0001 and would show.
    QTest::newRow("no growth gives less than the sum at minus 100 percent") << kGrowth << kTwoYears << 1000.0f << none << "-99.999999" << "," << "Решения нет: при любом допустимом темпе роста наращенная сумма больше 1100, а цель 1000";
    QTest::newRow("half a year: no growth gives more than at minus 100 percent") << kGrowth << kHalfYear << 1e6f << none << "-99.9999999999999" << "," << "Решения нет: при любом допустимом темпе роста наращенная сумма меньше 953,4626, а цель 1000000";
    QTest::newRow("half a year: no rate gives more than at no interest") << kRate << kHalfYear << 1e6f << none << "0.000001" << "," << "Решения нет: при любой допустимой ставке наращенная сумма меньше 493,9016, а цель 1000000";
    // Against an infinite target the search ends at the last input whose sum is still finite, and
    // the message also names the point past which the sum overflows.
    QTest::newRow("an infinite target: periods overflow first") << kPeriods << kTwoYears << kInf << none << "826.97723" << "," << "Решения нет: при любом допустимом числе периодов наращенная сумма меньше 3,402815E+38, а цель ∞; наращенная сумма переполняется при числе периодов больше 826,9772";
    QTest::newRow("an infinite target: rates overflow first") << kRate << kTwoYears << kInf << none << "34028234000000000000000000000000000000" << "." << "Решения нет: при любой допустимой ставке наращенная сумма меньше 3.402823E+38, а цель ∞; наращенная сумма переполняется при ставке больше 3.402823E+37 %";
    // The largest single divided by 2.15 is about 1.5827E+38, the last payment whose sum stays in
    // range.
    QTest::newRow("an infinite target: payments overflow first") << kRent << kTwoYears << kInf << none << "158270860000000000000000000000000000000" << "," << "Решения нет: при любом допустимом взносе наращенная сумма меньше 3,402823E+38, а цель ∞; наращенная сумма переполняется при взносе больше 1,582709E+38";
    QTest::newRow("an infinite target: growths overflow first") << kGrowth << kTwoYears << kInf << none << "34028234000000000000000000000000000000" << "," << "Решения нет: при любом допустимом темпе роста наращенная сумма меньше 3,402823E+38, а цель ∞; наращенная сумма переполняется при темпе роста больше 3,402823E+37 %";
    QTest::newRow("the largest sum below the single range") << kRent << kTwoYears << 3.4e38f << found << "158139530000000000000000000000000000000" << "," << "При этом значении наращенная сумма 3,4E+38 (цель 3,4E+38)";
    // With n*p = 1 the numerator equals the denominator, so the sum is the payment whatever the
    // rate or the growth. All inputs are then equally near, and the shortest text with the
    // smallest value, "1", is given.
    QTest::newRow("one payment period: every rate gives the payment") << kRate << oneYear << 2000.0f << none << "1" << "," << "Решения нет: при любой допустимой ставке наращенная сумма равна 1000, а цель 2000";
    QTest::newRow("one payment period: every growth gives the payment") << kGrowth << oneYear << 1000.0f << found << "1" << "," << "При этом значении наращенная сумма 1000 (цель 1000)";
    QTest::newRow("every growth overflows") << kGrowth << million << 1000.0f << none << "" << "," << "Решения нет: при любом допустимом темпе роста наращенная сумма переполняется";
    QTest::newRow("every payment overflows") << kRent << million << 1000.0f << none << "" << "," << "Решения нет: при любом допустимом взносе наращенная сумма переполняется";
    // The two growths offered are the singles on either side of the factor 1, each with its own
    // sum.
    QTest::newRow("growth of 0 percent is the answer") << kGrowth << monthly << monthly.sum().value << SolveOutcome::OnlyRefused << "" << "." << "Ответом был бы темп роста 0 %, а он недопустим; ближайшие допустимые: -0.000006 % (наращенная сумма 199863.3) и 0.00001 % (наращенная сумма 199865)";
    QTest::newRow("minus 50 percent growth: periods are sought") << kPeriods << minusHalf << 1600.0f << found << "2" << "," << "При этом значении наращенная сумма 1600 (цель 1600)";
    QTest::newRow("minus 150 percent growth: periods are not sought") << kPeriods << minusOneAndHalf << 1000.0f << SolveOutcome::NotSolvable << "" << "," << "При темпе роста −100 % и ниже платежи меняют знак: подбирается только годовой взнос ренты";
    QTest::newRow("minus 100 percent growth: the rate is not sought") << kRate << minusHundred << 1000.0f << SolveOutcome::NotSolvable << "" << "," << "При темпе роста −100 % и ниже платежи меняют знак: подбирается только годовой взнос ренты";
    QTest::newRow("minus 100 percent growth: the payment is sought") << kRent << minusHundred << 1100.0f << found << "1000" << "," << "При этом значении наращенная сумма 1100 (цель 1100)";
    QTest::newRow("minus 400 percent growth: the sum falls as the payment grows") << kRent << minusFourHundred << -1900.0f << found << "1000" << "," << "При этом значении наращенная сумма -1900 (цель -1900)";
    // The payment's factor is -1.9, so the smallest payment gives -1.9 subnormal steps, rounded to
    // -2, which is the sum nearest to a positive target.
    QTest::newRow("minus 400 percent growth: no payment gives a positive sum") << kRent << minusFourHundred << 5.0f << none << "0.000000000000000000000000000000000000000000001" << "," << "Решения нет: при любом допустимом взносе наращенная сумма меньше -2,802597E-45, а цель 5";
    QTest::newRow("minus 400 percent growth: negative sums overflow first") << kRent << minusFourHundred << -kInf << none << "179095970000000000000000000000000000000" << "," << "Решения нет: при любом допустимом взносе наращенная сумма больше -3,402823E+38, а цель -∞; наращенная сумма переполняется при взносе больше 1,79096E+38";
    // The growth factor is -0.5 and the exponent 1.5. A negative base has no real power there, so
    // no payment helps.
    QTest::newRow("minus 150 percent growth, fractional power: no payment gives a sum") << kRent << minusHalfFraction << 1000.0f << none << "" << "," << "Решения нет: при любом допустимом взносе наращенная сумма не вычисляется";
    // clang-format on
}

void TestSolveParameter::messages() {
    QFETCH(SolveUnknown, unknown);
    QFETCH(Values, given);
    QFETCH(float, target);
    QFETCH(SolveOutcome, outcome);
    QFETCH(QString, text);
    QFETCH(QString, sep);
    QFETCH(QString, message);

    const SolveInputs inputs = given.inputs(target);
    const SolveResult r = solveParameter(unknown, inputs);
    QCOMPARE(r.outcome, outcome);
    QCOMPARE(QString::fromStdString(r.text), text);
    const std::string shown = solveMessage(unknown, r, inputs, sep.toStdString());
    QCOMPARE(QString::fromStdString(shown), message);
}

// Random inputs, hard ones among them: for every answer, neither accepted neighbour's sum is
// nearer the target, one as near has no shorter text, and the text reads back as the answer.
void TestSolveParameter::nearestOfAll_data() {
    QTest::addColumn<int>("kind");
    // clang-format off
    QTest::newRow("ordinary inputs") << 0;
    QTest::newRow("a million payments and more") << 1;
    QTest::newRow("growth next to the interest per payment period") << 2;
    QTest::newRow("growth next to the interest, a million payments") << 3;
    QTest::newRow("growth next to the interest, a fraction of a payment") << 4;
    // clang-format on
}

void TestSolveParameter::nearestOfAll() {
    QFETCH(int, kind);
    // The seed is fixed and differs from kind to kind, so a failing draw comes back on the next
    // run with the same standard library.
    std::mt19937 random(20270102u + unsigned(kind));
    const auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random);
    };
    // Spreads draws evenly over the orders of magnitude; lo must be above 0 for its logarithm.
    const auto logUniform = [&](double lo, double hi) {
        return std::exp(uniform(std::log(lo), std::log(hi)));
    };
    const bool many = kind == 1 || kind == 3;
    const bool nextToRate = kind >= 2;
    int found = 0;
    for (int draw = 0; draw < 1000; ++draw) {
        Values v{};
        if (many) {
            // The payment count n*p is drawn first, from a million to ten million, and then
            // divided by p to give the periods: with p = 1000 that is 1000 to 10000 of them. The
            // rates stay tiny, so that even 10000 periods at 0.01 % multiply by no more than about
            // e.
            v.p = static_cast<float>(std::array{1000.0, 2000.0, 10000.0, 1e5}[draw % 4]);
            v.n = static_cast<float>(logUniform(1e6, 1e7) / v.p);
            v.i = rate(logUniform(1e-5, 0.01));
        } else if (kind == 4) {
            // n*p well below 1: the sum falls with the rate and the growth, and hardly moves
            v.p = static_cast<float>(std::array{0.5, 1.0, 2.0, 3.0}[draw % 4]);
            v.n = static_cast<float>(logUniform(0.01, 0.1));
            v.i = rate(logUniform(1e-3, 300));
        } else {
            v.p = static_cast<float>(std::array{1.0, 2.0, 4.0, 12.0, 365.0, 0.5}[draw % 6]);
            v.n = static_cast<float>(logUniform(0.05, 100));
            v.i = rate(logUniform(0.01, 100));
        }
        v.R = static_cast<float>(logUniform(1e-3, 1e9));
        if (nextToRate) {
            // q a few floats from (1+i)^(1/p), or on it
            const double c = std::pow(1 + double(v.i), 1 / double(v.p));
            float q = static_cast<float>(c);
            // From -3 to 3 steps, where 0 leaves q on the single nearest (1+i)^(1/p). Numerator
            // and denominator nearly cancel here, which makes these the hard inputs.
            const int steps = int(random() % 7) - 3;
            for (int k = 0; k < std::abs(steps); ++k)
                q = std::nextafter(q, steps > 0 ? 2.0f : 0.0f);
            // A factor of exactly 1 would be a growth of 0 %, which is not accepted, so it moves
            // up by one single.
            v.q = q == 1.0f ? std::nextafter(q, 2.0f) : q;
        } else {
            v.q = growth(uniform(-90, 60));
        }
        // The cast takes the four unknowns to be numbered 0 to 3. The last kind seeks just the
        // rate and the growth, the two inputs with which its sum falls.
        const auto unknown =
            kind == 4 ? std::array{kRate, kGrowth}[draw % 2] : SolveUnknown(draw % 4);
        // a target near a sum reached, sometimes a sum itself
        const CountResult reached = v.sum();
        // Many draws overflow, for example a positive growth over a million payments. They give no
        // target to aim at and are passed over; the count of answers at the end makes sure enough
        // remain.
        if (reached.fault != FaultClass::None || !std::isfinite(reached.value))
            continue;
        // Every third draw aims at a sum that its own inputs give, and the others at one between
        // half and twice of it.
        const float target =
            draw % 3 == 0 ? reached.value : static_cast<float>(reached.value * uniform(0.5, 2));
        const SolveInputs inputs = v.inputs(target);
        const SolveResult r = solveParameter(unknown, inputs);
        // Nine significant digits identify a single uniquely, so a failing draw can be rebuilt
        // from the message alone.
        const QByteArray where = QStringLiteral("draw %1: n %2 i %3 R %4 q %5 p %6 target %7")
                                     .arg(draw)
                                     .arg(double(v.n), 0, 'g', 9)
                                     .arg(double(v.i), 0, 'g', 9)
                                     .arg(double(v.R), 0, 'g', 9)
                                     .arg(double(v.q), 0, 'g', 9)
                                     .arg(double(v.p), 0, 'g', 9)
                                     .arg(double(target), 0, 'g', 9)
                                     .toUtf8();
        // Claims that 0 % would beat both accepted neighbours. Its distance must be strictly
        // smaller than each of theirs, since an accepted growth equally near would itself be the
        // answer.
        if (r.outcome == SolveOutcome::OnlyRefused) {
            // a growth of 0 % nearer than the accepted growths either side
            const auto refused = exactDistance(v.with(unknown, 1.0f).sum().value, target);
            QVERIFY2(r.below == std::nextafter(1.0f, 0.0f) && r.above == std::nextafter(1.0f, 2.0f),
                     where);
            QVERIFY2(refused < exactDistance(r.belowSum, target), where);
            QVERIFY2(refused < exactDistance(r.aboveSum, target), where);
        }
        // Outcomes without an answer have no value to check against its neighbours.
        if (r.outcome != SolveOutcome::Found)
            continue;
        ++found;
        QVERIFY2(validates(unknown, r.text) && plainText(unknown, r.text), where);
        // The text must read back to the very same single, as a user typing it would otherwise get
        // another sum than the one shown.
        QVERIFY2(stored(unknown, r.text) == r.value, where);
        // The sum is computed afresh from the answer, so the solver's own report of it is checked
        // too.
        const CountResult s = v.with(unknown, r.value).sum();
        QVERIFY2(s.fault == FaultClass::None, where);
        QVERIFY2(exactText(s.value) == exactText(r.sum), where);
        const auto distance = exactDistance(s.value, target);
        // Accepted inputs are stored as positive singles, growths as factors, so stepping toward 0
        // and toward infinity gives the neighbour below and the one above.
        for (const float toward : {0.0f, kInf}) {
            const float y = std::nextafter(r.value, toward);
            if (shortestInputText(unknown, y).empty())
                continue; // a value no text gives, or a growth of 0 %
            // A neighbour may overflow or fault where the answer does not. It then has no distance
            // to compare and does not count against the answer.
            const CountResult t = v.with(unknown, y).sum();
            if (t.fault != FaultClass::None || !std::isfinite(t.value))
                continue;
            const auto other = exactDistance(t.value, target);
            QVERIFY2(distance <= other, where);
            // of values as near, the shortest text, then the smaller value
            const std::size_t length = shortestInputText(unknown, y).size();
            // With equal distances the neighbour must have lost on its text: a longer one, or one
            // as long with a larger value.
            if (other == distance)
                QVERIFY2(length > r.text.size() || (length == r.text.size() && y > r.value), where);
        }
    }
    // the draws are made to have answers: most of them must
    QVERIFY(found > 500);
}

void TestSolveParameter::shortestText_data() {
    QTest::addColumn<SolveUnknown>("unknown");
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");

    // clang-format off
    QTest::newRow("a whole payment") << kRent << 1000.0f << "1000";
    QTest::newRow("a rate of 10 percent stored a little off 0.1") << kRate << 0.1f << "10";
    QTest::newRow("a negative growth") << kGrowth << 0.975f << "-2.5";
    QTest::newRow("a growth of 5 percent") << kGrowth << growth(5) << "5";
    QTest::newRow("a fraction of a period") << kPeriods << 0.5f << "0.5";
    // Singles here are about 0.0078 apart: 123456.79 is within half a step of the stored value,
    // while 123456.8 is about 0.011 away and reads as another single.
    QTest::newRow("a payment typed with nine digits reads back from eight") << kRent << 123456.789f << "123456.79";
    // Singles just above 100 are about 0.0000076 apart, finer than the 0.00001 steps of eight
    // digits, so eight digits can miss one.
    QTest::newRow("a payment that needs nine significant digits, the nearer of two") << kRent << 100.413345f << "100.413345";
    QTest::newRow("the float above 1 as a payment") << kRent << 1.0000001f << "1.0000001";
    QTest::newRow("a tiny rate") << kRate << 1e-10f << "0.00000001";
    QTest::newRow("the smallest rate") << kRate << 1e-45f << "0.0000000000000000000000000000000000000000001";
    QTest::newRow("the largest payment: the nearer of two texts as short") << kRent << 3.4028235e38f << "340282350000000000000000000000000000000";
    // The step below 1 is 2^-24, about 0.00000596 %, and -0.000006 % is the nearest text with that
    // few places. The step above 1 is twice as wide, so the next row gets by with five decimal
    // places.
    QTest::newRow("the growth float just below 1") << kGrowth << std::nextafter(1.0f, 0.0f) << "-0.000006";
    QTest::newRow("the growth float just above 1") << kGrowth << std::nextafter(1.0f, 2.0f) << "0.00001";
    QTest::newRow("a growth of 0 percent is refused") << kGrowth << 1.0f << "";
    QTest::newRow("a growth factor finer than the doubles 1 + t/100") << kGrowth << 1e-10f << "";
    // Doubles t just below 100 are 2^-46 apart, so t/100 moves by about 1.42E-16, more than the
    // 1.11E-16 between doubles just below 1. Some factors are therefore stepped over, and this one
    // has no text.
    QTest::newRow("a growth factor between the doubles t/100 reaches") << kGrowth << 0x1.000002p-29f << "";
    QTest::newRow("a growth factor next to it that a text reaches") << kGrowth << 0x1.000004p-29f << "-99.99999981373544";
    // 2^-53 is the gap between 1 and the next double below it, so 1 + t/100 cannot come out
    // smaller without being 0.
    QTest::newRow("the smallest growth factor reached") << kGrowth << 0x1p-53f << "-99.99999999999999";
    // Zero itself is refused by validation, so there is no text to give.
    QTest::newRow("no text gives zero periods") << kPeriods << 0.0f << "";
    QTest::newRow("no text gives an infinite payment") << kRent << kInf << "";
    // clang-format on
}

void TestSolveParameter::shortestText() {
    QFETCH(SolveUnknown, unknown);
    QFETCH(float, value);
    QFETCH(QString, text);

    const std::string t = shortestInputText(unknown, value);
    QCOMPARE(QString::fromStdString(t), text);
    // An empty text means that no accepted input is stored as this value, so there is nothing to
    // read back.
    if (!t.empty()) {
        QVERIFY(validates(unknown, t));
        // Closes the circle: whatever text is given must be stored again as exactly the single it
        // was made from, which the expected texts alone do not show.
        QCOMPARE(exactText(stored(unknown, t)), exactText(value));
    }
}

QTEST_GUILESS_MAIN(TestSolveParameter)
#include "tst_solve_parameter.moc"
