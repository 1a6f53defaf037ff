#pragma once

#include "core/calc_state.h"

#include <string>

// Checks the six field texts, rebuilds state.mErrors with one "\r\n"-ended line per rejected
// text, in a fixed order, and returns a copy of it (empty when every text is acceptable).
std::string fCheckParams(CalcState& state, std::string lPeriodQty, std::string lPercentRate,
                         std::string lYearRent, std::string lTempGrow, std::string lPaysQty,
                         std::string lGraphStep);
