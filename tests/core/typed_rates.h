#pragma once

// The rates as the calculate command stores them from the percentages typed in the fields: the
// interest as a fraction, the growth as a factor.
inline float rate(double percent) {
    return static_cast<float>(percent / 100);
}
inline float growth(double percent) {
    return static_cast<float>(percent / 100 + 1);
}
