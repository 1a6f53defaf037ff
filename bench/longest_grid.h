#pragma once

#include "core/calc_state.h"
#include "graph/draw_graph.h"
#include "graph/period_grid.h"

#include <cstdint>

// The longest grid there is (the additions stall at 2^25 after 25 165 824 values), with rates
// small enough that every value is finite.
inline CalcState longestGrid() {
    CalcState st;
    st.mPeriodQty = 1e8f;
    st.mPercentRate = float(0.00001 / 100);
    st.mYearRent = 1.0f;
    st.mTempGrow = float(0.00002 / 100 + 1);
    st.mPaysQty = 1.0f;
    st.mGraphStep = 1.0000001f;
    return st;
}

// What an export or the sound needs of a graph: its parameters and its grid.
inline GraphResult resultOf(const CalcState& st) {
    GraphResult g;
    g.params = st;
    g.n = st.mPeriodQty;
    g.s = st.mGraphStep;
    const PeriodGrid grid{g.n, g.s};
    std::uint64_t taken = 0;
    g.lastK = grid.advance(0.0f, ~std::uint64_t(0) >> 1, taken);
    g.gridSize = taken + 1;
    return g;
}
