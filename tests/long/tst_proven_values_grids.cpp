// Every value of the benchmarks' grids, as the graph gives it (CountIndexCurve, which takes what
// ProvenValues proves), against countIndex step by step: the value bits and the fault class.
// What ProvenValues proves is checked in both of its arithmetics, where the processor has them.
// The grids are those of bench_graph: n = 100 with about 10^3, 10^5 and 10^6 values, the s = 1
// grid and the longest grid, on which the counter stalls at 16777216 and after 25165824
// values, and the two that overflow: 10^6 values whose last tenth lies beyond the single
// range, and a negative growth factor whose powers alternate between whole and fractional
// exponents. Each row is spread over all cores.
#include "core/count_index.h"
#include "core/proven_values.h"
#include "graph/period_grid.h"
#include "tests/core/typed_rates.h"

#include <QObject>
#include <QString>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Grid {
    float n, i, R, q, p, s;
};

// The grid as the graph builds it: 0, then k + s while k <= n, until the counter stalls.
std::vector<float> gridOf(const Grid& g) {
    const PeriodGrid grid{g.n, g.s};
    std::vector<float> ks{0.0f};
    for (auto k = grid.next(0.0f); k; k = grid.next(*k))
        ks.push_back(*k);
    return ks;
}

using Arithmetic = ProvenValues::Arithmetic;
constexpr Arithmetic kArithmetics[] = {Arithmetic::Separate, Arithmetic::Fused};
constexpr std::size_t kArithmeticCount = std::size(kArithmetics);

// The first grid value where the curve or a proven value differs from countIndex, described;
// empty when none. `proven` counts the values each arithmetic proved.
std::string firstDifference(const Grid& g, const std::vector<float>& ks, std::size_t from,
                            std::size_t to, std::uint64_t (&proven)[kArithmeticCount]) {
    const CountIndexCurve curve(g.i, g.R, g.q, g.p);
    const double b = 1.0 + static_cast<double>(g.i);
    const double D = static_cast<double>(g.q) - std::pow(b, 1.0 / static_cast<double>(g.p));
    std::vector<ProvenValues> directs;
    for (const Arithmetic a : kArithmetics)
        directs.emplace_back(g.q, b, g.p, D, g.R, a);
    constexpr std::size_t kBlock = 4096;
    std::vector<float> values(kBlock), directValues(kBlock * kArithmeticCount),
        orOverflows(kBlock * kArithmeticCount);
    for (std::size_t at = from; at < to; at += kBlock) {
        const std::size_t m = std::min(kBlock, to - at);
        curve.values(ks.data() + at, values.data(), m);
        for (std::size_t a = 0; a < kArithmeticCount; ++a) {
            directs[a].values(ks.data() + at, directValues.data() + a * kBlock, m);
            directs[a].valuesOrOverflows(ks.data() + at, orOverflows.data() + a * kBlock, m);
        }
        for (std::size_t j = 0; j < m; ++j) {
            const float k = ks[at + j];
            const CountResult expected = countIndex(k, g.i, g.R, g.q, g.p);
            const CountResult single = curve.at(k);
            bool same = std::memcmp(&expected.value, &values[j], sizeof(float)) == 0 &&
                        std::memcmp(&expected.value, &single.value, sizeof(float)) == 0 &&
                        expected.fault == single.fault;
            for (std::size_t a = 0; a < kArithmeticCount; ++a) {
                const float direct = directValues[a * kBlock + j];
                const float orOverflow = orOverflows[a * kBlock + j];
                // the same values, and infinities where countIndex overflows single precision
                if (std::isinf(orOverflow))
                    same &= expected.fault == FaultClass::Overflow &&
                            std::memcmp(&expected.value, &orOverflow, sizeof(float)) == 0 &&
                            std::isnan(direct);
                else
                    same &= std::memcmp(&direct, &orOverflow, sizeof(float)) == 0;
                if (std::isnan(direct))
                    continue;
                ++proven[a];
                same &= expected.fault == FaultClass::None &&
                        std::memcmp(&expected.value, &direct, sizeof(float)) == 0;
            }
            if (!same) {
                char buf[256];
                std::snprintf(buf, sizeof buf,
                              "k %a: countIndex %a fault %d, curve %a, at() %a fault %d, "
                              "proven %a (separate) %a (fused)",
                              double(k), double(expected.value), static_cast<int>(expected.fault),
                              double(values[j]), double(single.value),
                              static_cast<int>(single.fault), double(directValues[j]),
                              double(directValues[kBlock + j]));
                return buf;
            }
        }
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Grid)

class TestProvenValuesGrids : public QObject {
    Q_OBJECT

private slots:
    void everyValueIsCountIndexs_data();
    void everyValueIsCountIndexs();
};

void TestProvenValuesGrids::everyValueIsCountIndexs_data() {
    QTest::addColumn<Grid>("grid");
    const float i = rate(10), R = 1000.0f, q = growth(5);
    const float tinyRate = rate(0.00001), tinyGrowth = growth(0.00002);
    // clang-format off
    QTest::newRow("n = 100, about 10^3 values") << Grid{100.0f, i, R, q, 1.0f, float(100.0 / 1e3)};
    QTest::newRow("n = 100, about 10^5 values") << Grid{100.0f, i, R, q, 1.0f, float(100.0 / 1e5)};
    QTest::newRow("n = 100, about 10^6 values") << Grid{100.0f, i, R, q, 1.0f, float(100.0 / 1e6)};
    QTest::newRow("s = 1 up to the counter's stall") << Grid{1e8f, tinyRate, 1.0f, tinyGrowth, 1.0f, 1.0f};
    QTest::newRow("the longest grid") << Grid{1e8f, tinyRate, 1.0f, tinyGrowth, 1.0f, 1.0000001f};
    QTest::newRow("last tenth beyond the single range") << Grid{920.0f, i, R, q, 1.0f, float(920.0 / 1e6)};
    QTest::newRow("negative growth, alternately fractional powers") << Grid{1e6f, tinyRate, R, growth(-150), 0.5f, 1.0f};
    // clang-format on
}

void TestProvenValuesGrids::everyValueIsCountIndexs() {
    QFETCH(Grid, grid);
    const std::vector<float> ks = gridOf(grid);
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::string> differences(threads);
    std::vector<std::array<std::uint64_t, kArithmeticCount>> proven(threads);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            const std::size_t from = ks.size() * t / threads, to = ks.size() * (t + 1) / threads;
            std::uint64_t counts[kArithmeticCount] = {};
            differences[t] = firstDifference(grid, ks, from, to, counts);
            std::copy(std::begin(counts), std::end(counts), proven[t].begin());
        });
    for (std::thread& w : workers)
        w.join();
    for (std::size_t a = 0; a < kArithmeticCount; ++a) {
        std::uint64_t provenTotal = 0;
        for (const auto& counts : proven)
            provenTotal += counts[a];
        if (ProvenValues::available(kArithmetics[a]))
            qInfo("%zu values, %.6f %% of them step by step (%s)", ks.size(),
                  100.0 * double(ks.size() - provenTotal) / double(ks.size()),
                  kArithmetics[a] == Arithmetic::Fused ? "fused" : "separate");
    }
    for (const std::string& d : differences)
        QCOMPARE(QString::fromStdString(d), QString());
}

QTEST_GUILESS_MAIN(TestProvenValuesGrids)
#include "tst_proven_values_grids.moc"
