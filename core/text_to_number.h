#pragma once

#include <string_view>

// Reads the longest leading [sign]digits[.digits] part of a UTF-8 text, correctly rounded,
// with "." as the decimal point in every locale. No digit gives 0; beyond the double range
// gives an infinity of the sign. Never throws, never reads past the text.
double TextToNumber(std::string_view text) noexcept;
