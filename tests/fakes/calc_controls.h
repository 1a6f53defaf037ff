#pragma once

#include "tests/fakes/recording_toolkit.h"
#include "window/calculate_command.h"
#include "window/frm_main_logic.h"

#include <string>
#include <vector>

namespace fake {

// The fields the calculate command works on and the message boxes, all recording into one
// log; a test fixture derives from it and adds the rest of what it needs.
struct CalcControls {
    CallLog log;
    TextField PeriodQtyTxt{"PeriodQtyTxt", log};
    TextField PercentRateTxt{"PercentRateTxt", log};
    TextField YearRentTxt{"YearRentTxt", log};
    TextField TempGrowTxt{"TempGrowTxt", log};
    TextField PaysQtyTxt{"PaysQtyTxt", log};
    TextField GraphStepTxt{"GraphStepTxt", log};
    TextField SummaTxt{"SummaTxt", log};
    MessageBoxes boxes{log};
    CalcFields fields{PeriodQtyTxt, PercentRateTxt, YearRentTxt, TempGrowTxt,
                      PaysQtyTxt,   GraphStepTxt,   SummaTxt};

    TextField& input(InputField which) {
        TextField* inputs[] = {&PeriodQtyTxt, &PercentRateTxt, &YearRentTxt,
                               &TempGrowTxt,  &PaysQtyTxt,     &GraphStepTxt};
        return *inputs[static_cast<int>(which)];
    }
    // Types the six texts into the inputs, in focus order, as a user would.
    void typeAll(const std::vector<std::string>& texts) {
        for (int k = 0; k < 6; ++k)
            input(static_cast<InputField>(k)).type(texts.at(k));
    }
    std::vector<std::string> texts() {
        std::vector<std::string> result;
        for (int k = 0; k < 6; ++k)
            result.push_back(input(static_cast<InputField>(k)).text());
        return result;
    }
};

} // namespace fake
