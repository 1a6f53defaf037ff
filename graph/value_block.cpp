#include "graph/value_block.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// Eight lanes at a time, in the compiler's portable vector types: two registers of four on any
// x86_64, one where the processor has 256-bit vectors. The helpers take and return them only
// inside this file, inlined, so no call between code built for different processors passes them.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace {

constexpr std::size_t kLanes = 8;
using Floats = float __attribute__((vector_size(4 * kLanes)));
using Ints = std::int32_t __attribute__((vector_size(4 * kLanes)));

[[gnu::always_inline]] inline Floats load(const float* from) {
    Floats v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

[[gnu::always_inline]] inline Floats magnitude(Floats v) {
    return Floats(Ints(v) & std::int32_t(0x7fffffff));
}

} // namespace

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
ValueBlock
summarizeBlock(const float* ys, std::size_t count) {
    ValueBlock b;
    b.count = count;
    if (count == 0) {
        b.finite = true;
        return b;
    }
    const std::size_t lead = count - 1; // all but the last
    bool nan = std::isnan(ys[lead]);
    std::size_t j = 0;
    if (lead >= kLanes) {
        // Each lane keeps its own smallest and largest where first found, so the block's are
        // the lanes' best, the earliest among equals. Not-a-number compares false and is
        // looked for apart; an infinity ends up as an extreme.
        Floats lo = load(ys), hi = lo;
        Ints at, loAt, hiAt;
        for (std::size_t l = 0; l < kLanes; ++l)
            at[l] = std::int32_t(l);
        loAt = hiAt = at;
        Ints bad = lo != lo;
        Floats widest = magnitude(load(ys + 1) - lo);
        for (j = kLanes; j + kLanes <= lead; j += kLanes) {
            const Floats y = load(ys + j);
            at += std::int32_t(kLanes);
            const Ints below = y<lo, above = y> hi;
            lo = below ? y : lo;
            loAt = below ? at : loAt;
            hi = above ? y : hi;
            hiAt = above ? at : hiAt;
            bad |= y != y;
            const Floats step = magnitude(load(ys + j + 1) - y);
            widest = step > widest ? step : widest;
        }
        std::int32_t anyBad = 0;
        for (std::size_t l = 0; l < kLanes; ++l)
            anyBad |= bad[l];
        nan |= anyBad != 0;
        b.lowAt = std::size_t(loAt[0]);
        b.highAt = std::size_t(hiAt[0]);
        b.widestStep = widest[0];
        for (std::size_t l = 1; l < kLanes; ++l) {
            const std::size_t la = std::size_t(loAt[l]), ha = std::size_t(hiAt[l]);
            if (lo[l] < ys[b.lowAt] || (lo[l] == ys[b.lowAt] && la < b.lowAt))
                b.lowAt = la;
            if (hi[l] > ys[b.highAt] || (hi[l] == ys[b.highAt] && ha < b.highAt))
                b.highAt = ha;
            b.widestStep = widest[l] > b.widestStep ? widest[l] : b.widestStep;
        }
    }
    for (; j < lead; ++j) {
        const float y = ys[j];
        nan |= std::isnan(y);
        if (j == 0 || y < ys[b.lowAt])
            b.lowAt = j;
        if (j == 0 || y > ys[b.highAt])
            b.highAt = j;
        const float step = std::fabs(ys[j + 1] - y);
        b.widestStep = step > b.widestStep ? step : b.widestStep;
    }
    // with no not-a-number, the smallest above -inf and the largest below +inf: all finite
    b.finite = !nan && std::isfinite(ys[lead]) &&
               (lead == 0 || (std::isfinite(ys[b.lowAt]) && std::isfinite(ys[b.highAt])));
    return b;
}
