#include "window/result_field.h"

std::string resultDescription(std::string_view mode, std::string_view shown) {
    if (shown.empty())
        return {};
    if (mode == "G")
        return "наибольшее значение на графике";
    return "наращенная сумма";
}

std::string resultAnnouncement(std::string_view mode, std::string_view shown) {
    if (shown.empty())
        return {};
    if (mode == "G")
        return "График построен, наибольшее значение " + std::string(shown);
    return "Наращенная сумма " + std::string(shown);
}

void ResultField::setText(std::string_view utf8) {
    // the description first, so that a reader told of the change reads the new one
    m_field.setDescription(resultDescription(m_state.mMode, utf8));
    m_field.setText(utf8);
}
