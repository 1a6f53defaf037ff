#include "graph/axis_ticks.h"

#include "core/number_to_text.h"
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

} // namespace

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
        ticks.push_back({0.0, roundToPixel(first), NumberToText(0.0f, decimalSeparator)});
        return ticks;
    }
    const ScaleMap map(0.0, high, first, last);
    // the step's mantissa and exponent again, so that each value is i * m * 10^e exactly rounded
    const int exponent = int(std::floor(std::log10(step) + 1e-9));
    const double mantissa = std::round(step / std::pow(10.0, exponent));
    for (int i = 0;; ++i) {
        const double value = scaled(i * mantissa, exponent);
        if (value > high)
            break;
        ticks.push_back({value, roundToPixel(map.transform(value)),
                         NumberToText(float(value), decimalSeparator)});
    }
    return ticks;
}

ChartTicks chartTicks(float right, float top, DeviceGeometry geometry,
                      std::string_view decimalSeparator) {
    return {axisTicks(right, 0.0, geometry.width - 1.0, decimalSeparator),
            axisTicks(top, geometry.height - 1.0, 0.0, decimalSeparator)};
}
