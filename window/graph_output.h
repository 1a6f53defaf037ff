#pragma once

#include "core/calc_state.h"

// The output of graph mode, run by the calculate command after a successful validation.
class GraphOutput {
public:
    virtual ~GraphOutput() = default;
    virtual void drawGraph(const CalcState& state) = 0;
};
