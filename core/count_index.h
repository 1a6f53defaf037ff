#pragma once

// The accumulated sum of a growing annuity:
//   S = R * (q^(n*p) - (1+i)^n) / (q - (1+i)^(1/p))
// evaluated in double precision, rounded to single at the end, with every arithmetic fault
// trapped inside.

enum class FaultClass {
    None,
    Overflow,        // any overflow or invalid operation; the only class shown to the user
    DivisionByZero,  // a non-zero value divided by zero
    InvalidArgument, // a negative base raised to a non-whole power
};

struct CountResult {
    float value = 0.0f;
    FaultClass fault = FaultClass::None;
};

// Pure evaluation: the value the formula returns and the first fault met, if any.
// Safe to call from several threads at once.
CountResult countIndex(float lPeriodQty, float lPercentRate, float lYearRent, float lTempGrow,
                       float lPaysQty) noexcept;

// Receives the overflow message; the caller decides how it is shown.
class OverflowReporter {
public:
    virtual ~OverflowReporter() = default;
    virtual void reportOverflow() = 0;
};

// countIndex, reporting an overflow-class fault once through the reporter.
float fCountIndex(float lPeriodQty, float lPercentRate, float lYearRent, float lTempGrow,
                  float lPaysQty, OverflowReporter& reporter);
