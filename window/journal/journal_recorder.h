#pragma once

#include "graph/draw_graph.h"
#include "window/calculate_command.h"
#include "window/journal/journal.h"

#include <array>
#include <functional>
#include <string>

// Keeps the journal of the window's calculations: the calculate command tells it when the
// inputs were accepted (their texts are taken then, before a graph's event loop lets the user
// type on) and when calculation mode showed its sum; the graph's runner tells it when a graph
// ended. A refused input and a stopped graph add nothing.
class JournalRecorder : public CalculationListener {
public:
    JournalRecorder(Journal& journal, CalcFields fields, std::string decimalSeparator,
                    std::function<LocalTime()> clock = localNow);

    void inputsAccepted() override;
    void indexShown(float value) override;
    // After every graph, a stopped one too; only a graph that was computed adds its row.
    void graphFinished(const GraphResult& graph);
    // A solved input's row, made by the solving command: timed and added.
    void solved(JournalRow row);

    // The input texts as they were last accepted, kept after their row is made: those the
    // last graph was drawn from, whatever has been typed since. The chart's caption and the
    // row share this one copy. Empty before any inputs were accepted.
    const std::array<std::string, 6>& acceptedTexts() const { return m_lastAccepted; }

    // Runs after every row added.
    std::function<void(const JournalRow&)> onAdded;

private:
    JournalRow rowOfAccepted(char mode);

    Journal& m_journal;
    CalcFields m_fields;
    std::string m_decimalSeparator;
    std::function<LocalTime()> m_clock;
    std::array<std::string, 6> m_lastAccepted;
    bool m_pending = false; // accepted, and their row not yet made
};
