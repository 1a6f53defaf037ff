/*
 * Writes the caption lines of an exported chart: the six typed inputs in pairs, then the largest
 * value. chartNumber takes the digits NumberToText gives and passes them to tickLabel as an
 * integer and a power of ten, so nothing is rounded a second time here.
 */
#include "window/exports/chart_caption.h"

#include "core/number_to_text.h"
#include "graph/axis_ticks.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace {

// the fields' own captions, so that the chart names each number as the window does
constexpr std::string_view kCaptions[6] = {
    "Число периодов наращение", "Годовая процентная ставка (%)", "Годовой взнос ренты",
    "Темп роста за период (%)", "Число платежей в год",          "Шаг графика",
};

std::string entry(std::size_t i, const TypedInputs& typed) {
    return std::string(kCaptions[i]) + ": " + typed[i];
}

} // namespace

std::string chartNumber(float value, std::string_view sep) {
    const std::string text = NumberToText(value, sep);
    if (!std::isfinite(value))
        return text;
    // the result field's digits, read back as whole units times a power of ten
    std::string digits;
    // With "," as separator, "1234,5" becomes units 12345 and exponent -1; "1,5E+12" becomes 15
    // and -1 + 12 = 11.
    int exponent = 0;
    std::size_t i = text[0] == '-' ? 1 : 0;
    bool fraction = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digits += c;
            if (fraction)
                --exponent;
        } else if (text.compare(i, sep.size(), sep) == 0) {
            fraction = true;
            // The separator may be several bytes long; the loop's own step passes the last one.
            i += sep.size() - 1;
        } else if (c == 'E') {
            exponent += std::atoi(text.c_str() + i + 1);
            break;
        } else {
            return text;
        }
    }
    // Up to 18 digits surely fit a long long; a longer text is returned as it stands.
    if (digits.empty() || digits.size() > 18)
        return text;
    const long long units = std::atoll(digits.c_str());
    const double magnitude = std::fabs(double(value));
    const std::string number =
        tickLabel(units, exponent, value != 0.0f && tickPowerForm(magnitude, magnitude), sep);
    // The sign was skipped before the digits and returns here, except for zero, which is written
    // without a minus.
    return text[0] == '-' && units != 0 ? "-" + number : number;
}

std::vector<std::string> chartCaption(const TypedInputs& typed, const GraphResult& graph,
                                      std::string_view sep) {
    const std::string gap = "; ";
    return {
        entry(0, typed) + gap + entry(1, typed),
        entry(2, typed) + gap + entry(3, typed),
        entry(4, typed) + gap + entry(5, typed),
        "Наибольшее значение: " + chartNumber(graph.vmax, sep),
    };
}
