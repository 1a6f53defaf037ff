#pragma once

#include "graph/draw_graph.h"
#include "window/calculate_command.h"
#include "window/toolkit.h"

#include <string>

// What a cancelled graph says to a screen reader.
std::string graphCancelledAnnouncement();

// Tells a screen reader each result once, as it shows: the sum of a calculation, the largest
// value of a graph drawn, or that the graph was cancelled (resultAnnouncement, with the number
// as SummaTxt shows it). A refused calculation, a rate that overflowed and an «ОК» that did
// nothing while a graph was computed say nothing: no result showed. Told of the calculations by
// the calculate command, of the graphs by graph mode's output once it has finished.
class ResultAnnouncer : public CalculationListener {
public:
    ResultAnnouncer(toolkit::Announcer& announcer, const toolkit::TextField& summa)
        : m_announcer(announcer), m_summa(summa) {}

    void indexShown(float value) override;
    // After every graph, a stopped one too, once its progress dialog has gone: a text said
    // beneath the dialog would be cut short by the reader telling the window it comes back to.
    void graphFinished(const GraphResult& graph);

private:
    toolkit::Announcer& m_announcer;
    const toolkit::TextField& m_summa;
};
