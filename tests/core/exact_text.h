#pragma once

#include <QString>

#include <charconv>
#include <cmath>

// A value as exact text (hexadecimal, with the sign of zero), so that a comparison fails on
// any difference in the last bit and the failure message shows both values readably.
inline QString exactText(double value) {
    if (std::isnan(value))
        return QStringLiteral("nan");
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::hex);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}
