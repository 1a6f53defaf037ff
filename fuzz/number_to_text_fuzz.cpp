// Any float (the first four bytes, little-endian) and either separator (the low bit of the
// fifth byte picks ","): NumberToText gives the general format with at most seven significant
// digits, and the text reads back within half a unit of the seventh digit.
#include "core/number_to_text.h"
#include "fuzz/c_locale.h"
#include "fuzz/fuzz_check.h"

#include <bit>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The decimal exponent e of a finite non-zero value: 10^e <= |v| < 10^(e+1).
int decimalExponent(float value) {
    const long double magnitude = std::fabs(static_cast<long double>(value));
    int e = static_cast<int>(std::floor(std::log10(magnitude)));
    while (std::pow(10.0L, e) > magnitude)
        --e;
    while (std::pow(10.0L, e + 1) <= magnitude)
        ++e;
    return e;
}

void checkFinite(float value, const std::string& separator, const std::string& text,
                 const std::string& detail) {
    std::size_t pos = 0;
    const bool negative = pos < text.size() && text[pos] == '-';
    if (negative)
        ++pos;
    FUZZ_CHECK(negative == (value < 0), detail);

    const std::size_t wholeStart = pos;
    while (pos < text.size() && isDigit(text[pos]))
        ++pos;
    const std::string whole = text.substr(wholeStart, pos - wholeStart);
    FUZZ_CHECK(!whole.empty(), detail);
    FUZZ_CHECK(whole == "0" || whole[0] != '0', detail);

    std::string fraction;
    if (text.compare(pos, separator.size(), separator) == 0) {
        pos += separator.size();
        const std::size_t fractionStart = pos;
        while (pos < text.size() && isDigit(text[pos]))
            ++pos;
        fraction = text.substr(fractionStart, pos - fractionStart);
        FUZZ_CHECK(!fraction.empty(), detail);      // no trailing separator
        FUZZ_CHECK(fraction.back() != '0', detail); // no trailing zeros
    }

    const bool exponentForm = pos < text.size() && text[pos] == 'E';
    int writtenExponent = 0;
    if (exponentForm) {
        ++pos;
        FUZZ_CHECK(pos < text.size() && (text[pos] == '+' || text[pos] == '-'), detail);
        const bool negativeExponent = text[pos] == '-';
        ++pos;
        const std::size_t digitsStart = pos;
        while (pos < text.size() && isDigit(text[pos]))
            ++pos;
        const std::string digits = text.substr(digitsStart, pos - digitsStart);
        FUZZ_CHECK(digits.size() >= 2, detail);
        FUZZ_CHECK(digits.size() == 2 || digits[0] != '0', detail);
        writtenExponent = std::stoi(digits) * (negativeExponent ? -1 : 1);
    }
    FUZZ_CHECK(pos == text.size(), detail);

    // The exponent of the value as written (after the rounding to seven digits).
    int shownExponent = 0;
    std::string significant = whole + fraction;
    if (exponentForm) {
        FUZZ_CHECK(whole.size() == 1 && whole != "0", detail);
        shownExponent = writtenExponent;
    } else if (whole != "0") {
        shownExponent = static_cast<int>(whole.size()) - 1;
    } else {
        const std::size_t firstNonZero = fraction.find_first_not_of('0');
        FUZZ_CHECK(firstNonZero != std::string::npos, detail);
        shownExponent = -static_cast<int>(firstNonZero) - 1;
    }
    significant.erase(0, significant.find_first_not_of('0'));
    FUZZ_CHECK(!significant.empty() && significant.size() <= 7, detail);
    FUZZ_CHECK(exponentForm == (shownExponent < -4 || shownExponent >= 7), detail);

    std::string c = text;
    c.replace(wholeStart + whole.size(), fraction.empty() ? 0 : separator.size(),
              fraction.empty() ? "" : ".");
    const long double back = readLongInCLocale(c);
    const long double halfUnit = 0.5L * std::pow(10.0L, decimalExponent(value) - 6);
    const long double error = std::fabs(back - value);
    // Ties are exact (8.4296875 shows as 8.429688); the slack covers only the rounding of
    // the read-back itself, below 2e-12 of the half unit in extended precision.
    FUZZ_CHECK(error <= halfUnit * (1 + 1e-11L), detail + " reads back as " + c);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // a comma locale where the system has one: the result must not depend on it
    static const bool commaLocale = std::setlocale(LC_ALL, "ru_RU.UTF-8") != nullptr;
    (void)commaLocale;
    if (size < 4)
        return 0;
    std::uint32_t bits = 0;
    std::memcpy(&bits, data, 4);
    const float value = std::bit_cast<float>(bits);
    const std::string separator = size > 4 && (data[4] & 1) ? "," : ".";
    const std::string text = NumberToText(value, separator);

    char described[96];
    std::snprintf(described, sizeof described,
                  "value %.9g (bits 0x%08x), separator \"%s\": ", static_cast<double>(value),
                  static_cast<unsigned>(bits), separator.c_str());
    const std::string detail = described + shown(text);

    if (std::isnan(value))
        FUZZ_CHECK(text == "не число", detail);
    else if (std::isinf(value))
        FUZZ_CHECK(text == (value > 0 ? "∞" : "-∞"), detail);
    else if (value == 0)
        FUZZ_CHECK(text == "0", detail);
    else
        checkFinite(value, separator, text, detail);
    return 0;
}
