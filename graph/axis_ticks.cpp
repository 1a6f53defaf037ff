/*
 * Chooses round tick values for an axis that starts at 0 and writes their labels. The step is
 * picked first, then split into a whole mantissa and a power of ten, so that ticks and labels both
 * come from the integer i * mantissa rather than from a running sum. One path places ticks at
 * pixels through a ScaleMap, the other at fractions of the axis length. One choice between plain
 * and power notation holds for a whole axis, so its nonzero labels match in form.
 */
#include "graph/axis_ticks.h"

#include "graph/pixel_mapping.h"
#include "graph/scale_map.h"

#include <cmath>

namespace {

constexpr int kMostTicks = 8;

// m times 10^exponent, computed so that the round values stay round: 0.2 is 2 / 10, not
// 2 * 0.1.
double scaled(double m, int exponent) {
    return exponent >= 0 ? m * std::pow(10.0, exponent) : m / std::pow(10.0, -exponent);
}

// The step's mantissa (1, 2 or 5) and power of ten.
struct StepParts {
    long long mantissa = 1;
    int exponent = 0;
};

// The 1e-9 keeps a logarithm that lands just under a whole number from dropping a decade; llround
// then clears the division's error, so 0.05 gives mantissa 5 and exponent -2.
StepParts stepParts(double step) {
    const int exponent = int(std::floor(std::log10(step) + 1e-9));
    return {std::llround(step / scaled(1.0, exponent)), exponent};
}

constexpr std::string_view kThinSpace = "\u2009";

std::string superscript(int power) {
    static constexpr std::string_view kDigits[10] = {"⁰", "¹", "²", "³", "⁴",
                                                     "⁵", "⁶", "⁷", "⁸", "⁹"};
    std::string out = power < 0 ? "⁻" : "";
    for (const char c : std::to_string(power < 0 ? -power : power))
        out += kDigits[c - '0'];
    return out;
}

// the integer part's digits in groups of three from the right
std::string grouped(const std::string& digits) {
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in where a multiple of three digits remains: 12345 breaks before the 3.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += kThinSpace;
        out += digits[i];
    }
    return out;
}

} // namespace

bool tickPowerForm(double end, double step) {
    return end > 1e9 || step < 1e-3;
}

std::string tickLabel(long long units, int exponent, bool powerForm, std::string_view sep) {
    // Zero must leave here, since the loop below would strip its zeros forever.
    if (units <= 0)
        return "0";
    while (units % 10 == 0) {
        units /= 10;
        ++exponent;
    }
    std::string digits = std::to_string(units);
    if (powerForm) {
        std::string out(1, digits[0]);
        if (digits.size() > 1)
            out += std::string(sep) + digits.substr(1);
        // The first digit stands alone, so the others raise the power: units 25 with exponent 8
        // give 2.5·10⁹.
        return out + "·10" + superscript(exponent + int(digits.size()) - 1);
    }
    if (exponent >= 0)
        return grouped(digits + std::string(std::size_t(exponent), '0'));
    const std::size_t decimals = std::size_t(-exponent);
    // Pads so that one digit is left before the separator: units 5 with exponent -2 become "005",
    // then 0.05.
    if (digits.size() <= decimals)
        digits.insert(0, decimals + 1 - digits.size(), '0');
    return grouped(digits.substr(0, digits.size() - decimals)) + std::string(sep) +
           digits.substr(digits.size() - decimals);
}

// Returns the smallest 1, 2 or 5 times a power of ten that gives at most kMostTicks ticks,
// counting the one at 0. For 10, a step of 1 would give 11 ticks, so 2 is taken, with 6. A result
// of 0 means no usable range, NaN included, and callers must test for it before dividing.
double tickStep(double high) {
    if (!(high > 0.0) || !std::isfinite(high))
        return 0.0;
    // start a decade below the one whose step would give at most one tick past 0
    int exponent = int(std::floor(std::log10(high))) - 1;
    for (;; ++exponent)
        for (const double m : {1.0, 2.0, 5.0}) {
            const double step = scaled(m, exponent);
            if (std::floor(high / step) + 1.0 <= kMostTicks)
                return step;
        }
}

std::vector<AxisTick> axisTicks(float high, double first, double last,
                                std::string_view decimalSeparator) {
    std::vector<AxisTick> ticks;
    const double step = tickStep(high);
    if (step == 0.0) {
        ticks.push_back({0.0, roundToPixel(first), "0"});
        return ticks;
    }
    const ScaleMap map(0.0, high, first, last);
    // the step's mantissa and exponent again, so that each value is i * m * 10^e exactly rounded
    const StepParts parts = stepParts(step);
    const bool power = tickPowerForm(high, step);
    for (int i = 0;; ++i) {
        const double value = scaled(double(i * parts.mantissa), parts.exponent);
        if (value > high)
            break;
        ticks.push_back({value, roundToPixel(map.transform(value)),
                         tickLabel(i * parts.mantissa, parts.exponent, power, decimalSeparator)});
    }
    return ticks;
}

PageAxis pageAxis(double high, bool roundUp, std::string_view decimalSeparator) {
    const double step = tickStep(high);
    if (step == 0.0)
        return {1.0, {{0.0, 0.0, "0"}, {1.0, 1.0, "1"}}};
    const StepParts parts = stepParts(step);
    int count = 0; // the last tick's index
    while (scaled(double((count + 1) * parts.mantissa), parts.exponent) <= high)
        ++count;
    // With high 9.3 the step is 2 and the last tick within is 8; rounding up adds 10, which
    // becomes the end. Otherwise the end stays 9.3 and the last tick falls short of it.
    if (roundUp && scaled(double(count * parts.mantissa), parts.exponent) < high)
        ++count;
    PageAxis axis;
    axis.end = roundUp ? scaled(double(count * parts.mantissa), parts.exponent) : high;
    const bool power = tickPowerForm(axis.end, step);
    for (int i = 0; i <= count; ++i) {
        const double value = scaled(double(i * parts.mantissa), parts.exponent);
        axis.ticks.push_back(
            {value, value / axis.end,
             tickLabel(i * parts.mantissa, parts.exponent, power, decimalSeparator)});
    }
    return axis;
}

ChartTicks chartTicks(float right, float top, DeviceGeometry geometry,
                      std::string_view decimalSeparator) {
    // The vertical axis runs from the last pixel row back to 0, so larger values sit higher.
    return {axisTicks(right, 0.0, geometry.width - 1.0, decimalSeparator),
            axisTicks(top, geometry.height - 1.0, 0.0, decimalSeparator)};
}
