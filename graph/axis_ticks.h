#pragma once

#include "graph/drawing_surface.h"

#include <string>
#include <string_view>
#include <vector>

// One tick of a chart's axis: its value, the surface's pixel column (horizontal axis) or row
// (vertical axis) that value lands on (for a page's axis, the value's share of the axis, 0 to 1),
// and its label (tickLabel).
struct AxisTick {
    double value = 0.0;
    double pixel = 0.0;
    std::string label;
    friend bool operator==(const AxisTick&, const AxisTick&) = default;
};

// The ticks of both axes of a graph whose coordinate system runs from 0 to `right`
// horizontally and from 0 at the bottom edge to `top` at the top edge.
struct ChartTicks {
    std::vector<AxisTick> horizontal;
    std::vector<AxisTick> vertical;
};

// The step of round ticks (1, 2 or 5 times a power of ten) from 0 to `high`: the smallest that
// gives at most eight ticks, so they are at least four. 0 for a `high` that is not a positive
// finite number.
double tickStep(double high);

// How an axis writes its ticks: in plain digits, with a thin space (U+2009) between thousands
// ("20 000 000", "0,25"), while the axis ends at 10^9 or below and its step is 0.001 or more;
// otherwise as a mantissa times a power of ten ("2·10⁹", "1,5·10³⁸", "2·10⁻³¹"), 0 as "0".
// Never in the exponent form of the result field.
bool tickPowerForm(double end, double step);
// The label of the tick `units` times 10^`exponent` (units >= 0), in the form above.
std::string tickLabel(long long units, int exponent, bool powerForm,
                      std::string_view decimalSeparator);

// Ticks at 0, step, 2 step, ... up to `high` (tickStep), each placed as the surface places
// that coordinate: the user range 0..high mapped linearly onto the device pixels `first` (for
// 0) .. `last` (for high), rounded to a whole pixel. An axis of no length (high 0, or not a
// finite number) has one tick, 0 at `first`.
std::vector<AxisTick> axisTicks(float high, double first, double last,
                                std::string_view decimalSeparator);

// The axis of a chart drawn for the page, from 0 to `end`: the value axis ends at the first
// tick at or above its largest value (`roundUp`), so that the curve has headroom; the n axis
// at the last grid value itself. A `high` that is not a positive finite number gives the
// axis 0 to 1 with the ticks of 1.
struct PageAxis {
    double end = 1.0;
    std::vector<AxisTick> ticks; // pixel: the share of the axis, 0 at 0 and 1 at `end`
};
PageAxis pageAxis(double high, bool roundUp, std::string_view decimalSeparator);

// The ticks of a graph drawn on a surface of `geometry`: x from 0 at the first pixel column to
// `right` at the last, y from 0 at the last pixel row to `top` at the first.
ChartTicks chartTicks(float right, float top, DeviceGeometry geometry,
                      std::string_view decimalSeparator);
