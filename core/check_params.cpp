#include "core/check_params.h"

#include "core/text_to_number.h"

#include <string_view>

namespace {

// The growth rate may be negative but not zero; every other input must be positive.
bool isPositive(const std::string& text) {
    return !text.empty() && TextToNumber(text) > 0;
}
bool isNonZero(const std::string& text) {
    return !text.empty() && TextToNumber(text) != 0;
}

} // namespace

std::string fCheckParams(CalcState& state, std::string lPeriodQty, std::string lPercentRate,
                         std::string lYearRent, std::string lTempGrow, std::string lPaysQty,
                         std::string lGraphStep) {
    state.mErrors.clear();
    const auto reject = [&state](std::string_view message) {
        state.mErrors += message;
        state.mErrors += "\r\n";
    };
    if (!isPositive(lPeriodQty))
        reject("Неверно задано Количество периодов наращения");
    if (!isPositive(lPercentRate))
        reject("Неверно задана Годовая процентная ставка");
    if (!isPositive(lYearRent))
        reject("Неверно задан Годовой взнос ренты");
    if (!isNonZero(lTempGrow))
        reject("Неверно задан Темп роста за период");
    if (!isPositive(lPaysQty))
        reject("Неверно задано Число платежей в год");
    // the graph step matters only when a graph is drawn
    if (state.mMode == "G" && !isPositive(lGraphStep))
        reject("Неверно задан Шаг графика");
    return state.mErrors;
}
