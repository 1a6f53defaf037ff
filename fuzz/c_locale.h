#pragma once

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

// strtod under the "C" locale, whatever the process locale is: the independent reading that
// the checks compare the program's own reader and formatter with.
inline locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

inline double readInCLocale(const std::string& text) {
    return strtod_l(text.c_str(), nullptr, cLocale());
}

// The same in extended precision, for read-backs compared to a tolerance.
inline long double readLongInCLocale(const std::string& text) {
    return strtold_l(text.c_str(), nullptr, cLocale());
}
