#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// What every CSV file the program writes shares, so that a spreadsheet of the user's locale
// opens it with its numbers as numbers and its Cyrillic as written: the separators, the byte
// order mark that tells it the file is UTF-8, and the quoting of a field.

// How the file separates fields and writes numbers: "," between fields and "." in numbers
// where the locale's decimal separator is "."; ";" and "," where it is ",".
struct CsvFormat {
    char fieldSeparator = ',';
    std::string decimalSeparator = ".";
};
CsvFormat csvFormatFor(std::string_view decimalSeparator);

// The UTF-8 byte order mark, the first bytes of every file.
inline constexpr std::string_view kCsvByteOrderMark = "\xEF\xBB\xBF";

// Appends `field` to `line`, in double quotes (a quote inside doubled) when it holds the
// separator, a quote or a line break.
void appendCsvField(std::string& line, std::string_view field, char separator);

// Where the file's bytes go: 0 when they are all written, or the errno value of the failure.
using CsvOutput = std::function<int(const char* data, std::size_t size)>;
