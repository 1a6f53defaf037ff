#pragma once

#include "core/calc_state.h"
#include "window/toolkit.h"

#include <string>
#include <string_view>

// What the number in SummaTxt is, for a screen reader: the accumulated sum of calculation
// mode, the largest value of graph mode, nothing while the field is empty.
std::string resultDescription(std::string_view mode, std::string_view shown);

// What a screen reader hears once as the number shows in SummaTxt: "Наращенная сумма 2150" in
// calculation mode, "График построен, наибольшее значение 2150" in graph mode; nothing while
// the field is empty.
std::string resultAnnouncement(std::string_view mode, std::string_view shown);

// SummaTxt as the outputs write it: every text set also sets the field's description from the
// mode the number was computed in, so the description always tells what the shown number is.
class ResultField : public toolkit::TextField {
public:
    ResultField(toolkit::TextField& field, const CalcState& state)
        : m_field(field), m_state(state) {}

    std::string text() const override { return m_field.text(); }
    void setText(std::string_view utf8) override;
    void setEnabled(bool enabled) override { m_field.setEnabled(enabled); }
    void setFocus() override { m_field.setFocus(); }
    void showNote(std::string_view utf8) override { m_field.showNote(utf8); }
    void setDescription(std::string_view utf8) override { m_field.setDescription(utf8); }

private:
    toolkit::TextField& m_field;
    const CalcState& m_state;
};
