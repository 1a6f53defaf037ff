/*
 * Checks how a SpanSet joins values and ranges into ordered spans under a MergeRule, whether they
 * arrive through add, merge or closeGaps. Rows give their input and expected spans as short text:
 * parse turns it into spans, added feeds them to a set in order, and describe turns the set's
 * spans back into text to compare. The expected text goes through parse and describe too, so both
 * sides are rounded to float alike. Rows share no state, since each run builds its own sets.
 */
#include "graph/span_set.h"

#include <QTest>

#include <algorithm>
#include <numeric>
#include <span>
#include <vector>

namespace {

// "1 3..5" is the value 1 and the range from 3 to 5.
std::vector<Span> parse(const QString& text) {
    std::vector<Span> spans;
    // Skipping empty parts makes "" an empty list, which the row with an empty second set needs.
    // Otherwise the empty item would be read as the value 0.
    for (const QString& item : text.split(' ', Qt::SkipEmptyParts)) {
        const QStringList ends = item.split("..");
        // An item without ".." splits into one part, which then serves as both ends: "1" gives {1,
        // 1} and "3..5" gives {3, 5}. toFloat returns 0 for text it can't read, so a slip in a
        // row's text turns into a 0.
        const float lo = ends.front().toFloat();
        spans.push_back({lo, ends.size() > 1 ? ends.back().toFloat() : lo});
    }
    return spans;
}

// Nine significant digits tell any two different floats apart, so equal text means equal ends. The
// float nearest 2.0000002 prints as 2.00000024, so an expected text can't be compared as it was
// typed.
QString describe(std::span<const Span> spans) {
    QStringList items;
    for (const Span& s : spans)
        items << (s.lo == s.hi
                      ? QString::number(s.lo, 'g', 9)
                      : QString::number(s.lo, 'g', 9) + ".." + QString::number(s.hi, 'g', 9));
    return items.join(' ');
}

// Adds the spans one at a time in the order given, so a caller can try other orders. The set comes
// back by value: where spans() is taken from that temporary, describe has to finish within the
// same expression.
SpanSet added(const std::vector<Span>& spans, const MergeRule& rule) {
    SpanSet set;
    for (const Span& s : spans)
        set.add(s.lo, s.hi, rule);
    return set;
}

} // namespace

class TestSpanSet : public QObject {
    Q_OBJECT
private slots:
    // base: the gap that may always be closed; reach: rows below the bottom edge that show.
    void addsAndMerges_data() {
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("reach");
        QTest::addColumn<QString>("adds");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("one value") << 0.0 << 1.0 << "1" << "1";
        QTest::newRow("equal values are one range") << 0.0 << 1.0 << "1 1" << "1";
        QTest::newRow("merge: values a gap apart stay apart without a base") << 0.0 << 1.0 << "1 2" << "1 2";
        QTest::newRow("merge: a gap equal to the base is closed") << 1.0 << 1.0 << "1 2" << "1..2";
        // 2.0000002 becomes the next float above 2, about 2.00000024, so the gap from 1 exceeds
        // the base by the least that a float near 2 can show.
        QTest::newRow("merge: a gap just over the base stays open") << 1.0 << 1.0 << "1 2.0000002" << "1 2.0000002";
        QTest::newRow("merge: overlapping ranges join") << 0.0 << 1.0 << "1..3 2..5" << "1..5";
        QTest::newRow("merge: a range inside another changes nothing") << 0.0 << 1.0 << "1..5 2..3" << "1..5";
        QTest::newRow("merge: ranges that only touch join") << 0.0 << 1.0 << "1..2 2..3" << "1..3";
        QTest::newRow("merge: a value below the first range goes first") << 0.0 << 1.0 << "5 1" << "1 5";
        QTest::newRow("merge: the last range grows downwards") << 1.0 << 1.0 << "5 4" << "4..5";
        QTest::newRow("merge: a middle range grows upwards, short of its neighbour") << 1.0 << 1.0 << "0 10 1" << "0..1 10";
        QTest::newRow("merge: a middle range grows downwards, short of its neighbour") << 1.0 << 1.0 << "0 10 9" << "0 9..10";
        // The gaps are 1.2 - 1 and 3 - 2.8, both about 0.2 and below the base of 0.5. When the
        // middle range comes first or second, the last one to arrive has to close the remaining
        // gap.
        QTest::newRow("bridge: a range between two neighbours closes both gaps") << 0.5 << 1.0 << "0..1 3..4 1.2..2.8" << "0..4";
        QTest::newRow("bridge: a value within the base of both neighbours") << 1.0 << 1.0 << "0 2 1" << "0..2";
        QTest::newRow("bridge: a value within the base of the lower neighbour only") << 1.0 << 1.0 << "0 3 1" << "0..1 3";
        QTest::newRow("bridge: a value within the base of the upper neighbour only") << 1.0 << 1.0 << "0 3 2" << "0 2..3";
        QTest::newRow("bridge: a wide range swallows several") << 0.0 << 1.0 << "0 2 4 -1..5" << "-1..5";
        QTest::newRow("bridge: a wide range ends within the base of the next") << 1.0 << 1.0 << "0 2 10 -1..9" << "-1..10";
        // 3 lies 1 from both 2 and 4, so those three join, while 0 and 6 stay 2 away from the new
        // range 2..4.
        QTest::newRow("bridge: one value joins a chain of four") << 1.0 << 1.0 << "0 2 4 6 3" << "0 2..4 6";
        // The negative rows fit a limit of the upper value's depth divided by twice the reach,
        // with the gap strictly below it. Here that is 10 / (2 * 2) = 2.5, so a gap of 2 closes
        // and the next row's gap of 3 doesn't; with a reach of 8 the limit falls to 0.625.
        QTest::newRow("negative reach: closer than half a row at that depth merge") << 0.0 << 2.0 << "-12 -10" << "-12..-10";
        QTest::newRow("negative reach: farther apart stay apart") << 0.0 << 2.0 << "-13 -10" << "-13 -10";
        QTest::newRow("negative reach: a longer reach merges less") << 0.0 << 8.0 << "-12 -10" << "-12 -10";
        QTest::newRow("negative reach: far below the edge, wide gaps merge") << 0.0 << 1.0 << "-2900 -2000" << "-2900..-2000";
        QTest::newRow("negative reach: a gap of exactly half the depth stays open") << 0.0 << 1.0 << "-3000 -2000" << "-3000 -2000";
        QTest::newRow("negative reach: near zero almost nothing merges") << 0.0 << 1.0 << "-1 -0.1" << "-1 -0.1";
        QTest::newRow("negative reach: not below a value at or above zero") << 0.0 << 1.0 << "-1 0.5" << "-1 0.5";
        // -100 and -60 are 40 apart, over the limit of 30 at -60. With -80 between them both gaps
        // are 20, under the limits of 40 at -80 and 30 at -60.
        QTest::newRow("negative reach: a value between two negative ones bridges them") << 0.0 << 1.0 << "-100 -60 -80" << "-100..-60";
        // Both gaps are 30, but the limit is 35 at -70 and only 20 at -40, so only the lower gap
        // closes.
        QTest::newRow("negative reach: the deeper gap closes, the shallower stays open") << 0.0 << 1.0 << "-100 -40 -70" << "-100..-70 -40";
        // clang-format on
    }
    // The same ranges whichever order the values come in: the scan's threads add them in
    // different orders.
    void addsAndMerges() {
        QFETCH(double, base);
        QFETCH(double, reach);
        QFETCH(QString, adds);
        QFETCH(QString, expected);
        const MergeRule rule{base, reach};
        const std::vector<Span> values = parse(adds);
        QCOMPARE(describe(added(values, rule).spans()), describe(parse(expected)));
        // Indices are permuted, not spans, so Span needs no ordering and equal values still count
        // as separate items. The order starts sorted, so next_permutation reaches every other
        // order: 119 more for five values, none for one.
        std::vector<std::size_t> order(values.size());
        std::iota(order.begin(), order.end(), std::size_t(0));
        while (std::next_permutation(order.begin(), order.end())) {
            std::vector<Span> permuted;
            for (std::size_t i : order)
                permuted.push_back(values[i]);
            QCOMPARE(describe(added(permuted, rule).spans()), describe(parse(expected)));
        }
    }

    void mergesAnotherSet_data() {
        QTest::addColumn<double>("base");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("disjoint sets interleave") << 0.0 << "0 4" << "2 6" << "0 2 4 6";
        // 0 and 4 are farther apart than the base of 2, but 2 lies exactly 2 from each, and a gap
        // equal to the base closes.
        QTest::newRow("a value of the second bridges two of the first") << 2.0 << "0 4" << "2" << "0..4";
        QTest::newRow("ranges of the second overlap several of the first") << 0.0 << "0..1 3..4 6" << "0.5..3.5 5..7" << "0..4 5..7";
        QTest::newRow("an empty second set changes nothing") << 1.0 << "0 5" << "" << "0 5";
        // clang-format on
    }
    void mergesAnotherSet() {
        QFETCH(double, base);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, expected);
        // The reach is fixed because the rows hold no negative values, where it would matter.
        const MergeRule rule{base, 1.0};
        SpanSet set = added(parse(first), rule);
        set.merge(added(parse(second), rule), rule);
        QCOMPARE(describe(set.spans()), describe(parse(expected)));
    }

    // Ranges left apart under a rule that closed less are joined where a wider rule allows,
    // as if every value had been added under it.
    void closesTheGapsOfAWiderRule_data() {
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("wider");
        QTest::addColumn<QString>("adds");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("a chain of values one apart joins") << 0.0 << 1.0 << "0 1 2 3" << "0..3";
        QTest::newRow("gaps wider than the rule stay open") << 0.0 << 1.0 << "0 1 3 4 6" << "0..1 3..4 6";
        QTest::newRow("the same rule changes nothing") << 1.0 << 1.0 << "0 3 6" << "0 3 6";
        // Both gaps of 2 close, from 1 to 3 and from 4 to 6, so one range grows across several
        // neighbours; the gap of 13 before 20 stays.
        QTest::newRow("ranges join end to end") << 0.0 << 2.0 << "0..1 3..4 6..7 20" << "0..7 20";
        QTest::newRow("negative reach still applies") << 0.0 << 0.0 << "-2900 -2000 -1" << "-2900..-2000 -1";
        QTest::newRow("one range") << 0.0 << 5.0 << "1..2" << "1..2";
        // clang-format on
    }
    void closesTheGapsOfAWiderRule() {
        QFETCH(double, base);
        QFETCH(double, wider);
        QFETCH(QString, adds);
        QFETCH(QString, expected);
        // Only the base differs between the two rules. The reach stays 1, so negative values that
        // join under it have already joined while being added.
        SpanSet set = added(parse(adds), MergeRule{base, 1.0});
        set.closeGaps(MergeRule{wider, 1.0});
        QCOMPARE(describe(set.spans()), describe(parse(expected)));
        // the same as adding every value under the wider rule
        QCOMPARE(describe(set.spans()),
                 describe(added(parse(adds), MergeRule{wider, 1.0}).spans()));
        // and values added after it still land where they belong
        set.add(100.0f, 100.0f, MergeRule{wider, 1.0});
        // Appending " 100" is right only while a row's spans end more than the wider base below
        // 100. The highest end here is 20 and the widest base is 5.
        QCOMPARE(describe(set.spans()), describe(parse(expected + " 100")));
    }
};

QTEST_GUILESS_MAIN(TestSpanSet)
#include "tst_span_set.moc"
