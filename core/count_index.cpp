#include "core/count_index.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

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
    // what countIndex computes from the parameters alone, with the same operations in the same
    // order: 1 + i, 1/p, (1+i)^(1/p) and the denominator q - (1+i)^(1/p)
    Evaluation ev;
    m_b = ev.add(1, m_i);
    const double e2 = ev.div(1, m_p);
    const double C = ev.pow(ev.add(1, m_i), e2);
    m_D = ev.sub(m_q, C);
    m_plain = !ev.failed() && std::isfinite(m_R) && std::isfinite(m_q) && std::isfinite(m_p) &&
              std::isfinite(m_b) && std::isfinite(e2) && std::isfinite(C) && std::isfinite(m_D);
    if (m_plain)
        m_proven = ProvenValues::anySign(m_q, m_b, m_p, m_D, m_R);
}

// With finite parameters and a finite period count, every fault of countIndex leaves an
// infinity or a not-a-number behind: an overflow or an invalid operation by definition, a
// negative base raised to a fractional power gives not-a-number, zero raised to a negative
// power an infinity, and a division by zero cannot arise (the denominator is not zero on the
// branch that divides). Each of them reaches N or the single-precision result: A and B only
// through N, and the limit's power through the product that is the result. So a finite N and
// a finite result mean that the step-by-step evaluation meets no fault and stores this value.
CountResult CountIndexCurve::at(float lPeriodQty) const noexcept {
    if (m_plain && std::isfinite(lPeriodQty)) {
        float proven;
        if (m_proven.value(lPeriodQty, proven))
            return CountResult{proven, FaultClass::None};
        double N;
        const float value =
            m_D == 0 ? plainValue<true>(lPeriodQty, N) : plainValue<false>(lPeriodQty, N);
        if (std::isfinite(N) && std::isfinite(value))
            return CountResult{value, FaultClass::None};
    }
    return countIndex(lPeriodQty, m_percentRate, m_yearRent, m_tempGrow, m_paysQty);
}

namespace {

// Whether all of `count` period counts and values are finite, with no branch per value: an
// exponent with all its bits set, and only that one, carries into the sign bit when the lowest
// exponent bit is added to it.
bool allFinite(const float* periods, const float* values, std::size_t count) {
    constexpr std::uint32_t kExponent = 0x7f800000u, kUnit = 0x00800000u;
    std::uint32_t carries = 0;
    for (std::size_t j = 0; j < count; ++j) {
        carries |= (std::bit_cast<std::uint32_t>(periods[j]) & kExponent) + kUnit;
        carries |= (std::bit_cast<std::uint32_t>(values[j]) & kExponent) + kUnit;
    }
    return (carries & 0x80000000u) == 0;
}

} // namespace

// Off the limit's branch a value that is finite has a finite numerator: an infinite or
// not-a-number N divided by the finite, non-zero denominator and multiplied by the finite
// payment stays infinite or not-a-number. The one exception is the 0 that plainValues gives
// for a negative base to a fractional power, which is at()'s value with an invalid argument,
// not an overflow. So finite period counts and values, with intermediates that plainValues
// found finite, are at()'s values, and none of them overflowed.
bool CountIndexCurve::settle(const float* periods, float* values, std::size_t count,
                             bool intermediatesFinite) const noexcept {
    if (m_plain && intermediatesFinite && allFinite(periods, values, count))
        return false;
    if (m_plain && intermediatesFinite && m_D != 0)
        return settleOffLimit(periods, values, count);
    bool overflow = false;
    for (std::size_t j = 0; j < count; ++j) {
        const CountResult r = at(periods[j]);
        values[j] = r.value;
        overflow |= r.fault == FaultClass::Overflow;
    }
    return overflow;
}

// countIndex's operations in its order, less those of the parameters alone: with finite
// parameters whose part met no fault, 1 + i, 1/p, (1+i)^(1/p) and the denominator give what the
// constructor computed and note nothing, so the first fault is the same one.
CountResult CountIndexCurve::stepByStep(float lPeriodQty) const noexcept {
    const double n = lPeriodQty;
    Evaluation ev;
    const double e1 = ev.mul(n, m_p);
    if (ev.failed())
        return CountResult{0.0f, ev.fault};
    const double A = ev.pow(m_q, e1);
    if (ev.failed())
        return CountResult{0.0f, ev.fault};
    const double B = ev.pow(m_b, n);
    if (ev.failed())
        return CountResult{0.0f, ev.fault};
    const double N = ev.sub(A, B);
    if (ev.failed())
        return CountResult{0.0f, ev.fault};
    const double S = ev.mul(ev.div(N, m_D), m_R);
    const float result = ev.toSingle(S);
    return CountResult{result, ev.fault};
}

// Only the values that are not finite, or whose period count is not, are looked at again: of
// them, those that the proven values show beyond the single-precision range are that infinity
// with an overflow, and the rest are countIndex's, step by step. A graph that overflows near
// its end so costs little more than one that does not.
bool CountIndexCurve::settleOffLimit(const float* periods, float* values,
                                     std::size_t count) const noexcept {
    constexpr std::size_t kChunk = 64;
    bool overflow = false;
    for (std::size_t from = 0; from < count; from += kChunk) {
        const std::size_t to = std::min(count, from + kChunk);
        std::size_t where[kChunk];
        float ks[kChunk], proven[kChunk];
        std::size_t m = 0;
        for (std::size_t j = from; j < to; ++j) {
            where[m] = j;
            ks[m] = periods[j];
            m += !(std::isfinite(periods[j]) && std::isfinite(values[j]));
        }
        if (m == 0)
            continue;
        if (m_proven.enabled())
            m_proven.valuesOrOverflows(ks, proven, m);
        else
            std::fill(proven, proven + m, std::numeric_limits<float>::quiet_NaN());
        for (std::size_t e = 0; e < m; ++e) {
            const std::size_t j = where[e];
            if (std::isinf(proven[e])) {
                values[j] = proven[e];
                overflow = true;
                continue;
            }
            const CountResult r = stepByStep(ks[e]);
            values[j] = r.value;
            overflow |= r.fault == FaultClass::Overflow;
        }
    }
    return overflow;
}

bool CountIndexCurve::values(const float* periods, float* values,
                             std::size_t count) const noexcept {
    struct Given {
        const float* next;
        float operator()() { return *next++; }
    } given{periods};
    float taken[256];
    bool overflow = false;
    for (std::size_t from = 0; from < count; from += 256) {
        const std::size_t m = std::min<std::size_t>(256, count - from);
        const bool finite = plainValues(given, taken, values + from, m);
        overflow |= settle(taken, values + from, m, finite);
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
