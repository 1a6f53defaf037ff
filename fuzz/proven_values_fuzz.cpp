// Parameters and a grid (a start and a step, added in single precision as a graph adds them),
// steered by the first byte toward the places where a value's bound is hardest to keep: growth
// per payment period close to the interest's, period counts near 0, exponents near the double
// range's end, and payments that put the value near the single-precision range's ends or among
// its subnormals. Every value ProvenValues gives, in each arithmetic the processor has, is
// countIndex's, bit for bit, at a period count where countIndex finds no fault, and every
// infinity it gives for an overflow is countIndex's value with an overflow; and the graph's
// evaluation (CountIndexCurve), which uses it, gives countIndex's value bits and fault class at
// every grid value. Bases of either sign are checked where the evaluator takes them.
#include "core/count_index.h"
#include "core/proven_values.h"
#include "fuzz/fuzz_check.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

namespace {

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::uint32_t word() {
        std::uint32_t w = 0;
        for (int k = 0; k < 4; ++k)
            w = w << 8 | byte();
        return w;
    }
    float anyFloat() {
        const std::uint32_t w = word();
        float f;
        std::memcpy(&f, &w, sizeof f);
        return f;
    }
    // a float in [lo, hi), spread evenly
    float between(float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(word() >> 8) * 0x1p-24f;
    }
    // x moved by up to 2^15 floats either way
    float near(float x) {
        const auto steps = static_cast<std::int16_t>(word() & 0xffff);
        std::uint32_t bits;
        std::memcpy(&bits, &x, sizeof x);
        bits += static_cast<std::uint32_t>(static_cast<std::int32_t>(steps));
        std::memcpy(&x, &bits, sizeof x);
        return x;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

struct Case {
    float i, R, q, p, start, step;
};

Case makeCase(Bytes& in) {
    const int kind = in.byte() % 8;
    Case c{};
    c.i = in.between(-0.5f, 1.0f);
    c.p = std::nearbyint(in.between(1.0f, 13.0f));
    c.q = in.between(0.5f, 1.5f);
    c.R = in.between(-2000.0f, 2000.0f);
    c.start = 0.0f;
    c.step = in.between(0.0f, 1.0f);
    switch (kind) {
    case 0: // anything
        c = Case{in.anyFloat(), in.anyFloat(), in.anyFloat(),
                 in.anyFloat(), in.anyFloat(), in.anyFloat()};
        break;
    case 1: // q close to (1+i)^(1/p): the numerator and the denominator both cancel
        c.q = in.near(static_cast<float>(std::pow(1.0 + c.i, 1.0 / c.p)));
        break;
    case 2: // period counts near 0, where the two powers cancel
        c.step = std::ldexp(in.between(1.0f, 2.0f), -static_cast<int>(in.byte() % 64));
        c.start = in.byte() & 1 ? 0.0f : -c.step * 4;
        break;
    case 3: { // n*p*ln q near the end of the double range
        const double y = 700.0 + (in.byte() - 128) * 0.05;
        const double lnq = std::log(static_cast<double>(c.q));
        if (lnq != 0)
            c.start = in.near(static_cast<float>(y / (c.p * lnq)));
        c.step = std::abs(c.start) * 0x1p-20f;
        break;
    }
    case 4:   // values near the largest single
    case 5: { // values near the smallest normal single and among the subnormals
        const float n = in.between(0.5f, 40.0f);
        const CountResult unit = countIndex(n, c.i, 1.0f, c.q, c.p);
        const float target = kind == 4 ? std::numeric_limits<float>::max()
                                       : std::ldexp(1.0f, -126 - (in.byte() % 24));
        if (unit.fault == FaultClass::None && unit.value != 0 && std::isfinite(unit.value))
            c.R = in.near(static_cast<float>(target / static_cast<double>(unit.value)));
        c.start = n;
        c.step = n * 0x1p-18f;
        break;
    }
    case 6: // a negative growth factor: whole and fractional exponents by turns
        c.q = -in.between(0.05f, 3.0f);
        c.p = in.byte() & 1 ? 0.5f : c.p;
        c.step = std::nearbyint(in.between(1.0f, 4.0f)) * (in.byte() & 1 ? 0.5f : 1.0f);
        c.start = std::nearbyint(in.between(0.0f, 2000.0f));
        break;
    case 7: { // n*p*ln|q| near -746, where the power vanishes, for either sign of q, and
              // from negative period counts where it grows back along the grid
        const unsigned options = in.byte();
        c.q = (options & 2 ? in.between(1.05f, 3.0f) : in.between(0.05f, 0.95f)) *
              (options & 1 ? -1.0f : 1.0f);
        c.i = options & 4 ? in.between(-0.99f, -0.5f) : c.i;
        const double y = -746.0 + (in.byte() - 128) * 0.05;
        c.start = in.near(static_cast<float>(y / (c.p * std::log(std::fabs(double(c.q))))));
        c.start = c.q < 0 ? std::nearbyint(c.start) : c.start;
        c.step = c.q < 0 ? 1.0f : std::abs(c.start) * 0x1p-20f;
        break;
    }
    }
    return c;
}

std::string described(const Case& c) {
    char buf[320];
    std::snprintf(buf, sizeof buf, "i %a, R %a, q %a, p %a, grid from %a by %a", double(c.i),
                  double(c.R), double(c.q), double(c.p), double(c.start), double(c.step));
    return buf;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in(data, size);
    const Case c = makeCase(in);
    const std::string detail = described(c);

    constexpr std::size_t kCount = 300; // more than one of the curve's blocks
    float ks[kCount];
    float k = c.start;
    for (float& x : ks) {
        x = k;
        k += c.step;
    }

    const double q = c.q, b = 1.0 + static_cast<double>(c.i), p = c.p;
    const double D = q - std::pow(1.0 + static_cast<double>(c.i), 1.0 / p);
    using Arithmetic = ProvenValues::Arithmetic;
    // each arithmetic, for positive bases alone and for bases of either sign
    constexpr Arithmetic kArithmetics[] = {Arithmetic::Separate, Arithmetic::Fused,
                                           Arithmetic::Separate, Arithmetic::Fused};
    const auto anySign = [](std::size_t a) { return a >= 2; };
    float provenValues[std::size(kArithmetics)][kCount];
    float orOverflows[std::size(kArithmetics)][kCount];
    for (std::size_t a = 0; a < std::size(kArithmetics); ++a) {
        const ProvenValues proven = anySign(a)
                                        ? ProvenValues::anySign(q, b, p, D, c.R, kArithmetics[a])
                                        : ProvenValues(q, b, p, D, c.R, kArithmetics[a]);
        FUZZ_CHECK(anySign(a) || !(q < 0) || !proven.enabled(),
                   detail + ": a negative base taken where only positive ones are");
        proven.values(ks, provenValues[a], kCount);
        const bool all = proven.valuesOrOverflows(ks, orOverflows[a], kCount);
        bool none = true; // left undecided
        for (const float v : orOverflows[a])
            none &= !std::isnan(v);
        FUZZ_CHECK(all == none, detail + (all ? ": all said proven, some left"
                                              : ": some said left, all proven"));
    }

    const CountIndexCurve curve(c.i, c.R, c.q, c.p);
    float curveValues[kCount];
    const bool curveOverflow = curve.values(ks, curveValues, kCount);

    bool anyOverflow = false;
    char buf[256];
    for (std::size_t j = 0; j < kCount; ++j) {
        const CountResult stepwise = countIndex(ks[j], c.i, c.R, c.q, c.p);
        anyOverflow |= stepwise.fault == FaultClass::Overflow;
        for (std::size_t a = 0; a < std::size(kArithmetics); ++a) {
            const float proven = provenValues[a][j];
            if (std::isnan(proven))
                continue;
            std::snprintf(buf, sizeof buf, ": at k %a, countIndex %a fault %d, proven %a (%s%s)",
                          double(ks[j]), double(stepwise.value), static_cast<int>(stepwise.fault),
                          double(proven),
                          kArithmetics[a] == Arithmetic::Fused ? "fused" : "separate",
                          anySign(a) ? ", any sign" : "");
            FUZZ_CHECK(stepwise.fault == FaultClass::None &&
                           std::memcmp(&stepwise.value, &proven, sizeof(float)) == 0,
                       detail + buf);
        }
        for (std::size_t a = 0; a < std::size(kArithmetics); ++a) {
            const float proven = orOverflows[a][j];
            if (std::isnan(proven))
                continue;
            std::snprintf(
                buf, sizeof buf, ": at k %a, countIndex %a fault %d, proven or overflow %a (%s%s)",
                double(ks[j]), double(stepwise.value), static_cast<int>(stepwise.fault),
                double(proven), kArithmetics[a] == Arithmetic::Fused ? "fused" : "separate",
                anySign(a) ? ", any sign" : "");
            const FaultClass expected =
                std::isinf(proven) ? FaultClass::Overflow : FaultClass::None;
            FUZZ_CHECK(stepwise.fault == expected &&
                           std::memcmp(&stepwise.value, &proven, sizeof(float)) == 0 &&
                           (std::isinf(proven) ||
                            std::memcmp(&provenValues[a][j], &proven, sizeof(float)) == 0),
                       detail + buf);
        }
        const CountResult hoisted = curve.at(ks[j]);
        std::snprintf(buf, sizeof buf, ": at k %a, countIndex %a fault %d, curve %a fault %d, %a",
                      double(ks[j]), double(stepwise.value), static_cast<int>(stepwise.fault),
                      double(hoisted.value), static_cast<int>(hoisted.fault),
                      double(curveValues[j]));
        FUZZ_CHECK(std::memcmp(&stepwise.value, &hoisted.value, sizeof(float)) == 0 &&
                       stepwise.fault == hoisted.fault &&
                       std::memcmp(&stepwise.value, &curveValues[j], sizeof(float)) == 0,
                   detail + buf);
    }
    FUZZ_CHECK(curveOverflow == anyOverflow, detail + ": the curve's block overflow");
    return 0;
}
