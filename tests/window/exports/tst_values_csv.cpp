#include "graph/draw_graph.h"
#include "tests/graph/graph_params.h"
#include "tests/graph/recording_surface.h"
#include "window/exports/values_csv.h"
#include "window/exports/values_table.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

namespace {

class SilentReporter : public OverflowReporter {
public:
    void reportOverflow() override {}
};

// The graph as the window computes it, on a surface that reports no size.
GraphResult drawn(const CalcState& state) {
    fake::RecordingSurfaceLog surface;
    SilentReporter reporter;
    return DrawGraph(state, surface, reporter, nullptr, 1);
}

std::string csvOf(const GraphResult& graph, const CsvFormat& format, unsigned threads) {
    std::string file;
    const int error = writeValuesCsv(
        graph, format,
        [&file](const char* data, std::size_t size) {
            file.append(data, size);
            return 0;
        },
        nullptr, threads);
    return error == 0 ? file : std::string("error");
}

// Stops the export once `after` rows have been handed on; each report of the progress takes
// `pause`, as a busy window's would.
class SlowStop : public GraphProgress {
public:
    SlowStop(std::uint64_t after, std::chrono::milliseconds pause)
        : m_after(after), m_pause(pause) {}
    bool stopRequested() override { return m_done >= m_after; }
    void advanced(std::uint64_t done, std::uint64_t) override {
        std::this_thread::sleep_for(m_pause);
        m_done = done;
    }

private:
    std::uint64_t m_after;
    std::chrono::milliseconds m_pause;
    std::uint64_t m_done = 0;
};

// Stops the export once `after` rows have been handed on.
class StopAfter : public GraphProgress {
public:
    explicit StopAfter(std::uint64_t after) : m_after(after) {}
    bool stopRequested() override { return m_done >= m_after; }
    void advanced(std::uint64_t done, std::uint64_t) override { m_done = done; }

private:
    std::uint64_t m_after;
    std::uint64_t m_done = 0;
};

} // namespace

Q_DECLARE_METATYPE(CalcState)

// The values saved as a CSV file: what a spreadsheet of the user's locale reads back from it is
// the table «Копировать значения» gives, number for number.
class TestValuesCsv : public QObject {
    Q_OBJECT

private slots:
    void readBackIsTheValuesTable_data() {
        QTest::addColumn<CalcState>("state");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<unsigned>("threads");
        const char* const locales[] = {"en_US", "ru_RU"};
        for (const char* locale : locales) {
            const QString l = locale;
            // clang-format off
            QTest::addRow("two years, %s", locale) << params(2, 10, 1000, 5, 1, 1) << l << 1u;
            QTest::addRow("ten values ending at 0.9000001, %s", locale) << params(1, 10, 1000, 5, 1, 0.1) << l << 2u;
            QTest::addRow("an overflow to minus infinity at the end, %s", locale) << params(120, 10, 1000, -300, 1, 1) << l << 2u;
            QTest::addRow("a not-a-number where rate and growth meet, %s", locale) << params(3, 10, 1000, 10, 1, 0.5) << l << 2u;
            QTest::addRow("one grid value, %s", locale) << params(0, 10, 1000, 5, 1, 1) << l << 2u;
            QTest::addRow("16384 values: one whole piece, %s", locale) << params(16383, 0.01, 1, 0.001, 1, 1) << l << 2u;
            QTest::addRow("16385 values: one more than a piece, %s", locale) << params(16384, 0.01, 1, 0.001, 1, 1) << l << 2u;
            QTest::addRow("96001 values in quarters, three threads, %s", locale) << params(24000, 3, 100, 1, 12, 0.25) << l << 3u;
            QTest::addRow("96001 values in quarters, one thread, %s", locale) << params(24000, 3, 100, 1, 12, 0.25) << l << 1u;
            QTest::addRow("100000 values: more pieces than two threads hold ahead, %s", locale) << params(99999, 3, 100, 1, 12, 1) << l << 2u;
            QTest::addRow("100000 values on eight threads, %s", locale) << params(99999, 3, 100, 1, 12, 1) << l << 8u;
            // clang-format on
        }
    }
    void readBackIsTheValuesTable() {
        QFETCH(CalcState, state);
        QFETCH(QString, locale);
        QFETCH(unsigned, threads);
        const QLocale reader(locale);
        const std::string separator = reader.decimalPoint().toStdString();
        const GraphResult graph = drawn(state);
        QVERIFY(valuesTableOffered(graph));
        const std::string bytes = csvOf(graph, csvFormatFor(separator), threads);
        QVERIFY(bytes.starts_with("\xEF\xBB\xBF")); // UTF-8's byte order mark
        const QString file = QString::fromUtf8(bytes.substr(3));
        QVERIFY(file.endsWith("\r\n"));
        // a spreadsheet's reading: the fields between the locale's list separator, the numbers
        // with its decimal separator
        const QChar fieldSeparator = separator == "," ? ';' : ',';
        QStringList rows = file.split("\r\n");
        rows.removeLast();
        QStringList table;
        for (const QString& row : rows) {
            const QStringList fields = row.split(fieldSeparator);
            QCOMPARE(fields.size(), 2);
            table << fields.join('\t');
            if (&row == &rows.first())
                continue;
            for (const QString& field : fields) {
                const QString text = field == "не число" || field.endsWith("∞") ? "0" : field;
                bool number = false;
                reader.toDouble(text, &number);
                QVERIFY2(number, qPrintable(field));
            }
        }
        QCOMPARE(table.join('\n') + '\n', QString::fromStdString(valuesTable(graph, separator)));
    }

    // Each locale's decimal separator chooses the field separator.
    void fieldSeparatorFollowsTheDecimalSeparator() {
        const GraphResult graph = drawn(params(1, 10, 1000, 5, 1, 0.5));
        QCOMPARE(
            csvOf(graph, csvFormatFor("."), 1),
            std::string("\xEF\xBB\xBFn,Наращенная сумма\r\n0,0\r\n0.5,482.2755\r\n1,1000\r\n"));
        QCOMPARE(
            csvOf(graph, csvFormatFor(","), 1),
            std::string("\xEF\xBB\xBFn;Наращенная сумма\r\n0;0\r\n0,5;482,2755\r\n1;1000\r\n"));
    }

    // The output is called one call at a time, in order, on however many threads the rows are
    // formatted: each call here takes a while, for any other to overlap it.
    void outputIsCalledOneAtATime() {
        const GraphResult graph = drawn(params(99999, 3, 100, 1, 12, 1));
        std::atomic<int> inside{0};
        std::atomic<bool> overlapped{false};
        std::string file;
        const int error = writeValuesCsv(
            graph, csvFormatFor("."),
            [&](const char* data, std::size_t size) {
                if (inside.fetch_add(1) != 0)
                    overlapped = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                file.append(data, size);
                inside.fetch_sub(1);
                return 0;
            },
            nullptr, 8);
        QCOMPARE(error, 0);
        QVERIFY(!overlapped);
        QVERIFY(file == csvOf(graph, csvFormatFor("."), 1));
    }

    // A stop asked for midway ends the export between pieces; an output that fails ends it at
    // once with its error, and nothing more is handed on.
    void stopAndFailureEndTheExport() {
        const GraphResult graph = drawn(params(100000, 3, 100, 1, 12, 1));
        StopAfter stop(30000);
        std::size_t bytes = 0;
        const int stopped = writeValuesCsv(
            graph, csvFormatFor("."),
            [&bytes](const char*, std::size_t size) {
                bytes += size;
                return 0;
            },
            &stop, 2);
        QCOMPARE(stopped, ECANCELED);
        QVERIFY(bytes > 0 && bytes < csvOf(graph, csvFormatFor("."), 2).size());

        // However slowly the caller's thread follows, only a few pieces more are handed on.
        SlowStop slow(1, std::chrono::milliseconds(100));
        std::uint64_t rows = 0;
        const int stoppedSlowly = writeValuesCsv(
            graph, csvFormatFor("."),
            [&rows](const char* data, std::size_t size) {
                rows += std::uint64_t(std::count(data, data + size, '\n'));
                return 0;
            },
            &slow, 8);
        QCOMPARE(stoppedSlowly, ECANCELED);
        QVERIFY2(rows >= 1 && rows <= 1 + 3 * 16384, qPrintable(QString::number(rows)));

        int calls = 0;
        const int failed = writeValuesCsv(
            graph, csvFormatFor("."),
            [&calls](const char*, std::size_t) { return ++calls == 2 ? ENOSPC : 0; }, nullptr, 2);
        QCOMPARE(failed, ENOSPC);
        QCOMPARE(calls, 2);
    }
};

QTEST_GUILESS_MAIN(TestValuesCsv)
#include "tst_values_csv.moc"
