#include "core/number_to_text.h"

#include <charconv>
#include <cmath>

std::string NumberToText(float value, std::string_view decimalSeparator) {
    if (std::isnan(value))
        return "не число";
    if (std::isinf(value))
        return value < 0 ? "-∞" : "∞";
    if (value == 0.0f)
        return "0"; // negative zero too

    // to_chars with a precision formats as printf's %.7g does, but without looking at the
    // C locale, which a Qt program takes from the environment.
    char buffer[32];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    if (ec != std::errc{})
        return "не число";

    std::string text;
    text.reserve(static_cast<std::size_t>(end - buffer) + decimalSeparator.size());
    for (const char* c = buffer; c != end; ++c) {
        if (*c == '.')
            text += decimalSeparator;
        else if (*c == 'e')
            text += 'E';
        else
            text += *c;
    }
    return text;
}
