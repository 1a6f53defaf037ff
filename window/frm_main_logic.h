#pragma once

#include "core/calc_state.h"
#include "graph/drawing_surface.h"
#include "window/calculate_command.h"
#include "window/input_filter.h"
#include "window/toolkit.h"

#include <array>
#include <string>
#include <string_view>

// The controls of frmMain that the window's handlers work on: the calculate command's fields
// (the handlers leave SummaTxt alone) and the rest of the window.
struct MainControls {
    toolkit::Window& frmMain;
    CalcFields fields;
    toolkit::Label& Label6;
    toolkit::Frame& ParamFrame;
    toolkit::Button& CountBtn;
    toolkit::MenuItem& mnuWindowIsParamsClear;
    DrawingSurface& GraphicPicBx;
};

// The window's notification handlers, on the toolkit interface only: the load, the menu
// commands, the input fields' change filter and Enter navigation, the OK button, and a journal
// row brought back. While a graph is being computed, the mode commands, the check mark, the OK
// button and «Подставить» do nothing, whichever way they are reached; typing, Enter navigation
// and the exit still work.
class FrmMainLogic {
public:
    FrmMainLogic(CalcState& state, MainControls controls, CalculateCommand& command);

    void formLoaded();
    // A mode chosen, by its menu entry or its shortcut: its steps, and then the focus in the
    // first field, wherever it was, so that the digits typed next go there (the fields may
    // just have been emptied, and the control that had the focus hidden).
    void countIndexChosen();
    void drawGraphChosen();
    void isParamsClearChosen();
    void exitChosen();
    void countPressed();
    // «Подставить» in the journal: puts a row's mode ('I' or 'G') and inputs (PeriodQtyTxt …
    // GraphStepTxt as typed) back into the window, as choosing the mode from the menu and then
    // typing the inputs would (the clearing option acts as it stands), and its result into
    // SummaTxt, so that the field never shows an earlier sum beside them; the OK button is not
    // pressed. A calculation's row leaves the graph step as it is.
    void bringBackChosen(char mode, const std::array<std::string, 6>& inputs,
                         std::string_view result);

    // Runs after every change of the field's text, the program's own sets included: the
    // input filter (InputFilter::changed).
    void fieldChanged(InputField field);
    // Ctrl+Z in the field (InputFilter::undoRequested).
    bool fieldUndoRequested(InputField field);
    // Runs on every character typed in the field; only Enter (13) does anything.
    void fieldKeyTyped(InputField field, int charCode);

    void ClearParams();

private:
    toolkit::TextField& field(InputField which);

    CalcState& m_state;
    MainControls m_controls;
    CalculateCommand& m_command;
    InputFilter m_filter;
};
