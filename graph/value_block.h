#pragma once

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
