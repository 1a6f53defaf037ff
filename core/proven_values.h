#pragma once

#include <cstddef>

// The formula's values for one set of parameters, at many period counts, without libm's pow
// where that can be proven to change nothing. The two powers of a value, q^(n*p) and (1+i)^n,
// share their bases across a graph: the bases' logarithms are taken once, in extended
// precision, and each value costs two short exponentials (along a run of evenly spaced period
// counts, two products) and a bound on how far the result can lie from the value countIndex
// computes with libm's pow. A value is given only when every number within that bound rounds
// to the same single-precision value, so it is countIndex's value bit for bit, with no fault;
// any other value is left to the caller.
class ProvenValues {
public:
    // How each value's powers are rounded: every product and sum on its own, or a product and
    // the sum after it in one rounding (fused multiply-add), on processors that have it. The
    // two differ in their bounds, so a value near a rounding boundary may be proven by one and
    // left by the other; a value either gives is countIndex's.
    enum class Arithmetic { Separate, Fused };
    // Whether this processor can evaluate with `arithmetic`.
    static bool available(Arithmetic arithmetic) noexcept;
    // Of those this processor has, the one that runs faster on it, timed once at the first call
    // (a few microseconds); separate where it has only that.
    static Arithmetic fastest() noexcept;

    // Gives no value at all.
    ProvenValues() noexcept = default;
    // q, 1 + i and p widened to double, and the denominator q - (1+i)^(1/p) and the payment R
    // as countIndex computes them, for parameters whose own part of the formula met no fault.
    // Gives no value at all when the denominator is zero (the limit's branch), when a base is
    // not positive, when this machine's libm or arithmetic is not the one the bound rests on,
    // or when the processor lacks `arithmetic`.
    ProvenValues(double q, double b, double p, double D, double R,
                 Arithmetic arithmetic = fastest()) noexcept;
    // The same, and for a negative q as well: its powers are real only at whole exponents n*p,
    // where libm's pow gives |q|^(n*p) with the sign of the exponent's parity, and so does this;
    // the values at other exponents are left to the caller.
    static ProvenValues anySign(double q, double b, double p, double D, double R,
                                Arithmetic arithmetic = fastest()) noexcept;

    bool enabled() const noexcept { return m_enabled; }
    Arithmetic arithmetic() const noexcept { return m_arithmetic; }
    // The value at `count` period counts into `values`: countIndex's value where it is proven,
    // not-a-number where it is not (a proven value is always finite).
    void values(const float* periods, float* values, std::size_t count) const noexcept;
    // The same, and an infinity where the value is proven to lie beyond the single-precision
    // range: countIndex's value there, with an overflow for its fault. True when every value
    // was proven.
    bool valuesOrOverflows(const float* periods, float* values, std::size_t count) const noexcept;
    // The same for one period count: true, with the value in `value`, when it is proven.
    bool value(float lPeriodQty, float& value) const noexcept;

    // What the values are computed from, once per graph.
    struct Parts {
        // p*ln(q) and ln(1+i), each split into a head of 29 significant bits (so that a period
        // count times it is exact) and a tail
        double aHead = 0.0, aTail = 0.0, bHead = 0.0, bTail = 0.0;
        // the same with heads of 24 bits, for products with numbers of up to 29 bits
        double aHead24 = 0.0, aTail24 = 0.0, bHead24 = 0.0, bTail24 = 0.0;
        double RD = 0.0;        // R/D, rounded once
        double absRD = 0.0;     // |R/D| and a little more, for the bound
        double smallestN = 0.0; // the least numerator whose N/D is above 2^-1000
        double p = 0.0;         // payments a year, for the parity of n*p
        bool negative = false;  // q < 0: the logarithm is that of |q|
    };

private:
    ProvenValues(double q, double b, double p, double D, double R, Arithmetic arithmetic,
                 bool anySign) noexcept;

    Parts m_graphParts;
    Arithmetic m_arithmetic = Arithmetic::Separate;
    bool m_enabled = false;
};
