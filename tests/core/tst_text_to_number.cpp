/*
 * Checks TextToNumber in three ways: against a table of hand-chosen texts and results, against the
 * C library on long pseudo-random numbers, and under a locale that writes the decimal point as a
 * comma. The tables cover where reading stops, how ties round, and what happens beyond either end
 * of the double range. Results are compared as the strings exactText gives, because QCOMPARE on
 * two doubles is approximate and would accept a neighbouring value. The locale is process-wide
 * state: initTestCase sets it and the comma test has to put it back.
 */
#include "core/text_to_number.h"
#include "tests/core/exact_text.h"

#include <QTest>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// 2^1024 - 2^970, halfway between the largest double and the next power of two: it rounds to
// an infinity, and one less rounds to the largest double.
const std::string kHalfwayAboveMax =
    "17976931348623158079372897140530341507993413271003782693617377898044496829276475094664901797"
    "75872070963302864166928879109465555478519404026306574886715058206819089020007083836762738548"
    "45817711531764475730270069855571366959622842914819860834936475292719074168444365510704342711"
    "559699508093042880177904174497792";

// The count must not be negative: the cast would turn it into a huge size and the string
// constructor would throw.
std::string repeated(char c, int count) {
    return std::string(static_cast<std::size_t>(count), c);
}

// The C library's reading of a text that is wholly a number, under the "C" locale whatever
// the process's locale is.
double cStrtod(const std::string& text) {
    // Built on the first call and kept until the process ends, so the rows share one locale
    // object.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    // strtod_l also accepts exponents, hexadecimal, "inf" and leading spaces, which the table
    // below expects TextToNumber not to read. It therefore serves as a yardstick only for texts
    // made of a sign, digits and one point.
    return strtod_l(text.c_str(), nullptr, cLocale);
}

} // namespace

// Qt Test runs initTestCase once before the rest, and calls a test slot once for each row that the
// slot of the same name ending in _data has added.
class TestTextToNumber : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void readsLeadingNumber_data();
    void readsLeadingNumber();
    void agreesWithCLibrary_data();
    void agreesWithCLibrary();
    void ignoresCommaLocale();
};

void TestTextToNumber::initTestCase() {
    // Run under the locale the test environment fixes; the reading must not depend on it.
    std::setlocale(LC_ALL, "C.UTF-8");
}

void TestTextToNumber::readsLeadingNumber_data() {
    // The column names and types must match the QFETCH lines in readsLeadingNumber, which look
    // them up at run time.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("expected");

    // clang-format off
    QTest::newRow("empty text reads as zero") << QByteArray("") << 0.0;
    // This row and the next three hold no digit at all, so there is no number to read and the
    // result is zero.
    QTest::newRow("lone minus sign reads as zero") << QByteArray("-") << 0.0;
    QTest::newRow("lone plus sign reads as zero") << QByteArray("+") << 0.0;
    QTest::newRow("lone point reads as zero") << QByteArray(".") << 0.0;
    QTest::newRow("minus and point read as zero") << QByteArray("-.") << 0.0;
    QTest::newRow("second point ends the number") << QByteArray("1.2.3") << 1.2;
    QTest::newRow("embedded minus ends the number") << QByteArray("5-3") << 5.0;
    QTest::newRow("negative fraction without whole part") << QByteArray("-.5") << -0.5;
    QTest::newRow("leading plus sign") << QByteArray("+7") << 7.0;
    QTest::newRow("leading space is not part of a number") << QByteArray(" 7") << 0.0;
    QTest::newRow("trailing space is ignored") << QByteArray("7 ") << 7.0;
    QTest::newRow("two signs read as zero") << QByteArray("--7") << 0.0;
    QTest::newRow("trailing point") << QByteArray("7.") << 7.0;
    QTest::newRow("exponent is not read") << QByteArray("1e5") << 1.0;
    QTest::newRow("upper-case exponent is not read") << QByteArray("2.5E-3") << 2.5;
    QTest::newRow("infinity word reads as zero") << QByteArray("inf") << 0.0;
    QTest::newRow("negative infinity word reads as zero") << QByteArray("-infinity") << 0.0;
    QTest::newRow("not-a-number word reads as zero") << QByteArray("nan") << 0.0;
    QTest::newRow("hexadecimal prefix stops after the zero") << QByteArray("0x1A") << 0.0;
    QTest::newRow("comma ends the number") << QByteArray("2,5") << 2.0;
    // In UTF-8 the letters are bytes above 127, which are negative where plain char is signed.
    QTest::newRow("Cyrillic letter ends the number") << QByteArray("12руб") << 12.0;
    QTest::newRow("one tenth rounds to nearest") << QByteArray("0.1") << 0.1;
    QTest::newRow("typed rate") << QByteArray("2098.8088") << 2098.8088;
    QTest::newRow("leading zeros") << QByteArray("0007.250") << 7.25;
    QTest::newRow("negative zero keeps its sign") << QByteArray("-0") << -0.0;
    // Doubles are 2 apart here, so the text lies exactly between ...992 and ...994, and the tie
    // goes to the even significand, ...992.
    QTest::newRow("2^53 + 1 rounds to even") << QByteArray("9007199254740993") << 9007199254740992.0;
    // The 1 in the 21st decimal place breaks that tie upwards, so digits far past a double's
    // precision still have to count.
    QTest::newRow("2^53 + 1 and a little more rounds up") << QByteArray("9007199254740993.000000000000000000001") << 9007199254740994.0;
    // A 1 and 308 zeros make 1e308, under the largest double of about 1.8e308; one more zero in
    // the next row passes it.
    QTest::newRow("309 digits still fit a double") << QByteArray(("1" + repeated('0', 308)).c_str()) << 1e308;
    QTest::newRow("310 digits are beyond the double range") << QByteArray(("1" + repeated('0', 309)).c_str()) << kInf;
    QTest::newRow("400 digits read as infinity") << QByteArray(repeated('9', 400).c_str()) << kInf;
    QTest::newRow("400 digits with a minus read as negative infinity") << QByteArray(("-" + repeated('9', 400) + ".5").c_str()) << -kInf;
    // The constant ends in 2, so swapping its last digit for 1 gives the integer just below the
    // halfway point.
    QTest::newRow("just below halfway above the largest double") << QByteArray((kHalfwayAboveMax.substr(0, kHalfwayAboveMax.size() - 1) + "1").c_str()) << DBL_MAX;
    QTest::newRow("halfway above the largest double reads as infinity") << QByteArray(kHalfwayAboveMax.c_str()) << kInf;
    QTest::newRow("fraction below the double range reads as zero") << QByteArray(("0." + repeated('0', 400) + "1").c_str()) << 0.0;
    QTest::newRow("negative fraction below the double range reads as negative zero") << QByteArray(("-0." + repeated('0', 400) + "1").c_str()) << -0.0;
    // After 323 zeros the first 4 stands in decimal place 324, which makes the value about
    // 4.94e-324.
    QTest::newRow("smallest subnormal") << QByteArray( ("0." + repeated('0', 323) + "4940656458412465441765687928682213723651").c_str()) << std::numeric_limits<double>::denorm_min();
    QTest::newRow("400-digit fraction") << QByteArray(("0." + repeated('3', 400)).c_str()) << 1.0 / 3.0;
    // clang-format on
}

void TestTextToNumber::readsLeadingNumber() {
    QFETCH(QByteArray, text);
    QFETCH(double, expected);
    // The view carries its own length, so the reading is bounded by size() and not by a
    // terminating zero.
    QCOMPARE(exactText(TextToNumber(std::string_view(text.constData(), text.size()))),
             exactText(expected));
}

void TestTextToNumber::agreesWithCLibrary_data() {
    QTest::addColumn<QByteArray>("text");

    // Long numbers of every shape, from a fixed pseudo-random sequence so that a failure
    // repeats: up to 80 digits, the point anywhere or absent, runs of zeros and of nines that
    // put the value close to a rounding boundary.
    std::uint64_t seed = 0x9E3779B97F4A7C15u;
    // Gives a value from 0 to bound - 1; bound must not be 0. The multiplication wraps modulo 2^64
    // by design, and the shift drops the low bits, which repeat with short periods in such a
    // generator. Each call advances the shared seed, so adding, removing or reordering a draw
    // changes every later row.
    const auto next = [&seed](std::uint64_t bound) {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        return (seed >> 33) % bound;
    };
    for (int row = 0; row < 400; ++row) {
        std::string text;
        if (next(3) == 0)
            text += '-';
        const auto digits = 1 + next(80);
        // With 3 digits the draw is 0 to 4: 0 puts the point first, 1 and 2 put it inside, and 3
        // and 4 never equal d, so no point is written.
        const auto point = next(digits + 2); // past the end: no point at all
        // One row in five starts with 300 to 329 zeros after the point, which spans the smallest
        // normal doubles, the subnormals and values that round to zero.
        const auto zeros = next(5) == 0 ? 300 + next(30) : 0;
        if (zeros > 0)
            text += "0." + repeated('0', static_cast<int>(zeros));
        for (std::uint64_t d = 0; d < digits; ++d) {
            if (zeros == 0 && d == point)
                text += '.';
            const auto kind = next(10);
            // Two draws in ten force a 0 and two force a 9; the other six take a random digit,
            // which costs a further draw.
            text += kind < 2 ? '0' : kind < 4 ? '9' : static_cast<char>('0' + next(10));
        }
        QTest::addRow("long number %d, %d characters", row, static_cast<int>(text.size()))
            << QByteArray(text.c_str());
    }
    // clang-format off
    QTest::newRow("largest double written out") << QByteArray(QByteArray::number(DBL_MAX, 'f', 0));
    // The value is about 2.2e-308, so 340 decimals leave 33 digits after the 307 leading zeros.
    QTest::newRow("smallest normal double written out") << QByteArray(QByteArray::number(DBL_MIN, 'f', 340));
    // clang-format on
}

void TestTextToNumber::agreesWithCLibrary() {
    QFETCH(QByteArray, text);
    const std::string s(text.constData(), static_cast<std::size_t>(text.size()));
    // There is no expected column: the C library's reading of the same string is the expected
    // value.
    QCOMPARE(exactText(TextToNumber(s)), exactText(cStrtod(s)));
}

void TestTextToNumber::ignoresCommaLocale() {
    const char* commaLocales[] = {"ru_RU.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"};
    const char* found = nullptr;
    for (const char* name : commaLocales) {
        // setlocale returns null and changes nothing when the locale is not installed, so the loop
        // stops at the first one that is.
        if (std::setlocale(LC_ALL, name)) {
            found = name;
            break;
        }
    }
    if (!found)
        QSKIP("no locale with a decimal comma is installed");
    // Both texts are read before anything is compared, since a failing QCOMPARE returns at once
    // and would leave the comma locale set. A reader that followed the locale would give 2 for
    // "2.5" and 2.5 for "2,5", the reverse of what is expected.
    const double value = TextToNumber("2.5");
    const double comma = TextToNumber("2,5");
    std::setlocale(LC_ALL, "C.UTF-8");
    QCOMPARE(value, 2.5);
    QCOMPARE(comma, 2.0);
}

QTEST_GUILESS_MAIN(TestTextToNumber)
#include "tst_text_to_number.moc"
