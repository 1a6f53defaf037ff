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

CountIndexCurve::CountIndexCurve(float lPercentRate, float lYearRent, float lTempGrow,
                                 float lPaysQty) noexcept
    : m_percentRate(lPercentRate), m_yearRent(lYearRent), m_tempGrow(lTempGrow),
      m_paysQty(lPaysQty), m_i(lPercentRate), m_R(lYearRent), m_q(lTempGrow), m_p(lPaysQty) {
    // steps 3 (its addition), 5, 6 and the denominator of 7, as countIndex runs them
    Evaluation ev;
    m_b = ev.add(1, m_i);
    const double e2 = ev.div(1, m_p);
    const double C = ev.pow(ev.add(1, m_i), e2);
    m_D = ev.sub(m_q, C);
    m_plain = !ev.failed() && std::isfinite(m_R) && std::isfinite(m_q) && std::isfinite(m_p) &&
              std::isfinite(m_b) && std::isfinite(e2) && std::isfinite(C) && std::isfinite(m_D);
}

namespace {

// The formula's value at period count n computed plainly, the same double operations in the
// same order as countIndex, with the parameters' part (b = 1 + i, D = q - b^(1/p)) given;
// false when the value must be evaluated step by step instead.
template <bool kLimit>
bool plainValue(double n, double p, double q, double b, double D, double R, float& value) {
    const double e1 = n * p;
    const double A = std::pow(q, e1);
    const double B = std::pow(b, n);
    const double N = A - B;
    double S;
    if constexpr (kLimit)
        S = (R * e1) * std::pow(q, e1 - 1);
    else
        S = (N / D) * R;
    value = static_cast<float>(S);
    return std::isfinite(N) && std::isfinite(value);
}

} // namespace

// With finite parameters and a finite period count, every fault of countIndex leaves an
// infinity or a not-a-number behind: an overflow or an invalid operation by definition, a
// negative base raised to a fractional power gives not-a-number, zero raised to a negative
// power an infinity, and a division by zero cannot arise (the denominator is not zero on the
// branch that divides). Each of them reaches N or the single-precision result: A and B only
// through N, and the limit's power through the product that is the result. So a finite N and
// a finite result mean that the step-by-step evaluation meets no fault and stores this value.
CountResult CountIndexCurve::at(float lPeriodQty) const noexcept {
    float value = 0.0f;
    if (m_plain && std::isfinite(lPeriodQty) &&
        (m_D == 0 ? plainValue<true>(lPeriodQty, m_p, m_q, m_b, m_D, m_R, value)
                  : plainValue<false>(lPeriodQty, m_p, m_q, m_b, m_D, m_R, value)))
        return CountResult{value, FaultClass::None};
    return countIndex(lPeriodQty, m_percentRate, m_yearRent, m_tempGrow, m_paysQty);
}

bool CountIndexCurve::values(const float* periods, float* values,
                             std::size_t count) const noexcept {
    bool overflow = false;
    const auto stepwise = [&](std::size_t j) {
        const CountResult r =
            countIndex(periods[j], m_percentRate, m_yearRent, m_tempGrow, m_paysQty);
        values[j] = r.value;
        overflow |= r.fault == FaultClass::Overflow;
    };
    if (!m_plain) {
        for (std::size_t j = 0; j < count; ++j)
            stepwise(j);
    } else if (m_D == 0) {
        for (std::size_t j = 0; j < count; ++j)
            if (!std::isfinite(periods[j]) ||
                !plainValue<true>(periods[j], m_p, m_q, m_b, m_D, m_R, values[j]))
                stepwise(j);
    } else {
        for (std::size_t j = 0; j < count; ++j)
            if (!std::isfinite(periods[j]) ||
                !plainValue<false>(periods[j], m_p, m_q, m_b, m_D, m_R, values[j]))
                stepwise(j);
    }
    return overflow;
}

float fCountIndex(float lPeriodQty, float lPercentRate, float lYearRent, float lTempGrow,
                  float lPaysQty, OverflowReporter& reporter) {
    const CountResult r = countIndex(lPeriodQty, lPercentRate, lYearRent, lTempGrow, lPaysQty);
    if (r.fault == FaultClass::Overflow)
        reporter.reportOverflow();
    return r.value;
}
