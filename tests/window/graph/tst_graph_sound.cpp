#include "graph/period_grid.h"
#include "tests/graph/graph_params.h"
#include "window/graph/graph_sound.h"
#include "window/graph/sweep_profile.h"

#include <QTest>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// what the sweep plays where no value is finite
constexpr double kNoise = -1.0;
constexpr double kNoClick = -1.0;

// 220 Hz times 4 to the power of the share of the range.
double pitch(double share) {
    return 220.0 * std::pow(4.0, share);
}

// The grid's place `index`, by the grid's own additions.
float gridValue(const GraphResult& g, std::uint64_t index) {
    std::uint64_t taken = 0;
    return PeriodGrid{g.n, g.s}.advance(0.0f, index, taken);
}

// A drawn graph as far as its sound needs it: its parameters and its grid.
GraphResult graphOf(const CalcState& st) {
    GraphResult g;
    g.params = st;
    g.n = st.mPeriodQty;
    g.s = st.mGraphStep;
    const PeriodGrid grid{g.n, g.s};
    std::uint64_t taken = 0;
    grid.advance(0.0f, std::numeric_limits<std::uint64_t>::max(), taken);
    g.gridSize = taken + 1;
    return g;
}

// The longest grid (n = 100000000, s = 1.0000001: 25165824 values), with rates so small that
// every value is finite and each is above the one before.
CalcState longestGrid() {
    CalcState st = params(1e8, 0.00001, 1, 0.00002, 1, 1.0000001);
    return st;
}

// The pitch of the samples over [from, to) seconds: the rising zero crossings of the two
// channels' sum, each placed between its two samples, counted over the time they span.
double measuredPitch(const std::vector<std::int16_t>& samples, double from, double to) {
    const auto at = [&](std::size_t f) { return double(samples[2 * f]) + samples[2 * f + 1]; };
    const std::size_t first = std::size_t(from * kSampleRate);
    const std::size_t last = std::min(std::size_t(to * kSampleRate), samples.size() / 2);
    double firstCrossing = -1.0, lastCrossing = -1.0;
    int crossings = 0;
    for (std::size_t f = first + 1; f < last; ++f) {
        const double a = at(f - 1), b = at(f);
        if (a < 0.0 && b >= 0.0) {
            const double t = (double(f - 1) + a / (a - b)) / kSampleRate;
            if (crossings == 0)
                firstCrossing = t;
            lastCrossing = t;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0.0;
    return (crossings - 1) / (lastCrossing - firstCrossing);
}

// The loudness of one channel (0 left, 1 right) over [from, to) seconds.
double loudness(const std::vector<std::int16_t>& samples, int channel, double from, double to) {
    double sum = 0.0;
    const std::size_t first = std::size_t(from * kSampleRate), last = std::size_t(to * kSampleRate);
    for (std::size_t f = first; f < last; ++f)
        sum += double(samples[2 * f + channel]) * samples[2 * f + channel];
    return std::sqrt(sum / double(last - first));
}

} // namespace

class TestGraphSound : public QObject {
    Q_OBJECT

private slots:
    // The sweep of listed values: the pitch at chosen times (kNoise where noise plays), the
    // click's time, and the length.
    void sweepOfValues_data() {
        QTest::addColumn<std::vector<float>>("values");
        QTest::addColumn<std::vector<double>>("times");
        QTest::addColumn<std::vector<double>>("hertz");
        QTest::addColumn<double>("click");
        std::vector<float> zigzag, zagzig;
        for (int i = 0; i < 600; ++i) {
            zigzag.push_back(i % 2 == 0 ? 0.0f : 10.0f);
            zagzig.push_back(i % 2 == 0 ? 10.0f : 0.0f);
        }
        const double third = pitch(1.0 / 3), twoThirds = pitch(2.0 / 3);
        // clang-format off
        QTest::newRow("rising 0 to 3: four steps of 0.75 s, the click on the last") << std::vector<float>{0, 1, 2, 3} << std::vector<double>{0.1, 0.8, 1.6, 2.9} << std::vector<double>{220, third, twoThirds, 880} << 2.25;
        QTest::newRow("falling 3 to 0: the click at the start") << std::vector<float>{3, 2, 1, 0} << std::vector<double>{0.1, 0.8, 1.6, 2.9} << std::vector<double>{880, twoThirds, third, 220} << 0.0;
        QTest::newRow("negative values rise from 220 Hz as well") << std::vector<float>{-300, -200, -100, 0} << std::vector<double>{0.1, 0.8, 1.6, 2.9} << std::vector<double>{220, third, twoThirds, 880} << 2.25;
        QTest::newRow("flat: 440 Hz all along, the click where it starts") << std::vector<float>{5, 5, 5} << std::vector<double>{0.1, 1.5, 2.9} << std::vector<double>{440, 440, 440} << 0.0;
        QTest::newRow("one value: 440 Hz for the whole sweep") << std::vector<float>{7} << std::vector<double>{0.0, 1.5, 2.999} << std::vector<double>{440, 440, 440} << 0.0;
        QTest::newRow("not-a-number and infinities: noise between the tones") << std::vector<float>{0, kNaN, kInf, -kInf, 4} << std::vector<double>{0.3, 0.9, 1.5, 2.1, 2.7} << std::vector<double>{220, kNoise, kNoise, kNoise, 880} << 2.4;
        QTest::newRow("nothing finite: noise and no click") << std::vector<float>{kNaN, kInf} << std::vector<double>{0.1, 2.9} << std::vector<double>{kNoise, kNoise} << kNoClick;
        QTest::newRow("the largest value infinite: the click at the largest finite") << std::vector<float>{0, 2, kInf, 1} << std::vector<double>{0.3, 1.0, 1.8, 2.5} << std::vector<double>{220, 880, kNoise, pitch(0.5)} << 0.75;
        QTest::newRow("two values a step, low then high: both heard, in order") << zigzag << std::vector<double>{0.002, 0.007, 1.502, 1.507} << std::vector<double>{220, 880, 220, 880} << 0.005;
        QTest::newRow("two values a step, high then low: both heard, in order") << zagzig << std::vector<double>{0.002, 0.007, 1.502, 1.507} << std::vector<double>{880, 220, 880, 220} << 0.0;
        // clang-format on
    }
    void sweepOfValues() {
        QFETCH(std::vector<float>, values);
        QFETCH(std::vector<double>, times);
        QFETCH(std::vector<double>, hertz);
        QFETCH(double, click);
        const Sweep sweep = sweepOf(sweepProfileOf(values));
        QCOMPARE(sweep.seconds, 3.0);
        for (std::size_t j = 0; j < times.size(); ++j) {
            const SweepSegment* s = sweep.at(times[j]);
            QVERIFY(s);
            QCOMPARE(s->noise ? kNoise : s->frequency, hertz[j]);
            // from the left at the first grid value to the right at the last
            QCOMPARE(sweep.panAt(times[j]), times[j] / 3.0);
        }
        QCOMPARE(sweep.clickAt.value_or(kNoClick), click);
        QCOMPARE(sweep.at(3.0), nullptr);
        QCOMPARE(sweep.at(-0.001), nullptr);
    }

    // The reduction of a long graph: each of the 300 steps keeps its smallest and its largest
    // value, which on a rising curve are those of its first and of its last grid value.
    void longGraphKeepsEachStepsExtremes_data() {
        QTest::addColumn<CalcState>("state");
        QTest::addColumn<std::uint64_t>("gridSize");
        QTest::addColumn<int>("steps");
        // clang-format off
        QTest::newRow("the longest grid: 25165824 values in 300 steps") << longestGrid() << std::uint64_t(25165824) << 300;
        QTest::newRow("30 years by 0.5: 61 values, one a step") << params(30, 10, 1000, 2, 12, 0.5) << std::uint64_t(61) << 61;
        QTest::newRow("301 values: the last step holds two") << params(300, 1, 1, 1, 1, 1) << std::uint64_t(301) << 300;
        // clang-format on
    }
    void longGraphKeepsEachStepsExtremes() {
        QFETCH(CalcState, state);
        QFETCH(std::uint64_t, gridSize);
        QFETCH(int, steps);
        const GraphResult g = graphOf(state);
        QCOMPARE(g.gridSize, gridSize);
        const SweepProfile p = sweepProfileOf(g);
        QCOMPARE(int(p.steps.size()), steps);
        for (int i = 0; i < steps; ++i) {
            // the first place j with j * steps / gridSize == i, and the last
            const std::uint64_t first = (std::uint64_t(i) * gridSize + steps - 1) / steps;
            const std::uint64_t last = (std::uint64_t(i + 1) * gridSize + steps - 1) / steps - 1;
            const SweepStep& step = p.steps[std::size_t(i)];
            QVERIFY(step.finite);
            QCOMPARE(step.low, g.valueAt(gridValue(g, first)));
            QCOMPARE(step.high, g.valueAt(gridValue(g, last)));
        }
        QCOMPARE(p.low, g.valueAt(0.0f));
        QCOMPARE(p.high, g.valueAt(gridValue(g, gridSize - 1)));
        QCOMPARE(p.highestStep, std::size_t(steps - 1));
        const Sweep sweep = sweepOf(p);
        QCOMPARE(sweep.seconds, 3.0);
        QCOMPARE(sweep.at(0.001)->frequency, 220.0);
        QCOMPARE(sweep.at(2.999)->frequency, 880.0);
    }

    // The samples themselves: a sweep analysed as a listener's ear would, the pitch at five
    // points within 1 % of the mapping's, and the balance of the two speakers.
    void samplesSoundTheMapping_data() {
        QTest::addColumn<std::vector<float>>("values");
        std::vector<float> graph;
        const GraphResult g = graphOf(params(30, 10, 1000, 2, 12, 0.5));
        for (std::uint64_t j = 0; j < g.gridSize; ++j)
            graph.push_back(g.valueAt(gridValue(g, j)));
        std::vector<float> wave;
        for (int i = 0; i < 100; ++i)
            wave.push_back(float(std::sin(i / 10.0)));
        // clang-format off
        QTest::newRow("rising in four steps") << std::vector<float>{0, 1, 2, 3};
        QTest::newRow("falling in five steps") << std::vector<float>{4, 3, 2, 1, 0};
        QTest::newRow("30 years by 0.5, a rising curve of 61 values") << graph;
        QTest::newRow("a wave of 100 values, up, down and up") << wave;
        // clang-format on
    }
    void samplesSoundTheMapping() {
        QFETCH(std::vector<float>, values);
        const Sweep sweep = sweepOf(sweepProfileOf(values));
        const std::vector<std::int16_t> samples = sweepSamples(sweep);
        QCOMPARE(samples.size(), std::size_t(2 * 3 * kSampleRate));
        for (const double at : {0.1, 0.75, 1.5, 2.25, 2.9}) {
            // the middle of the segment that sounds at `at`, away from its edges and the click
            const SweepSegment* s = sweep.at(at);
            QVERIFY(s && !s->noise);
            const double margin = (s->end - s->start) / 5;
            const double heard = measuredPitch(samples, s->start + margin, s->end - margin);
            QVERIFY2(std::abs(heard / s->frequency - 1) < 0.01,
                     qPrintable(QString("at %1 s: %2 Hz heard, %3 Hz meant")
                                    .arg(at)
                                    .arg(heard)
                                    .arg(s->frequency)));
        }
        // all on the left as it starts, even in the middle, all on the right as it ends
        QVERIFY(loudness(samples, 1, 0.01, 0.02) < 0.02 * loudness(samples, 0, 0.01, 0.02));
        QVERIFY(std::abs(loudness(samples, 0, 1.45, 1.55) / loudness(samples, 1, 1.45, 1.55) - 1) <
                0.05);
        QVERIFY(loudness(samples, 0, 2.98, 2.99) < 0.02 * loudness(samples, 1, 2.98, 2.99));
    }

    // The click stands out above the tone at its time, and the noise has no pitch.
    void clickAndNoiseInTheSamples_data() {
        QTest::addColumn<std::vector<float>>("values");
        QTest::addColumn<double>("click");
        QTest::addColumn<double>("noiseFrom");
        QTest::addColumn<double>("noiseTo");
        // clang-format off
        QTest::newRow("the largest value in the middle, noise after it") << std::vector<float>{0, 1, 3, kNaN, kNaN, 2} << 1.0 << 1.5 << 2.5;
        QTest::newRow("the largest value first, noise at the start") << std::vector<float>{kNaN, 4, 1, 0} << 0.75 << 0.0 << 0.75;
        // clang-format on
    }
    void clickAndNoiseInTheSamples() {
        QFETCH(std::vector<float>, values);
        QFETCH(double, click);
        QFETCH(double, noiseFrom);
        QFETCH(double, noiseTo);
        const std::vector<std::int16_t> samples = sweepSamples(sweepOf(sweepProfileOf(values)));
        std::size_t loudest = 0;
        for (std::size_t j = 0; j < samples.size(); ++j)
            if (std::abs(samples[j]) > std::abs(samples[loudest]))
                loudest = j;
        // within the 4 ms of the click, wherever the tone beneath adds to it most
        const double loudestAt = double(loudest / 2) / kSampleRate;
        QVERIFY2(loudestAt >= click && loudestAt < click + 0.004,
                 qPrintable(QString::number(loudestAt)));
        // noise: soft, and crossing zero far more often than any tone of the sweep
        const double from = noiseFrom + 0.01, to = noiseTo - 0.01;
        const double heard = measuredPitch(samples, from, to);
        QVERIFY2(heard > 3000, qPrintable(QString("%1 Hz in the noise").arg(heard)));
        const double level =
            std::max(loudness(samples, 0, from, to), loudness(samples, 1, from, to));
        QVERIFY(level > 300 && level < 3000);
    }

    // A step of the walk: 80 ms of its point's pitch, where the point stands between the
    // speakers.
    void stepTone_data() {
        QTest::addColumn<double>("hertz");
        QTest::addColumn<double>("pan");
        QTest::addColumn<double>("leftShare");
        // clang-format off
        QTest::newRow("the lowest pitch at the first grid value: all left") << 220.0 << 0.0 << 1.0;
        QTest::newRow("the middle") << 440.0 << 0.5 << std::sqrt(0.5);
        QTest::newRow("the highest pitch at the last grid value: all right") << 880.0 << 1.0 << 0.0;
        // clang-format on
    }
    void stepTone() {
        QFETCH(double, hertz);
        QFETCH(double, pan);
        QFETCH(double, leftShare);
        const std::vector<std::int16_t> samples = stepToneSamples(hertz, pan);
        QCOMPARE(samples.size(), std::size_t(2 * 0.08 * kSampleRate));
        const double heard = measuredPitch(samples, 0.005, 0.075);
        QVERIFY2(std::abs(heard / hertz - 1) < 0.01, qPrintable(QString::number(heard)));
        const double left = loudness(samples, 0, 0.01, 0.07),
                     right = loudness(samples, 1, 0.01, 0.07);
        QVERIFY(std::abs(left / std::hypot(left, right) - leftShare) < 0.01);
    }

    // The pitch of a point on the walk, from the graph's smallest and largest values.
    void pitchOfAPoint_data() {
        QTest::addColumn<float>("low");
        QTest::addColumn<float>("high");
        QTest::addColumn<float>("value");
        QTest::addColumn<double>("hertz");
        // clang-format off
        QTest::newRow("the smallest value") << 100.0f << 200.0f << 100.0f << 220.0;
        QTest::newRow("the middle value: an octave up") << 100.0f << 200.0f << 150.0f << 440.0;
        QTest::newRow("the largest value") << 100.0f << 200.0f << 200.0f << 880.0;
        QTest::newRow("below the range: the lowest pitch") << 100.0f << 200.0f << 50.0f << 220.0;
        QTest::newRow("a flat graph: the middle") << 5.0f << 5.0f << 5.0f << 440.0;
        QTest::newRow("the widest range of floats") << -3e38f << 3e38f << 0.0f << 440.0;
        // clang-format on
    }
    void pitchOfAPoint() {
        QFETCH(float, low);
        QFETCH(float, high);
        QFETCH(float, value);
        QFETCH(double, hertz);
        const PitchScale scale{low, high};
        QCOMPARE(scale.frequency(value), hertz);
    }
};

QTEST_GUILESS_MAIN(TestGraphSound)
#include "tst_graph_sound.moc"
