#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

// Orders floats as their values, so that a range of floats can be searched by halving: the
// keys of two floats compare as the floats do (minus zero just below plus zero).
inline std::int64_t floatKey(float v) {
    const auto bits = std::bit_cast<std::int32_t>(v);
    return bits >= 0 ? bits : -std::int64_t(bits & 0x7fffffff);
}

inline float keyFloat(std::int64_t key) {
    return key >= 0 ? std::bit_cast<float>(std::int32_t(key))
                    : std::bit_cast<float>(std::int32_t(std::uint32_t(-key) | 0x80000000u));
}

// The smallest key in [lo, hi] at which `holds` is true, for a `holds` that is true at hi and,
// once true, stays true for every larger key. It is looked for near `guess` first, which is
// mostly the answer or a few keys off it: four probes either way, then steps that double away
// from the guess until they pass the answer, then halving.
template <class Holds>
std::int64_t firstKeyHolding(std::int64_t lo, std::int64_t hi, std::int64_t guess, Holds&& holds) {
    std::int64_t good = std::clamp(guess, lo, hi); // holds
    std::int64_t bad = lo - 1;                     // does not hold, or below the range
    if (holds(good)) {
        for (int probe = 0; probe < 4; ++probe) {
            if (good == lo || !holds(good - 1))
                return good;
            --good;
        }
        for (std::int64_t step = 1;; step *= 2) {
            const std::int64_t below = good - step;
            if (below < lo)
                break;
            if (!holds(below)) {
                bad = below;
                break;
            }
            good = below;
        }
    } else {
        bad = good;
        for (int probe = 0; probe < 4; ++probe) {
            if (holds(bad + 1))
                return bad + 1;
            ++bad;
        }
        for (std::int64_t step = 1;; step *= 2) {
            const std::int64_t above = std::min(bad + step, hi);
            if (holds(above)) {
                good = above;
                break;
            }
            bad = above;
        }
    }
    while (good - bad > 1) {
        const std::int64_t middle = bad + (good - bad) / 2;
        if (holds(middle))
            good = middle;
        else
            bad = middle;
    }
    return good;
}
