#include "core/count_index.h"

#include <cmath>

namespace {

// Faults are found from each operation's operands and result rather than from the
// floating-point status flags, which the optimizer is free to move across the arithmetic.
// An operation whose operand is already infinite or not-a-number only passes it on.
FaultClass arithmeticFault(double a, double b, double result) {
    if (std::isnan(result) && !std::isnan(a) && !std::isnan(b))
        return FaultClass::Overflow; // 0*inf, inf-inf, 0/0, inf/inf
    if (std::isinf(result) && std::isfinite(a) && std::isfinite(b))
        return FaultClass::Overflow;
    return FaultClass::None;
}

FaultClass divisionFault(double numerator, double denominator, double result) {
    if (denominator == 0 && numerator != 0 && std::isfinite(numerator))
        return FaultClass::DivisionByZero;
    return arithmeticFault(numerator, denominator, result);
}

FaultClass powerFault(double base, double exponent, double result) {
    if (base < 0 && std::isfinite(exponent) && exponent != std::trunc(exponent))
        return FaultClass::InvalidArgument;
    if (base == 0 && exponent < 0)
        return FaultClass::DivisionByZero;
    if (std::isinf(result) && std::isfinite(base) && std::isfinite(exponent))
        return FaultClass::Overflow;
    return FaultClass::None;
}

// Runs the operations of the formula in order and keeps the first fault met.
struct Evaluation {
    FaultClass fault = FaultClass::None;

    bool failed() const { return fault != FaultClass::None; }
    void note(FaultClass f) {
        if (fault == FaultClass::None)
            fault = f;
    }
    double add(double a, double b) {
        const double r = a + b;
        note(arithmeticFault(a, b, r));
        return r;
    }
    double sub(double a, double b) {
        const double r = a - b;
        note(arithmeticFault(a, b, r));
        return r;
    }
    double mul(double a, double b) {
        const double r = a * b;
        note(arithmeticFault(a, b, r));
        return r;
    }
    double div(double a, double b) {
        const double r = a / b;
        note(divisionFault(a, b, r));
        return r;
    }
    double pow(double base, double exponent) {
        const double r = std::pow(base, exponent);
        note(powerFault(base, exponent, r));
        return r;
    }
    float toSingle(double value) {
        const auto r = static_cast<float>(value);
        if (std::isfinite(value) && std::isinf(r))
            note(FaultClass::Overflow);
        return r;
    }
};

} // namespace

CountResult countIndex(float lPeriodQty, float lPercentRate, float lYearRent, float lTempGrow,
                       float lPaysQty) noexcept {
    const double n = lPeriodQty;
    const double i = lPercentRate;
    const double R = lYearRent;
    const double q = lTempGrow;
    const double p = lPaysQty;

    Evaluation ev;
    const auto stopped = [&ev] { return CountResult{0.0f, ev.fault}; };

    const double e1 = ev.mul(n, p);
    if (ev.failed())
        return stopped();
    const double A = ev.pow(q, e1);
    if (ev.failed())
        return stopped();
    const double B = ev.pow(ev.add(1, i), n);
    if (ev.failed())
        return stopped();
    const double N = ev.sub(A, B);
    if (ev.failed())
        return stopped();
    const double e2 = ev.div(1, p);
    if (ev.failed())
        return stopped();
    const double C = ev.pow(ev.add(1, i), e2);
    if (ev.failed())
        return stopped();

    // The last step stores its value even when it faults: an infinity or not-a-number.
    const double D = ev.sub(q, C);
    double S;
    if (D == 0) {
        // Equal growth and interest per payment period (one payment a year with equal rates,
        // the common case) make the quotient 0/0 or x/0; its limit as q approaches
        // (1+i)^(1/p) is R * n*p * q^(n*p - 1).
        const double P = ev.pow(q, ev.sub(e1, 1));
        if (ev.failed())
            return stopped();
        S = ev.mul(ev.mul(R, e1), P);
    } else {
        S = ev.mul(ev.div(N, D), R);
    }
    const float result = ev.toSingle(S);
    return CountResult{result, ev.fault};
}

float fCountIndex(float lPeriodQty, float lPercentRate, float lYearRent, float lTempGrow,
                  float lPaysQty, OverflowReporter& reporter) {
    const CountResult r = countIndex(lPeriodQty, lPercentRate, lYearRent, lTempGrow, lPaysQty);
    if (r.fault == FaultClass::Overflow)
        reporter.reportOverflow();
    return r.value;
}
