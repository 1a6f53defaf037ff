#pragma once

#include <string_view>

// Texts the user sees in message boxes. Lines inside a message end in "\r\n".
namespace messages {
inline constexpr std::string_view kOverflowText = "Ошибка при вычислении!";
inline constexpr std::string_view kOverflowTitle = "Переполнение";
inline constexpr std::string_view kParamsErrorTitle = "Ошибка при задании параметров";
} // namespace messages
