#pragma once

#include <string>
#include <string_view>

// The general format with at most seven significant digits (C's %.7G) and the given decimal
// separator. Negative zero shows as "0"; infinities and not-a-number get short Russian texts.
std::string NumberToText(float value, std::string_view decimalSeparator = ".");
