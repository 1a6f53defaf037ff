#pragma once

#include <string>
#include <vector>

// Every call the logic makes on the fake toolkit, in order, as readable lines such as
// `PeriodQtyTxt.setText("12")` or `GraphicPicBx.lineTo(1, 1000)`.
struct CallLog {
    std::vector<std::string> calls;
    void add(std::string line) { calls.push_back(std::move(line)); }
    void clear() { calls.clear(); }
};
