/*
 * Turns finished calculations into journal rows in two steps. Accepting inputs stores their texts
 * and raises a pending flag; the sum or graph that follows uses up that flag, so one acceptance
 * yields at most one row and a result without one adds nothing. Solved rows arrive already filled
 * in and bypass the flag.
 */
#include "window/journal/journal_recorder.h"

#include "core/number_to_text.h"

#include <utility>

JournalRecorder::JournalRecorder(Journal& journal, CalcFields fields, std::string decimalSeparator,
                                 std::function<LocalTime()> clock)
    : m_journal(journal), m_fields(fields), m_decimalSeparator(std::move(decimalSeparator)),
      m_clock(std::move(clock)) {}

void JournalRecorder::inputsAccepted() {
    m_pending = true;
    m_lastAccepted = std::array<std::string, 6>{
        m_fields.PeriodQtyTxt.text(), m_fields.PercentRateTxt.text(), m_fields.YearRentTxt.text(),
        m_fields.TempGrowTxt.text(),  m_fields.PaysQtyTxt.text(),     m_fields.GraphStepTxt.text()};
}

JournalRow JournalRecorder::rowOfAccepted(char mode) {
    JournalRow row;
    // One clock reading serves both fields, so time and date cannot disagree around midnight.
    const LocalTime now = m_clock();
    row.time = journalTimeOfDay(now);
    row.date = journalDate(now);
    row.mode = mode;
    row.inputs = m_lastAccepted;
    m_pending = false;
    if (mode != 'G')
        row.inputs[5].clear();
    // Read from the field now, not at acceptance, so the sum must already be on display.
    row.result = m_fields.SummaTxt.text();
    return row;
}

void JournalRecorder::indexShown(float value) {
    if (!m_pending)
        return;
    JournalRow row = rowOfAccepted('I');
    row.resultValue = value;
    const JournalRow& added = m_journal.add(std::move(row));
    if (onAdded)
        onAdded(added);
}

void JournalRecorder::graphFinished(const GraphResult& graph) {
    if (!m_pending)
        return;
    if (graph.stopped) {
        // Otherwise a later result could make a row from the cancelled graph's inputs.
        m_pending = false;
        return;
    }
    JournalRow row = rowOfAccepted('G');
    row.resultValue = graph.vmax;
    row.smallestValue = graph.valueAtKmin;
    row.smallestAtValue = graph.kmin;
    row.smallest = NumberToText(graph.valueAtKmin, m_decimalSeparator);
    row.smallestAt = NumberToText(graph.kmin, m_decimalSeparator);
    const JournalRow& added = m_journal.add(std::move(row));
    if (onAdded)
        onAdded(added);
}

void JournalRecorder::solved(JournalRow row) {
    const LocalTime now = m_clock();
    row.time = journalTimeOfDay(now);
    row.date = journalDate(now);
    const JournalRow& added = m_journal.add(std::move(row));
    if (onAdded)
        onAdded(added);
}
