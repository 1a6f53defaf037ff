// Any mode and six texts, as lines of the input: the first line is the mode, the next six
// are the texts, and the sixth text keeps the rest of the input, line breaks and all.
// fCheckParams lists exactly the rejected texts, in order, and leaves the list in the state.
#include "core/check_params.h"
#include "core/text_to_number.h"
#include "fuzz/fuzz_check.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// NonZero differs from Positive only for negative numbers, which it lets through. A text with no
// leading number, such as "abc", reads as 0 and fails both.
enum class Rule { Positive, NonZero, PositiveInGraphMode };

struct Field {
    Rule rule;
    std::string_view message;
};

// Entry k judges lines[k + 1], and the messages are joined in this order, so the order of entries
// must stay that of the texts passed to fCheckParams. The messages are compared byte for byte.
const std::array<Field, 6> kFields{{
    {Rule::Positive, "Неверно задано Количество периодов наращения"},
    {Rule::Positive, "Неверно задана Годовая процентная ставка"},
    {Rule::Positive, "Неверно задан Годовой взнос ренты"},
    {Rule::NonZero, "Неверно задан Темп роста за период"},
    {Rule::Positive, "Неверно задано Число платежей в год"},
    {Rule::PositiveInGraphMode, "Неверно задан Шаг графика"},
}};

// The verdict rests on the leading number alone: "12abc" reads as 12 and passes, while "-0" reads
// as a negative zero, which equals 0 and is rejected even by NonZero.
bool accepts(Rule rule, const std::string& text, const std::string& mode) {
    const double value = TextToNumber(text);
    switch (rule) {
    case Rule::Positive:
        return !text.empty() && value > 0;
    case Rule::NonZero:
        return !text.empty() && value != 0;
    case Rule::PositiveInGraphMode:
        // Only a mode of exactly "G" makes the step matter; with an empty mode or "G" followed by
        // a carriage return, the step text may be anything.
        return mode != "G" || (!text.empty() && value > 0);
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::array<std::string, 7> lines; // the mode, then the six texts
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::size_t end = k + 1 < lines.size() ? input.find('\n') : std::string_view::npos;
        lines[k] = std::string(input.substr(0, end));
        // Once no line break is left, the view must become empty. Here end + 1 would wrap to 0 and
        // hand the same text to each later field; as it is, "G\n5" gives mode "G", first text "5"
        // and five empty texts.
        input = end == std::string_view::npos ? std::string_view{} : input.substr(end + 1);
    }
    const std::string& mode = lines[0];

    CalcState state;
    state.mMode = mode;
    // A list left over from before shows whether the call replaces mErrors or appends to it, even
    // when no text is rejected and the expected list is empty.
    state.mErrors = "left from an earlier check\r\n";
    // The six values differ from one another and are exact in binary, so the comparisons at the
    // end can use == and would notice a swap as well as an overwrite.
    state.mPeriodQty = 1.5f;
    state.mPercentRate = 2.5f;
    state.mYearRent = 3.5f;
    state.mTempGrow = 4.5f;
    state.mPaysQty = 5.5f;
    state.mGraphStep = 6.5f;

    const std::string got =
        fCheckParams(state, lines[1], lines[2], lines[3], lines[4], lines[5], lines[6]);

    std::string expected;
    for (std::size_t k = 0; k < kFields.size(); ++k) {
        if (!accepts(kFields[k].rule, lines[k + 1], mode)) {
            expected += kFields[k].message;
            expected += "\r\n";
        }
    }

    std::string detail = "mode " + shown(mode);
    for (std::size_t k = 1; k < lines.size(); ++k)
        detail += ", text " + std::to_string(k) + " " + shown(lines[k].substr(0, 100));
    detail += ": got " + shown(got) + ", expected " + shown(expected);
    FUZZ_CHECK(got == expected, detail);
    FUZZ_CHECK(state.mErrors == got, detail + ", mErrors " + shown(state.mErrors));
    FUZZ_CHECK(state.mMode == mode, detail);
    FUZZ_CHECK(state.mPeriodQty == 1.5f && state.mPercentRate == 2.5f && state.mYearRent == 3.5f &&
                   state.mTempGrow == 4.5f && state.mPaysQty == 5.5f && state.mGraphStep == 6.5f,
               detail + ": the numbers changed");
    return 0;
}
