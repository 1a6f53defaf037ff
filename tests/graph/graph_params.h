#pragma once

#include "core/calc_state.h"

// The six values as the calculate command stores them from the fields' texts in graph mode:
// the rates typed in percent, the growth as the rise per payment period.
inline CalcState params(double n, double ratePercent, double rent, double growPercent, double pays,
                        double step) {
    CalcState st;
    st.mMode = "G";
    st.mPeriodQty = float(n);
    st.mPercentRate = float(ratePercent / 100);
    st.mYearRent = float(rent);
    st.mTempGrow = float(growPercent / 100 + 1);
    st.mPaysQty = float(pays);
    st.mGraphStep = float(step);
    return st;
}
