#include "core/proven_values.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#if defined(__GLIBC__)
#include <gnu/libc-version.h>
#endif

// What a value rests on, with u = 2^-53 (a double's unit roundoff) and every operation of
// double and of 64-bit extended (long double) arithmetic rounded to nearest as IEEE 754 requires:
//
// 1. libm's pow. countIndex's powers are A = pow(q, n*p) and B = pow(1+i, n); n*p is exact (two
//    24-bit significands). The GNU C library's manual lists the known maximum error of pow on
//    x86_64 as 1 ulp, that is at most 2^-52 of the exact power; we allow twice that, 2^-51.
//    The evaluator is on only with that library (2.28 or later) on x86_64.
//
// 2. The logarithms, once per graph, in extended precision (64-bit significand, unit roundoff
//    2^-64). x = m * 2^e with m in [1/sqrt 2, sqrt 2); m - 1 and m + 1 are exact, and
//    ln m = 2 (s + s^3/3 + ... + s^25/25) + t with s = (m - 1)/(m + 1), |s| <= 0.1716, s^2 <=
//    0.0295, and a truncation |t| <= 2^-70 |s|. s carries one rounding; the sum after s has
//    positive terms, is at most 0.0102 |s| and is computed within 70 roundings, so ln m is within
//    3 * 2^-64 of itself. e ln 2 (ln 2 held within 2^-65) adds 1.5 * 2^-64 of itself, and since
//    |e ln 2| >= 2 |ln m| when e != 0, ln x is within 7.1 * 2^-64 < 2^-61 of itself; p ln q adds
//    one more rounding. So the exponent y = n*p*ln q (or n*ln(1+i)) is within |y| * 2^-60.8.
//
// 3. The exponential, per value: y = n*head + n*tail (the first product exact, the second
//    within 2^-71.5 for |y| <= 700), then k = round(y * 64/ln 2), r = y - k*ln2/64 with
//    ln2/64 = C1 + C2, C1 of 33 bits so that k*C1 is exact (|k| < 2^16), |r| <= 0.00542, and r
//    within 2^-58 after its three roundings. exp(r) - 1 is its Taylor polynomial of degree 6
//    (truncation below 2^-64.9) evaluated within 1.02 u |r|. 2^(j/64) comes from a table made of
//    square roots of 2 (each rounded once) and their products, within 2^-59.9, held as a head
//    and a tail double. The power 2^(k/64) * exp(r) = 2^m * T[j] * (1 + P) is then within
//    1.02 u + 2^-57 < 2^-52.5 of the exact power, plus the exponent's |y| * 2^-59.9.
//
// 3'. The same exponential with fused multiply-adds (one rounding each), where the processor
//    has them and the arithmetic is chosen so: k as above; r = (n*tail + ((hi - k*C1) - k*C2))
//    with the inner difference exact and two fused roundings, so r is within 2 u |r| + 2^-77
//    < 0.0109 u. exp(r) - 1 = r + (r*r) * w with w = 1/2 + r/6 + ... by fused Horner steps:
//    w within 0.503 u, r*r within u of itself, the last step within u |P|, so P is within
//    1.0083 u |r| (and the truncation, below 2^-64.9). T = H + (H*P + L) with H and L the table's
//    head and tail: the fused inner step within 0.00545 u H, the sum within u |T|. With the
//    table's 2^-59.9 the power is within 1.0305 u < 2^-52.93 of the exact one; the constant used
//    is 1.047 u. The exponent's |y| * 2^-59.9 is that of step 3, its roundings now fewer.
//
// 4. The formula. With A' and B' our powers within eA and eB of the exact ones and libm's within
//    2^-51 of them, |A - A'| <= (eA + 2^-51) |A'| (1 + 2^-50), and the same for B; libm's
//    A - B lies within dN, the sum of the two, of our A' - B'. countIndex's N = A - B, N/D and
//    S = (N/D)*R each round once (relative u; neither quotient nor product underflows, as we
//    require |N'| >= 2^-999 |D| and |S'| >= 2^-1000), and so do our N' = A' - B', R/D (once per
//    graph; the evaluator is off for a graph whose |R/D| is below 2^-1000, where that quotient
//    would lose bits) and S' = N' * (R/D). So libm's S lies within |R/D| dN (1 + 4u) + 6.01u |S'|
//    of S'; the bound used, dN |R/D| (1 + 2^-40) + 9u |S'|, also covers its own roundings and those
//    of S' - bound and S' + bound; with fused steps there are fewer of them. When both ends round
//    to the same single-precision value, every point between them does (rounding is monotonic), and
//    that value, finite, is countIndex's result. No fault arises on the way: both bases are
//    positive, |y| <= 700 keeps both powers and N far inside the double range, D is not zero and
//    the single-precision result is finite.
//
// 5. An overflow. When both ends round to the same infinity, so does every point between them,
//    and countIndex's S if its steps stay in the double range; if its quotient or product
//    leaves that range instead, the step gives an infinity of the same sign (the interval
//    excludes zero, so N and N' have one sign). Either way countIndex's value is that infinity;
//    its fault is an overflow, of the quotient, the product or the rounding to single
//    precision, and nothing before them faults, as in step 4. An end may itself lie beyond the
//    double range, with the same conclusion; S' cannot: an infinite S' makes the spread
//    infinite and its lower end not-a-number.
//
// 6. Along a run. Where the period counts step evenly, n_j = n_g + m*delta exactly for m = 0,
//    ..., 15 after a group's start n_g, and the powers are A' = A'_g * E_m: A'_g the power at
//    n_g by step 3 or 3', E_m the power at m*delta by step 3 (made once per step and thread).
//    delta is a float (24 bits), so m*delta is exact and so is its product with a head of 24
//    bits; with that head the tail's product rounds within 2^-76 |y|, and the split itself
//    within 2^-77 |y|, both inside the 2^-8 added to step 3's 2^-59.9 of |y|. The exact powers
//    multiply as e^(y_g) e^(m*delta*ln) = e^(y_j), so A' is within the sum of the two powers'
//    bounds, plus u for the product's rounding and u more for the products of the errors,
//    with |y_g| + |m*delta*ln| for the exponent's part; both exponents and their sum stay
//    within 700. A lane is on the run when n_j - n_g, computed in double, equals m*delta:
//    with n_g = 0 or n_g >= 2^-20 delta (and delta > 0) that difference is exact, since an
//    inexact one needs n_j > 2^29 n_g, and then n_j - n_g cannot be as small as 15 delta.
//    Steps 4 and 5 then hold as written, with the larger bound.
//
// 7. A negative q. libm's pow raises a negative base to a whole exponent as it raises |q|, and
//    gives the result the sign of the exponent's parity; a fractional exponent is an invalid
//    argument, at which countIndex stops with the value 0. So with the logarithm of |q|, A'
//    takes the parity's sign where n*p (exact: two floats' product) is whole, and every step
//    above holds for |A'|; N' = A' - B' may then add two magnitudes, which only helps. A lane
//    whose n*p is fractional or 2^51 or more (where the parity test by adding 2^52 would
//    round) is left.
//
// 8. A power that vanishes. Where y <= -746 the exact power is below 2^-1076 and libm's, within
//    an ulp of the subnormals, is 0 or 2^-1074 at most. The other power, if within the range
//    of step 3, is at least 2^-1010 and its last bit is worth at least 2^-1062, so libm's
//    difference rounds to minus that other power, or to it, exactly: A' = 0 with no error of
//    its own gives step 4's bound. Both vanishing leave N' = 0, which step 4 declines. A run's
//    counts are 0 or more, so a power that vanishes at a group's start has a negative log,
//    and its exponent only falls along the run: it vanishes at each of the group's values.

namespace {

constexpr double kU = 0x1p-53;
constexpr double kMaxExponent = 700.0;
constexpr double kLibmPow = 0x1p-51;              // twice the manual's 1 ulp
constexpr double kOwnPow = 0x1.6bp-53;            // 2^-52.5 of step 3, before the exponent's part
constexpr double kOwnPowFused = 0x1.0cp-53;       // 1.047 u of step 3'
constexpr double kExponentRel = 0x1.12p-60;       // 2^-59.9 of |y|, steps 2 and 3
constexpr double kInvStep = 0x1.71547652b82fep+6; // 64/ln 2
constexpr double kStepHead = 0x1.62e42fefp-7;     // ln 2/64, 33 bits
constexpr double kStepTail = 0x1.473de6af278edp-40;
constexpr double kShift = 0x1.8p52; // adding it rounds to an integer
// step 6: the bound of a power along a run, but for the power at the group's start
constexpr double kRunPower = kLibmPow + kOwnPow + 2 * kU;
constexpr double kRunExponentRel = kExponentRel * (1 + 0x1p-8);

struct Table {
    std::array<double, 64> head{}, tail{};
    Table() {
        // 2^(1/2), 2^(1/4), ..., 2^(1/64), each a square root of the one before
        long double roots[6];
        long double root = 2.0L;
        for (long double& r : roots)
            r = root = std::sqrt(root);
        for (int j = 0; j < 64; ++j) {
            long double t = 1.0L;
            for (int bit = 0; bit < 6; ++bit)
                if (j & (32 >> bit))
                    t *= roots[bit];
            head[j] = static_cast<double>(t);
            tail[j] = static_cast<double>(t - static_cast<long double>(head[j]));
        }
    }
};

const Table& table() {
    static const Table t;
    return t;
}

// The bound's premises, checked on this machine: the C library and the processor whose pow has
// the error limit used, and extended arithmetic with a 64-bit significand.
bool platformAsAssumed() {
#if defined(__x86_64__) && defined(__GLIBC__)
    if constexpr (std::numeric_limits<long double>::digits != 64)
        return false;
    const char* version = gnu_get_libc_version();
    char* end = nullptr;
    const long major = std::strtol(version, &end, 10);
    if (*end != '.')
        return false;
    const long minor = std::strtol(end + 1, nullptr, 10);
    if (major < 2 || (major == 2 && minor < 28))
        return false;
    volatile long double one = 1.0L, tiny = 0x1p-63L;
    return one + tiny != one;
#else
    return false;
#endif
}

bool platformOk() {
    static const bool ok = platformAsAssumed();
    return ok;
}

// ln x for finite x > 0, within 2^-61 of itself (step 2 above)
long double logExtended(long double x) {
    int e = 0;
    long double m = std::frexp(x, &e);
    if (m < 0.70710678118654752440L) {
        m *= 2;
        --e;
    }
    const long double s = (m - 1) / (m + 1);
    const long double z = s * s;
    long double sum = 1.0L / 25;
    for (int k = 23; k >= 3; k -= 2)
        sum = sum * z + 1.0L / k;
    const long double lnM = 2 * (s + s * z * sum);
    constexpr long double kLn2 = 0xb.17217f7d1cf79acp-4L;
    return static_cast<long double>(e) * kLn2 + lnM;
}

// m as head + tail, the head of `headBits` significant bits
void split(long double m, int headBits, double& head, double& tail) {
    const auto bits = std::bit_cast<std::uint64_t>(static_cast<double>(m));
    head = std::bit_cast<double>(bits & ~((std::uint64_t{1} << (53 - headBits)) - 1));
    tail = static_cast<double>(m - static_cast<long double>(head));
}

// Four values at a time, in the compiler's vector types: two registers of two on any x86_64,
// one register where the processor has 256-bit vectors. The operations are those of one value,
// lane by lane, so the bound is the same.
// The helpers below take and return them only inside this file, inlined, so no call between
// code built for different processors passes them.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
constexpr std::size_t kLanes = 4;
using Doubles = double __attribute__((vector_size(8 * kLanes)));
using Bits = std::uint64_t __attribute__((vector_size(8 * kLanes)));
using Floats = float __attribute__((vector_size(4 * kLanes)));
using FloatBits = std::int32_t __attribute__((vector_size(4 * kLanes)));

inline Doubles magnitude(Doubles x) {
    return std::bit_cast<Doubles>(std::bit_cast<Bits>(x) & ~(std::uint64_t{1} << 63));
}

struct Power {
    Doubles value;
    Doubles exponent; // |y| and a little more, for the bound; infinite when out of range
};

// How a value's steps are rounded: each product and sum on its own (step 3), or a product and
// the sum after it at once (step 3'). Each has its own bound on the power.
struct Separate {
    static constexpr bool kFused = false;
    static constexpr double kPower = kOwnPow;
};

struct Fused {
    static constexpr bool kFused = true;
    static constexpr double kPower = kOwnPowFused;
};

// a * b + c with one rounding per lane; where the processor has the instruction the compiler
// makes one vector instruction of the four
[[gnu::always_inline]] inline Doubles mulAdd(Doubles a, Doubles b, Doubles c) {
    Doubles r;
    for (std::size_t l = 0; l < kLanes; ++l)
        r[l] = __builtin_fma(a[l], b[l], c[l]);
    return r;
}

inline Doubles splat(double x) {
    return Doubles{} + x;
}

// e^(n*head + n*tail) (steps 3 and 3' above); an exponent beyond 700 or not-a-number gives an
// infinite `exponent` and some finite value, one of -746 or below the value 0 (step 8)
template <class Ops>
[[gnu::always_inline]] inline Power power(Doubles n, double head, double tail, const Table& t) {
    Doubles hi = n * head;
    const Doubles size = magnitude(hi);
    const auto inRange = size <= kMaxExponent;
    const auto vanished = hi <= -746.0;
    hi = inRange ? hi : Doubles{};
    Doubles z, r;
    if constexpr (Ops::kFused) {
        z = mulAdd(hi, splat(kInvStep), splat(kShift));
        const Doubles kd = z - kShift;
        r = mulAdd(n, splat(tail), mulAdd(-kd, splat(kStepTail), hi - kd * kStepHead));
    } else {
        const Doubles lo = n * tail;
        z = hi * kInvStep + kShift;
        const Doubles kd = z - kShift;
        r = ((hi - kd * kStepHead) - kd * kStepTail) + lo;
    }
    // z holds k in its low bits; k + 1023*64 is positive, its low six bits are j and the rest
    // is m + 1023, the exponent field of 2^m
    const Bits biased = std::bit_cast<Bits>(z) - std::bit_cast<std::uint64_t>(kShift) + 1023 * 64;
    const Bits j = biased & 63;
    const Doubles scale = std::bit_cast<Doubles>((biased >> 6) << 52);
    Doubles head_, tail_;
    for (std::size_t l = 0; l < kLanes; ++l) {
        head_[l] = t.head[j[l]];
        tail_[l] = t.tail[j[l]];
    }
    Doubles T;
    if constexpr (Ops::kFused) {
        Doubles w = mulAdd(r, splat(1.0 / 720), splat(1.0 / 120));
        w = mulAdd(r, w, splat(1.0 / 24));
        w = mulAdd(r, w, splat(1.0 / 6));
        w = mulAdd(r, w, splat(0.5));
        const Doubles P = mulAdd(r * r, w, r);
        T = head_ + mulAdd(head_, P, tail_);
    } else {
        const Doubles P =
            r + r * r * (0.5 + r * (1.0 / 6 + r * (1.0 / 24 + r * (1.0 / 120 + r * (1.0 / 720)))));
        T = head_ + (tail_ + head_ * P);
    }
    const Doubles infinity = splat(std::numeric_limits<double>::infinity());
    const Doubles exponent = inRange ? size + 0x1p-10 : infinity;
    return {vanished ? Doubles{} : T * scale, vanished ? Doubles{} : exponent};
}

// q^(n*p) for a negative q from |q|^(n*p) (step 7): the sign of the exponent's parity where
// the exponent is whole and below 2^51; elsewhere an infinite bound, so that the value is left.
[[gnu::always_inline]] inline void signPower(const ProvenValues::Parts& c, Doubles n, Doubles& A,
                                             Doubles& eA) {
    const Doubles m = magnitude(n * c.p); // exact: the product of two floats
    const auto small = m < 0x1p51;
    // below 2^51, adding 2^52 rounds m to a whole number, the last bit its parity
    const Doubles t = (small ? m : Doubles{}) + 0x1p52;
    const auto whole = small & (t - 0x1p52 == m);
    const Bits odd = (std::bit_cast<Bits>(t) & 1) << 63;
    A = std::bit_cast<Doubles>(std::bit_cast<Bits>(A) ^ odd);
    eA = whole ? eA : splat(std::numeric_limits<double>::infinity());
}

} // namespace

ProvenValues::ProvenValues(double q, double b, double p, double D, double R,
                           Arithmetic arithmetic) noexcept
    : ProvenValues(q, b, p, D, R, arithmetic, false) {}

ProvenValues ProvenValues::anySign(double q, double b, double p, double D, double R,
                                   Arithmetic arithmetic) noexcept {
    return ProvenValues(q, b, p, D, R, arithmetic, true);
}

ProvenValues::ProvenValues(double q, double b, double p, double D, double R, Arithmetic arithmetic,
                           bool anySign) noexcept
    : m_arithmetic(arithmetic) {
    if (!available(arithmetic))
        return;
    if (!((q > 0 || (anySign && q < 0)) && b > 0 && std::isfinite(q) && std::isfinite(b) &&
          std::isfinite(p) && p != 0 && std::isfinite(D) && D != 0 && std::isfinite(R)) ||
        !platformOk())
        return;
    m_graphParts.p = p;
    m_graphParts.negative = q < 0;
    const long double a = static_cast<long double>(p) * logExtended(std::fabs(q));
    const long double lb = logExtended(b);
    split(a, 29, m_graphParts.aHead, m_graphParts.aTail);
    split(lb, 29, m_graphParts.bHead, m_graphParts.bTail);
    split(a, 24, m_graphParts.aHead24, m_graphParts.aTail24);
    split(lb, 24, m_graphParts.bHead24, m_graphParts.bTail24);
    m_graphParts.RD = R / D;
    // a quotient below the normal range keeps only some of its bits: off for such a graph
    if (!(std::abs(m_graphParts.RD) >= 0x1p-1000))
        return;
    m_graphParts.absRD = std::abs(m_graphParts.RD) * (1 + 0x1p-40);
    m_graphParts.smallestN = 0x1p-999 * std::abs(D);
    table();
    m_enabled = true;
}

bool ProvenValues::value(float lPeriodQty, float& value) const noexcept {
    if (!m_enabled)
        return false;
    values(&lPeriodQty, &value, 1);
    return !std::isnan(value);
}

namespace {

// The values of four lanes from their powers (steps 4 and 5): countIndex's where the bound
// proves it, not-a-number elsewhere. eA and eB are the powers' relative error bounds, libm's
// part included.
template <bool kOverflows>
[[gnu::always_inline]] inline FloatBits decide(const ProvenValues::Parts& c, Doubles A, Doubles B,
                                               Doubles eA, Doubles eB, FloatBits& left) {
    const Doubles N = A - B;
    const Doubles S = N * c.RD;
    // |S'| dN/|N'| without the division: |S'|/|N'| is |R/D| within two roundings
    const Doubles dN = eA * magnitude(A) + eB * magnitude(B);
    const Doubles sizeS = magnitude(S);
    const Doubles spread = dN * c.absRD + 9 * kU * sizeS;
    const Floats low = __builtin_convertvector(S - spread, Floats);
    const Floats high = __builtin_convertvector(S + spread, Floats);
    const FloatBits lowBits = std::bit_cast<FloatBits>(low);
    const FloatBits highBits = std::bit_cast<FloatBits>(high);
    const auto wide =
        spread <= 0x1p-28 * sizeS && sizeS >= 0x1p-1000 && magnitude(N) >= c.smallestN;
    FloatBits proven = __builtin_convertvector(wide, FloatBits) & (lowBits == highBits);
    if constexpr (kOverflows) {
        // a finite value (step 4) or an infinity (step 5), not not-a-number
        proven &= (highBits & 0x7fffffff) <= 0x7f800000;
    } else {
        proven &= (highBits & 0x7f800000) != 0x7f800000;
    }
    const FloatBits undecided = FloatBits{} + 0x7fc00000;
    left |= ~proven;
    return proven ? lowBits : undecided;
}

// Four values, each with its two powers (step 3 or 3').
template <class Ops, bool kOverflows>
[[gnu::always_inline]] inline FloatBits fourValues(const ProvenValues::Parts& c, Floats k,
                                                   const Table& t, FloatBits& left) {
    const Doubles n = __builtin_convertvector(k, Doubles);
    const Power A = power<Ops>(n, c.aHead, c.aTail, t);
    const Power B = power<Ops>(n, c.bHead, c.bTail, t);
    Doubles a = A.value;
    Doubles eA = kLibmPow + Ops::kPower + A.exponent * kExponentRel;
    const Doubles eB = kLibmPow + Ops::kPower + B.exponent * kExponentRel;
    if (c.negative)
        signPower(c, n, a, eA);
    return decide<kOverflows>(c, a, B.value, eA, eB, left);
}

// Along a run of equal steps (step 6 above): the powers at n + m*delta, m = 0, ..., 15, as the
// powers at n times those at m*delta, which are the same for every group of the run.
constexpr std::size_t kGroup = 16;
constexpr std::size_t kGroupVectors = kGroup / kLanes;
constexpr std::size_t kGroups = kLanes; // the groups whose starts' powers are taken together
constexpr std::size_t kRun = kGroup * kGroups;

struct StepPowers {
    double aHead = 0.0, aTail = 0.0, bHead = 0.0, bTail = 0.0; // the graph's, as in Parts
    double delta = 0.0;                                        // 0: none yet
    Doubles steps[kGroupVectors];                              // m*delta, exact
    Doubles EA[kGroupVectors], EB[kGroupVectors];
    // the part of the powers' error bounds that grows with m*delta, and the largest exponent
    // |m*delta*ln| (and a little more; infinite when beyond the range)
    Doubles tA[kGroupVectors], tB[kGroupVectors];
    double yA = 0.0, yB = 0.0;
};

// The powers at m*delta from the 24-bit heads, so that m*delta (at most 28 significant bits)
// times a head is exact. Built with separate roundings wherever it runs.
void buildStepPowers(const ProvenValues::Parts& c, double delta, StepPowers& s) {
    const Table& t = table();
    s.aHead = c.aHead;
    s.aTail = c.aTail;
    s.bHead = c.bHead;
    s.bTail = c.bTail;
    s.delta = delta;
    s.yA = s.yB = 0.0;
    for (std::size_t v = 0; v < kGroupVectors; ++v) {
        Doubles m;
        for (std::size_t l = 0; l < kLanes; ++l)
            m[l] = double(v * kLanes + l);
        s.steps[v] = m * delta;
        const Power A = power<Separate>(s.steps[v], c.aHead24, c.aTail24, t);
        const Power B = power<Separate>(s.steps[v], c.bHead24, c.bTail24, t);
        s.EA[v] = A.value;
        s.EB[v] = B.value;
        s.tA[v] = A.exponent * kRunExponentRel;
        s.tB[v] = B.exponent * kRunExponentRel;
        for (std::size_t l = 0; l < kLanes; ++l) {
            s.yA = std::max(s.yA, A.exponent[l]);
            s.yB = std::max(s.yB, B.exponent[l]);
        }
    }
}

StepPowers& stepPowers() {
    thread_local StepPowers s;
    return s;
}

// A run's step: delta when the 64 values from `k` look like one run, 0 when not. Each lane is
// checked again where it is used; this only decides whether the step's powers are worth making.
inline double runStep(const float* k) {
    const double first = k[0];
    const double delta = double(k[1]) - first;
    // a step of at most 24 significant bits, so that m*delta is exact and so is its product
    // with a 24-bit head
    if (!(delta > 0 && first >= 0 && std::isfinite(first) && double(float(delta)) == delta))
        return 0.0;
    if (double(k[kRun - 1]) - first != double(kRun - 1) * delta ||
        double(k[kGroup]) - first != double(kGroup) * delta)
        return 0.0;
    return delta;
}

// 64 values along a run with the step s.delta: each group of 16 from the powers at its first
// value. A vector whose lanes are not all on the run is evaluated as any other.
template <class Ops, bool kOverflows>
[[gnu::always_inline]] inline void runValues(const ProvenValues::Parts& c, const StepPowers& s,
                                             const float* periods, float* values, const Table& t,
                                             FloatBits& undecided) {
    FloatBits left{}; // in a register through the loop
    Doubles starts;
    for (std::size_t g = 0; g < kGroups; ++g)
        starts[g] = periods[g * kGroup];
    const Power A = power<Ops>(starts, c.aHead, c.aTail, t);
    const Power B = power<Ops>(starts, c.bHead, c.bTail, t);
    // A start far below the step could make a difference of two period counts round; from
    // 2^-20 of the step up, or from 0, every difference that compares equal to m*delta is exact.
    // A group whose exponents may pass the range (|y| <= 700 of step 3, for the start's
    // exponent and m*delta's together) is taken from its own powers instead. A start whose
    // power vanishes takes its group with it (step 8).
    const auto startOk = (starts == 0.0 || (starts >= 0x1p-20 * s.delta)) &
                         (A.exponent + s.yA <= kMaxExponent + 0x1p-9) &
                         (B.exponent + s.yB <= kMaxExponent + 0x1p-9);
    const Doubles nan = splat(std::numeric_limits<double>::quiet_NaN());
    const Doubles shifted = startOk ? starts : nan;
    const Doubles gEA = kRunPower + Ops::kPower + A.exponent * kRunExponentRel;
    const Doubles gEB = kRunPower + Ops::kPower + B.exponent * kRunExponentRel;
    for (std::size_t g = 0; g < kGroups; ++g) {
        const Doubles start = splat(shifted[g]);
        const Doubles gA = splat(A.value[g]), gB = splat(B.value[g]);
        const Doubles eA0 = splat(gEA[g]), eB0 = splat(gEB[g]);
        for (std::size_t v = 0; v < kGroupVectors; ++v) {
            const std::size_t at = g * kGroup + v * kLanes;
            Floats k;
            std::memcpy(&k, periods + at, sizeof k);
            const Doubles n = __builtin_convertvector(k, Doubles);
            // all four lanes on the run, tested at once
            const FloatBits on = __builtin_convertvector(n - start == s.steps[v], FloatBits);
            std::uint64_t halves[2];
            std::memcpy(halves, &on, sizeof halves);
            FloatBits out;
            if ((halves[0] & halves[1]) == ~std::uint64_t{0}) {
                Doubles a = gA * s.EA[v], eA = eA0 + s.tA[v];
                if (c.negative)
                    signPower(c, n, a, eA);
                out = decide<kOverflows>(c, a, gB * s.EB[v], eA, eB0 + s.tB[v], left);
            } else {
                out = fourValues<Ops, kOverflows>(c, k, t, left);
            }
            std::memcpy(values + at, &out, sizeof out);
        }
    }
    undecided |= left;
}

// The values, and whether any was left undecided.
template <class Ops, bool kOverflows>
[[gnu::always_inline]] inline bool provenLoop(const ProvenValues::Parts& c, const float* periods,
                                              float* values, std::size_t count) {
    const Table& t = table();
    FloatBits left{};
    std::size_t from = 0;
    if (count >= kRun) {
        StepPowers& s = stepPowers();
        for (; from + kRun <= count; from += kRun) {
            const double delta = runStep(periods + from);
            if (delta != 0.0 && !(delta == s.delta && s.aHead == c.aHead && s.aTail == c.aTail &&
                                  s.bHead == c.bHead && s.bTail == c.bTail))
                buildStepPowers(c, delta, s);
            if (delta != 0.0) {
                runValues<Ops, kOverflows>(c, s, periods + from, values + from, t, left);
                continue;
            }
            for (std::size_t j = 0; j < kRun; j += kLanes) {
                Floats k;
                std::memcpy(&k, periods + from + j, sizeof k);
                const FloatBits out = fourValues<Ops, kOverflows>(c, k, t, left);
                std::memcpy(values + from + j, &out, sizeof out);
            }
        }
    }
    for (; from < count; from += kLanes) {
        const std::size_t m = std::min(kLanes, count - from);
        // whole loads and stores where the lanes are all there: a store of a few floats
        // followed by a wider load waits for the store to finish
        Floats k{};
        if (m == kLanes)
            std::memcpy(&k, periods + from, sizeof k);
        else
            std::memcpy(&k, periods + from, m * sizeof(float));
        FloatBits undecided{};
        const FloatBits out = fourValues<Ops, kOverflows>(c, k, t, undecided);
        for (std::size_t l = 0; l < m; ++l)
            left[0] |= undecided[l];
        if (m == kLanes)
            std::memcpy(values + from, &out, sizeof out);
        else
            std::memcpy(values + from, &out, m * sizeof(float));
    }
    return (left[0] | left[1] | left[2] | left[3]) == 0;
}

// Built twice where the compiler can choose between them at run time, for processors with
// and without 256-bit vectors; the arithmetic is the same.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
bool separateLoop(const ProvenValues::Parts& c, const float* periods, float* values,
                  std::size_t count, bool overflows) {
    if (overflows)
        return provenLoop<Separate, true>(c, periods, values, count);
    return provenLoop<Separate, false>(c, periods, values, count);
}

// For processors with 256-bit vectors and fused multiply-adds, chosen at run time; elsewhere
// the fused steps would be calls into libm, and it is never chosen.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2,fma")))
#endif
bool fusedLoop(const ProvenValues::Parts& c, const float* periods, float* values,
               std::size_t count, bool overflows) {
    if (overflows)
        return provenLoop<Fused, true>(c, periods, values, count);
    return provenLoop<Fused, false>(c, periods, values, count);
}

bool processorFuses() {
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool fuses = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    }();
    return fuses;
#else
    return false;
#endif
}

} // namespace

bool ProvenValues::available(Arithmetic arithmetic) noexcept {
    return arithmetic == Arithmetic::Separate || processorFuses();
}

// Which arithmetic is faster depends on the processor, not only on what it has: on some the
// fused loop's longer dependency chains cost more than its fewer instructions save. Both are
// timed on one block of a typical graph, interleaved, the best of several runs each: a few
// microseconds, once.
ProvenValues::Arithmetic ProvenValues::fastest() noexcept {
    static const Arithmetic chosen = [] {
        if (!available(Arithmetic::Fused))
            return Arithmetic::Separate;
        // n = 100, rate 10 %, growth 5 %, payment 1000: the default graph's first block
        const double q = double(1.05f), b = 1.0 + double(0.1f);
        const ProvenValues probe(q, b, 1.0, q - b, 1000.0, Arithmetic::Separate);
        if (!probe.enabled())
            return Arithmetic::Fused;
        constexpr std::size_t kCount = 256;
        float ks[kCount], ys[kCount];
        for (std::size_t j = 0; j < kCount; ++j)
            ks[j] = float(j) * 0.390625f;
        using Clock = std::chrono::steady_clock;
        Clock::duration separate = Clock::duration::max(), fused = separate;
        for (int run = 0; run < 8; ++run) {
            const auto t0 = Clock::now();
            separateLoop(probe.m_graphParts, ks, ys, kCount, true);
            const auto t1 = Clock::now();
            fusedLoop(probe.m_graphParts, ks, ys, kCount, true);
            const auto t2 = Clock::now();
            separate = std::min(separate, t1 - t0);
            fused = std::min(fused, t2 - t1);
        }
        return fused < separate ? Arithmetic::Fused : Arithmetic::Separate;
    }();
    return chosen;
}

void ProvenValues::values(const float* periods, float* values, std::size_t count) const noexcept {
    if (m_arithmetic == Arithmetic::Fused)
        fusedLoop(m_graphParts, periods, values, count, false);
    else
        separateLoop(m_graphParts, periods, values, count, false);
}

bool ProvenValues::valuesOrOverflows(const float* periods, float* values,
                                     std::size_t count) const noexcept {
    if (m_arithmetic == Arithmetic::Fused)
        return fusedLoop(m_graphParts, periods, values, count, true);
    return separateLoop(m_graphParts, periods, values, count, true);
}
