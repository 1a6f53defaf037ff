#pragma once

#include "core/calc_state.h"
#include "window/graph_output.h"
#include "window/toolkit.h"

#include <string>
#include <vector>

// The fields the calculate command reads (the six inputs) and writes (the result).
struct CalcFields {
    toolkit::TextField& PeriodQtyTxt;
    toolkit::TextField& PercentRateTxt;
    toolkit::TextField& YearRentTxt;
    toolkit::TextField& TempGrowTxt;
    toolkit::TextField& PaysQtyTxt;
    toolkit::TextField& GraphStepTxt;
    toolkit::TextField& SummaTxt;
};

// Told of a calculation as it goes: its inputs were accepted and stored (the texts still
// stand as validated), and calculation mode showed `value` in SummaTxt.
class CalculationListener {
public:
    virtual ~CalculationListener() = default;
    virtual void inputsAccepted() {}
    virtual void indexShown(float value) { (void)value; }
};

// What the OK button runs: validates the six texts, stores them as numbers in the state and
// hands over to the output of the current mode. Plain C++ on the toolkit interface.
class CalculateCommand {
public:
    CalculateCommand(CalcState& state, CalcFields fields, toolkit::MessageBoxes& boxes,
                     GraphOutput& graph, std::string decimalSeparator);

    // The whole command, as run on the button's pressed notification. While a graph is being
    // computed it does nothing: the window may still take input then (a screen reader reaches
    // the button, the dialog has not shown yet), and one calculation runs at a time.
    void run();
    // True while a graph is being computed.
    bool busy() const { return m_graph.busy(); }
    // Calculation mode's output: one evaluation of the formula, shown in SummaTxt.
    void ShowIndex();
    // Tells `listener` too of each calculation, after those added before it; none by default.
    void addListener(CalculationListener* listener) { m_listeners.push_back(listener); }

private:
    // Converts the texts into the state; false when a rate overflowed (already reported).
    bool storeValues();

    CalcState& m_state;
    CalcFields m_fields;
    toolkit::MessageBoxes& m_boxes;
    GraphOutput& m_graph;
    std::string m_decimalSeparator;
    std::vector<CalculationListener*> m_listeners;
};
