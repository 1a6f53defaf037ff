#pragma once

#include "core/count_index.h"

#include <cmath>
#include <cstddef>

// What one pass over a block of consecutive values of the curve finds, for the bookkeeping
// that follows their evaluation: whether they are all finite, where the smallest and the
// largest of all but the last are first found, and the widest step between neighbours. The
// pass runs over several values at once, so each value costs a fraction of what taking it
// alone does.
struct ValueBlock {
    std::size_t count = 0;
    bool finite = false; // every value is finite; what follows holds only then
    // Among values [0, count - 1): the first places of the smallest and of the largest (by
    // the comparisons < and >, so that of equal values the first counts).
    std::size_t lowAt = 0;
    std::size_t highAt = 0;
    // The largest |y[j] - y[j-1]| over j in [1, count), each difference rounded to single
    // precision: 0 when count < 2.
    float widestStep = 0.0f;

    // Whether every step, its difference taken exactly in double, is at most `gap`. Rounding
    // keeps order, so a step wider than the gap rounds to no less than the largest float within
    // it; a step that comes that close is not decided here (false).
    bool stepsWithin(double gap) const {
        float below = float(gap);
        if (double(below) > gap)
            below = std::nextafter(below, -INFINITY);
        return widestStep < below || count < 2;
    }
};

ValueBlock summarizeBlock(const float* ys, std::size_t count);

// One block of the curve's values, evaluated and summarized: `count` period counts from
// `next` and their values computed plainly (CountIndexCurve::plainValues); of them the first
// keep() (called then, with nothing of the block changed since) belong to the block. A block
// whose values are not all finite, or whose intermediates were not, is evaluated again step by
// step (settle) and summarized anew, so that its values are countIndex's bit for bit; an
// overflow-class fault among them sets `overflow`. A block of no values is left unsummarized.
template <class Next, class Keep>
ValueBlock evaluateBlock(const CountIndexCurve& f, Next& next, float* periods, float* values,
                         std::size_t count, Keep&& keep, bool& overflow) {
    const bool finite = f.plainValues(next, periods, values, count);
    const std::size_t kept = keep();
    if (kept == 0)
        return ValueBlock{};
    // The grid's values are finite, so finite values computed plainly stand as they are.
    ValueBlock block = summarizeBlock(values, kept);
    if (!(block.finite && f.standsAsComputed(finite))) {
        overflow |= f.settle(periods, values, kept, finite);
        block = summarizeBlock(values, kept);
    }
    return block;
}
