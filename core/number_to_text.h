#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The general format with at most seven significant digits (C's %.7G) and the given decimal
// separator. Negative zero shows as "0"; infinities and not-a-number get short Russian texts.
std::string NumberToText(float value, std::string_view decimalSeparator = ".");

// Room that writeNumberText needs besides the decimal separator's own bytes.
inline constexpr std::size_t kNumberTextRoom = 32;

// NumberToText's text written to `out`, which has room for kNumberTextRoom bytes plus the
// separator's; returns the end of the text. Bytes after it within that room may be written over.
// For writing many numbers without a string each.
char* writeNumberText(char* out, float value, std::string_view decimalSeparator);

// Lines of two numbers each, as a table's rows in a text file: for each j below `count`,
// first[j], `between`, second[j] and `lineEnd` (at most eight bytes), the numbers as
// writeNumberText writes them; returns the end. `out` has room for `count` lines of
// kNumberLineRoom bytes plus twice the separator's.
char* writeNumberLines(char* out, const float* first, const float* second, std::size_t count,
                       char between, std::string_view lineEnd, std::string_view decimalSeparator);
inline constexpr std::size_t kNumberLineRoom = 2 * kNumberTextRoom + 1 + 8;
