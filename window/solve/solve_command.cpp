/*
 * Solves for one of four inputs so that the calculation reaches the target the user typed. A
 * search forgets the old answer, requires a chosen mode, validates the texts, converts them,
 * solves, then shows the outcome and hands a journal row to the listener. A stage that fails sets
 * the answer field and line and ends the run. Putting the answer in works from the remembered one,
 * so it depends on the last search having succeeded.
 */
#include "window/solve/solve_command.h"

#include "core/check_params.h"
#include "core/messages.h"
#include "core/number_to_text.h"
#include "core/text_to_number.h"
#include "window/message_box_reporter.h"

#include <array>
#include <cmath>
#include <utility>

namespace {

constexpr std::string_view kChooseModeFirst =
    "Сначала выберите режим работы в меню «Режимы работы».";
constexpr std::string_view kBadTarget = "Неверно задана Целевая наращенная сумма";
constexpr std::string_view kNoAnswer = "Решения нет";

} // namespace

std::string_view solveUnknownName(SolveUnknown unknown) {
    switch (unknown) {
    case SolveUnknown::PeriodQty:
        return "Число периодов наращение";
    case SolveUnknown::PercentRate:
        return "Годовая процентная ставка (%)";
    case SolveUnknown::YearRent:
        return "Годовой взнос ренты";
    case SolveUnknown::TempGrow:
        return "Темп роста за период (%)";
    }
    return {};
}

int solveUnknownField(SolveUnknown unknown) {
    switch (unknown) {
    case SolveUnknown::PeriodQty:
        return 0;
    case SolveUnknown::PercentRate:
        return 1;
    case SolveUnknown::YearRent:
        return 2;
    case SolveUnknown::TempGrow:
        return 3;
    }
    return 0;
}

// The state, the message boxes and the calculation are held by reference and must outlive this
// object.
SolveCommand::SolveCommand(const CalcState& state, CalcFields main, SolveFields fields,
                           toolkit::MessageBoxes& boxes, const CalculateCommand& calculation,
                           std::string decimalSeparator)
    : m_state(state), m_main(main), m_fields(fields), m_boxes(boxes), m_calculation(calculation),
      m_decimalSeparator(std::move(decimalSeparator)) {}

toolkit::TextField& SolveCommand::mainField(SolveUnknown unknown) {
    // The order must match solveUnknownField: YearRent gives 2, which picks YearRentTxt.
    toolkit::TextField* fields[] = {&m_main.PeriodQtyTxt, &m_main.PercentRateTxt,
                                    &m_main.YearRentTxt, &m_main.TempGrowTxt};
    return *fields[solveUnknownField(unknown)];
}

// The line doubles as the field's description, so both change together; two empty strings clear
// everything.
void SolveCommand::show(std::string_view answer, std::string_view line) {
    m_fields.AnswerTxt.setText(answer);
    m_fields.AnswerTxt.setDescription(line);
    m_fields.AnswerLine.setText(line);
}

// The calculation's rules and messages for the other four inputs (the unknown's field is not
// read, whatever it holds, and the graph step is not needed), then the target's own rule.
bool SolveCommand::validate(SolveUnknown unknown) {
    std::array<std::string, 5> texts{m_main.PeriodQtyTxt.text(), m_main.PercentRateTxt.text(),
                                     m_main.YearRentTxt.text(), m_main.TempGrowTxt.text(),
                                     m_main.PaysQtyTxt.text()};
    // any accepted text stands in for the unknown's own
    texts[std::size_t(solveUnknownField(unknown))] = std::string(1, '1');
    CalcState scratch; // no mode: the graph step's rule accepts
    std::string errors =
        fCheckParams(scratch, texts[0], texts[1], texts[2], texts[3], texts[4], std::string());
    const std::string target = m_fields.TargetTxt.text();
    // Written as a negated comparison so that NaN is refused along with zero and negative numbers.
    const bool targetBad = target.empty() || !(TextToNumber(target) > 0);
    if (targetBad) {
        errors += kBadTarget;
        errors += "\r\n";
    }
    if (errors.empty())
        return true;
    // One box carries the messages for the inputs and the target together. It is modal, so the
    // focus moves only after it closes.
    m_boxes.show(errors, messages::kParamsErrorTitle, toolkit::MessageIcon::Warning);
    if (targetBad)
        m_fields.TargetTxt.setFocus();
    return false;
}

// The texts read as the calculation reads them; a rate beyond the single range stops with the
// overflow message, as it stops a calculation.
std::optional<SolveInputs> SolveCommand::convert(SolveUnknown unknown) {
    SolveInputs in{};
    in.periodQty = static_cast<float>(TextToNumber(m_main.PeriodQtyTxt.text()));
    // The unknown's own text is skipped here, since a huge number left in that field would
    // otherwise stop the search with an overflow message.
    if (unknown != SolveUnknown::PercentRate) {
        // A percentage becomes a fraction: 12 gives 0.12.
        in.percentRate = static_cast<float>(TextToNumber(m_main.PercentRateTxt.text()) / 100);
        if (std::isinf(in.percentRate)) {
            MessageBoxReporter(m_boxes).reportOverflow();
            return std::nullopt;
        }
    }
    in.yearRent = static_cast<float>(TextToNumber(m_main.YearRentTxt.text()));
    if (unknown != SolveUnknown::TempGrow) {
        // Growth becomes a factor per period: 5 gives 1.05, and 0 gives 1, no growth.
        in.tempGrow = static_cast<float>(TextToNumber(m_main.TempGrowTxt.text()) / 100 + 1);
        if (std::isinf(in.tempGrow)) {
            MessageBoxReporter(m_boxes).reportOverflow();
            return std::nullopt;
        }
    }
    in.paysQty = static_cast<float>(TextToNumber(m_main.PaysQtyTxt.text()));
    in.target = static_cast<float>(TextToNumber(m_fields.TargetTxt.text()));
    return in;
}

void SolveCommand::find(SolveUnknown unknown) {
    // Dropped before any check, so that whichever way the search ends early, putIn has no stale
    // answer to use.
    m_answer.reset();
    if (m_state.mMode.empty()) {
        show("", kChooseModeFirst);
        m_fields.AnswerTxt.setFocus();
        return;
    }
    if (!validate(unknown)) {
        show("", "");
        return;
    }
    const std::optional<SolveInputs> inputs = convert(unknown);
    if (!inputs) {
        show("", "");
        return;
    }
    const SolveResult result = solveParameter(unknown, *inputs);
    const std::string line = solveMessage(unknown, result, *inputs, m_decimalSeparator);
    if (result.outcome != SolveOutcome::Found) {
        show(kNoAnswer, line);
        m_fields.AnswerTxt.setFocus();
        return;
    }
    // Stored before it is shown, because setting the field's text raises its change notification
    // at once, and a handler asking hasAnswer then gets the right reply.
    m_answer = Answer{unknown, result.text};
    show(result.text, line);
    m_fields.AnswerTxt.setFocus();
    if (onSolved) {
        JournalRow row;
        row.mode = m_state.mMode == "G" ? 'G' : 'I';
        row.found = solveUnknownField(unknown);
        // Taken as the fields stand, so the unknown's slot first holds whatever was typed there;
        // the solved text then replaces it, at index 3 for TempGrow.
        row.inputs = {m_main.PeriodQtyTxt.text(), m_main.PercentRateTxt.text(),
                      m_main.YearRentTxt.text(),  m_main.TempGrowTxt.text(),
                      m_main.PaysQtyTxt.text(),   m_main.GraphStepTxt.text()};
        row.inputs[std::size_t(row.found)] = result.text;
        if (row.mode != 'G')
            row.inputs[5].clear();
        // The row's result is the sum obtained with the answer; the answer itself is among the
        // inputs.
        row.result = NumberToText(result.sum, m_decimalSeparator);
        row.resultValue = result.sum;
        onSolved(std::move(row));
    }
}

bool SolveCommand::putIn() {
    // The answer is kept after use, so it can be put in again until the next search.
    if (!m_answer || m_calculation.busy())
        return false;
    mainField(m_answer->unknown).setText(m_answer->text);
    return true;
}
