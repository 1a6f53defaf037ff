#include "core/count_index.h"
#include "core/number_to_text.h"
#include "graph/draw_graph.h"
#include "graph/period_grid.h"
#include "tests/graph/graph_params.h"
#include "tests/graph/silent_surface.h"
#include "window/graph/graph_description.h"

#include <QTest>

#include <cstdint>

namespace {

struct NoReports : OverflowReporter {
    void reportOverflow() override {}
};

// The grid walked one addition at a time, and the largest value on it and at n.
struct PlainScan {
    std::uint64_t gridSize = 0;
    float lastK = 0.0f;
    float vmax = 0.0f;
};

PlainScan plainScan(const CalcState& st) {
    const auto f = [&st](float x) {
        return countIndex(x, st.mPercentRate, st.mYearRent, st.mTempGrow, st.mPaysQty).value;
    };
    const PeriodGrid grid{st.mPeriodQty, st.mGraphStep};
    PlainScan plain;
    plain.vmax = f(st.mPeriodQty);
    for (std::optional<float> k = 0.0f; k; k = grid.next(*k)) {
        ++plain.gridSize;
        plain.lastK = *k;
        if (plain.vmax < f(*k))
            plain.vmax = f(*k);
    }
    return plain;
}

} // namespace

// Grids that end exactly where the scan's own pieces end: a block of values evaluated
// together (256), or a stretch that one thread takes (16384 values, for these grids on two or
// three threads; a grid of one stretch or less is scanned on one thread), and one value
// either side. The sums rise with n, so a value past n would
// show as the largest one.
class TestGridEnds : public QObject {
    Q_OBJECT

private slots:
    void gridEndsWhereTheScanEnds_data() {
        QTest::addColumn<int>("values"); // on the grid 0, 1, ..., values - 1
        QTest::addColumn<unsigned>("threads");
        QTest::addColumn<QString>("counted"); // as the surface's description says it
        // clang-format off
        QTest::newRow("one thread, the first block's last sum is past n") << 255 << 1u << "255 значений";
        QTest::newRow("one thread, one whole block") << 256 << 1u << "256 значений";
        QTest::newRow("one thread, one block and one value") << 257 << 1u << "257 значений";
        QTest::newRow("one thread, the third block's last sum is past n") << 767 << 1u << "767 значений";
        QTest::newRow("one thread, three whole blocks") << 768 << 1u << "768 значений";
        QTest::newRow("one thread, a stop check's worth less one") << 4095 << 1u << "4095 значений";
        QTest::newRow("one thread, a stretch's worth less one") << 16383 << 1u << "16383 значения";
        QTest::newRow("two threads asked, one stretch less one value: one thread scans it") << 16383 << 2u << "16383 значения";
        QTest::newRow("two threads asked, exactly one stretch: one thread scans it") << 16384 << 2u << "16384 значения";
        QTest::newRow("two threads, one stretch and one value") << 16385 << 2u << "16385 значений";
        QTest::newRow("two threads, two stretches less one value") << 32767 << 2u << "32767 значений";
        QTest::newRow("two threads, exactly two stretches") << 32768 << 2u << "32768 значений";
        QTest::newRow("two threads, two stretches and one value") << 32769 << 2u << "32769 значений";
        QTest::newRow("two threads, a stretch and a block less one value") << 16384 + 255 << 2u << "16639 значений";
        QTest::newRow("two threads, a stretch and a whole block") << 16384 + 256 << 2u << "16640 значений";
        QTest::newRow("three threads, exactly three stretches") << 49152 << 3u << "49152 значения";
        QTest::newRow("three threads, three stretches and one value") << 49153 << 3u << "49153 значения";
        // clang-format on
    }
    void gridEndsWhereTheScanEnds() {
        QFETCH(int, values);
        QFETCH(unsigned, threads);
        QFETCH(QString, counted);
        const CalcState st = params(values - 1, 0.001, 1000, 0.0001, 1, 1);
        const PlainScan plain = plainScan(st);
        QCOMPARE(plain.gridSize, std::uint64_t(values));
        SilentSurface surface({433, 393, 1.0}); // the program surface's pixels
        NoReports reports;
        const GraphResult result = DrawGraph(st, surface, reports, nullptr, threads);
        QCOMPARE(result.gridSize, plain.gridSize);
        QCOMPARE(NumberToText(result.lastK), NumberToText(plain.lastK));
        // what the result field shows
        QCOMPARE(NumberToText(result.vmax), NumberToText(plain.vmax));
        QCOMPARE(NumberToText(result.kmax), NumberToText(st.mPeriodQty));
        const QString description = QString::fromStdString(graphDescription(result, "."));
        QVERIFY2(description.contains(", " + counted + ". "), qPrintable(description));
    }
};

QTEST_GUILESS_MAIN(TestGridEnds)
#include "tst_grid_ends.moc"
