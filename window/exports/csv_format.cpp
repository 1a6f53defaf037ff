/*
 * Picks a CSV dialect from the decimal separator and quotes fields for it.
 */
#include "window/exports/csv_format.h"

CsvFormat csvFormatFor(std::string_view decimalSeparator) {
    if (decimalSeparator == ",")
        return {';', ","};
    // An empty separator falls back to ".".
    return {',', std::string(decimalSeparator.empty() ? "." : decimalSeparator)};
}

void appendCsvField(std::string& line, std::string_view field, char separator) {
    if (field.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string_view::npos) {
        line += field;
        return;
    }
    line += '"';
    // For example, a"b is written as "a""b".
    for (char c : field) {
        if (c == '"')
            line += '"';
        line += c;
    }
    line += '"';
}
