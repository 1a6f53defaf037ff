#pragma once

#include "core/calc_state.h"
#include "graph/drawing_surface.h"
#include "window/calculate_command.h"
#include "window/toolkit.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The six input fields, in their focus order.
enum class InputField { PeriodQty, PercentRate, YearRent, TempGrow, PaysQty, GraphStep };

// True when every character of the UTF-8 text is one the field accepts: digits and ".", and
// "-" in the growth field. Anything outside ASCII (Cyrillic, characters beyond the Basic
// Multilingual Plane) and every control character is refused.
bool holdsOnlyAllowed(InputField field, std::string_view utf8);

// The first character of the UTF-8 text that the field refuses (all of its bytes), or nothing
// when the field accepts the whole text.
std::optional<std::string_view> firstRefused(InputField field, std::string_view utf8);

// What the field shows when it has been emptied for holding `refused`: the character, why it
// is refused, and that Ctrl+Z brings the text back, a line each.
std::string refusalNote(InputField field, std::string_view refused);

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
// commands, the input fields' change filter and Enter navigation, and the OK button. While a
// graph is being computed, the mode commands, the check mark and the OK button do nothing,
// whichever way they are reached; typing, Enter navigation and the exit still work.
class FrmMainLogic {
public:
    FrmMainLogic(CalcState& state, MainControls controls, CalculateCommand& command);

    void formLoaded();
    void countIndexChosen();
    void drawGraphChosen();
    void isParamsClearChosen();
    void exitChosen();
    void countPressed();

    // Runs after every change of the field's text, the program's own sets included. A text
    // with a character the field refuses empties the field and shows a note at it, which is
    // also the field's description until its text changes again.
    void fieldChanged(InputField field);
    // Ctrl+Z in the field: brings back the text it held before the filter emptied it, and
    // returns true; false (the field undoes as it always does) when the field's text has
    // changed since, or the filter never emptied it.
    bool fieldUndoRequested(InputField field);
    // Runs on every character typed in the field; only Enter (13) does anything.
    void fieldKeyTyped(InputField field, int charCode);

    void ClearParams();

private:
    toolkit::TextField& field(InputField which);

    static constexpr std::size_t kInputs = 6;

    CalcState& m_state;
    MainControls m_controls;
    CalculateCommand& m_command;
    // Per input field: the last text the filter let stay, and the text to bring back while
    // the field holds the empty text the filter left.
    std::array<std::string, kInputs> m_accepted;
    std::array<std::optional<std::string>, kInputs> m_restorable;
    // whether the field's description is the note of a refusal
    std::array<bool, kInputs> m_noted{};
};
