#include "core/number_to_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

char* copyText(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// The seven significant digits of a finite positive value, rounded to nearest with ties to
// even as %.7G rounds the exact binary value: `digits` in [10^6, 10^7) and the decimal exponent
// of the first, so that the value rounds to digits * 10^(exponent - 6). False when the value
// lies too near half-way between two such numbers for double arithmetic to tell.
//
// The value times 10^(6 - exponent) is taken in double: the power within 2^-53 + 2^-58 of
// itself, the product rounded once, so the result lies within 2^-51.9 of itself, below 2.6e-9
// for a result below 10^7 + 1; its fraction farther than 1e-8 from one half rounds as the
// exact one does, and the nearest whole number is the exact one's. The scaled value stays in
// the normal double range for every float.
bool sevenDigits(float value, std::uint32_t& digits, int& exponent) {
    static constexpr auto kPowers = [] {
        // 10^k for k in [-32, 51] in long double, by products exact up to 10^27 and within
        // 2^-58 beyond it and for the reciprocals, then rounded to double: within 2^-53 + 2^-58
        // of the true power
        std::array<double, 84> p{};
        for (int k = 0; k < 84; ++k) {
            const int e = k - 32;
            long double x = 1.0L;
            for (int j = 0; j < (e < 0 ? -e : e); ++j)
                x *= 10.0L;
            p[std::size_t(k)] = e < 0 ? static_cast<double>(1.0L / x) : static_cast<double>(x);
        }
        return p;
    }();
    const double v = value; // normal in double, even for a subnormal float
    // v = f 2^binary with f in [1/2, 1), from the exponent field
    const int binary = int((std::bit_cast<std::uint64_t>(v) >> 52) & 0x7ff) - 1022;
    // floor((binary - 1) log10 2), the decimal exponent or one below it
    int e = ((binary - 1) * 78913) >> 18;
    for (int tries = 0; tries < 3; ++tries) {
        const int k = 6 - e;
        if (k < -32 || k > 51)
            return false;
        const double t = v * kPowers[std::size_t(k + 32)];
        const double whole = double(std::int64_t(t)); // below 10^8: exact, and the floor
        const double fraction = t - whole;
        if (std::fabs(fraction - 0.5) < 1e-8)
            return false;
        const double d = fraction > 0.5 ? whole + 1 : whole;
        if (d < 1e6) {
            --e;
        } else if (d > 1e7) {
            ++e;
        } else {
            if (d == 1e7) {
                digits = 1000000;
                exponent = e + 1;
            } else {
                digits = std::uint32_t(d);
                exponent = e;
            }
            return true;
        }
    }
    return false;
}

// digits * 10^(exponent - 6) as %.7G writes it, with the given decimal separator: positional
// for exponents from -4 to 6, else one digit, the rest after the separator and the exponent
// with its sign and at least two digits; trailing zeros and a lone separator dropped.
char* writeSevenDigits(char* out, std::uint32_t digits, int exponent,
                       std::string_view decimalSeparator) {
    static constexpr auto kPairs = [] {
        std::array<char, 200> pairs{};
        for (int j = 0; j < 100; ++j) {
            pairs[std::size_t(2 * j)] = char('0' + j / 10);
            pairs[std::size_t(2 * j + 1)] = char('0' + j % 10);
        }
        return pairs;
    }();
    // four independent divisions rather than a chain of seven
    char d[16] = {}; // seven digits, and room to copy eight from any of them
    std::memcpy(d, &kPairs[2 * (digits / 100000)], 2);
    std::memcpy(d + 2, &kPairs[2 * (digits / 1000 % 100)], 2);
    std::memcpy(d + 4, &kPairs[2 * (digits / 10 % 100)], 2);
    d[6] = char('0' + digits % 10);
    // the separator, mostly one byte; the digits copied eight bytes at a time, the room allowing
    const auto separator = [&decimalSeparator](char* at) {
        if (decimalSeparator.size() == 1) {
            *at = decimalSeparator[0];
            return at + 1;
        }
        return copyText(at, decimalSeparator);
    };
    const auto copyDigits = [&d](char* at, int from, int count) {
        std::memcpy(at, d + from, 8);
        return at + count;
    };
    int last = 6; // the last digit that is not a trailing zero
    while (last > 0 && d[last] == '0')
        --last;
    if (exponent < -4 || exponent >= 7) {
        *out++ = d[0];
        if (last > 0) {
            out = copyDigits(separator(out), 1, last);
        }
        *out++ = 'E';
        *out++ = exponent < 0 ? '-' : '+';
        const int x = exponent < 0 ? -exponent : exponent;
        *out++ = char('0' + x / 10);
        *out++ = char('0' + x % 10);
        return out;
    }
    if (exponent >= 0) {
        out = copyDigits(out, 0, exponent + 1);
        if (last > exponent)
            out = copyDigits(separator(out), exponent + 1, last - exponent);
        return out;
    }
    *out++ = '0';
    out = separator(out);
    for (int j = exponent + 1; j < 0; ++j)
        *out++ = '0';
    return copyDigits(out, 0, last + 1);
}

} // namespace

char* writeNumberText(char* out, float value, std::string_view decimalSeparator) {
    if (std::isnan(value))
        return copyText(out, "не число");
    if (std::isinf(value))
        return copyText(out, value < 0 ? "-∞" : "∞");
    if (value == 0.0f)
        return copyText(out, "0"); // negative zero too

    std::uint32_t digits = 0;
    int exponent = 0;
    if (sevenDigits(std::fabs(value), digits, exponent)) {
        if (value < 0)
            *out++ = '-';
        return writeSevenDigits(out, digits, exponent, decimalSeparator);
    }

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
