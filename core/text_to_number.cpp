#include "core/text_to_number.h"

#include <charconv>
#include <cstddef>
#include <limits>
#include <system_error>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

double TextToNumber(std::string_view text) noexcept {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const std::size_t numberStart = pos;
    bool anyDigit = false;
    // A magnitude beyond the double range can only come from a non-zero whole part, and one
    // too small to be told from zero only from a zero whole part.
    bool nonZeroWholePart = false;
    while (pos < text.size() && isDigit(text[pos])) {
        anyDigit = true;
        nonZeroWholePart = nonZeroWholePart || text[pos] != '0';
        ++pos;
    }
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && isDigit(text[pos])) {
            anyDigit = true;
            ++pos;
        }
    }
    if (!anyDigit)
        return 0.0;

    // Only the matched digits reach the parser, so it never sees a sign, an exponent or the
    // words it would otherwise accept; the sign is applied afterwards, which is exact.
    const char* first = text.data() + numberStart;
    const char* last = text.data() + pos;
    double magnitude = 0.0;
    const std::errc ec = std::from_chars(first, last, magnitude, std::chars_format::fixed).ec;
    if (ec == std::errc::result_out_of_range)
        magnitude = nonZeroWholePart ? std::numeric_limits<double>::infinity() : 0.0;
    else if (ec != std::errc{})
        magnitude = 0.0;
    return negative ? -magnitude : magnitude;
}
