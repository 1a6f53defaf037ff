/*
 * Turns menu choices, typed keys and presses into changes of the window's controls. The two mode
 * commands reshape the window and store the mode in the shared CalcState, which the Enter
 * navigation later reads to pick the next control. Commands that would disturb a running
 * computation first ask the CalculateCommand whether it is busy and then do nothing. Bringing a
 * row back goes through the same mode commands before it fills the fields.
 */
#include "window/frm_main_logic.h"

namespace {

// Outer heights in twips; they count the caption bar and the menu bar.
constexpr int kLoadedHeight = 640;
constexpr int kCountIndexHeight = 5235;
constexpr int kDrawGraphHeight = 7410;

} // namespace

// The state and the command are held by reference, so both must outlive this object.
FrmMainLogic::FrmMainLogic(CalcState& state, MainControls controls, CalculateCommand& command)
    : m_state(state), m_controls(controls), m_command(command) {}

void FrmMainLogic::formLoaded() {
    m_controls.GraphicPicBx.clear();
    m_controls.frmMain.setOuterHeightTwips(kLoadedHeight);
}

// Empties the six inputs when the menu option is checked and leaves the result field as it is. It
// has no busy test of its own; the mode commands make that test before calling it.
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
    // 'I' makes Enter in PaysQtyTxt go to CountBtn, since the step field is disabled in this mode.
    m_state.mMode = "I";
    m_controls.fields.PeriodQtyTxt.setFocus();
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
    m_controls.fields.PeriodQtyTxt.setFocus();
}

void FrmMainLogic::isParamsClearChosen() {
    if (m_command.busy())
        return;
    // Flips the mark alone; the inputs are emptied at the next mode choice, if it is checked then.
    auto& item = m_controls.mnuWindowIsParamsClear;
    item.setChecked(!item.isChecked());
}

void FrmMainLogic::exitChosen() {
    m_controls.frmMain.terminate();
}

void FrmMainLogic::countPressed() {
    m_command.run();
}

void FrmMainLogic::bringBackChosen(char mode, const std::array<std::string, 6>& inputs,
                                   std::string_view result) {
    // The mode commands return silently while busy, so without this test the texts below would
    // still be set during a running computation.
    if (m_command.busy())
        return;
    // The mode comes first because choosing it may clear the inputs, which would wipe values set
    // earlier. Any mode other than 'G' counts as a calculation.
    if (mode == 'G')
        drawGraphChosen();
    else
        countIndexChosen();
    constexpr InputField kInOrder[] = {InputField::PeriodQty, InputField::PercentRate,
                                       InputField::YearRent,  InputField::TempGrow,
                                       InputField::PaysQty,   InputField::GraphStep};
    // A row with mode 'I' sets inputs[0] to inputs[4] and ignores inputs[5], the step.
    const std::size_t count = mode == 'G' ? 6 : 5;
    for (std::size_t k = 0; k < count; ++k)
        field(kInOrder[k]).setText(inputs[k]);
    m_controls.fields.SummaTxt.setText(result);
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
    m_filter.changed(which, field(which));
}

bool FrmMainLogic::fieldUndoRequested(InputField which) {
    return m_filter.undoRequested(which, field(which));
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
