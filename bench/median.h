#pragma once

#include <algorithm>
#include <vector>

// The middle of a benchmark's per-iteration figures (the upper one of an even count); 0 for
// none.
inline double medianOf(std::vector<double> values) {
    if (values.empty())
        return 0.0;
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}
