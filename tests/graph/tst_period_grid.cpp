/*
 * Checks that walking a PeriodGrid by whole stretches or whole blocks gives the very floats that
 * repeated addition gives. The expected values come from next() or from a plain float addition,
 * the actual ones from advance() and sums(), and the two sides are compared as bit patterns and
 * step counts. Each test slot runs once for each row of the slot with the same name and _data. The
 * rows gather where rounding changes the effective step or where a walk stops: binade edges, ties,
 * stalls, subnormals, overflow and n itself.
 */
#include "graph/period_grid.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr std::uint64_t kStretch = 65536; // the scan's longest stretches of work

// Results are compared as bits because QCOMPARE on two floats is a fuzzy comparison and would let
// a last-place error through. Bits also tell -0.0 from 0.0 and let a NaN match the same NaN, which
// == would not. memcpy reads the representation without breaking the aliasing rules.
quint32 bitsOf(float x) {
    quint32 bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// The grid's values one addition at a time, as the scan makes them.
float stepwise(const PeriodGrid& grid, float k, std::uint64_t steps, std::uint64_t& taken) {
    // taken counts only the steps that moved k. When next() returns nothing the loop breaks before
    // the increment, so k stays on the last grid value and taken is below steps; if the steps run
    // out first, taken equals steps.
    for (taken = 0; taken < steps; ++taken) {
        const std::optional<float> after = grid.next(k);
        if (!after)
            break;
        k = *after;
    }
    return k;
}

} // namespace

// The spacing of normal floats doubles at each power of two, so a fixed s really moves k by a
// different whole number of spacings from one binade to the next. Once s is less than half a
// spacing the sum rounds back to k and the walk stalls, however far away n is.
class TestPeriodGrid : public QObject {
    Q_OBJECT
private slots:
    // advance() from `start` by up to `steps` steps reaches the value the additions reach,
    // bit for bit, after as many steps.
    void advancesAsTheAdditions_data() {
        QTest::addColumn<float>("n");
        QTest::addColumn<float>("s");
        QTest::addColumn<float>("start");
        // Qt Test matches the type of each streamed value against its column, so the rows write
        // qulonglong(...) and f suffixes: a bare 100 would be an int. The column isn't
        // std::uint64_t because that can be a different type from qulonglong.
        QTest::addColumn<qulonglong>("steps");
        // clang-format off
        QTest::newRow("longest grid: to its stall at 2^25") << 1e8f << 1.0000001f << 0.0f << qulonglong(30000000);
        // From 16750000 the spacing is 1 and each sum rises by 1, reaching 2^24 after 27216 steps.
        // There the spacing becomes 2 and s is just over half of it, so the other 38320 steps rise
        // by 2 each.
        QTest::newRow("longest grid: one stretch across 2^24") << 1e8f << 1.0000001f << 16750000.0f << qulonglong(kStretch);
        QTest::newRow("longest grid: one stretch just before the stall") << 1e8f << 1.0000001f << 33554000.0f << qulonglong(kStretch);
        QTest::newRow("s = 1: stalls at 16777216") << 1e8f << 1.0f << 0.0f << qulonglong(20000000);
        // 16777000 + 215 is 16777215, one short of 2^24. The next row's 216th step lands on
        // 16777216, where adding 1 gives a tie that rounds back to the same value.
        QTest::newRow("s = 1: steps run out a step before the stall") << 1e8f << 1.0f << 16777000.0f << qulonglong(215);
        QTest::newRow("s = 1: steps run out exactly at the stall") << 1e8f << 1.0f << 16777000.0f << qulonglong(216);
        QTest::newRow("0.3 to 1e7: across twenty-five binades") << 1e7f << 0.3f << 0.0f << qulonglong(40000000);
        QTest::newRow("0.001 to 10000: from the first value up") << 1e4f << 0.001f << 0.0f << qulonglong(20000000);
        // At 2^23 the spacing is 1, so 0.75 here and 1.25 in the next row both move k by exactly 1
        // per step. A shortcut that multiplied s by the step count would miss both.
        QTest::newRow("a step that rounds up to a whole spacing") << 1e8f << 0.75f << 8388608.0f << qulonglong(5000000);
        QTest::newRow("a step that rounds down to a whole spacing") << 1e8f << 1.25f << 8388608.0f << qulonglong(5000000);
        QTest::newRow("steps run out inside a binade") << 1e8f << 0.1f << 3.0f << qulonglong(12345);
        QTest::newRow("no steps") << 1e8f << 0.1f << 3.0f << qulonglong(0);
        QTest::newRow("one step") << 1e8f << 0.1f << 3.0f << qulonglong(1);
        QTest::newRow("end: n between two grid values") << 1000.5f << 0.25f << 0.0f << qulonglong(1000000);
        QTest::newRow("end: n on a grid value") << 1000.0f << 0.25f << 0.0f << qulonglong(1000000);
        // The last value at or below n is 999.75, since 1000 is one float too high. In the row
        // above, n = 1000 is itself reached.
        QTest::newRow("end: n just below a grid value") << 999.99994f << 0.25f << 0.0f << qulonglong(1000000);
        QTest::newRow("end: n a spacing above the start") << 8388609.0f << 1.0f << 8388608.0f << qulonglong(100);
        QTest::newRow("end: n zero") << 0.0f << 1.0f << 0.0f << qulonglong(100);
        QTest::newRow("end: n below the first sum") << 0.5f << 1.0f << 0.0f << qulonglong(100);
        // Ties round to the even neighbour, so the step depends on where k stands. From 8388608
        // the sum 8388609.5 goes to 8388610, a rise of 2, and k stays even. From the odd 8388609
        // the sum 8388610.5 also goes to 8388610, a rise of 1, and only then do the rises of 2
        // begin.
        QTest::newRow("tie: 1.5 spacings from an even multiple") << 1e8f << 1.5f << 8388608.0f << qulonglong(5000000);
        QTest::newRow("tie: 1.5 spacings from an odd multiple") << 1e8f << 1.5f << 8388609.0f << qulonglong(5000000);
        // 8388610.5 rounds to 8388610, a rise of 2 that repeats. From 8388609 the first sum,
        // 8388611.5, rounds to 8388612, a rise of 3, before the rises of 2.
        QTest::newRow("tie: 2.5 spacings from an even multiple") << 1e8f << 2.5f << 8388608.0f << qulonglong(5000000);
        QTest::newRow("tie: 2.5 spacings from an odd multiple") << 1e8f << 2.5f << 8388609.0f << qulonglong(5000000);
        QTest::newRow("tie: half a spacing from an odd multiple, then a stall") << 1e8f << 0.5f << 8388609.0f << qulonglong(100);
        QTest::newRow("tie: half a spacing from an even multiple stalls at once") << 1e8f << 0.5f << 8388608.0f << qulonglong(100);
        QTest::newRow("tie: the whole grid of 1.5 into the tied binade and past it") << 1e8f << 1.5f << 0.0f << qulonglong(30000000);
        QTest::newRow("tie: falling by 1.5 spacings") << 1e8f << -1.5f << 16777215.0f << qulonglong(5000000);
        // The spacing stays 2^-149 through the subnormals and the first normal binade, so k climbs
        // one unit a step for 2^24 steps. At 2^-125 the spacing doubles and s becomes a tie that
        // rounds back to k.
        QTest::newRow("subnormal s: from 0 to the stall at 2^-125") << 1.0f << 0x1p-149f << 0.0f << qulonglong(20000000);
        QTest::newRow("subnormal s: rising through zero") << 1.0f << 0x3p-149f << -0x3e8p-149f << qulonglong(1000000);
        QTest::newRow("subnormal s: from minus zero") << 1.0f << 0x5p-149f << -0.0f << qulonglong(1000);
        QTest::newRow("subnormal s: falling through zero") << 1.0f << -0x7p-149f << 0x3e8p-149f << qulonglong(1000000);
        QTest::newRow("subnormal s: into the normal range") << 1.0f << 0x1234p-149f << 0x1p-130f << qulonglong(10000000);
        QTest::newRow("normal s below 2^-125 rising into the normal range") << 1.0f << 0x1.8p-130f << 0.0f << qulonglong(10000000);
        QTest::newRow("negative s: from 0 down to the stall") << 1.0f << -1.0f << 0.0f << qulonglong(20000000);
        QTest::newRow("negative s: falling through zero") << 2e6f << -0.3f << 1e6f << qulonglong(10000000);
        QTest::newRow("negative s: falling from above n ends at once") << 5.0f << -1.0f << 10.0f << qulonglong(100);
        // The first sum, 9, equals n and still counts as a step, while in the row above the first
        // sum, 9, is already past n = 5. The end is tested on the sum against n, whatever the sign
        // of s.
        QTest::newRow("negative s: the first sum at n") << 9.0f << -1.0f << 10.0f << qulonglong(100);
        QTest::newRow("negative s and n: the first sum above n") << -5.0f << -1.0f << 0.0f << qulonglong(100);
        QTest::newRow("negative s and n: below n all the way") << -5.0f << -1.0f << -10.0f << qulonglong(100000);
        QTest::newRow("positive s rising toward zero from below") << 10.0f << 0.7f << -1e6f << qulonglong(10000000);
        QTest::newRow("positive s from below, n negative") << -1000.0f << 0.7f << -1e6f << qulonglong(10000000);
        QTest::newRow("huge s: overflows after three steps") << kInf << 1e38f << 0.0f << qulonglong(100);
        QTest::newRow("huge s: n the largest float") << std::numeric_limits<float>::max() << 1e38f << 0.0f << qulonglong(100);
        // The spacing here is 2^104, about 2.03e31, so 3e31 moves k by one spacing and roughly two
        // million steps lead to the largest float. One more addition rounds to infinity.
        QTest::newRow("top binade: climbs to the largest float, then overflows") << kInf << 3e31f << 3e38f << qulonglong(10000000);
        QTest::newRow("top binade: falls out of it from the largest float") << kInf << -3e31f << std::numeric_limits<float>::max() << qulonglong(10000000);
        QTest::newRow("huge negative s overflows downwards") << 0.0f << -1e38f << 0.0f << qulonglong(100);
        QTest::newRow("1e30 steps up to the infinite n") << kInf << 1e30f << 0.0f << qulonglong(50000000);
        // From here on the rows hold zero, NaN and infinite inputs. Their expected result is
        // whatever next() does, so advance() has to agree with it, and the small step counts bound
        // the additions even if k never moves.
        QTest::newRow("s zero") << 1e8f << 0.0f << 0.0f << qulonglong(100);
        QTest::newRow("s minus zero") << 1e8f << -0.0f << 5.0f << qulonglong(100);
        QTest::newRow("s not a number") << 1e8f << kNaN << 0.0f << qulonglong(100);
        QTest::newRow("s infinite") << kInf << kInf << 0.0f << qulonglong(100);
        QTest::newRow("s minus infinity") << kInf << -kInf << 0.0f << qulonglong(100);
        QTest::newRow("n not a number") << kNaN << 1.0f << 0.0f << qulonglong(100);
        QTest::newRow("n infinite") << kInf << 1.0f << 0.0f << qulonglong(20000000);
        QTest::newRow("n minus infinity") << -kInf << -1.0f << 0.0f << qulonglong(100);
        QTest::newRow("start not a number") << 1e8f << 1.0f << kNaN << qulonglong(100);
        QTest::newRow("start infinite") << kInf << -1.0f << kInf << qulonglong(100);
        QTest::newRow("start above n") << 10.0f << 1.0f << 20.0f << qulonglong(100);
        // clang-format on
    }
    void advancesAsTheAdditions() {
        QFETCH(float, n);
        QFETCH(float, s);
        QFETCH(float, start);
        QFETCH(qulonglong, steps);
        const PeriodGrid grid{n, s};
        std::uint64_t expectedTaken = 0, taken = 0;
        const float expected = stepwise(grid, start, steps, expectedTaken);
        const float reached = grid.advance(start, steps, taken);
        QCOMPARE(taken, expectedTaken);
        QCOMPARE(bitsOf(reached), bitsOf(expected));
    }

    // Walking the whole grid from 0 in the scan's stretches gives each stretch's first value
    // and the grid's length as the additions do.
    void walksWholeGrids_data() {
        QTest::addColumn<float>("n");
        QTest::addColumn<float>("s");
        // clang-format off
        QTest::newRow("the longest grid: 1.0000001 to 1e8") << 1e8f << 1.0000001f;
        QTest::newRow("s = 1 to its stall") << 1e8f << 1.0f;
        QTest::newRow("0.3 to 1e7") << 1e7f << 0.3f;
        QTest::newRow("1.5 to 2e7, through its tied binade") << 2e7f << 1.5f;
        QTest::newRow("0.1 to 100, ending inside a stretch") << 100.0f << 0.1f;
        QTest::newRow("a subnormal step to 1") << 1.0f << 0x1p-149f;
        QTest::newRow("a negative step, falling to its stall") << 1.0f << -0.7f;
        // clang-format on
    }
    void walksWholeGrids() {
        QFETCH(float, n);
        QFETCH(float, s);
        const PeriodGrid grid{n, s};
        // Only the first value of each stretch is kept, as bits, since the longest grids here have
        // millions of values.
        std::vector<quint32> starts;
        std::uint64_t size = 0;
        float k = 0.0f;
        for (bool more = true; more;) {
            starts.push_back(bitsOf(k));
            std::uint64_t taken = 0;
            k = grid.advance(k, kStretch, taken);
            more = taken == kStretch;
            // A full stretch adds its kStretch values, and its end value is counted as the first
            // of the next one. A short stretch also holds the value it started from, hence the +
            // 1. With s = 1, 256 full stretches reach 2^24, then advance() takes 0 steps, giving
            // 16777216 + 0 + 1 values.
            size += more ? kStretch : taken + 1;
        }

        std::vector<quint32> serialStarts;
        std::uint64_t serialSize = 0;
        // This ends only because next() also returns nothing at a stall: with s = 1, k stops at
        // 2^24, far below n = 1e8.
        for (std::optional<float> x = 0.0f; x; x = grid.next(*x)) {
            if (serialSize % kStretch == 0)
                serialStarts.push_back(bitsOf(*x));
            ++serialSize;
        }
        QCOMPARE(size, serialSize);
        // QCOMPARE leaves the test on a mismatch, so the loop below can index both vectors with
        // the same i.
        QCOMPARE(starts.size(), serialStarts.size());
        for (std::size_t i = 0; i < starts.size(); ++i)
            QVERIFY2(starts[i] == serialStarts[i],
                     qPrintable(QString("stretch %1 starts at bits %2, the additions at %3")
                                    .arg(i)
                                    .arg(starts[i], 8, 16, QChar('0'))
                                    .arg(serialStarts[i], 8, 16, QChar('0'))));
    }

    // sums() gives the additions' sums bit for bit, in the blocks the scan asks for, on the
    // grid and past its end: over the benchmarks' grids, whole, and grids where the step's
    // rounding ties or changes.
    void sumsAreTheAdditions_data() {
        QTest::addColumn<float>("n");
        QTest::addColumn<float>("s");
        QTest::addColumn<float>("start");
        QTest::addColumn<qulonglong>("count");
        QTest::addColumn<int>("block");
        // clang-format off
        QTest::newRow("the longest grid, in the scan's blocks") << 1e8f << 1.0000001f << 0.0f << qulonglong(25165824) << 256;
        QTest::newRow("s = 1 to its stall and past it") << 1e8f << 1.0f << 0.0f << qulonglong(16777300) << 256;
        QTest::newRow("10^6 values to 100, and past the end") << 100.0f << float(100.0 / 1e6) << 0.0f << qulonglong(1100000) << 256;
        QTest::newRow("10^5 values to 100, blocks of 1000") << 100.0f << float(100.0 / 1e5) << 0.0f << qulonglong(100044) << 1000;
        QTest::newRow("10^3 values to 100, blocks of 7") << 100.0f << float(100.0 / 1e3) << 0.0f << qulonglong(1001) << 7;
        QTest::newRow("last tenth overflowing, 920 / 10^6") << 920.0f << float(920.0 / 1e6) << 0.0f << qulonglong(1004003) << 256;
        // 1.5 is exact up to 8388609, then a tie gives 8388610, and from there each step adds 2.
        // The grid therefore reaches 2e7 after 11398102 steps, not the 13333333 that n / s
        // suggests, and the remaining sums lie past n.
        QTest::newRow("1.5 to 2e7, through its tied binade") << 2e7f << 1.5f << 0.0f << qulonglong(13333400) << 256;
        QTest::newRow("a tie from an odd start") << 1e8f << 1.5f << 8388609.0f << qulonglong(100000) << 64;
        QTest::newRow("a subnormal step") << 1.0f << 0x1p-149f << 0.0f << qulonglong(300000) << 256;
        QTest::newRow("a negative step, past zero") << 1.0f << -0.7f << 3.0f << qulonglong(300000) << 256;
        QTest::newRow("n not a number") << kNaN << 0.25f << 0.0f << qulonglong(10000) << 256;
        // The twelfth sum, 3.6e38, overflows. The second block then starts from infinity and must
        // stay there.
        QTest::newRow("sums to infinity") << kInf << 3e37f << 0.0f << qulonglong(300) << 256;
        // clang-format on
    }
    void sumsAreTheAdditions() {
        QFETCH(float, n);
        QFETCH(float, s);
        QFETCH(float, start);
        QFETCH(qulonglong, count);
        QFETCH(int, block);
        const PeriodGrid grid{n, s};
        std::vector<float> sums(std::size_t(block), 0.0f);
        float x = start, serial = start;
        for (qulonglong done = 0; done < count;) {
            // The last block may be short: 100044 sums in blocks of 1000 end with one of 44.
            const auto m = std::size_t(std::min<qulonglong>(qulonglong(block), count - done));
            // sums() must leave the last sum in x, since nothing else here moves x on to the next
            // block. The start value itself is not among the sums; the first is start + s.
            grid.sums(x, sums.data(), m);
            for (std::size_t j = 0; j < m; ++j) {
                // A plain addition stands in for next() because the sums run on past n and past a
                // stall. Each addition rounds once, so start + j * s would not be a valid expected
                // value.
                serial = serial + s;
                if (bitsOf(sums[j]) != bitsOf(serial))
                    QFAIL(qPrintable(QString("sum %1 has bits %2, the additions' %3")
                                         .arg(done + j + 1)
                                         .arg(bitsOf(sums[j]), 8, 16, QChar('0'))
                                         .arg(bitsOf(serial), 8, 16, QChar('0'))));
            }
            QCOMPARE(bitsOf(x), bitsOf(serial));
            done += m;
        }
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The .moc include below
// supplies the meta-object code for a Q_OBJECT class defined in a source file.
QTEST_GUILESS_MAIN(TestPeriodGrid)
#include "tst_period_grid.moc"
