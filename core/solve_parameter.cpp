#include "core/solve_parameter.h"

#include "core/number_to_text.h"
#include "core/text_to_number.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <system_error>

// How the sum moves with each input (the other four fixed, R > 0, n > 0, p > 0). With
// m = n*p, b = 1 + i and c = b^(1/p) > 1 (so that b^n = c^m), the sum is
//   S = R * (q^m - c^m) / (q - c),
// R times the divided difference of f(x) = x^m between q and c (its limit f'(c) = m*c^(m-1)
// where they meet, which countIndex takes when the denominator is exactly zero).
// - R: S is R times a factor that does not depend on R, and countIndex multiplies by R last
//   and rounds once, so the computed sum is monotonic in R exactly. For q > 0 the factor is
//   positive; for q <= 0 its sign is whatever the powers give, so the direction is read from
//   the sum itself (S at R = 1 carries the factor's sign).
// - n: d/dm (q^m - c^m)/(q - c) is (q^m ln q - c^m ln c)/(q - c). For q > c > 1 the
//   numerator is positive (q^m > c^m, ln q > ln c > 0), and so is the denominator; for
//   1 <= q < c both are negative; for 0 < q < 1 both terms of the numerator are negative
//   (ln q < 0 < ln c), and so is the denominator; at q = c the limit's derivative is
//   c^(m-1) * (1 + m ln c) > 0. So for every q > 0 the sum grows with n.
// - i and q: c grows with i, and a divided difference of a convex function grows with either
//   end: for m > 1 (x^m convex) the sum grows with i and with q, for m = 1 it is R whatever they
//   are (both branches of countIndex give R exactly then: n = 1/p exactly makes b^n and
//   b^(1/p) the same power), and for m < 1 (x^m concave) it falls as either grows.
// The computed sum follows these directions only up to the rounding of the double
// evaluation: near q = c the numerator and the denominator cancel, and neighbouring values
// can give sums a step out of order. So the search is a bisection on the floats themselves,
// followed by a walk to the best of the neighbours. Faults lie at one end of each range:
// powers and sums overflow where the sum's magnitude grows without bound, which is where the
// sum is largest (or, for a negative factor of the payment, most negative). They count as
// beyond the sums reached at that end; faults at both ends mean that every value faults, as
// the powers that do not involve the unknown do.

namespace {

constexpr std::uint32_t kSmallestBits = 1;          // the smallest positive float
constexpr std::uint32_t kLargestBits = 0x7f7fffffu; // the largest finite float
// A growth factor is 1 + typed/100 rounded to double and then to float. Near 0 the doubles
// 1 + t/100 are 2^-53 apart at best (below 0.36 t/100 is coarser still and misses some of
// them), so not every float is reached there: below 2^-29 only multiples of 2^-53 can be, and
// nothing below 2^-53 but 0 is. Whether a value is reached is checked (typedCenter).
constexpr double kGrowthGrid = 0x1p-53;
constexpr float kGrowthFineBelow = 0x1p-29f;
constexpr float kLowestGrowth = 0x1p-53f;
// the climb from the bisection's end to the nearest sum: the rounding's disorder is a few
// values wide
constexpr int kMaxClimb = 64;
// texts chosen away from the walk's end, each followed by a walk from a nearer neighbour
constexpr int kMaxRounds = 4;
// values tried for the next one a text reaches, from a growth factor near 0
constexpr int kMaxSteps = 16;
// candidates below the best text tried for a smaller one of the same length
constexpr int kMaxWalkDown = 20;
// whole numbers are walked digit by digit while they stay within 17 digits
constexpr std::uint64_t kWalkMantissaLimit = 10'000'000'000'000'000ULL;

std::uint32_t bitsOf(float x) {
    return std::bit_cast<std::uint32_t>(x);
}
float floatOf(std::uint32_t bits) {
    return std::bit_cast<float>(bits);
}

// The stored value a field's number gives, converted as the calculate command converts it.
float convert(SolveUnknown unknown, double typed) {
    switch (unknown) {
    case SolveUnknown::PercentRate:
        return static_cast<float>(typed / 100);
    case SolveUnknown::TempGrow:
        return static_cast<float>(typed / 100 + 1);
    case SolveUnknown::PeriodQty:
    case SolveUnknown::YearRent:
        break;
    }
    return static_cast<float>(typed);
}

// The growth rate may be negative but not zero; every other input must be positive.
bool passesValidation(SolveUnknown unknown, double typed) {
    return unknown == SolveUnknown::TempGrow ? typed != 0 : typed > 0;
}

// A typed number (a double, which its shortest round-trip text reads back as) that converts
// to x, or none when no text gives x or the field refuses it. The shortest text is sought
// near it.
std::optional<double> typedCenter(SolveUnknown unknown, float x) {
    if (!(x > 0) || !std::isfinite(x))
        return std::nullopt;
    switch (unknown) {
    case SolveUnknown::PercentRate:
        return double(x) * 100; // exact, and exactly x again after the division
    case SolveUnknown::TempGrow: {
        if (x == 1.0f)
            return std::nullopt; // a growth of 0 %
        // (x - 1)*100 is rounded, and so is the way back: a few doubles around it are tried
        const double center = (double(x) - 1) * 100;
        double up = center, down = center;
        for (int k = 0; k < 4; ++k) {
            if (convert(unknown, up) == x)
                return up;
            if (convert(unknown, down) == x)
                return down;
            up = std::nextafter(up, std::numeric_limits<double>::infinity());
            down = std::nextafter(down, -std::numeric_limits<double>::infinity());
        }
        return std::nullopt;
    }
    case SolveUnknown::PeriodQty:
    case SolveUnknown::YearRent:
        break;
    }
    return double(x);
}

// M * 10^scale written plainly: digits, a "." only before a fraction, no exponent.
std::string plainDecimal(bool negative, std::uint64_t mantissa, int scale) {
    std::string digits = std::to_string(mantissa);
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
        ++scale;
    }
    std::string out = negative ? "-" : "";
    if (scale >= 0) {
        out += digits;
        out.append(std::size_t(scale), '0');
        return out;
    }
    const int point = int(digits.size()) + scale;
    if (point > 0) {
        out.append(digits, 0, std::size_t(point));
        out += '.';
        out.append(digits, std::size_t(point));
    } else {
        out += "0.";
        out.append(std::size_t(-point), '0');
        out += digits;
    }
    return out;
}

struct TextChoice {
    std::string text;
    float x = 0;      // the stored value the text gives
    double typed = 0; // the number the text reads as
};

// A positive double's 17 significant digits d.dddddddddddddddd * 10^exponent.
struct Digits {
    std::array<int, 17> digit{};
    int exponent = 0;
};

std::optional<Digits> digitsOf(double value) {
    char buffer[48];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 16);
    if (written.ec != std::errc{})
        return std::nullopt;
    Digits d;
    d.digit[0] = buffer[0] - '0';
    for (int k = 1; k < 17; ++k)
        d.digit[std::size_t(k)] = buffer[k + 1] - '0';
    const char* exponentText = buffer + 19;
    if (*exponentText == '+')
        ++exponentText;
    std::from_chars(exponentText, written.ptr, d.exponent);
    return d;
}

// The shortest text, then the smallest value, then (for texts of one value) the fewest
// significant digits and the typed number nearest the center, among the texts that pass
// validation and whose stored value `accept` takes. `center` is a typed number whose value it
// takes, and the values it takes lie in one interval of typed numbers, of the sign of the
// center, that reaches from about `from` to about `to`.
// An interval holding the center and some decimal of P significant digits of the center's
// decade holds one of the two such decimals next to the center, so those are tried for each P
// in turn, up to the length of the best text found (a text of more digits is longer). An
// interval that spans decades may hold shorter decimals of other decades: for each power of
// ten the multiple of it nearest 0 in the interval is tried, as long as a multiple of it can
// be shorter than the best. "" when none is taken.
template <class Accept>
TextChoice shortestText(SolveUnknown unknown, double center, double from, double to,
                        Accept accept) {
    TextChoice best;
    if (center == 0 || !std::isfinite(center))
        return best;
    const std::optional<Digits> digits = digitsOf(std::fabs(center));
    if (!digits)
        return best;

    const bool negative = center < 0;
    std::size_t bestLength = std::numeric_limits<std::size_t>::max();
    int bestSignificant = 0;
    std::uint64_t bestMantissa = 0;
    int bestScale = 0;
    // the decimals tried last, without their trailing zeros, and whether they were taken: the
    // same decimal comes again with more digits
    struct Tried {
        std::uint64_t mantissa = 0;
        int scale = 0;
        bool taken = false;
    };
    std::array<Tried, 8> tried{};
    std::size_t triedCount = 0;
    // tries M * 10^scale; true when the field takes it, whether or not it is the best so far
    const auto consider = [&](std::uint64_t mantissa, int scale) {
        if (mantissa == 0)
            return false;
        while (mantissa % 10 == 0) {
            mantissa /= 10;
            ++scale;
        }
        for (std::size_t k = 0; k < std::min(triedCount, tried.size()); ++k)
            if (tried[k].mantissa == mantissa && tried[k].scale == scale)
                return tried[k].taken;
        Tried& slot = tried[triedCount++ % tried.size()];
        slot = Tried{mantissa, scale, false};
        std::string text = plainDecimal(negative, mantissa, scale);
        if (text.size() > bestLength)
            return false;
        const double typed = TextToNumber(text);
        if (!passesValidation(unknown, typed))
            return false;
        const float x = convert(unknown, typed);
        if (!accept(x))
            return false;
        slot.taken = true;
        int significant = 0;
        for (std::uint64_t m = mantissa; m != 0; m /= 10)
            significant += significant != 0 || m % 10 != 0;
        const bool better =
            text.size() < bestLength || x < best.x ||
            (x == best.x && (significant < bestSignificant ||
                             (significant == bestSignificant &&
                              std::fabs(typed - center) < std::fabs(best.typed - center))));
        if (better) {
            bestSignificant = significant;
            bestLength = text.size();
            bestMantissa = mantissa;
            bestScale = scale;
            best = TextChoice{std::move(text), x, typed};
        }
        return true;
    };

    // The center's digits cut after P of them give the decimal at or below it, and one more in
    // the last place the decimal above; the 17 digits are rounded, so where all those cut off
    // are zeros the center may lie just below the cut, and the decimal below that is tried too.
    std::uint64_t mantissa = 0, lowest = 1; // lowest: 10^(P-1)
    for (std::size_t count = 1; count <= 17 && count <= bestLength; ++count) {
        const int last = digits->digit[count - 1];
        mantissa = mantissa * 10 + std::uint64_t(last);
        const int scale = digits->exponent - int(count) + 1;
        consider(mantissa + 1, scale);
        consider(mantissa, scale);
        bool restZero = true;
        for (std::size_t k = count; k < 17; ++k)
            restZero = restZero && digits->digit[k] == 0;
        if (restZero) {
            if (mantissa > lowest)
                consider(mantissa - 1, scale);
            else // the decimal below 10^k has P nines
                consider(lowest * 10 - 1, scale - 1);
        }
        lowest *= 10;
    }

    const double low = std::min(std::fabs(from), std::fabs(to));
    const double high = std::max(std::fabs(from), std::fabs(to));
    const std::optional<Digits> lowDigits = digitsOf(low), highDigits = digitsOf(high);
    if (low != high && (from < 0) == negative && (to < 0) == negative && low > 0 &&
        std::isfinite(high) && lowDigits && highDigits) {
        for (int scale = highDigits->exponent; scale >= lowDigits->exponent - 16; --scale) {
            // a multiple of 10^scale has at least scale + 1 characters, or 2 - scale below 1
            const std::size_t shortest = std::size_t(scale >= 0 ? scale + 1 : 2 - scale);
            if (shortest > bestLength)
                break;
            // the least multiple of 10^scale not below `low`, from low's digits above 10^scale
            const int above = lowDigits->exponent - scale + 1;
            std::uint64_t multiple = 1;
            if (above > 0) {
                multiple = 0;
                bool rest = false;
                for (int k = 0; k < 17; ++k) {
                    if (k < above)
                        multiple = multiple * 10 + std::uint64_t(lowDigits->digit[std::size_t(k)]);
                    else
                        rest = rest || lowDigits->digit[std::size_t(k)] != 0;
                }
                multiple += rest ? 1 : 0;
            }
            consider(multiple, scale);
            if (multiple > 1) // `low` is only about the interval's end
                consider(multiple - 1, scale);
        }
    }

    // several texts of the best length may be taken: the smallest value of them is wanted,
    // which for a negative growth is the largest typed magnitude; the decimals next to a whole
    // number with as many characters are whole numbers
    if (!best.text.empty()) {
        std::uint64_t next = bestMantissa;
        int scale = bestScale;
        for (; scale > 0 && next < kWalkMantissaLimit; --scale)
            next *= 10;
        for (int k = 0; k < kMaxWalkDown; ++k) {
            next = negative ? next + 1 : next - 1;
            if (next == 0 || !consider(next, scale))
                break;
        }
    }
    return best;
}

// |S - T| exactly, as a double and the part of it the double leaves out (the difference of
// two floats of far-apart magnitudes is not a double), so that only truly equal distances
// compare equal.
struct Distance {
    double high = 0, low = 0;
    friend bool operator==(const Distance&, const Distance&) = default;
    friend bool operator<(const Distance& a, const Distance& b) {
        return a.high < b.high || (a.high == b.high && a.low < b.low);
    }
};

Distance distanceBetween(float sum, float target) {
    const double a = sum, b = -double(target);
    const double high = a + b;
    const double bb = high - a; // the two-sum: high + low == a + b exactly
    const double low = (a - (high - bb)) + (b - bb);
    if (high < 0 || (high == 0 && low < 0))
        return Distance{-high, -low};
    return Distance{high, low};
}

struct Probe {
    float x = 0;
    float sum = 0;
    FaultClass fault = FaultClass::None;
    bool ok() const { return fault == FaultClass::None && std::isfinite(sum); }
};

class Solver {
public:
    Solver(SolveUnknown unknown, const SolveInputs& inputs)
        : m_unknown(unknown), m_inputs(inputs), m_low(kSmallestBits), m_high(kLargestBits) {
        if (unknown == SolveUnknown::TempGrow)
            m_low = bitsOf(kLowestGrowth);
    }

    SolveResult run();

private:
    Probe probe(float x);
    Distance distance(const Probe& p) const {
        if (!p.ok())
            return Distance{std::numeric_limits<double>::infinity(), 0};
        return distanceBetween(p.sum, m_inputs.target);
    }
    bool accepted(float x) const { return typedCenter(m_unknown, x).has_value(); }
    bool refused(float x) const { return m_unknown == SolveUnknown::TempGrow && x == 1.0f; }
    bool inRange(float x) const { return bitsOf(x) >= m_low && bitsOf(x) <= m_high; }
    std::optional<float> step(float x, int direction) const;
    int direction();
    SolveResult constantAnswer();
    SolveResult extreme(const Probe& p);
    std::optional<Probe> betterNeighbour(const Probe& p);
    std::uint32_t spanEnd(std::uint32_t from, int dir, Distance d);
    // a typed number near the one that gives x, for a value no text may give
    double typedApprox(float x) const {
        switch (m_unknown) {
        case SolveUnknown::PercentRate:
            return double(x) * 100;
        case SolveUnknown::TempGrow:
            return (double(x) - 1) * 100;
        case SolveUnknown::PeriodQty:
        case SolveUnknown::YearRent:
            break;
        }
        return x;
    }
    Probe climb(Probe p);
    SolveResult nearest(Probe start);
    void describe(SolveResult& result, const Probe& p) const {
        result.value = p.x;
        result.text = shortestInputText(m_unknown, p.x);
        result.sum = p.sum;
    }

    SolveUnknown m_unknown;
    SolveInputs m_inputs;
    std::uint32_t m_low, m_high; // the range searched, as bit patterns
    // the values evaluated last: the walk and the texts come back to the bisection's end
    std::array<Probe, 32> m_cache{};
    std::size_t m_cached = 0;
};

Probe Solver::probe(float x) {
    const std::size_t held = std::min(m_cached, m_cache.size());
    for (std::size_t k = 0; k < held; ++k)
        if (bitsOf(m_cache[k].x) == bitsOf(x))
            return m_cache[k];
    float n = m_inputs.periodQty, i = m_inputs.percentRate, R = m_inputs.yearRent,
          q = m_inputs.tempGrow;
    switch (m_unknown) {
    case SolveUnknown::PeriodQty:
        n = x;
        break;
    case SolveUnknown::PercentRate:
        i = x;
        break;
    case SolveUnknown::YearRent:
        R = x;
        break;
    case SolveUnknown::TempGrow:
        q = x;
        break;
    }
    const CountResult r = countIndex(n, i, R, q, m_inputs.paysQty);
    const Probe p{x, r.value, r.fault};
    m_cache[m_cached++ % m_cache.size()] = p;
    return p;
}

// The next value from x, up or down, that the field accepts (or the growth of 0 % it refuses),
// within the range; none past the range's end.
std::optional<float> Solver::step(float x, int direction) const {
    const bool onGrid = m_unknown == SolveUnknown::TempGrow && x < kGrowthFineBelow;
    // multiples of 2^-53 below 2^-29 are floats: k < 2^24
    double k = onGrid ? (direction > 0 ? std::floor(double(x) / kGrowthGrid)
                                       : std::ceil(double(x) / kGrowthGrid))
                      : 0;
    const float end = direction > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
    for (int tries = 0; tries < kMaxSteps; ++tries) {
        if (onGrid) {
            k += direction;
            x = static_cast<float>(k * kGrowthGrid);
        } else {
            x = std::nextafter(x, end);
        }
        if (!inRange(x))
            return std::nullopt;
        if (accepted(x) || refused(x))
            return x;
    }
    return std::nullopt;
}

// +1 where the sum grows with the unknown, -1 where it falls, 0 where it stays the same.
int Solver::direction() {
    switch (m_unknown) {
    case SolveUnknown::PeriodQty:
        return 1;
    case SolveUnknown::YearRent: {
        // the sign of the factor the payment multiplies; a fault in the powers, which do not
        // involve R, leaves zero, and the ends' faults tell of it
        for (const float R : {1.0f, floatOf(kLargestBits), floatOf(kSmallestBits)}) {
            const Probe p = probe(R);
            if (p.sum > 0)
                return 1;
            if (p.sum < 0)
                return -1;
            if (p.fault != FaultClass::None || std::isnan(p.sum))
                return 1;
        }
        return 0;
    }
    case SolveUnknown::PercentRate:
    case SolveUnknown::TempGrow:
        break;
    }
    const double m = double(m_inputs.periodQty) * double(m_inputs.paysQty);
    if (m == 1)
        return 0;
    return m < 1 ? -1 : 1;
}

// Every value gives the same sum: the answer is the shortest text, then the smallest value,
// which is "1".
SolveResult Solver::constantAnswer() {
    SolveResult result;
    const Probe p = probe(convert(m_unknown, 1));
    result.value = p.x;
    result.text = "1";
    result.sum = p.sum;
    result.constant = true;
    result.outcome = p.sum == m_inputs.target ? SolveOutcome::Found : SolveOutcome::NoSolution;
    return result;
}

// The target lies beyond the sum of p, an end of the sums reached: the value nearest it, as
// an answer would be chosen (where the sums are equal over many values at the end, the
// shortest text among them).
SolveResult Solver::extreme(const Probe& p) {
    // an infinite target is as far from every sum
    SolveResult result;
    if (std::isfinite(m_inputs.target))
        result = nearest(p);
    if (result.outcome != SolveOutcome::Found) {
        result = SolveResult{};
        describe(result, p);
    }
    result.outcome = SolveOutcome::NoSolution;
    return result;
}

// The neighbour, accepted or the refused growth of 0 %, whose sum is nearer the target than
// p's (of two, the nearer), if there is one; one as near is taken only for a refused p.
std::optional<Probe> Solver::betterNeighbour(const Probe& p) {
    std::optional<Probe> better;
    Distance nearest = distance(p);
    for (const int dir : {-1, 1}) {
        const auto y = step(p.x, dir);
        if (!y)
            continue;
        const Probe q = probe(*y);
        const Distance d = distance(q);
        if (d < nearest || (d == nearest && refused(p.x) && !refused(q.x) && !better)) {
            better = q;
            nearest = d;
        }
    }
    return better;
}

// The last bit pattern from `from` in the direction `dir` up to which every value's sum is as
// far from the target as `d`: a gallop, then a bisection.
std::uint32_t Solver::spanEnd(std::uint32_t from, int dir, Distance d) {
    const auto tie = [&](std::uint32_t b) { return distance(probe(floatOf(b))) == d; };
    const std::uint32_t limit = dir > 0 ? m_high : m_low;
    std::uint32_t good = from, bad = from, stride = 1;
    for (;;) {
        const std::uint32_t room = dir > 0 ? limit - good : good - limit;
        if (room == 0)
            return good;
        const std::uint32_t next =
            dir > 0 ? good + std::min(stride, room) : good - std::min(stride, room);
        if (!tie(next)) {
            bad = next;
            break;
        }
        good = next;
        stride = stride < (1u << 30) ? stride * 2 : stride;
    }
    while ((dir > 0 ? bad - good : good - bad) > 1) {
        const std::uint32_t mid = dir > 0 ? good + (bad - good) / 2 : good - (good - bad) / 2;
        if (tie(mid))
            good = mid;
        else
            bad = mid;
    }
    return good;
}

// From p to the better neighbour while there is one.
Probe Solver::climb(Probe p) {
    for (int k = 0; k < kMaxClimb; ++k) {
        const std::optional<Probe> next = betterNeighbour(p);
        if (!next)
            break;
        p = *next;
    }
    return p;
}

// The accepted value nearest the target from a value next to it: a walk to the better
// neighbour while there is one, then, among the values as near, the shortest text. Where the
// sums are out of order a value as near with a shorter text may lie elsewhere, next to a
// nearer one: the walk then goes on from there.
SolveResult Solver::nearest(Probe start) {
    if (!accepted(start.x) && !refused(start.x)) {
        const auto down = step(start.x, -1), up = step(start.x, 1);
        std::optional<Probe> best;
        for (const auto& y : {down, up})
            if (y && (!best || distance(probe(*y)) < distance(*best)))
                best = probe(*y);
        if (best)
            start = *best;
    }
    Probe current = climb(start);
    SolveResult result;
    for (int round = 0; round < kMaxRounds; ++round) {
        if (refused(current.x)) {
            // nearer than either accepted neighbour: a growth of exactly 0 %
            result.outcome = SolveOutcome::OnlyRefused;
            result.value = current.x;
            result.sum = current.sum;
            const Probe below = probe(step(current.x, -1).value_or(current.x));
            const Probe above = probe(step(current.x, 1).value_or(current.x));
            result.below = below.x;
            result.belowText = shortestInputText(m_unknown, below.x);
            result.belowSum = below.sum;
            result.above = above.x;
            result.aboveText = shortestInputText(m_unknown, above.x);
            result.aboveSum = above.sum;
            return result;
        }
        const Distance best = distance(current);
        const float bestX = current.x;
        const auto asNear = [&](float x) {
            if (x == bestX)
                return true;
            if (!inRange(x) || !accepted(x))
                return false;
            return distance(probe(x)) == best;
        };
        // the values as near, told from the rest by their bit patterns alone, so that the texts
        // tried cost no evaluation: where sums are equal over many values (a payment's factor
        // below 1, a rate too small to move the powers) they may span decades
        const std::uint32_t from = spanEnd(bitsOf(bestX), -1, best);
        const std::uint32_t to = spanEnd(bitsOf(bestX), 1, best);
        const auto inSpan = [&](float x) {
            return x == bestX || (bitsOf(x) >= from && bitsOf(x) <= to && accepted(x));
        };
        const double center = typedCenter(m_unknown, bestX).value_or(0);
        TextChoice choice = shortestText(m_unknown, center, typedApprox(floatOf(from)),
                                         typedApprox(floatOf(to)), inSpan);
        if (!choice.text.empty() && !asNear(choice.x)) // the span had a gap
            choice = shortestText(m_unknown, center, center, center, asNear);
        const Probe answer = choice.text.empty() ? current : probe(choice.x);
        result.outcome = SolveOutcome::Found;
        result.value = answer.x;
        result.text = choice.text;
        result.sum = answer.sum;
        const std::optional<Probe> better = betterNeighbour(answer);
        if (!better)
            break;
        current = climb(*better);
    }
    return result;
}

SolveResult Solver::run() {
    const int dir = direction();
    if (dir == 0)
        return constantAnswer();

    // positions 0..last run along the range in the direction in which the sum grows
    const std::uint32_t last = m_high - m_low;
    const auto at = [&](std::uint32_t j) {
        return probe(floatOf(dir > 0 ? m_low + j : m_high - j));
    };
    const Probe first = at(0), end = at(last);
    if (!first.ok() && !end.ok()) {
        SolveResult result;
        result.outcome = SolveOutcome::NoSolution;
        result.noValue = true;
        result.fault = first.fault;
        result.value = first.x;
        result.sum = first.sum;
        return result;
    }
    // faults count as sums beyond those of the other end
    const bool faultsOnTop = first.ok();
    const float target = m_inputs.target;
    const auto reaches = [&](const Probe& p) { return p.ok() ? p.sum >= target : faultsOnTop; };

    // the first position whose sum reaches the target (last + 1 when none does)
    std::uint32_t lo = 0, hi = last;
    Probe loProbe = first, hiProbe = end;
    bool beyond = false; // no position reaches the target
    if (reaches(first)) {
        hi = 0;
        hiProbe = first;
    } else if (!reaches(end)) {
        beyond = true;
    } else {
        while (hi - lo > 1) {
            const std::uint32_t mid = lo + (hi - lo) / 2;
            const Probe p = at(mid);
            if (reaches(p)) {
                hi = mid;
                hiProbe = p;
            } else {
                lo = mid;
                loProbe = p;
            }
        }
    }

    if (beyond)
        return extreme(end); // above every sum, and no fault on the way
    if (!hiProbe.ok()) {
        // above every sum before the faults
        SolveResult result = extreme(loProbe);
        result.overflows = true;
        result.overflowAt = loProbe.x;
        result.overflowAbove = dir > 0;
        return result;
    }
    if (hi == 0 || !loProbe.ok()) {
        if (hiProbe.sum != target) {
            // below every sum
            SolveResult result = extreme(hiProbe);
            if (hi != 0) {
                result.overflows = true;
                result.overflowAt = hiProbe.x;
                result.overflowAbove = dir < 0;
            }
            return result;
        }
        return nearest(hiProbe);
    }
    return nearest(distance(loProbe) < distance(hiProbe) ? loProbe : hiProbe);
}

std::string_view anyValueText(SolveUnknown unknown) {
    switch (unknown) {
    case SolveUnknown::PeriodQty:
        return "при любом допустимом числе периодов";
    case SolveUnknown::PercentRate:
        return "при любой допустимой ставке";
    case SolveUnknown::YearRent:
        return "при любом допустимом взносе";
    case SolveUnknown::TempGrow:
        break;
    }
    return "при любом допустимом темпе роста";
}

std::string_view atValueText(SolveUnknown unknown) {
    switch (unknown) {
    case SolveUnknown::PeriodQty:
        return "при числе периодов";
    case SolveUnknown::PercentRate:
        return "при ставке";
    case SolveUnknown::YearRent:
        return "при взносе";
    case SolveUnknown::TempGrow:
        break;
    }
    return "при темпе роста";
}

// A stored value as the user reads it: the rate and the growth in percent.
std::string valueText(SolveUnknown unknown, float x, std::string_view sep) {
    switch (unknown) {
    case SolveUnknown::PercentRate:
        return NumberToText(static_cast<float>(double(x) * 100), sep) + " %";
    case SolveUnknown::TempGrow:
        return NumberToText(static_cast<float>((double(x) - 1) * 100), sep) + " %";
    case SolveUnknown::PeriodQty:
    case SolveUnknown::YearRent:
        break;
    }
    return NumberToText(x, sep);
}

// A text to type, with the separator shown in place of its ".".
std::string typedText(std::string_view text, std::string_view sep) {
    std::string out;
    for (const char c : text) {
        if (c == '.')
            out += sep;
        else
            out += c;
    }
    return out;
}

} // namespace

SolveResult solveParameter(SolveUnknown unknown, const SolveInputs& inputs) {
    // a growth factor of 0 or below makes the payments change sign or vanish: the sum is then
    // proportional to the payment and nothing else is sought
    if (unknown != SolveUnknown::YearRent && unknown != SolveUnknown::TempGrow &&
        !(inputs.tempGrow > 0)) {
        SolveResult result;
        result.outcome = SolveOutcome::NotSolvable;
        return result;
    }
    return Solver(unknown, inputs).run();
}

std::string shortestInputText(SolveUnknown unknown, float x) {
    const std::optional<double> center = typedCenter(unknown, x);
    if (!center)
        return {};
    return shortestText(unknown, *center, *center, *center, [x](float y) { return y == x; }).text;
}

std::string solveMessage(SolveUnknown unknown, const SolveResult& result, const SolveInputs& inputs,
                         std::string_view sep) {
    const std::string target = NumberToText(inputs.target, sep);
    std::string out;
    switch (result.outcome) {
    case SolveOutcome::Found:
        out = "При этом значении наращенная сумма ";
        out += NumberToText(result.sum, sep);
        out += " (цель " + target + ")";
        return out;
    case SolveOutcome::NotSolvable:
        return "При темпе роста −100 % и ниже платежи меняют знак: подбирается только годовой "
               "взнос ренты";
    case SolveOutcome::OnlyRefused:
        out = "Ответом был бы темп роста 0 %, а он недопустим; ближайшие допустимые: ";
        out += typedText(result.belowText, sep) + " % (наращенная сумма ";
        out += NumberToText(result.belowSum, sep) + ") и ";
        out += typedText(result.aboveText, sep) + " % (наращенная сумма ";
        out += NumberToText(result.aboveSum, sep) + ")";
        return out;
    case SolveOutcome::NoSolution:
        break;
    }
    out = "Решения нет: ";
    out += anyValueText(unknown);
    out += " наращенная сумма ";
    if (result.noValue) {
        const bool overflow =
            result.fault == FaultClass::Overflow || result.fault == FaultClass::None;
        out += overflow ? "переполняется" : "не вычисляется";
        return out;
    }
    if (result.constant)
        out += "равна ";
    else
        out += inputs.target < result.sum ? "больше " : "меньше ";
    out += NumberToText(result.sum, sep) + ", а цель " + target;
    if (result.overflows) {
        out += "; наращенная сумма переполняется ";
        out += atValueText(unknown);
        out += result.overflowAbove ? " больше " : " меньше ";
        out += valueText(unknown, result.overflowAt, sep);
    }
    return out;
}
