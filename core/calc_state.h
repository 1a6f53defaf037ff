#pragma once

#include <string>

// The per-window calculation state. The six numbers are written only by the calculate
// command and read by the calculation and graph outputs.
struct CalcState {
    std::string mMode;         // "I" calculation mode, "G" graph mode, empty until a mode is chosen
    std::string mErrors;       // the message list built by the last validation
    float mPeriodQty = 0.0f;   // n, number of accumulation periods (years)
    float mPercentRate = 0.0f; // i, annual interest rate as a fraction
    float mYearRent = 0.0f;    // R, annual annuity payment
    float mTempGrow = 0.0f;    // q, growth factor of the payment per payment period
    float mPaysQty = 0.0f;     // p, number of payments per year
    float mGraphStep = 0.0f;   // s, step of the period grid in graph mode
};
