#pragma once

#include "graph/value_block.h"

#include <cmath>
#include <cstddef>

// The running extremes of a stretch of the grid, with the scan's strict comparisons: among
// equal values the first found stays; a not-a-number never becomes the minimum and always
// becomes the maximum, after which nothing replaces it.
struct Extremes {
    bool anyMin = false;
    float minValue = 0.0f;
    float minK = 0.0f;
    bool anyMax = false;
    float maxValue = 0.0f;
    float maxK = 0.0f;
    bool anyNaN = false;
    float lastNaN = 0.0f;
    float lastNaNK = 0.0f;

    void see(float k, float y) {
        if (std::isnan(y)) {
            anyNaN = true;
            lastNaN = y;
            lastNaNK = k;
            return;
        }
        if (!anyMin || minValue > y) {
            minValue = y;
            minK = k;
            anyMin = true;
        }
        if (!anyMax || maxValue < y) {
            maxValue = y;
            maxK = k;
            anyMax = true;
        }
    }
    // see() for each of `count` values in order. Once a minimum and a maximum are known, a
    // value below the minimum is not above the maximum, and one that is neither is either
    // inside them or not-a-number.
    void seeAll(const float* ks, const float* ys, std::size_t count) {
        std::size_t i = 0;
        for (; i < count && !(anyMin && anyMax); ++i)
            see(ks[i], ys[i]);
        for (; i < count; ++i) {
            const float y = ys[i];
            if (y < minValue) {
                minValue = y;
                minK = ks[i];
            } else if (y > maxValue) {
                maxValue = y;
                maxK = ks[i];
            } else if (std::isnan(y)) {
                anyNaN = true;
                lastNaN = y;
                lastNaNK = ks[i];
            }
        }
    }
    // seeAll() for a block from what summarizeBlock found. When all its values are finite, a
    // value below the minimum is never above the maximum, so the block moves each by its own
    // extreme, where first found; any other block is seen value by value.
    void seeAll(const float* ks, const float* ys, const ValueBlock& block) {
        const std::size_t count = block.count;
        if (!block.finite || count < 2 || !(anyMin && anyMax)) {
            seeAll(ks, ys, count);
            return;
        }
        std::size_t low = block.lowAt, high = block.highAt;
        if (ys[count - 1] < ys[low])
            low = count - 1;
        if (ys[count - 1] > ys[high])
            high = count - 1;
        if (ys[low] < minValue) {
            minValue = ys[low];
            minK = ks[low];
        }
        if (ys[high] > maxValue) {
            maxValue = ys[high];
            maxK = ks[high];
        }
    }
};

// The extremes of the whole graph: the smallest value (the minimum marker's point) and the
// largest (the value shown), started from f(n) and followed through the stretches in grid order.
struct GraphExtremes {
    float vmin = 0.0f;
    float kmin = 0.0f;
    float valueAtKmin = 0.0f; // f(kmin)
    float vmax = 0.0f;
    float kmax = 0.0f; // where vmax was found: a grid value, or n for f(n)

    // The next stretch's extremes. A stretch that met a not-a-number makes its last one the
    // largest value, whatever came before.
    void follow(const Extremes& e) {
        if (e.anyMin && vmin > e.minValue) {
            vmin = e.minValue;
            kmin = e.minK;
            valueAtKmin = e.minValue;
        }
        if (e.anyNaN) {
            vmax = e.lastNaN;
            kmax = e.lastNaNK;
        } else if (e.anyMax && vmax < e.maxValue) {
            vmax = e.maxValue;
            kmax = e.maxK;
        }
    }
};
