// What a journal row costs. BM_JournalAdd adds a typical row (a graph's, every text filled) to
// a journal already holding `size` rows; at 10 000 it is full and each add drops the oldest.
// Its floor, BM_DequeFloor, is the same texts copied into a plain std::deque of string vectors
// bounded the same way, with nothing of ours. BM_RecordGraph is the whole recording of a graph:
// the six texts taken from the fields, the clock, the result field, two numbers formatted.
// The bytes_per_row counter is the heap that 10 000 rows hold, per row, sizeof included.
//
// Run pinned (taskset -c 2) with --benchmark_repetitions=5.
#include "graph/draw_graph.h"
#include "window/journal/journal.h"
#include "window/journal/journal_recorder.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <deque>
#include <string>
#include <vector>

namespace {

JournalRow typicalRow() {
    JournalRow row;
    row.time = "14:05:09";
    row.mode = 'G';
    row.inputs = {"10", "12.5", "1000", "-3", "4", "0.25"};
    row.result = "12369.92";
    row.resultValue = 12369.92f;
    row.smallest = "-1234.567";
    row.smallestAt = "0.2500001";
    return row;
}

std::vector<std::string> typicalTexts() {
    const JournalRow row = typicalRow();
    std::vector<std::string> texts = {"1", row.time, "График"};
    texts.insert(texts.end(), row.inputs.begin(), row.inputs.end());
    texts.insert(texts.end(), {row.result, row.smallest, row.smallestAt});
    return texts;
}

void BM_JournalAdd(benchmark::State& state) {
    Journal journal;
    const JournalRow row = typicalRow();
    for (std::int64_t k = 0; k < state.range(0); ++k)
        journal.add(row);
    for (auto _ : state) {
        journal.add(row);
        if (state.range(0) < std::int64_t(Journal::kMostRows) &&
            journal.size() > std::size_t(state.range(0)) + 1000) {
            state.PauseTiming();
            journal.clear();
            for (std::int64_t k = 0; k < state.range(0); ++k)
                journal.add(row);
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(journal.size());
}
BENCHMARK(BM_JournalAdd)->Arg(0)->Arg(5000)->Arg(10000);

void BM_DequeFloor(benchmark::State& state) {
    std::deque<std::vector<std::string>> rows;
    const std::vector<std::string> texts = typicalTexts();
    for (std::int64_t k = 0; k < state.range(0); ++k)
        rows.push_back(texts);
    for (auto _ : state) {
        if (rows.size() >= Journal::kMostRows)
            rows.pop_front();
        rows.push_back(texts);
        if (state.range(0) < std::int64_t(Journal::kMostRows) &&
            rows.size() > std::size_t(state.range(0)) + 1000) {
            state.PauseTiming();
            rows.resize(std::size_t(state.range(0)));
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(rows.size());
}
BENCHMARK(BM_DequeFloor)->Arg(0)->Arg(5000)->Arg(10000);

class Field : public toolkit::TextField {
public:
    explicit Field(std::string text) : m_text(std::move(text)) {}
    std::string text() const override { return m_text; }
    void setText(std::string_view utf8) override { m_text = utf8; }
    void setEnabled(bool) override {}
    void setFocus() override {}

private:
    std::string m_text;
};

void BM_RecordGraph(benchmark::State& state) {
    Field f[7] = {Field("10"), Field("12.5"), Field("1000"),    Field("-3"),
                  Field("4"),  Field("0.25"), Field("12369.92")};
    Journal journal;
    JournalRecorder recorder(journal, {f[0], f[1], f[2], f[3], f[4], f[5], f[6]}, ".");
    GraphResult graph;
    graph.vmax = 12369.92f;
    graph.valueAtKmin = -1234.567f;
    graph.kmin = 0.2500001f;
    for (int k = 0; k < int(Journal::kMostRows); ++k)
        journal.add(typicalRow());
    for (auto _ : state) {
        recorder.inputsAccepted();
        recorder.graphFinished(graph);
    }
    benchmark::DoNotOptimize(journal.size());
}
BENCHMARK(BM_RecordGraph);

void BM_RowMemory(benchmark::State& state) {
    double perRow = 0;
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        {
            Journal journal;
            for (std::size_t k = 0; k < Journal::kMostRows; ++k)
                journal.add(typicalRow());
            perRow = double(mallinfo2().uordblks - before) / double(journal.size());
            benchmark::DoNotOptimize(journal.size());
        }
    }
    state.counters["bytes_per_row"] = perRow;
    state.counters["sizeof_row"] = double(sizeof(JournalRow));
}
BENCHMARK(BM_RowMemory)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
