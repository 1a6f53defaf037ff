#include "window/frm_main_logic.h"

namespace {

// Outer heights in twips; they count the caption bar and the menu bar.
constexpr int kLoadedHeight = 640;
constexpr int kCountIndexHeight = 5235;
constexpr int kDrawGraphHeight = 7410;

bool isAllowedChar(InputField field, unsigned char c) {
    if (c >= '0' && c <= '9')
        return true;
    if (c == '.')
        return true;
    return field == InputField::TempGrow && c == '-';
}

} // namespace

bool holdsOnlyAllowed(InputField field, std::string_view utf8) {
    return !firstRefused(field, utf8).has_value();
}

std::optional<std::string_view> firstRefused(InputField field, std::string_view utf8) {
    // Every allowed character is ASCII, so any byte of a multi-byte sequence is refused, and
    // the whole text is scanned whatever its length. The bytes before the refused one are
    // ASCII, so it starts a character: that character is it and its continuation bytes.
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        if (isAllowedChar(field, static_cast<unsigned char>(utf8[at])))
            continue;
        std::size_t end = at + 1;
        if (static_cast<unsigned char>(utf8[at]) >= 0xC0) {
            while (end < utf8.size() && end - at < 4 &&
                   (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
                ++end;
        }
        return utf8.substr(at, end - at);
    }
    return std::nullopt;
}

std::string refusalNote(InputField field, std::string_view refused) {
    std::string named;
    if (refused == " ")
        named = "пробел";
    else if (refused == "\t")
        named = "табуляция";
    else if (refused == "\n" || refused == "\r")
        named = "перевод строки";
    else if (refused.size() == 1 &&
             (static_cast<unsigned char>(refused[0]) < 0x20 || refused[0] == 0x7F))
        named = "управляющий символ";
    else
        named = "«" + std::string(refused) + "»";

    std::string why;
    if (refused == ",")
        why = "Дробная часть вводится через точку, например 2.5.";
    else if (refused == "-")
        why = "Это число не может быть отрицательным.";
    else if (field == InputField::TempGrow)
        why = "Допустимы только цифры, точка и минус.";
    else
        why = "Допустимы только цифры и точка.";
    return "Поле очищено: недопустимый символ " + named + ".\n" + why +
           "\nCtrl+Z вернёт прежний текст.";
}

FrmMainLogic::FrmMainLogic(CalcState& state, MainControls controls, CalculateCommand& command)
    : m_state(state), m_controls(controls), m_command(command) {}

void FrmMainLogic::formLoaded() {
    m_controls.GraphicPicBx.clear();
    m_controls.frmMain.setOuterHeightTwips(kLoadedHeight);
}

void FrmMainLogic::ClearParams() {
    if (!m_controls.mnuWindowIsParamsClear.isChecked())
        return;
    m_controls.fields.PeriodQtyTxt.setText("");
    m_controls.fields.PercentRateTxt.setText("");
    m_controls.fields.YearRentTxt.setText("");
    m_controls.fields.TempGrowTxt.setText("");
    m_controls.fields.PaysQtyTxt.setText("");
    m_controls.fields.GraphStepTxt.setText("");
}

void FrmMainLogic::countIndexChosen() {
    if (m_command.busy())
        return;
    ClearParams();
    m_controls.frmMain.setOuterHeightTwips(kCountIndexHeight);
    m_controls.Label6.setEnabled(false);
    m_controls.fields.GraphStepTxt.setEnabled(false);
    m_controls.ParamFrame.setCaption("Параметры расчёт показателя");
    m_controls.GraphicPicBx.setVisible(false);
    m_state.mMode = "I";
}

void FrmMainLogic::drawGraphChosen() {
    if (m_command.busy())
        return;
    ClearParams();
    m_controls.frmMain.setOuterHeightTwips(kDrawGraphHeight);
    m_controls.Label6.setEnabled(true);
    m_controls.fields.GraphStepTxt.setEnabled(true);
    m_controls.ParamFrame.setCaption("Параметры построения графика");
    m_controls.GraphicPicBx.setVisible(true);
    m_state.mMode = "G";
}

void FrmMainLogic::isParamsClearChosen() {
    if (m_command.busy())
        return;
    auto& item = m_controls.mnuWindowIsParamsClear;
    item.setChecked(!item.isChecked());
}

void FrmMainLogic::exitChosen() {
    m_controls.frmMain.terminate();
}

void FrmMainLogic::countPressed() {
    m_command.run();
}

toolkit::TextField& FrmMainLogic::field(InputField which) {
    switch (which) {
    case InputField::PeriodQty:
        return m_controls.fields.PeriodQtyTxt;
    case InputField::PercentRate:
        return m_controls.fields.PercentRateTxt;
    case InputField::YearRent:
        return m_controls.fields.YearRentTxt;
    case InputField::TempGrow:
        return m_controls.fields.TempGrowTxt;
    case InputField::PaysQty:
        return m_controls.fields.PaysQtyTxt;
    case InputField::GraphStep:
        break;
    }
    return m_controls.fields.GraphStepTxt;
}

void FrmMainLogic::fieldChanged(InputField which) {
    toolkit::TextField& edit = field(which);
    const auto index = static_cast<std::size_t>(which);
    const std::string text = edit.text();
    const std::optional<std::string_view> refused = firstRefused(which, text);
    if (!refused) {
        m_accepted[index] = text;
        m_restorable[index].reset();
        if (m_noted[index]) {
            m_noted[index] = false;
            edit.setDescription("");
        }
        return;
    }
    // Emptying the field raises this notification again, inside setText; that nested run
    // finds an empty text and keeps it as the accepted one. A refusal while the field still
    // holds the empty text of an earlier one keeps the text from before that one.
    std::string before =
        m_restorable[index] ? std::move(*m_restorable[index]) : std::move(m_accepted[index]);
    const std::string note = refusalNote(which, *refused);
    edit.setText("");
    m_restorable[index] = std::move(before);
    // the note is also the field's description until its text changes, so that a screen
    // reader tells it too
    m_noted[index] = true;
    edit.setDescription(note);
    edit.showNote(note);
}

bool FrmMainLogic::fieldUndoRequested(InputField which) {
    const auto index = static_cast<std::size_t>(which);
    if (!m_restorable[index])
        return false;
    const std::string before = std::move(*m_restorable[index]);
    m_restorable[index].reset();
    // the text was accepted once, so the filter lets it stay
    field(which).setText(before);
    return true;
}

void FrmMainLogic::fieldKeyTyped(InputField which, int charCode) {
    if (charCode != toolkit::kEnter)
        return;
    switch (which) {
    case InputField::PeriodQty:
        m_controls.fields.PercentRateTxt.setFocus();
        break;
    case InputField::PercentRate:
        m_controls.fields.YearRentTxt.setFocus();
        break;
    case InputField::YearRent:
        m_controls.fields.TempGrowTxt.setFocus();
        break;
    case InputField::TempGrow:
        m_controls.fields.PaysQtyTxt.setFocus();
        break;
    case InputField::PaysQty:
        // Two separate tests: with no mode chosen yet the focus stays where it is.
        if (m_state.mMode == "I")
            m_controls.CountBtn.setFocus();
        if (m_state.mMode == "G")
            m_controls.fields.GraphStepTxt.setFocus();
        break;
    case InputField::GraphStep:
        m_controls.CountBtn.setFocus();
        break;
    }
}
