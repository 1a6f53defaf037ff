#include "core/number_to_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

char* copyText(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

} // namespace

char* writeNumberText(char* out, float value, std::string_view decimalSeparator) {
    if (std::isnan(value))
        return copyText(out, "не число");
    if (std::isinf(value))
        return copyText(out, value < 0 ? "-∞" : "∞");
    if (value == 0.0f)
        return copyText(out, "0"); // negative zero too

    // to_chars with a precision formats as printf's %.7g does, but without looking at the
    // C locale, which a Qt program takes from the environment.
    char buffer[32];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    if (ec != std::errc{})
        return copyText(out, "не число");

    for (const char* c = buffer; c != end; ++c) {
        if (*c == '.')
            out = copyText(out, decimalSeparator);
        else if (*c == 'e')
            *out++ = 'E';
        else
            *out++ = *c;
    }
    return out;
}

std::string NumberToText(float value, std::string_view decimalSeparator) {
    std::string text(kNumberTextRoom + decimalSeparator.size(), '\0');
    text.resize(std::size_t(writeNumberText(text.data(), value, decimalSeparator) - text.data()));
    return text;
}
