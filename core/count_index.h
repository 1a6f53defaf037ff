#pragma once

#include "core/proven_values.h"

#include <cmath>
#include <cstddef>
#include <limits>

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

// The formula for one set of parameters at many period counts, as a graph evaluates it. What
// depends only on the parameters (1/p, (1+i)^(1/p), q - (1+i)^(1/p) and whether any of them
// faults) is evaluated once, here; each period count then costs two powers. A value is computed
// plainly, with the same double operations in the same order as countIndex; only when one of its
// intermediates is infinite or not-a-number (which every fault leaves behind) is it evaluated
// again step by step. So every value and fault class is countIndex's, bit for bit.
// Safe to use from several threads at once.
class CountIndexCurve {
public:
    CountIndexCurve(float lPercentRate, float lYearRent, float lTempGrow, float lPaysQty) noexcept;
    // countIndex(lPeriodQty, lPercentRate, lYearRent, lTempGrow, lPaysQty)
    CountResult at(float lPeriodQty) const noexcept;
    // The values at `count` period counts into `values`, as at() gives them; true when any of
    // them met an overflow-class fault.
    bool values(const float* periods, float* values, std::size_t count) const noexcept;
    // The same in two steps, for a caller that makes the period counts as they are evaluated.
    // First `count` period counts, each the next that next() returns, go to `periods` and
    // their values computed plainly to `values`; false when an intermediate the values do not
    // show was infinite or not-a-number. The caller's work in next() runs alongside the powers;
    // it is done on a copy of `next`, held in registers, which is handed back at the end.
    template <class Next>
    bool plainValues(Next& next, float* periods, float* values, std::size_t count) const noexcept;
    // Then, for the first `count` of them (all or fewer) and what plainValues returned: each
    // value that is not as at() gives it is evaluated step by step. True when any of them met
    // an overflow-class fault.
    bool settle(const float* periods, float* values, std::size_t count,
                bool intermediatesFinite) const noexcept;
    // Whether values that plainValues computed and returned `intermediatesFinite` for are
    // at()'s values, once the caller knows them and their period counts to be finite: then
    // settle() would leave them as they are and find no overflow-class fault.
    bool standsAsComputed(bool intermediatesFinite) const noexcept {
        return m_plain && intermediatesFinite;
    }

private:
    // The formula's value at period count n computed plainly, the same double operations in
    // the same order as countIndex, with the parameters' part given; the numerator in N.
    // settle() off the limit's branch, with intermediates that plainValues found finite
    bool settleOffLimit(const float* periods, float* values, std::size_t count) const noexcept;
    // countIndex off the limit's branch, the parameters' part taken as computed
    CountResult stepByStep(float lPeriodQty) const noexcept;

    template <bool kLimit> float plainValue(float n, double& N) const noexcept {
        const double k = n;
        const double e1 = k * m_p;
        if (m_q < 0 && e1 != std::trunc(e1)) {
            // A negative base to a fractional power: countIndex stops at that power with an
            // invalid argument, no overflow, and the value 0. Off the limit's branch that is
            // the value, without pow's call; the numerator says what it is.
            N = std::numeric_limits<double>::quiet_NaN();
            return kLimit ? std::numeric_limits<float>::quiet_NaN() : 0.0f;
        }
        const double A = std::pow(m_q, e1);
        const double B = std::pow(m_b, k);
        N = A - B;
        double S;
        if constexpr (kLimit)
            S = (m_R * e1) * std::pow(m_q, e1 - 1);
        else
            S = (N / m_D) * m_R;
        return static_cast<float>(S);
    }

    float m_percentRate, m_yearRent, m_tempGrow, m_paysQty;
    double m_i, m_R, m_q, m_p;
    double m_b = 0.0;     // 1 + i
    double m_D = 0.0;     // q - (1+i)^(1/p)
    bool m_plain = false; // the parameters' part is finite and free of faults
    // the values off the limit's branch that need no pow
    ProvenValues m_proven;
};

template <class Next>
bool CountIndexCurve::plainValues(Next& next, float* periods, float* values,
                                  std::size_t count) const noexcept {
    Next local = next; // no store through `periods` or `values` can reach it
    // A generator that can make its counts all at once, not each from the one before, does so
    // first; one that cannot makes each beside the powers of the one before.
    constexpr bool kFills = requires {
        local.fill(periods, count);
    };
    if constexpr (kFills)
        local.fill(periods, count);
    const auto period = [&](std::size_t j) {
        if constexpr (kFills)
            return periods[j];
        else
            return periods[j] = local();
    };
    bool finite = true;
    if (!m_plain) {
        for (std::size_t j = 0; j < count; ++j)
            period(j);
        finite = false;
    } else if (m_D == 0) {
        // the value does not show the numerator: it is checked here
        double N;
        for (std::size_t j = 0; j < count; ++j) {
            values[j] = plainValue<true>(period(j), N);
            finite &= std::isfinite(N);
        }
    } else if (m_proven.enabled()) {
        for (std::size_t j = 0; j < count; ++j)
            period(j);
        if (!m_proven.valuesOrOverflows(periods, values, count)) {
            double N;
            for (std::size_t j = 0; j < count; ++j)
                if (std::isnan(values[j]))
                    values[j] = plainValue<false>(periods[j], N);
        }
    } else {
        double N;
        for (std::size_t j = 0; j < count; ++j)
            values[j] = plainValue<false>(period(j), N);
    }
    next = local;
    return finite;
}

// Receives the overflow message; the caller decides how it is shown.
class OverflowReporter {
public:
    virtual ~OverflowReporter() = default;
    virtual void reportOverflow() = 0;
};

// countIndex, reporting an overflow-class fault once through the reporter.
float fCountIndex(float lPeriodQty, float lPercentRate, float lYearRent, float lTempGrow,
                  float lPaysQty, OverflowReporter& reporter);
