#pragma once

#include "core/calc_state.h"

// The output of graph mode, run by the calculate command after a successful validation.
class GraphOutput {
public:
    virtual ~GraphOutput() = default;
    virtual void drawGraph(const CalcState& state) = 0;
    // True while a graph is being computed: the window's commands do nothing then.
    virtual bool busy() const { return false; }
};
