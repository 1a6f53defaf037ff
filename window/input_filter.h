#pragma once

#include "window/toolkit.h"

#include <array>
#include <cstddef>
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

// The filter of the input fields: a text with a character the field refuses empties the field
// and shows a note at it, and Ctrl+Z brings back what the field held before.
class InputFilter {
public:
    // Runs after every change of the field's text, the program's own sets included. A text
    // with a character the field refuses empties the field and shows a note at it, which is
    // also the field's description until its text changes again.
    void changed(InputField which, toolkit::TextField& edit);
    // Ctrl+Z in the field: brings back the text it held before the filter emptied it, and
    // returns true; false (the field undoes as it always does) when the field's text has
    // changed since, or the filter never emptied it.
    bool undoRequested(InputField which, toolkit::TextField& edit);

private:
    static constexpr std::size_t kInputs = 6;

    // Per input field: the last text the filter let stay, and the text to bring back while
    // the field holds the empty text the filter left.
    std::array<std::string, kInputs> m_accepted;
    std::array<std::optional<std::string>, kInputs> m_restorable;
    // whether the field's description is the note of a refusal
    std::array<bool, kInputs> m_noted{};
};
