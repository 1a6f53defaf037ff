#include "window/exports/chart_caption.h"

#include "core/number_to_text.h"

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

std::vector<std::string> chartCaption(const TypedInputs& typed, const GraphResult& graph,
                                      std::string_view sep) {
    const std::string gap = "; ";
    return {
        entry(0, typed) + gap + entry(1, typed),
        entry(2, typed) + gap + entry(3, typed),
        entry(4, typed) + gap + entry(5, typed),
        "Наибольшее значение: " + NumberToText(graph.vmax, sep),
    };
}
