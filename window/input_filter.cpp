#include "window/input_filter.h"

#include <utility>

namespace {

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

void InputFilter::changed(InputField which, toolkit::TextField& edit) {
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

bool InputFilter::undoRequested(InputField which, toolkit::TextField& edit) {
    const auto index = static_cast<std::size_t>(which);
    if (!m_restorable[index])
        return false;
    const std::string before = std::move(*m_restorable[index]);
    m_restorable[index].reset();
    // the text was accepted once, so the filter lets it stay
    edit.setText(before);
    return true;
}
