#include "core/number_to_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

char* copyText(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// 10^k for k in [-33, 51] in long double, by products exact up to 10^27 and within 2^-58
// beyond it and for the reciprocals, then rounded to double: within 2^-53 + 2^-58 of the true
// power.
constexpr int kLowestPower = -33;
constexpr auto kPowers = [] {
    std::array<double, 85> p{};
    for (int k = 0; k < 85; ++k) {
        const int e = k + kLowestPower;
        long double x = 1.0L;
        for (int j = 0; j < (e < 0 ? -e : e); ++j)
            x *= 10.0L;
        p[std::size_t(k)] = e < 0 ? static_cast<double>(1.0L / x) : static_cast<double>(x);
    }
    return p;
}();

// Whether `value` times 10^power is exactly `whole` + 1/2, from the float's own bits: the
// value is m 2^q with a whole m below 2^24, and 2 (whole + 1/2) = c is odd, so the product is
// c / 2 only when the powers of two cancel and the odd part of m is c times or over a power of
// five. Such a c is below 2^25, so the power of five is at most 5^10.
[[gnu::noinline]] bool isExactTie(float value, int power, std::uint32_t whole) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const int field = int(bits >> 23) & 0xff;
    std::uint32_t m = bits & 0x7fffff;
    int q = -149;
    if (field != 0) {
        m |= 0x800000;
        q = field - 150;
    }
    const int zeros = std::countr_zero(m);
    const std::uint64_t odd = m >> zeros;
    const std::uint64_t c = 2 * std::uint64_t(whole) + 1;
    const int fives = power < 0 ? -power : power;
    if (fives > 10)
        return false;
    std::uint64_t five = 1;
    for (int j = 0; j < fives; ++j)
        five *= 5;
    // value 10^power = odd 5^power 2^(zeros + q + power), to be c 2^-1
    if (zeros + q + power != -1)
        return false;
    return power >= 0 ? odd * five == c : odd == c * five;
}

// The seven significant digits of a finite positive value, rounded to nearest with ties to
// even as %.7G rounds the exact binary value: `digits` in [10^6, 10^7) and the decimal exponent
// of the first, so that the value rounds to digits * 10^(exponent - 6). False when the value
// lies too near half-way between two such numbers for double arithmetic to tell and is not
// exactly half-way.
//
// The value times 10^(6 - exponent) is taken in double: the power within 2^-53 + 2^-58 of
// itself, the product rounded once, so the result lies within 2^-51.9 of itself, below 2.6e-9
// for the result kept, which is below 10^7 + 1; its fraction farther than 1e-8 from one half
// rounds as the exact one does, and the nearest whole number is the exact one's. The scaled
// value stays in the normal double range for every float.
bool sevenDigits(float value, std::uint32_t& digits, int& exponent) {
    const double v = value; // normal in double, even for a subnormal float
    // v = f 2^binary with f in [1/2, 1), from the exponent field
    const int binary = int((std::bit_cast<std::uint64_t>(v) >> 52) & 0x7ff) - 1022;
    // floor((binary - 1) log10 2), the decimal exponent or one below it: scaled by
    // 10^(6 - e) the value has seven or eight digits before the point, and by 10^(5 - e) six
    // or seven. Both products are taken and one kept, which costs less than a mispredicted
    // branch.
    const int e = ((binary - 1) * 78913) >> 18;
    const double t8 = v * kPowers[std::size_t(6 - e - kLowestPower)];
    const double t7 = v * kPowers[std::size_t(5 - e - kLowestPower)];
    // t8 rounds to more than seven digits: then the value's exponent is e + 1. Near the
    // threshold both ways give 10^(e + 1).
    const bool eight = t8 >= 10000000.5;
    const double t = eight ? t7 : t8;
    exponent = eight ? e + 1 : e;
    // t rounded to the nearest whole number by one addition: from 2^52 on a double has no
    // fraction bits, and below 2^51 the whole number is the low bits of the sum (in the
    // rounding to nearest that the program never changes)
    constexpr double kRounder = 6755399441055744.0; // 1.5 * 2^52
    const double sum = t + kRounder;
    std::uint32_t d = std::uint32_t(std::bit_cast<std::uint64_t>(sum));
    const double off = t - (sum - kRounder); // in [-1/2, 1/2]
    if (std::fabs(off) > 0.5 - 1e-8) [[unlikely]] {
        const std::uint32_t whole = off > 0 ? d : d - 1; // the floor
        if (!isExactTie(value, eight ? 5 - e : 6 - e, whole))
            return false;
        d = whole + (whole & 1); // a tie goes to the even neighbour
    }
    if (d == 10000000) {
        d = 1000000;
        ++exponent;
    }
    digits = d;
    return true;
}

// The four digits of every number below 10^4 in ASCII, the first in the lowest byte.
constexpr auto kFourDigits = [] {
    std::array<std::uint32_t, 10000> table{};
    for (std::uint32_t n = 0; n < 10000; ++n)
        table[n] = (0x30 + n / 1000) | (0x30 + n / 100 % 10) << 8 | (0x30 + n / 10 % 10) << 16 |
                   (0x30 + n % 10) << 24;
    return table;
}();

// The eight digits of n < 10^8 in ASCII, the first in the lowest byte.
std::uint64_t eightDigits(std::uint32_t n) {
    return kFourDigits[n / 10000] | std::uint64_t(kFourDigits[n % 10000]) << 32;
}

// The eight bytes of `x` at `at`, the lowest first.
void storeBytes(char* at, std::uint64_t x) {
    if constexpr (std::endian::native == std::endian::big)
        x = __builtin_bswap64(x);
    std::memcpy(at, &x, 8);
}

// writeSevenDigits with a separator of any length, from the digits' text (seven digits and a
// zero, the first in the lowest byte) and how many of them count.
[[gnu::noinline]] char* writeDigitsWithSeparator(char* out, std::uint64_t text, int count,
                                                 int exponent, std::string_view decimalSeparator) {
    char d[16] = {};
    storeBytes(d, text);
    const auto digitsFrom = [&](char* at, int from, int end) {
        for (int j = from; j < end; ++j)
            *at++ = d[j];
        return at;
    };
    if (exponent < -4 || exponent >= 7) {
        *out++ = d[0];
        if (count > 1)
            out = digitsFrom(copyText(out, decimalSeparator), 1, count);
        const int a = exponent < 0 ? -exponent : exponent;
        *out++ = 'E';
        *out++ = exponent < 0 ? '-' : '+';
        *out++ = char('0' + a / 10);
        *out++ = char('0' + a % 10);
        return out;
    }
    if (exponent >= 0) {
        out = digitsFrom(out, 0, exponent + 1);
        if (count > exponent + 1)
            out = digitsFrom(copyText(out, decimalSeparator), exponent + 1, count);
        return out;
    }
    *out++ = '0';
    out = copyText(out, decimalSeparator);
    for (int j = exponent + 1; j < 0; ++j)
        *out++ = '0';
    return digitsFrom(out, 0, count);
}

// digits * 10^(exponent - 6) as %.7G writes it, with the given decimal separator: positional
// for exponents from -4 to 6, else one digit, the rest after the separator and the exponent
// with its sign and at least two digits; trailing zeros and a lone separator dropped. The
// digits are written eight bytes at a time, the room allowing.
// "E-45" to "E+38", the exponent part of a text, by the exponent.
constexpr int kLowestExponent = -45;
constexpr auto kExponentTexts = [] {
    std::array<std::uint32_t, 84> table{};
    for (int k = 0; k < 84; ++k) {
        const int e = k + kLowestExponent;
        const int a = e < 0 ? -e : e;
        table[std::size_t(k)] = std::uint32_t('E') | std::uint32_t(e < 0 ? '-' : '+') << 8 |
                                std::uint32_t('0' + a / 10) << 16 |
                                std::uint32_t('0' + a % 10) << 24;
    }
    return table;
}();

void storeFourBytes(char* at, std::uint32_t x) {
    if constexpr (std::endian::native == std::endian::big)
        x = __builtin_bswap32(x);
    std::memcpy(at, &x, 4);
}

char* writeSevenDigits(char* out, std::uint32_t digits, int exponent,
                       std::string_view decimalSeparator) {
    const std::uint64_t text = eightDigits(digits * 10); // seven digits and a zero
    // the digits up to the last that is not zero
    const int count = 8 - (std::countl_zero(text ^ 0x3030303030303030ULL) >> 3);
    if (decimalSeparator.size() != 1) [[unlikely]]
        return writeDigitsWithSeparator(out, text, count, exponent, decimalSeparator);
    const char separator = decimalSeparator[0];
    // The separator and the digits after it are written whether or not they stay: the room
    // allows, and a length chosen costs less than a branch mispredicted.
    if (exponent < -4 || exponent >= 7) {
        out[0] = char(text);
        out[1] = separator;
        storeBytes(out + 2, text >> 8);
        out += count > 1 ? count + 1 : 1;
        storeFourBytes(out, kExponentTexts[std::size_t(exponent - kLowestExponent)]);
        return out + 4;
    }
    if (exponent >= 0) {
        const int whole = exponent + 1;
        storeBytes(out, text);
        out[whole] = separator;
        storeBytes(out + whole + 1, text >> (8 * whole));
        return out + (count > whole ? count + 1 : whole);
    }
    out[0] = '0';
    out[1] = separator;
    std::memcpy(out + 2, "0000", 4);
    out += 2 + (-exponent - 1);
    storeBytes(out, text);
    return out + count;
}

// What the seven digits do not cover: not-a-number, the infinities, zero, and a value too near
// half-way for sevenDigits. Out of line, so that the common path needs no frame of its own.
[[gnu::noinline]] char* writeRareNumberText(char* out, float value,
                                            std::string_view decimalSeparator) {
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

} // namespace

char* writeNumberText(char* out, float value, std::string_view decimalSeparator) {
    const float magnitude = std::fabs(value);
    std::uint32_t digits = 0;
    int exponent = 0;
    // finite and not zero (not-a-number fails the comparison), and not too near a tie
    if (!(magnitude > 0.0f && magnitude <= std::numeric_limits<float>::max()) ||
        !sevenDigits(magnitude, digits, exponent)) [[unlikely]]
        return writeRareNumberText(out, value, decimalSeparator);
    *out = '-';
    out += std::signbit(value) ? 1 : 0;
    return writeSevenDigits(out, digits, exponent, decimalSeparator);
}

std::string NumberToText(float value, std::string_view decimalSeparator) {
    std::string text(kNumberTextRoom + decimalSeparator.size(), '\0');
    text.resize(std::size_t(writeNumberText(text.data(), value, decimalSeparator) - text.data()));
    return text;
}
