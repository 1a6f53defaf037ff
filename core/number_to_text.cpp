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
char* writeNumberLine(char* out, float first, float second, char between, std::uint64_t lineEnd,
                      std::size_t lineEndSize, std::string_view decimalSeparator) {
    out = writeNumberText(out, first, decimalSeparator);
    *out++ = between;
    out = writeNumberText(out, second, decimalSeparator);
    storeBytes(out, lineEnd);
    return out + lineEndSize;
}

#if defined(__x86_64__) && defined(__GNUC__)
// What sevenDigits and eightDigits make of four lines' numbers, taken together in vectors:
// the digits' texts and the exponents (the first numbers', then the second's), and in `rare`
// the numbers that writeRareNumberText or the single number must take instead (a bit for
// each): those that are not finite, zero, or subnormal.
struct LineDigitTexts {
    std::uint64_t text[8];
    std::int32_t exponent[8];
    int rare;
};

// The low halves of four 64-bit lanes.
__attribute__((target("avx2"))) inline __m128i low32(__m256i x) {
    return _mm256_castsi256_si128(
        _mm256_permutevar8x32_epi32(x, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)));
}

// The low halves of eight 64-bit lanes, the first four from `low`.
__attribute__((target("avx2"))) inline __m256i low32(__m256d low, __m256d high) {
    return _mm256_set_m128i(low32(_mm256_castpd_si256(high)), low32(_mm256_castpd_si256(low)));
}

// The entries of `table` at eight indices, loaded one by one, which costs less than a gather.
struct EightDoubles {
    __m256d low;
    __m256d high;
};
__attribute__((target("avx2"))) inline EightDoubles eightOf(const double* table, __m256i indices) {
    alignas(32) std::int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), indices);
    return {_mm256_setr_pd(table[at[0]], table[at[1]], table[at[2]], table[at[3]]),
            _mm256_setr_pd(table[at[4]], table[at[5]], table[at[6]], table[at[7]])};
}
__attribute__((target("avx2"))) inline __m256i eightOf(const std::uint32_t* table,
                                                       __m256i indices) {
    alignas(32) std::int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), indices);
    return _mm256_setr_epi32(int(table[at[0]]), int(table[at[1]]), int(table[at[2]]),
                             int(table[at[3]]), int(table[at[4]]), int(table[at[5]]),
                             int(table[at[6]]), int(table[at[7]]));
}

[[gnu::always_inline]] __attribute__((target("avx2"))) inline void
lineDigitTexts(const float* first, const float* second, LineDigitTexts& out) {
    const __m256 value = _mm256_set_m128(_mm_loadu_ps(second), _mm_loadu_ps(first));
    const __m256 absolute =
        _mm256_and_ps(value, _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff)));
    const __m256 common = _mm256_and_ps(
        _mm256_cmp_ps(absolute, _mm256_set1_ps(std::numeric_limits<float>::min()), _CMP_GE_OQ),
        _mm256_cmp_ps(absolute, _mm256_set1_ps(std::numeric_limits<float>::max()), _CMP_LE_OQ));
    // the others are worked as ones, which keeps the tables' indices in range
    const __m256 magnitude = _mm256_blendv_ps(_mm256_set1_ps(1.0f), absolute, common);
    // sevenDigits' exponent and scaled value, the same operations lane by lane; for a normal
    // float the double's binary exponent is the float's exponent field less 126
    const __m256i binary = _mm256_sub_epi32(_mm256_srli_epi32(_mm256_castps_si256(magnitude), 23),
                                            _mm256_set1_epi32(126));
    const __m256i e =
        _mm256_srai_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(binary, _mm256_set1_epi32(1)),
                                             _mm256_set1_epi32(78913)),
                          18);
    const __m256i index8 = _mm256_sub_epi32(_mm256_set1_epi32(6 - kLowestPower), e);
    const EightDoubles p8 = eightOf(kPowers.data(), index8);
    const EightDoubles p7 = eightOf(kPowers.data(), _mm256_sub_epi32(index8, _mm256_set1_epi32(1)));
    const __m256d vLow = _mm256_cvtps_pd(_mm256_castps256_ps128(magnitude));
    const __m256d vHigh = _mm256_cvtps_pd(_mm256_extractf128_ps(magnitude, 1));
    const __m256d t8Low = _mm256_mul_pd(vLow, p8.low);
    const __m256d t8High = _mm256_mul_pd(vHigh, p8.high);
    const __m256d threshold = _mm256_set1_pd(10000000.5);
    const __m256d eightLow = _mm256_cmp_pd(t8Low, threshold, _CMP_GE_OQ);
    const __m256d eightHigh = _mm256_cmp_pd(t8High, threshold, _CMP_GE_OQ);
    const __m256d tLow = _mm256_blendv_pd(t8Low, _mm256_mul_pd(vLow, p7.low), eightLow);
    const __m256d tHigh = _mm256_blendv_pd(t8High, _mm256_mul_pd(vHigh, p7.high), eightHigh);
    __m256i exponent = _mm256_sub_epi32(e, low32(eightLow, eightHigh));
    // Unlike sevenDigits, no value is held too near half-way: the scaled value rounded to
    // nearest, ties to even, gives %.7G's digits for every float there is, as the exhaustive
    // test of these texts checks one by one. Where the power is 10^0 to 10^12 that follows
    // already from the product being exact (a float's 24 bits times the power's 28 or fewer);
    // elsewhere the errors of the power and of the product never carry a float's scaled value
    // across, or off, a half-way point.
    const __m256d rounder = _mm256_set1_pd(6755399441055744.0);
    __m256i digits = low32(_mm256_add_pd(tLow, rounder), _mm256_add_pd(tHigh, rounder));
    out.rare = _mm256_movemask_ps(common) ^ 0xff;
    const __m256i tenMillion = _mm256_cmpeq_epi32(digits, _mm256_set1_epi32(10000000));
    digits = _mm256_blendv_epi8(digits, _mm256_set1_epi32(1000000), tenMillion);
    exponent = _mm256_sub_epi32(exponent, tenMillion);
    // eightDigits of digits * 10: its first and last four digits from the table
    const __m256i n = _mm256_mullo_epi32(digits, _mm256_set1_epi32(10));
    const __m256i magic = _mm256_set1_epi32(int(0xd1b71759u));
    const __m256i evenHigh = _mm256_srli_epi64(_mm256_mul_epu32(n, magic), 45);
    const __m256i oddHigh =
        _mm256_srli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(n, 32), magic), 45);
    const __m256i high = _mm256_or_si256(evenHigh, _mm256_slli_epi64(oddHigh, 32));
    const __m256i low = _mm256_sub_epi32(n, _mm256_mullo_epi32(high, _mm256_set1_epi32(10000)));
    const __m256i firstDigits = eightOf(kFourDigits.data(), high);
    const __m256i lastDigits = eightOf(kFourDigits.data(), low);
    // in each half, lanes 0 and 1 (4 and 5) from the low unpacking, 2 and 3 (6 and 7) from
    // the high
    const __m256i even = _mm256_unpacklo_epi32(firstDigits, lastDigits);
    const __m256i odd = _mm256_unpackhi_epi32(firstDigits, lastDigits);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.text),
                        _mm256_permute2x128_si256(even, odd, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.text + 4),
                        _mm256_permute2x128_si256(even, odd, 0x31));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.exponent), exponent);
}

// Number `l` of the eight, from its digits' text or, if rare, on its own.
[[gnu::always_inline]] inline char* oneOfEight(char* out, const LineDigitTexts& texts,
                                               std::size_t l, float value, char separator) {
    if ((texts.rare >> l) & 1) [[unlikely]]
        return writeNumberText(out, value, std::string_view(&separator, 1));
    *out = '-';
    out += std::signbit(value) ? 1 : 0;
    return writeDigitText(out, texts.text[l], texts.exponent[l], separator);
}

// writeNumberLines four lines at a time, their digits from lineDigitTexts, for processors with
// 256-bit vectors and a separator of one byte.
__attribute__((target("avx2"))) char*
writeNumberLinesInFours(char* out, const float* first, const float* second, std::size_t count,
                        char between, std::uint64_t lineEnd, std::size_t lineEndSize,
                        char separator) {
    const std::string_view decimalSeparator(&separator, 1);
    std::size_t j = 0;
    for (; j + 4 <= count; j += 4) {
        LineDigitTexts texts;
        lineDigitTexts(first + j, second + j, texts);
        for (std::size_t l = 0; l < 4; ++l) {
            out = oneOfEight(out, texts, l, first[j + l], separator);
            *out++ = between;
            out = oneOfEight(out, texts, 4 + l, second[j + l], separator);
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
