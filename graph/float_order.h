#pragma once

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
