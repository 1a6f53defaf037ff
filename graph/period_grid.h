#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

// The grid of period counts: 0, then k + s rounded to single precision, while k <= n. It is
// built by repeated addition, so rounding accumulates and n may never be reached exactly. The
// counter also stops when an addition no longer moves it (s = 1 at 16777216) or leaves the
// finite range; the grid then ends at the last value reached.
struct PeriodGrid {
    float n = 0.0f;
    float s = 0.0f;

    bool isEmpty() const { return !(0.0f <= n); }
    // The value after k, or nothing when k is the last one.
    std::optional<float> next(float k) const {
        const float after = k + s;
        if (after == k || !std::isfinite(after) || !(after <= n))
            return std::nullopt;
        return after;
    }
    // The value `steps` calls of next() after k, bit for bit, and in `taken` how many of them
    // gave a value: fewer than `steps` when the grid ends first, and the result is then its
    // last value. Where the sums are known exactly in advance it jumps over them, so a long
    // stretch costs about as much as a short one.
    float advance(float k, std::uint64_t steps, std::uint64_t& taken) const;
    // The next `count` sums of the additions from x, x + s, (x + s) + s, ..., into `sums`,
    // bit for bit, whether or not they are on the grid; x becomes the last. Where the sums are
    // known exactly in advance they are made independently of each other, not one from the
    // one before.
    void sums(float& x, float* sums, std::size_t count) const;
};
