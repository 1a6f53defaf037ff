#include "graph/value_block.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Four lanes at a time, in the compiler's portable vector types.
using Floats = float __attribute__((vector_size(16)));
using Ints = std::int32_t __attribute__((vector_size(16)));

Floats load(const float* from) {
    Floats v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

Floats magnitude(Floats v) {
    return Floats(Ints(v) & std::int32_t(0x7fffffff));
}

} // namespace

ValueBlock summarizeBlock(const float* ys, std::size_t count) {
    ValueBlock b;
    b.count = count;
    if (count == 0) {
        b.finite = true;
        return b;
    }
    const std::size_t lead = count - 1; // all but the last
    bool nan = std::isnan(ys[lead]);
    std::size_t j = 0;
    if (lead >= 4) {
        // Each lane keeps its own smallest and largest where first found, so the block's are
        // the lanes' best, the earliest among equals. Not-a-number compares false and is
        // looked for apart; an infinity ends up as an extreme.
        Floats lo = load(ys), hi = lo;
        Ints at = {0, 1, 2, 3}, loAt = at, hiAt = at;
        Ints bad = lo != lo;
        Floats widest = magnitude(load(ys + 1) - lo);
        for (j = 4; j + 4 <= lead; j += 4) {
            const Floats y = load(ys + j);
            at += 4;
            const Ints below = y<lo, above = y> hi;
            lo = below ? y : lo;
            loAt = below ? at : loAt;
            hi = above ? y : hi;
            hiAt = above ? at : hiAt;
            bad |= y != y;
            const Floats step = magnitude(load(ys + j + 1) - y);
            widest = step > widest ? step : widest;
        }
        nan |= (bad[0] | bad[1] | bad[2] | bad[3]) != 0;
        b.lowAt = std::size_t(loAt[0]);
        b.highAt = std::size_t(hiAt[0]);
        b.widestStep = widest[0];
        for (int l = 1; l < 4; ++l) {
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
