#include "core/number_to_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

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

// The digits up to the last that is not zero, of a text of seven digits and a zero.
int significantDigits(std::uint64_t text) {
    return 8 - (std::countl_zero(text ^ 0x3030303030303030ULL) >> 3);
}

// digits * 10^(exponent - 6) as %.7G writes it, from the digits' text (seven digits and a zero,
// the first in the lowest byte), with a decimal separator of one byte: positional for exponents
// from -4 to 6, else one digit, the rest after the separator and the exponent with its sign and
// at least two digits; trailing zeros and a lone separator dropped. The digits are written
// eight bytes at a time, the room allowing.
[[gnu::always_inline]] inline char* writeDigitText(char* out, std::uint64_t text, int exponent,
                                                   char separator) {
    const int count = significantDigits(text);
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

// writeDigitText from the seven digits, with a separator of any length.
[[gnu::always_inline]] inline char* writeSevenDigits(char* out, std::uint32_t digits, int exponent,
                                                     std::string_view decimalSeparator) {
    const std::uint64_t text = eightDigits(digits * 10); // seven digits and a zero
    if (decimalSeparator.size() != 1) [[unlikely]]
        return writeDigitsWithSeparator(out, text, significantDigits(text), exponent,
                                        decimalSeparator);
    return writeDigitText(out, text, exponent, decimalSeparator[0]);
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

namespace {

// A text of at most eight bytes as one number for storeBytes, the first byte the lowest.
std::uint64_t shortText(std::string_view text) {
    std::uint64_t bytes = 0;
    for (std::size_t j = 0; j < text.size() && j < 8; ++j)
        bytes |= std::uint64_t(static_cast<unsigned char>(text[j])) << (8 * j);
    return bytes;
}

// One line of writeNumberLines, a number at a time.
char* writeNumberLine(char* out, float first, float second, char between,
                      std::uint64_t lineEnd, std::size_t lineEndSize,
                      std::string_view decimalSeparator) {
    out = writeNumberText(out, first, decimalSeparator);
    *out++ = between;
    out = writeNumberText(out, second, decimalSeparator);
    storeBytes(out, lineEnd);
    return out + lineEndSize;
}

#if defined(__x86_64__) && defined(__GNUC__)
// What sevenDigits and eightDigits make of four numbers, taken together in vectors: the digits'
// texts and the exponents, and in `rare` the numbers that writeRareNumberText must take instead
// (a bit for each), which are not finite, or zero.
struct FourDigitTexts {
    std::uint64_t text[4];
    std::int32_t exponent[4];
    int rare;
};

// The low halves of four 64-bit lanes.
__attribute__((target("avx2"))) inline __m128i low32(__m256i x) {
    return _mm256_castsi256_si128(
        _mm256_permutevar8x32_epi32(x, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)));
}

// The doubles of `table` at four indices.
__attribute__((target("avx2"))) inline __m256d fourOf(const double* table, __m128i indices) {
    alignas(16) std::int32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), indices);
    return _mm256_setr_pd(table[at[0]], table[at[1]], table[at[2]], table[at[3]]);
}

// The 32-bit words of `table` at four indices. Loads one by one cost less than a gather.
__attribute__((target("avx2"))) inline __m128i fourOf(const std::uint32_t* table,
                                                     __m128i indices) {
    alignas(16) std::int32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), indices);
    return _mm_setr_epi32(int(table[at[0]]), int(table[at[1]]), int(table[at[2]]),
                          int(table[at[3]]));
}

[[gnu::always_inline]] __attribute__((target("avx2"))) inline void
fourDigitTexts(const float* values, FourDigitTexts& out) {
    const __m128 value = _mm_loadu_ps(values);
    const __m128 absolute = _mm_and_ps(value, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
    const __m128 common =
        _mm_and_ps(_mm_cmp_ps(absolute, _mm_setzero_ps(), _CMP_GT_OQ),
                   _mm_cmp_ps(absolute, _mm_set1_ps(std::numeric_limits<float>::max()),
                              _CMP_LE_OQ));
    // the others are worked as ones, which keeps the tables' indices in range
    const __m128 magnitude = _mm_blendv_ps(_mm_set1_ps(1.0f), absolute, common);
    const __m256d v = _mm256_cvtps_pd(magnitude);
    // sevenDigits' exponent and scaled value, the same operations lane by lane
    const __m128i binary = _mm_sub_epi32(
        low32(_mm256_srli_epi64(_mm256_castpd_si256(v), 52)), _mm_set1_epi32(1022));
    const __m128i e = _mm_srai_epi32(
        _mm_mullo_epi32(_mm_sub_epi32(binary, _mm_set1_epi32(1)), _mm_set1_epi32(78913)), 18);
    const __m128i index8 = _mm_sub_epi32(_mm_set1_epi32(6 - kLowestPower), e);
    const __m256d t8 = _mm256_mul_pd(v, fourOf(kPowers.data(), index8));
    const __m256d t7 =
        _mm256_mul_pd(v, fourOf(kPowers.data(), _mm_sub_epi32(index8, _mm_set1_epi32(1))));
    const __m256d eight = _mm256_cmp_pd(t8, _mm256_set1_pd(10000000.5), _CMP_GE_OQ);
    const __m256d t = _mm256_blendv_pd(t8, t7, eight);
    __m128i exponent = _mm_sub_epi32(e, low32(_mm256_castpd_si256(eight)));
    // Unlike sevenDigits, no value is held too near half-way: the scaled value rounded to
    // nearest, ties to even, gives %.7G's digits for every float there is, as the exhaustive
    // test of these texts checks one by one. Where the power is 10^0 to 10^12 that follows
    // already from the product being exact (a float's 24 bits times the power's 28 or fewer);
    // elsewhere the errors of the power and of the product never carry a float's scaled value
    // across, or off, a half-way point.
    const __m256d rounder = _mm256_set1_pd(6755399441055744.0);
    __m128i digits = low32(_mm256_castpd_si256(_mm256_add_pd(t, rounder)));
    out.rare = _mm_movemask_ps(common) ^ 0xf;
    const __m128i tenMillion = _mm_cmpeq_epi32(digits, _mm_set1_epi32(10000000));
    digits = _mm_blendv_epi8(digits, _mm_set1_epi32(1000000), tenMillion);
    exponent = _mm_sub_epi32(exponent, tenMillion);
    // eightDigits of digits * 10: its first and last four digits from the table
    const __m128i n = _mm_mullo_epi32(digits, _mm_set1_epi32(10));
    const __m128i magic = _mm_set1_epi32(int(0xd1b71759u));
    const __m128i evenHigh = _mm_srli_epi64(_mm_mul_epu32(n, magic), 45);
    const __m128i oddHigh = _mm_srli_epi64(_mm_mul_epu32(_mm_srli_epi64(n, 32), magic), 45);
    const __m128i high = _mm_or_si128(evenHigh, _mm_slli_epi64(oddHigh, 32));
    const __m128i low = _mm_sub_epi32(n, _mm_mullo_epi32(high, _mm_set1_epi32(10000)));
    const __m128i first = fourOf(kFourDigits.data(), high);
    const __m128i last = fourOf(kFourDigits.data(), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out.text), _mm_unpacklo_epi32(first, last));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out.text + 2), _mm_unpackhi_epi32(first, last));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out.exponent), exponent);
}

// Number `l` of four, from its digits' text or, if rare, on its own.
[[gnu::always_inline]] inline char* oneOfFour(char* out, const FourDigitTexts& texts,
                                              std::size_t l, float value, char separator) {
    if ((texts.rare >> l) & 1) [[unlikely]]
        return writeNumberText(out, value, std::string_view(&separator, 1));
    *out = '-';
    out += std::signbit(value) ? 1 : 0;
    return writeDigitText(out, texts.text[l], texts.exponent[l], separator);
}

// writeNumberLines four lines at a time, their digits from fourDigitTexts, for processors with
// 256-bit vectors and a separator of one byte.
__attribute__((target("avx2"))) char* writeNumberLinesInFours(
    char* out, const float* first, const float* second, std::size_t count, char between,
    std::uint64_t lineEnd, std::size_t lineEndSize, char separator) {
    const std::string_view decimalSeparator(&separator, 1);
    std::size_t j = 0;
    for (; j + 4 <= count; j += 4) {
        FourDigitTexts a;
        FourDigitTexts b;
        fourDigitTexts(first + j, a);
        fourDigitTexts(second + j, b);
        for (std::size_t l = 0; l < 4; ++l) {
            out = oneOfFour(out, a, l, first[j + l], separator);
            *out++ = between;
            out = oneOfFour(out, b, l, second[j + l], separator);
            storeBytes(out, lineEnd);
            out += lineEndSize;
        }
    }
    for (; j < count; ++j)
        out = writeNumberLine(out, first[j], second[j], between, lineEnd, lineEndSize,
                              decimalSeparator);
    return out;
}

bool processorHasAvx2() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}
#endif

} // namespace

char* writeNumberLines(char* out, const float* first, const float* second, std::size_t count,
                       char between, std::string_view lineEnd, std::string_view decimalSeparator) {
    const std::uint64_t end = shortText(lineEnd);
#if defined(__x86_64__) && defined(__GNUC__)
    if (decimalSeparator.size() == 1 && processorHasAvx2())
        return writeNumberLinesInFours(out, first, second, count, between, end, lineEnd.size(),
                                       decimalSeparator[0]);
#endif
    for (std::size_t j = 0; j < count; ++j)
        out = writeNumberLine(out, first[j], second[j], between, end, lineEnd.size(),
                              decimalSeparator);
    return out;
}

std::string NumberToText(float value, std::string_view decimalSeparator) {
    std::string text(kNumberTextRoom + decimalSeparator.size(), '\0');
    text.resize(std::size_t(writeNumberText(text.data(), value, decimalSeparator) - text.data()));
    return text;
}
