// NumberToText and writeNumberLines over every float bit pattern, under "." and ",", compared
// with the C library's %.7G under the "C" locale. The bit patterns are split into sixteen rows by
// their top four bits (sign and the top of the exponent); each row is spread over all cores.
#include "core/number_to_text.h"

#include <QObject>
#include <QString>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <locale.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The text the program must show, formatted independently of NumberToText: %.7G already
// drops trailing zeros and a trailing point and writes at least two exponent digits.
std::string reference(float value, char separator) {
    // The special values are handled before printf, which would write NAN and INF for them. Any
    // not-a-number gives the same text, whatever its sign or payload.
    if (std::isnan(value))
        return "не число";
    if (std::isinf(value))
        return value > 0 ? "∞" : "-∞";
    // This is true for -0 as well, which %G would print as "-0".
    if (value == 0)
        return "0";
    char buffer[32];
    // The cast to double is exact, so the digits are those of the float itself. The longest
    // results, such as -1.234567E-38, take 13 characters and fit the buffer easily.
    std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
    std::string text(buffer);
    std::replace(text.begin(), text.end(), '.', separator);
    return text;
}

// One difference: the bits of the value, the separator (with " (lines)" added for
// writeNumberLines), the text produced and the text wanted.
struct Mismatch {
    std::uint32_t bits = 0;
    std::string separator;
    std::string got;
    std::string expected;
};

// Checks a range of consecutive bit patterns, with threads taking blocks from a shared counter
// until none are left. The counter is not reset, so an object serves for one run.
class RangeCheck {
public:
    RangeCheck(std::uint32_t first, std::uint32_t count) : m_first(first), m_count(count) {}

    void run() {
        // hardware_concurrency may return 0 when the number is unknown, and at least one thread
        // has to do the work.
        const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; ++t)
            pool.emplace_back([this] { work(); });
        for (auto& thread : pool)
            thread.join();
    }

    // Neither accessor takes the mutex, so call them only after run has returned and its threads
    // are joined.
    std::uint64_t mismatches() const { return m_mismatches; }
    const Mismatch& first() const { return m_firstMismatch; }

private:
    // A block is always checked whole, so the range's count has to be a multiple of this. A row of
    // 2^28 patterns makes 4096 blocks.
    static constexpr std::uint32_t kBlock = 1u << 16;

    void work() {
        // the reference must not see a locale set elsewhere in the process
        const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
        // uselocale changes the locale of the calling thread only, so each worker sets its own.
        // The previous one is put back before the new one is freed, as a locale in use must not be
        // freed.
        const locale_t previous = uselocale(cLocale);
        std::vector<float> values(kBlock);
        std::vector<std::string> points(kBlock);
        std::vector<char> lines(kBlock * (kNumberLineRoom + 2));
        for (;;) {
            // fetch_add hands each block number to exactly one thread. The product below is
            // widened to 64 bits so that it can't wrap before it is compared with the count.
            const std::uint32_t block = m_nextBlock.fetch_add(1);
            if (static_cast<std::uint64_t>(block) * kBlock >= m_count)
                break;
            for (std::uint32_t k = 0; k < kBlock; ++k) {
                // In the top row the last pattern is 0xF0000000 + 0x0FFF0000 + 0xFFFF =
                // 0xFFFFFFFF, so the sum just fits in 32 bits.
                values[k] = std::bit_cast<float>(m_first + block * kBlock + k);
                points[k] = reference(values[k], '.');
                check(values[k], points[k]);
            }
            checkLines(values, points, lines, '.');
            checkLines(values, points, lines, ',');
        }
        uselocale(previous);
        freelocale(cLocale);
    }

    void check(float value, const std::string& point) {
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
        // The comma text is derived from the point text, which saves a second snprintf per value.
        // Texts without a point, such as "0", are the same under both separators.
        std::string comma = point;
        std::replace(comma.begin(), comma.end(), '.', ',');
        const std::string gotPoint = NumberToText(value, ".");
        if (gotPoint != point)
            record({bits, ".", gotPoint, point});
        const std::string gotComma = NumberToText(value, ",");
        if (gotComma != comma)
            record({bits, ",", gotComma, comma});
    }

    // The block's values as lines of writeNumberLines, beside the same values the other way
    // round, so that each is taken in another of the four lanes too.
    void checkLines(const std::vector<float>& values, const std::vector<std::string>& points,
                    std::vector<char>& lines, char separator) {
        // With a block size divisible by four, a value at index j moves from lane j % 4 to lane 3
        // - j % 4, which is never the same one.
        const std::vector<float> reversed(values.rbegin(), values.rend());
        const char* end = writeNumberLines(lines.data(), values.data(), reversed.data(),
                                           values.size(), ';', "\n", {&separator, 1});
        const char* at = lines.data();
        const auto expected = [&](std::size_t j) {
            std::string text = points[j];
            std::replace(text.begin(), text.end(), '.', separator);
            return text;
        };
        const std::string label = std::string(1, separator) + " (lines)";
        for (std::size_t j = 0; j < values.size(); ++j) {
            // Neither ';' nor a line break occurs in a number's text, so they split the lines
            // without doubt. If one is missing, find stops at end and the comparison fails without
            // reading beyond the written text.
            const char* between = std::find(at, end, ';');
            const char* lineEnd = std::find(between, end, '\n');
            const std::string first(at, between);
            const std::string second(between == end ? end : between + 1, lineEnd);
            const std::size_t other = values.size() - 1 - j;
            if (first != expected(j))
                record({std::bit_cast<std::uint32_t>(values[j]), label, first, expected(j)});
            if (second != expected(other))
                record(
                    {std::bit_cast<std::uint32_t>(values[other]), label, second, expected(other)});
            at = lineEnd == end ? end : lineEnd + 1;
        }
        // Leftover text belongs to no value, so it is recorded with bits 0.
        if (at != end)
            record({0, label, "text after the last line", ""});
    }

    void record(Mismatch m) {
        std::lock_guard lock(m_mutex);
        // The first mismatch is taken whatever its bits, since the default of 0 would otherwise
        // beat it. After that the lowest bits win, so the value reported doesn't depend on which
        // thread was faster.
        if (m_mismatches++ == 0 || m.bits < m_firstMismatch.bits)
            m_firstMismatch = std::move(m);
    }

    const std::uint32_t m_first;
    const std::uint64_t m_count;
    std::atomic<std::uint32_t> m_nextBlock{0};
    std::mutex m_mutex;
    std::uint64_t m_mismatches = 0;
    Mismatch m_firstMismatch;
};

} // namespace

class NumberToTextExhaustiveTest : public QObject {
    Q_OBJECT
private slots:
    void everyBitPattern_data();
    void everyBitPattern();
};

void NumberToTextExhaustiveTest::everyBitPattern_data() {
    QTest::addColumn<quint32>("first");
    for (quint32 top = 0; top < 16; ++top) {
        // The low three bits of top are the high three of the eight exponent bits, so a row covers
        // 32 exponents, less the bias of 127: top = 3 gives 96 - 127 = -31, up to 0.
        const int lowExponent = static_cast<int>(top & 7) * 32 - 127;
        const char* sign = top & 8 ? "negative" : "positive";
        QString extra;
        if ((top & 7) == 0)
            extra = ", zero and subnormals";
        else if ((top & 7) == 7)
            extra = ", infinity and not-a-number";
        const QString name = QStringLiteral("%1, binary exponents %2 to %3%4")
                                 .arg(QLatin1String(sign))
                                 .arg(lowExponent)
                                 .arg(lowExponent + 31)
                                 .arg(extra);
        QTest::newRow(name.toUtf8().constData()) << (top << 28);
    }
}

void NumberToTextExhaustiveTest::everyBitPattern() {
    QFETCH(quint32, first);
    // Sixteen rows of 2^28 patterns make up all 2^32.
    RangeCheck check(first, 1u << 28);
    check.run();
    QString firstMismatch;
    if (check.mismatches() > 0) {
        const Mismatch& m = check.first();
        firstMismatch =
            QString::asprintf("bits 0x%08x, separator \"%s\": ", m.bits, m.separator.c_str()) +
            QString::fromStdString(m.got);
        qWarning("%llu mismatches in this range",
                 static_cast<unsigned long long>(check.mismatches()));
    }
    // on a mismatch this shows the first one found and what it should read
    const QString expected =
        check.mismatches() == 0
            ? QString()
            : QString::asprintf("bits 0x%08x, separator \"%s\": ", check.first().bits,
                                check.first().separator.c_str()) +
                  QString::fromStdString(check.first().expected);
    // Both strings are empty when nothing differs. Otherwise they share the prefix and differ in
    // the text after it, because record is called only for unequal texts, so the row fails.
    QCOMPARE(firstMismatch, expected);
}

QTEST_GUILESS_MAIN(NumberToTextExhaustiveTest)
#include "tst_number_to_text_exhaustive.moc"
