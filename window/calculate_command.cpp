#include "window/calculate_command.h"

#include "core/check_params.h"
#include "core/count_index.h"
#include "core/messages.h"
#include "core/number_to_text.h"
#include "core/text_to_number.h"
#include "window/message_box_reporter.h"

#include <cmath>
#include <utility>

CalculateCommand::CalculateCommand(CalcState& state, CalcFields fields,
                                   toolkit::MessageBoxes& boxes, GraphOutput& graph,
                                   std::string decimalSeparator)
    : m_state(state), m_fields(fields), m_boxes(boxes), m_graph(graph),
      m_decimalSeparator(std::move(decimalSeparator)) {}

void CalculateCommand::run() {
    if (busy())
        return;
    const std::string errors =
        fCheckParams(m_state, m_fields.PeriodQtyTxt.text(), m_fields.PercentRateTxt.text(),
                     m_fields.YearRentTxt.text(), m_fields.TempGrowTxt.text(),
                     m_fields.PaysQtyTxt.text(), m_fields.GraphStepTxt.text());
    if (!errors.empty()) {
        m_boxes.show(m_state.mErrors, messages::kParamsErrorTitle, toolkit::MessageIcon::Warning);
        m_fields.PeriodQtyTxt.setFocus();
        return;
    }
    if (!storeValues())
        return;
    for (CalculationListener* listener : m_listeners)
        listener->inputsAccepted();
    if (m_state.mMode == "I")
        ShowIndex();
    if (m_state.mMode == "G")
        m_graph.drawGraph(m_state);
}

bool CalculateCommand::storeValues() {
    // A rate is divided by 100 before it is rounded to single precision, so a typed rate can
    // be far beyond the single range (41 digits and more). Such a rate stops the command with
    // the overflow message; the fields stored before it keep their new values. The other
    // fields have no such test and may store an infinity, which the formula then handles.
    const auto rateOverflowed = [this](float rounded) {
        if (!std::isinf(rounded)) // covers an infinite parse as well as the rounding
            return false;
        MessageBoxReporter(m_boxes).reportOverflow();
        return true;
    };

    m_state.mPeriodQty = static_cast<float>(TextToNumber(m_fields.PeriodQtyTxt.text()));

    const auto percentRate = static_cast<float>(TextToNumber(m_fields.PercentRateTxt.text()) / 100);
    if (rateOverflowed(percentRate))
        return false;
    m_state.mPercentRate = percentRate;

    m_state.mYearRent = static_cast<float>(TextToNumber(m_fields.YearRentTxt.text()));

    const auto tempGrow = static_cast<float>(TextToNumber(m_fields.TempGrowTxt.text()) / 100 + 1);
    if (rateOverflowed(tempGrow))
        return false;
    m_state.mTempGrow = tempGrow;

    m_state.mPaysQty = static_cast<float>(TextToNumber(m_fields.PaysQtyTxt.text()));
    m_state.mGraphStep = static_cast<float>(TextToNumber(m_fields.GraphStepTxt.text()));
    return true;
}

void CalculateCommand::ShowIndex() {
    MessageBoxReporter reporter(m_boxes);
    const float value = fCountIndex(m_state.mPeriodQty, m_state.mPercentRate, m_state.mYearRent,
                                    m_state.mTempGrow, m_state.mPaysQty, reporter);
    m_fields.SummaTxt.setText(NumberToText(value, m_decimalSeparator));
    for (CalculationListener* listener : m_listeners)
        listener->indexShown(value);
}
