// Any bytes: TextToNumber reads the longest leading [sign]digits[.digits] part, correctly
// rounded, as the C library's strtod under the "C" locale reads that same part.
#include "core/text_to_number.h"
#include "fuzz/c_locale.h"
#include "fuzz/fuzz_check.h"

#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The leading number part, matched here on its own so that a fault in the reader's matcher
// shows up as a difference.
std::string leadingNumber(std::string_view text, bool& anyDigit) {
    std::size_t i = 0;
    anyDigit = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    for (; i < text.size() && isDigit(text[i]); ++i)
        anyDigit = true;
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && isDigit(text[i]); ++i)
            anyDigit = true;
    }
    return std::string(text.substr(0, i));
}

std::string describe(double d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g (%a)", d, d);
    return buf;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // a comma locale where the system has one: the result must not depend on it
    static const bool commaLocale = std::setlocale(LC_ALL, "ru_RU.UTF-8") != nullptr;
    (void)commaLocale;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double got = TextToNumber(text);

    bool anyDigit = false;
    const std::string part = leadingNumber(text, anyDigit);
    // strtod gives an infinity beyond the double range and the correctly rounded value,
    // subnormal or zero, below it.
    const double expected = anyDigit ? readInCLocale(part) : 0.0;

    const std::string detail = "text " + shown(std::string(text.substr(0, 400))) + " part " +
                               shown(part.substr(0, 400)) + ": got " + describe(got) +
                               ", expected " + describe(expected);
    FUZZ_CHECK(!std::isnan(got), detail);
    FUZZ_CHECK(got == expected, detail);
    return 0;
}
