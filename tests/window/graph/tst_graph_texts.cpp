/*
 * Checks the texts made from a computed graph: its Russian description, the value read under the
 * pointer and the table of its values. The cases share one path: a CalcState is built from plain
 * numbers, DrawGraph computes it on a recording surface, and the GraphResult goes to the text
 * functions with the locale's decimal separator. The expected strings therefore pin the single
 * precision arithmetic of the grid as well as the wording. A test with a _data partner runs once
 * for each row that partner adds and draws its graph anew, so rows share no state.
 */
#include "core/count_index.h"
#include "core/number_to_text.h"
#include "graph/draw_graph.h"
#include "tests/graph/graph_params.h"
#include "tests/graph/recording_surface.h"
#include "window/exports/values_table.h"
#include "window/graph/graph_description.h"
#include "window/graph/pointer_readout.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// DrawGraph needs a reporter to call on overflow. This one only counts the calls, so a case with
// values beyond the float range runs without a message box.
class CountingReporter : public OverflowReporter {
public:
    void reportOverflow() override { ++reports; }
    int reports = 0;
};

// The drawing surface of the window: 433 by 393 device pixels.
constexpr DeviceGeometry kSurface{433, 393, 1.0};

// Passes a null progress object, so nothing can ask the computation to stop. The surface and the
// reporter are destroyed on return, so whatever a test reads must be held by the GraphResult
// itself.
GraphResult drawn(const CalcState& state) {
    fake::RecordingSurfaceLog surface(kSurface);
    CountingReporter reporter;
    return DrawGraph(state, surface, reporter, nullptr, 1);
}

// Two years, step 1: the grid 0, 1, 2 with f = 0, 1000, 2150.
CalcState twoYears() {
    // With a rate of 10 % and payments growing by 5 %, f(2) = 1000 · 1.1 + 1000 · 1.05 = 2150.
    return params(2, 10, 1000, 5, 1, 1);
}
// One year, step 0.1: ten grid values, the last 0.9000001.
CalcState tenValues() {
    // The grid is built by repeated float addition: the ninth step reaches 0.9000001 and the tenth
    // would reach 1.0000001, above n = 1. The grid therefore ends short of n, and cases using it
    // tell the last grid value apart from n.
    return params(1, 10, 1000, 5, 1, 0.1);
}
// The payment halves its sign each period (growth -300 %): f(119) is the largest single value
// of the grid and f(120) overflows to minus infinity.
CalcState overflowAtTheEnd() {
    // Growth of -300 % multiplies the payment by 1 - 3 = -2 each period, so f(n) is about -1000 ·
    // (-2)^n / 3.1 for large n. That gives 2.14E+38 at 119, still below the float limit of about
    // 3.4E+38, and -4.29E+38 at 120, beyond it.
    return params(120, 10, 1000, -300, 1, 1);
}

} // namespace

// QFETCH and addColumn carry values through Qt's meta-type system, which must know these types.
// The declarations have to stand at global scope, outside the unnamed namespace, and before the
// class that uses them.
Q_DECLARE_METATYPE(CalcState)
Q_DECLARE_METATYPE(std::string)

class TestGraphReadout : public QObject {
    Q_OBJECT

private slots:
    void description_data() {
        QTest::addColumn<CalcState>("state");
        QTest::addColumn<std::string>("separator");
        QTest::addColumn<std::string>("text");
        // clang-format off
        QTest::newRow("two years, step 1") << twoYears() << std::string(".") << std::string("График наращенной суммы по числу периодов n от 0 до 2 с шагом 1, 3 значения. Наибольшее значение 2150 при n = 2. Наименьшее значение 0 при n = 0.");
        // n = 1 is not on this grid, yet the largest value is given there, because f(n) itself
        // counts beside the grid values. The sentence naming the last grid value is expected for
        // this reason and is absent from the rows whose grid reaches n.
        QTest::newRow("the grid ends short of n, the largest value is f(n)") << tenValues() << std::string(".") << std::string("График наращенной суммы по числу периодов n от 0 до 1 с шагом 0.1, 10 значений. Последнее значение n на графике: 0.9000001. Наибольшее значение 1000 при n = 1. Наименьшее значение 0 при n = 0.");
        // A step of 0.5 is exact in binary, so the additions land on 10 and give 10 / 0.5 + 1 = 21
        // values. The comma has to appear both in the step and in the largest value.
        QTest::newRow("quarterly payments under a comma locale") << params(10, 12, 100, 3, 4, 0.5) << std::string(",") << std::string("График наращенной суммы по числу периодов n от 0 до 10 с шагом 0,5, 21 значение. Наибольшее значение 12369,92 при n = 10. Наименьшее значение 0 при n = 0.");
        QTest::newRow("f(n) overflows below every grid value: the marker stays at the origin") << overflowAtTheEnd() << std::string(".") << std::string("График наращенной суммы по числу периодов n от 0 до 120 с шагом 1, 121 значение. Наибольшее значение 2.143916E+38 при n = 119. Наименьшее значение 0 при n = 0.");
        // Here f(2) = -900 and f(4) = 3010 · 1.1 - 8000 = -4689, so nothing on the grid 0, 2, 4
        // rises above the zero at the origin. A largest value of 0 leaves the graph no height,
        // which the description has to say in its closing sentence.
        QTest::newRow("every value below zero: nothing is drawn") << params(4, 10, 1000, -300, 1, 2) << std::string(".") << std::string("График наращенной суммы по числу периодов n от 0 до 4 с шагом 2, 3 значения. Наибольшее значение 0 при n = 0. Наименьшее значение 0 при n = 0. Кривая не нарисована: у графика нет высоты.");
        // clang-format on
    }
    void description() {
        QFETCH(CalcState, state);
        QFETCH(std::string, separator);
        QFETCH(std::string, text);
        QCOMPARE(QString::fromStdString(graphDescription(drawn(state), separator)),
                 QString::fromStdString(text));
    }

    // Only the flag is set on an otherwise default result, so the text must follow from the flag
    // and not from the grid fields. The text for no graph at all takes no result, since none
    // exists yet.
    void descriptionOfAStoppedGraph() {
        GraphResult stopped;
        stopped.stopped = true;
        QCOMPARE(graphDescription(stopped, "."),
                 std::string("Построение графика отменено, график пуст."));
        QCOMPARE(noGraphDescription(), std::string("График ещё не построен."));
    }

    // Pointer columns of the 433 pixels wide surface: x = 0 is on column 0, x = n on 432.
    void readoutAtThePointer_data() {
        QTest::addColumn<CalcState>("state");
        QTest::addColumn<int>("column");
        QTest::addColumn<std::string>("separator");
        QTest::addColumn<std::string>("text");
        // clang-format off
        QTest::newRow("on the origin") << twoYears() << 0 << std::string(".") << std::string("n = 0 — 0");
        QTest::newRow("on the middle dot") << twoYears() << 216 << std::string(".") << std::string("n = 1 — 1000");
        QTest::newRow("on the last point, which has no dot") << twoYears() << 432 << std::string(".") << std::string("n = 2 — 2150");
        // A column stands for x = n · column / 432. Here that is 2 · 100 / 432 = 0.46, nearer 0;
        // column 120 gives 0.56, nearer 1, and column 330 gives 1.53, nearer 2.
        QTest::newRow("nearer 0 than 1") << twoYears() << 100 << std::string(".") << std::string("n = 0 — 0");
        QTest::newRow("nearer 1 than 0") << twoYears() << 120 << std::string(".") << std::string("n = 1 — 1000");
        QTest::newRow("nearer 2 than 1") << twoYears() << 330 << std::string(".") << std::string("n = 2 — 2150");
        QTest::newRow("a grid value of accumulated rounding") << tenValues() << 389 << std::string(".") << std::string("n = 0.9000001 — 893.5236");
        // This column stands for x = 1, but the readout gives only grid values and their sums, so
        // it stays on 0.9000001 and never shows f(1) = 1000.
        QTest::newRow("past the last grid value") << tenValues() << 432 << std::string(".") << std::string("n = 0.9000001 — 893.5236");
        // 120 · 428 / 432 = 118.9, so the nearest grid value is 119.
        QTest::newRow("the largest value") << overflowAtTheEnd() << 428 << std::string(".") << std::string("n = 119 — 2.143916E+38");
        QTest::newRow("a value that overflows") << overflowAtTheEnd() << 432 << std::string(".") << std::string("n = 120 — -∞");
        // 10 · 22 / 432 = 0.51, nearest to the grid value 0.5.
        QTest::newRow("under a comma locale") << params(10, 12, 100, 3, 4, 0.5) << 22 << std::string(",") << std::string("n = 0,5 — 205,8737");
        // clang-format on
    }
    void readoutAtThePointer() {
        QFETCH(CalcState, state);
        QFETCH(int, column);
        QFETCH(std::string, separator);
        QFETCH(std::string, text);
        const GraphResult graph = drawn(state);
        // An empty optional becomes "none", so a missing readout fails the comparison instead of
        // being dereferenced.
        QCOMPARE(QString::fromStdString(pointerReadout(graph, column, separator).value_or("none")),
                 QString::fromStdString(text));
    }

    // On a dense grid the value shown is a grid value as the additions reach it, the nearest
    // one to the pointer, and its sum is bit for bit the formula's there.
    void pointerOnADenseGrid_data() {
        QTest::addColumn<int>("column");
        // The columns cover both edges, their neighbours and places between. The tag is a
        // temporary string, which is fine because newRow keeps its own copy.
        for (const int column : {0, 1, 57, 216, 300, 431, 432})
            QTest::newRow(("column " + std::to_string(column)).c_str()) << column;
    }
    void pointerOnADenseGrid() {
        QFETCH(int, column);
        // About 30000 grid values fall on 433 columns, some 69 to a column. The first value of a
        // column is thus often not the nearest to the pointer, and the readout has to search
        // within the column.
        const CalcState state = params(3, 7, 250, 2, 12, 0.0001);
        const GraphResult graph = drawn(state);
        QCOMPARE(graph.firstKInColumn.size(), std::size_t(433));
        std::vector<float> grid;
        // The expected grid is rebuilt by the same repeated float addition. Computing each value
        // as index times step would round differently and could change both the values and their
        // count.
        for (float k = 0.0f; k <= state.mPeriodQty; k = k + state.mGraphStep)
            grid.push_back(k);
        QCOMPARE(graph.gridSize, std::uint64_t(grid.size()));
        // The position is computed in double, so its own rounding does not decide which of two
        // close floats is nearer.
        const double x = double(state.mPeriodQty) * column / 432.0;
        float nearest = grid.front();
        // The strict comparison keeps the earlier value on a tie, which is the smaller one because
        // the grid ascends.
        for (const float k : grid)
            if (std::fabs(k - x) < std::fabs(nearest - x))
                nearest = k;
        const std::optional<float> k = gridValueAtColumn(graph, column);
        // QVERIFY leaves the test when it fails, so the dereference below is reached only with a
        // value present.
        QVERIFY(k.has_value());
        // QCOMPARE allows floats a relative difference of about 0.00001. Neighbouring grid values
        // differ by at least 0.0001 / 3, about 0.00003 of their size, so a readout off by one grid
        // value still fails.
        QCOMPARE(*k, nearest);
        const float sum = countIndex(nearest, state.mPercentRate, state.mYearRent, state.mTempGrow,
                                     state.mPaysQty)
                              .value;
        const std::string text = *pointerReadout(graph, column, ".");
        // The dash takes several bytes in UTF-8, so the offset comes from the size of the searched
        // string and not from a count of characters.
        QCOMPARE(text.substr(text.find("— ") + std::string("— ").size()), NumberToText(sum, "."));
    }

    void nothingToReadWithoutColumns_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<bool>("known");
        // clang-format off
        QTest::newRow("a stopped graph") << 10 << true << true;
        QTest::newRow("a surface that reports no size") << 10 << false << false;
        QTest::newRow("left of the surface") << -1 << false << true;
        QTest::newRow("right of the surface") << 433 << false << true;
        // clang-format on
    }
    // Each row takes away one thing a readout needs: a finished graph, a surface with a size, or a
    // column within 0 to 432. The answer must then be an empty optional, not an empty string.
    void nothingToReadWithoutColumns() {
        QFETCH(int, column);
        QFETCH(bool, stopped);
        QFETCH(bool, known);
        fake::RecordingSurfaceLog surface(known ? kSurface : DeviceGeometry{});
        CountingReporter reporter;
        GraphResult graph = DrawGraph(twoYears(), surface, reporter, nullptr, 1);
        // The graph is computed to its end first and then given the two marks of a stopped one by
        // hand, so the outcome does not depend on when a stop would be noticed.
        if (stopped) {
            graph.stopped = true;
            graph.firstKInColumn.clear();
        }
        QCOMPARE(pointerReadout(graph, column, "."), std::optional<std::string>());
    }

    void tableOfTenValues() {
        const GraphResult graph = drawn(tenValues());
        QVERIFY(valuesTableOffered(graph));
        // The values of n appear as the float additions left them, which is why 0.8000001 and
        // 0.9000001 are expected and not the rounded 0.8 and 0.9. n = 1 has no line, as it is not
        // a grid value.
        QCOMPARE(valuesTable(graph, "."), std::string("n\tНаращенная сумма\n"
                                                      "0\t0\n"
                                                      "0.1\t93.7129\n"
                                                      "0.2\t188.7816\n"
                                                      "0.3\t285.2213\n"
                                                      "0.4\t383.0474\n"
                                                      "0.5\t482.2755\n"
                                                      "0.6\t582.9211\n"
                                                      "0.7\t685.0004\n"
                                                      "0.8000001\t788.5291\n"
                                                      "0.9000001\t893.5236\n"));
        QCOMPARE(valuesTable(drawn(twoYears()), ","),
                 std::string("n\tНаращенная сумма\n0\t0\n1\t1000\n2\t2150\n"));
    }

    void tableOfferedUpTo100000Values_data() {
        QTest::addColumn<double>("n");
        QTest::addColumn<bool>("offered");
        // a grid of step 1 from 0 to n has n + 1 values
        // clang-format off
        QTest::newRow("100000 values") << 99999.0 << true;
        QTest::newRow("100001 values") << 100000.0 << false;
        // clang-format on
    }
    void tableOfferedUpTo100000Values() {
        QFETCH(double, n);
        QFETCH(bool, offered);
        const GraphResult graph = drawn(params(n, 1, 1, 1, 1, 1));
        QCOMPARE(valuesTableOffered(graph), offered);
        if (offered) {
            const std::string table = valuesTable(graph, ".");
            // One line break for the heading and one for each of the 100000 values, the last line
            // included.
            QCOMPARE(std::count(table.begin(), table.end(), '\n'), std::ptrdiff_t(100001));
            // The rate and growth of 1 % reach the formula as the fraction 0.01 and the factor
            // 1.01. The leading line break makes sure that 99999 is the whole first field of the
            // last line.
            QVERIFY(table.ends_with(
                "\n99999\t" + NumberToText(countIndex(99999.0f, 0.01f, 1, 1.01f, 1).value, ".") +
                "\n"));
        }
    }

    // The count of grid values in the description takes the word's plural as Russian has it:
    // by the last digit, except that 11 to 14 in the last two take the genitive plural.
    void countOfValuesInTheDescription_data() {
        QTest::addColumn<int>("values"); // the grid 0, 1, ..., values - 1; none for n = -1
        QTest::addColumn<std::string>("counted");
        // clang-format off
        QTest::newRow("no value at all") << 0 << std::string("0 значений");
        QTest::newRow("one") << 1 << std::string("1 значение");
        QTest::newRow("two") << 2 << std::string("2 значения");
        QTest::newRow("four") << 4 << std::string("4 значения");
        QTest::newRow("five") << 5 << std::string("5 значений");
        QTest::newRow("ten") << 10 << std::string("10 значений");
        // From 11 to 14 the last digit alone would choose the wrong form: 11 ends in 1 like 21,
        // yet takes "значений" where 21 takes "значение".
        QTest::newRow("eleven") << 11 << std::string("11 значений");
        QTest::newRow("twelve") << 12 << std::string("12 значений");
        QTest::newRow("thirteen") << 13 << std::string("13 значений");
        QTest::newRow("fourteen") << 14 << std::string("14 значений");
        QTest::newRow("fifteen") << 15 << std::string("15 значений");
        QTest::newRow("twenty-one") << 21 << std::string("21 значение");
        QTest::newRow("twenty-two") << 22 << std::string("22 значения");
        QTest::newRow("twenty-five") << 25 << std::string("25 значений");
        QTest::newRow("a hundred and one") << 101 << std::string("101 значение");
        // 111 to 114 show that the exception looks at the last two digits, not at the whole
        // number; 1012 does the same beyond a thousand.
        QTest::newRow("a hundred and eleven") << 111 << std::string("111 значений");
        QTest::newRow("a hundred and twelve") << 112 << std::string("112 значений");
        QTest::newRow("a hundred and thirteen") << 113 << std::string("113 значений");
        QTest::newRow("a hundred and fourteen") << 114 << std::string("114 значений");
        QTest::newRow("a hundred and twenty-one") << 121 << std::string("121 значение");
        QTest::newRow("a thousand and two") << 1002 << std::string("1002 значения");
        QTest::newRow("a thousand and twelve") << 1012 << std::string("1012 значений");
        // clang-format on
    }
    void countOfValuesInTheDescription() {
        QFETCH(int, values);
        QFETCH(std::string, counted);
        // Step 1 from 0 to values - 1 gives exactly that many values. Zero values need n = -1,
        // since n = 0 still has the grid value 0.
        const GraphResult graph = drawn(params(values > 0 ? values - 1 : -1, 10, 1000, 5, 1, 1));
        QCOMPARE(graph.gridSize, std::uint64_t(values));
        const std::string text = graphDescription(graph, ".");
        const std::string start = "График наращенной суммы по числу периодов n от 0 до " +
                                  NumberToText(float(values > 0 ? values - 1 : -1), ".") +
                                  " с шагом 1, " + counted + ".";
        // Only the opening sentence is compared, because the sentences after it vary with the
        // extremes of each grid.
        QCOMPARE(QString::fromStdString(text.substr(0, start.size())),
                 QString::fromStdString(start));
    }

    // A pointer exactly halfway between two grid values reads the smaller one. The grid 0, 2,
    // ..., 432 on 433 columns puts each value on the column of its own number, so the odd
    // columns lie halfway; f(k) = 1000 k (no interest and no growth).
    void pointerHalfwayReadsTheSmallerValue_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<std::string>("text");
        // clang-format off
        QTest::newRow("on the dot of 2") << 2 << std::string("n = 2 — 2000");
        // Column 1 stands for x = 1, exactly as far from 0 as from 2. Even numbers this small are
        // exact in float, so the tie is real and not blurred by rounding.
        QTest::newRow("halfway between 0 and 2") << 1 << std::string("n = 0 — 0");
        QTest::newRow("halfway between 2 and 4") << 3 << std::string("n = 2 — 2000");
        QTest::newRow("halfway between 216 and 218") << 217 << std::string("n = 216 — 216000");
        QTest::newRow("halfway between 430 and the last value, 432") << 431 << std::string("n = 430 — 430000");
        QTest::newRow("on the last value") << 432 << std::string("n = 432 — 432000");
        // clang-format on
    }
    void pointerHalfwayReadsTheSmallerValue() {
        QFETCH(int, column);
        QFETCH(std::string, text);
        const GraphResult graph = drawn(params(432, 0, 1000, 0, 1, 2));
        QCOMPARE(graph.firstKInColumn.size(), std::size_t(433));
        QCOMPARE(QString::fromStdString(pointerReadout(graph, column, ".").value_or("none")),
                 QString::fromStdString(text));
    }
};

// The generated main creates an application object without a GUI, so the tests need no display.
// The .moc file must be included after it because the Q_OBJECT class is declared in this source
// file.
QTEST_GUILESS_MAIN(TestGraphReadout)
#include "tst_graph_texts.moc"
