/*
 * Checks that NumberToText prints a single as C's "%.7G" does, with the caller's separator for the
 * point and its own texts for infinities, not-a-number and negative zero. A table of chosen values
 * pins exact texts, then sweeps over bit patterns compare with cFormat. linesMismatch takes the
 * same values through writeNumberLines and expects NumberToText's texts, so in the sweeps the
 * lines are held against texts already found equal to C's. Qt Test calls a slot ending in _data
 * first, then runs the slot of the plain name once for each row.
 */
#include "core/number_to_text.h"

#include <QTest>

#include <bit>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <locale.h>
#include <string>
#include <vector>

namespace {

// What C's "%.7G" prints under the "C" locale, with the point replaced by the separator.
std::string cFormat(float value, const std::string& separator) {
    // Made on the first call and kept for the life of the process, as the longest sweep calls this
    // about 1.2 million times.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    // uselocale changes the calling thread alone and returns what was in force, which is put back
    // after printing. Without the switch, a locale with a decimal comma would leave no '.' for the
    // search below.
    const locale_t previous = uselocale(cLocale);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
    uselocale(previous);
    std::string text = buffer;
    // Whole numbers ("2150") and one-digit exponent forms ("1E-05") have no point and stay as they
    // are. A separator may be longer than the one byte it replaces.
    if (const auto point = text.find('.'); point != std::string::npos)
        text.replace(point, 1, separator);
    return text;
}

// Among singles of one sign, counting the bits up walks through the magnitudes one representable
// value at a time; the sweeps rely on this. Bits 1 are the smallest subnormal.
float fromBits(std::uint32_t bits) {
    return std::bit_cast<float>(bits);
}

// The values as lines of writeNumberLines, beside the same values the other way round: the
// first line whose numbers are not NumberToText's, or nothing. Each value is so taken in two
// of the lanes of four that the lines are made in.
QString linesMismatch(const std::vector<float>& values, const std::string& separator) {
    // For the values 1.5 and 2150 with a comma, the lines are "1,5;2150" and "2150;1,5": line j
    // pairs value j with value size - 1 - j.
    const std::vector<float> reversed(values.rbegin(), values.rend());
    // A number holds the separator at most once and a line has two numbers, hence twice its length
    // on top of the fixed room.
    std::vector<char> text(values.size() * (kNumberLineRoom + 2 * separator.size()));
    const char* end = writeNumberLines(text.data(), values.data(), reversed.data(), values.size(),
                                       ';', "\r\n", separator);
    const char* at = text.data();
    for (std::size_t j = 0; j < values.size(); ++j) {
        const std::string expected = NumberToText(values[j], separator) + ";" +
                                     NumberToText(reversed[j], separator) + "\r\n";
        // Cut to what was really written, so that lines ending too early show up as a shorter text
        // instead of being read past end.
        const std::string got(at, std::min<std::size_t>(expected.size(), std::size_t(end - at)));
        if (got != expected)
            return QString::asprintf("line %zu: ", j) + QString::fromStdString(got) +
                   " instead of " + QString::fromStdString(expected);
        at += expected.size();
    }
    // at moves on only after a full match and so cannot pass end; stopping short of it means extra
    // text was written.
    return at == end ? QString() : QString("text after the last line");
}

} // namespace

class TestNumberToText : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void formats_data();
    void formats();
    void agreesWithCFormat_data();
    void agreesWithCFormat();
    void linesHoldEachNumbersText_data();
    void linesHoldEachNumbersText();
};

void TestNumberToText::initTestCase() {
    // Runs once, before the first test. cFormat does not depend on it, since it switches its
    // thread to "C" for each call.
    std::setlocale(LC_ALL, "C.UTF-8");
}

void TestNumberToText::formats_data() {
    QTest::addColumn<float>("value");
    QTest::addColumn<QByteArray>("separator");
    QTest::addColumn<QString>("expected");

    const float inf = std::numeric_limits<float>::infinity();

    QTest::newRow("sum with a point") << 2098.8088f << QByteArray(".") << "2098.809";
    QTest::newRow("sum with a comma") << 2098.8088f << QByteArray(",") << "2098,809";
    QTest::newRow("separator of two bytes") << 2098.8088f << QByteArray("٫") << "2098٫809";
    QTest::newRow("whole number has no separator") << 2150.0f << QByteArray(",") << "2150";
    QTest::newRow("trailing zeros dropped") << 1.5f << QByteArray(",") << "1,5";
    QTest::newRow("negative value") << -2.25f << QByteArray(".") << "-2.25";
    QTest::newRow("seven digits kept") << 12369.924f << QByteArray(".") << "12369.92";
    QTest::newRow("seventh digit rounded up") << 1.2345676f << QByteArray(".") << "1.234568";
    QTest::newRow("seventh digit rounded down") << 1.2345674f << QByteArray(".") << "1.234567";
    // 123456.25 is held exactly, halfway between 123456.2 and 123456.3, so the even last digit
    // decides, as it does in C's output.
    QTest::newRow("exact tie rounds to even") << 123456.25f << QByteArray(".") << "123456.2";
    // clang-format off
    QTest::newRow("exact tie in the millions rounds down to even") << 5000000.5f << QByteArray(".") << "5000000";
    QTest::newRow("exact tie in the millions rounds up to even") << 1234567.5f << QByteArray(",") << "1234568";
    // Singles of this size are whole numbers, so the eighth digit 5 is an exact tie: 1.2345665
    // goes down to the even 6, and 1.2345675 in the next row up to the even 8.
    QTest::newRow("exact tie past ten million rounds down to even") << 12345665.0f << QByteArray(".") << "1.234566E+07";
    QTest::newRow("exact tie past ten million rounds up to even") << 12345675.0f << QByteArray(",") << "1,234568E+07";
    // the single nearest 1.3 is 1.29999995..., which rounds up through every nine
    QTest::newRow("rounding carries through the nines") << 1.3f << QByteArray(".") << "1.3";
    QTest::newRow("largest whole number without exponent") << 9999999.0f << QByteArray(".") << "9999999";
    QTest::newRow("rounding up to ten million uses the exponent") << 9999999.5f << QByteArray(".") << "1E+07";
    QTest::newRow("ten million uses the exponent") << 1e7f << QByteArray(".") << "1E+07";
    QTest::newRow("eight digits in exponent form") << 12345678.0f << QByteArray(".") << "1.234568E+07";
    QTest::newRow("exponent form with a comma") << 12345678.0f << QByteArray(",") << "1,234568E+07";
    QTest::newRow("negative in exponent form") << -12345678.0f << QByteArray(".") << "-1.234568E+07";
    QTest::newRow("largest single") << std::numeric_limits<float>::max() << QByteArray(".") << "3.402823E+38";
    // The nearest single is 9.9999997...E-05, below the threshold. Rounding to seven digits lifts
    // it to 1E-04, so the choice of form must follow the rounding.
    QTest::newRow("one ten-thousandth without exponent") << 0.0001f << QByteArray(".") << "0.0001";
    QTest::newRow("one hundred-thousandth in exponent form") << 0.00001f << QByteArray(".") << "1E-05";
    QTest::newRow("small value with a comma") << 0.000012345f << QByteArray(",") << "1,2345E-05";
    QTest::newRow("smallest subnormal") << std::numeric_limits<float>::denorm_min() << QByteArray(".") << "1.401298E-45";
    QTest::newRow("zero") << 0.0f << QByteArray(".") << "0";
    // C prints "-0" here, and "INF" or "NAN" for the rows below, so the sweeps against cFormat
    // leave these values out.
    QTest::newRow("negative zero shows as zero") << -0.0f << QByteArray(".") << "0";
    QTest::newRow("infinity") << inf << QByteArray(".") << "∞";
    QTest::newRow("negative infinity") << -inf << QByteArray(",") << "-∞";
    QTest::newRow("not-a-number") << std::numeric_limits<float>::quiet_NaN() << QByteArray(".") << "не число";
    QTest::newRow("negative not-a-number") << -std::numeric_limits<float>::quiet_NaN() << QByteArray(".") << "не число";
    // clang-format on
}

void TestNumberToText::formats() {
    QFETCH(float, value);
    QFETCH(QByteArray, separator);
    QFETCH(QString, expected);
    const std::string text = NumberToText(value, separator.toStdString());
    QCOMPARE(QString::fromStdString(text), expected);
}

void TestNumberToText::agreesWithCFormat_data() {
    QTest::addColumn<quint32>("firstBits");
    QTest::addColumn<quint32>("lastBits");
    QTest::addColumn<quint32>("stride");
    QTest::addColumn<QByteArray>("separator");

    const auto bits = [](float f) { return std::bit_cast<quint32>(f); };
    // clang-format off
    QTest::newRow("every 4099th positive single") << bits(fromBits(1)) << bits(std::numeric_limits<float>::max()) << 4099u << QByteArray(".");
    QTest::newRow("every 4111th negative single with a comma") << bits(-fromBits(1)) << bits(-std::numeric_limits<float>::max()) << 4111u << QByteArray(",");
    QTest::newRow("every 4127th positive single with a separator of two bytes") << bits(fromBits(1)) << bits(std::numeric_limits<float>::max()) << 4127u << QByteArray("٫");
    QTest::newRow("every 7th single from 1 to 2") << bits(1.0f) << bits(2.0f) << 7u << QByteArray(".");
    QTest::newRow("every single around the exponent threshold 1E-04") << bits(0.0000999f) << bits(0.0001001f) << 1u << QByteArray(".");
    // Singles are 1 apart here, so the row covers 2001 values, with 9999999 the last one printed
    // without an exponent.
    QTest::newRow("every single around the exponent threshold 1E+07") << bits(9999000.0f) << bits(10001000.0f) << 1u << QByteArray(".");
    QTest::newRow("every 97th subnormal") << 1u << bits(std::numeric_limits<float>::min()) << 97u << QByteArray(".");
    // clang-format on
}

void TestNumberToText::agreesWithCFormat() {
    QFETCH(quint32, firstBits);
    QFETCH(quint32, lastBits);
    QFETCH(quint32, stride);
    QFETCH(QByteArray, separator);
    const std::string sep = separator.toStdString();
    std::vector<float> values;
    // The counter has 64 bits so that a step past a lastBits near the top of the 32-bit range
    // could not wrap round to small values and loop for ever.
    for (std::uint64_t b = firstBits; b <= lastBits; b += stride) {
        const float value = fromBits(static_cast<std::uint32_t>(b));
        values.push_back(value);
        const std::string text = NumberToText(value, sep);
        const std::string expected = cFormat(value, sep);
        // QCOMPARE runs only for a mismatch, where it reports both texts and leaves the test;
        // matching values cost just the string comparison.
        if (text != expected)
            QCOMPARE(QString::fromStdString(text), QString::fromStdString(expected));
    }
    // and as lines of a table
    QCOMPARE(linesMismatch(values, sep), QString());
}

// Lines of two numbers where the rare ones (zeros, infinities, not-a-number, subnormals, exact
// ties) stand among the others in the fours the lines are made in, and a last line or three
// stand alone.
void TestNumberToText::linesHoldEachNumbersText_data() {
    QTest::addColumn<QByteArray>("separator");
    QTest::newRow("a point") << QByteArray(".");
    QTest::newRow("a comma") << QByteArray(",");
    QTest::newRow("a separator of two bytes") << QByteArray("٫");
}

// The list holds 31 values and is tried at lengths 28 to 31, so the lines beyond the last full
// four number none, one, two and three. Changing the list's length keeps this, as four lengths in
// a row cover the four remainders.
void TestNumberToText::linesHoldEachNumbersText() {
    QFETCH(QByteArray, separator);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // clang-format off
    const std::vector<float> values = {
        2098.8088f, 0.0f, 1.5f, -2.25f, 12369.924f, inf, 1.2345676f, 123456.25f, 5000000.5f,
        1234567.5f, 12345665.0f, 12345675.0f, 9999999.5f, 1e7f, -12345678.0f, nan, 0.0001f,
        0.00001f, -0.0f, 1e-40f, std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::max(), -inf, 0.000012345f, 1.3f, 9999999.0f, 100.0f, -nan,
        16777216.0f, 33554430.0f, 3.0f};
    // clang-format on
    for (std::size_t size = values.size() - 3; size <= values.size(); ++size)
        QCOMPARE(linesMismatch({values.begin(), values.begin() + std::ptrdiff_t(size)},
                               separator.toStdString()),
                 QString());
}

QTEST_GUILESS_MAIN(TestNumberToText)
#include "tst_number_to_text.moc"
