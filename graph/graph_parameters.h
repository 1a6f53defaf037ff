#pragma once

#include "core/calc_state.h"
#include "core/count_index.h"
#include "graph/period_grid.h"

// The formula's terms: all that its value at a period count depends on besides the count.
struct FormulaTerms {
    float rate = 0.0f;        // i, the annual interest rate as a fraction (mPercentRate)
    float payment = 0.0f;     // R, the first payment; each next one is q times it (mYearRent)
    float growth = 0.0f;      // q, the payment's growth factor per payment period (mTempGrow)
    float paysPerYear = 0.0f; // p, payments a year (mPaysQty)

    // The formula at `periods` years, with the first fault met.
    CountResult at(float periods) const {
        return countIndex(periods, rate, payment, growth, paysPerYear);
    }
    // The same terms for evaluating many period counts.
    CountIndexCurve curve() const { return CountIndexCurve(rate, payment, growth, paysPerYear); }
};

// What a graph is computed from: the formula's terms and the grid of period counts, 0 to
// n (mPeriodQty) by s (mGraphStep).
struct GraphParameters {
    FormulaTerms terms;
    PeriodGrid grid;
};

// The graph's parameters from the window's state, which graph mode reads nowhere else.
inline GraphParameters graphParametersOf(const CalcState& state) {
    return {{state.mPercentRate, state.mYearRent, state.mTempGrow, state.mPaysQty},
            {state.mPeriodQty, state.mGraphStep}};
}
