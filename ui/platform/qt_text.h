#pragma once

#include <QString>

#include <string_view>

// The window's logic speaks UTF-8; Qt holds text as QString.
inline QString fromUtf8(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
