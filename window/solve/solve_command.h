#pragma once

#include "core/calc_state.h"
#include "core/solve_parameter.h"
#include "window/calculate_command.h"
#include "window/journal/journal.h"
#include "window/toolkit.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The controls of «Подбор параметра» that the command writes: the target it reads, the answer
// (read only; a screen reader hears it with the line beneath as its description) and the line.
struct SolveFields {
    toolkit::TextField& TargetTxt;
    toolkit::TextField& AnswerTxt;
    toolkit::TextLine& AnswerLine;
};

// The main window's label of the input, which names it in the solving window too.
std::string_view solveUnknownName(SolveUnknown unknown);
// The index of the input among PeriodQtyTxt … GraphStepTxt.
int solveUnknownField(SolveUnknown unknown);

// «Найти» and «Подставить» of «Подбор параметра», on the main window's fields as they stand:
// the other inputs and the target are validated with the calculation's own rules and
// messages, converted as the calculation converts them, and the unknown is solved for.
// Plain C++ on the toolkit interface.
class SolveCommand {
public:
    SolveCommand(const CalcState& state, CalcFields main, SolveFields fields,
                 toolkit::MessageBoxes& boxes, const CalculateCommand& calculation,
                 std::string decimalSeparator);

    // «Найти»: the answer, or why there is none, in the answer field and the line.
    void find(SolveUnknown unknown);
    // «Подставить»: the answer's text into the main window's field for that input. False when
    // there is no answer, or while a graph is being computed.
    bool putIn();
    bool hasAnswer() const { return m_answer.has_value(); }

    // Runs for every answer found: its journal row (time and number still to be set).
    std::function<void(JournalRow)> onSolved;

private:
    struct Answer {
        SolveUnknown unknown;
        std::string text;
    };
    bool validate(SolveUnknown unknown);
    std::optional<SolveInputs> convert(SolveUnknown unknown);
    void show(std::string_view answer, std::string_view line);
    toolkit::TextField& mainField(SolveUnknown unknown);

    const CalcState& m_state;
    CalcFields m_main;
    SolveFields m_fields;
    toolkit::MessageBoxes& m_boxes;
    const CalculateCommand& m_calculation;
    std::string m_decimalSeparator;
    std::optional<Answer> m_answer;
};
