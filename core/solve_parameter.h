#pragma once

#include "core/count_index.h"

#include <string>
#include <string_view>

// Finding the one input that makes the accumulated sum reach a target, the other four given.

enum class SolveUnknown { PeriodQty, PercentRate, YearRent, TempGrow };

struct SolveInputs {
    // stored values as the calculate command stores them: n, i (a fraction), R, q (a factor), p;
    // the unknown's own member is ignored, whatever it holds
    float periodQty = 0, percentRate = 0, yearRent = 0, tempGrow = 0, paysQty = 0;
    float target = 0; // the target sum, TextToNumber(text) rounded to float
};

enum class SolveOutcome {
    Found,       // value/text/sum hold the answer
    NoSolution,  // the target lies outside every sum accepted values reach
    OnlyRefused, // the nearest value is a growth of exactly 0 %, which the field refuses
    NotSolvable, // growth at -100 % or below: only the payment can be solved for
};

struct SolveResult {
    SolveOutcome outcome = SolveOutcome::NotSolvable;
    float value = 0;  // the stored value x (i as a fraction, q as a factor)
    std::string text; // the shortest text the program reads back as exactly x ("." point, a 0
                      // before it below 1; for rate and growth the percent that converts to x)
    float sum = 0;    // S(x), countIndex's value

    // NoSolution: value/text/sum hold the accepted value whose sum is nearest the target, and
    // `sum` is the bound that no accepted value's sum passes
    bool constant = false; // every accepted value gives this same sum
    bool noValue = false;  // every accepted value faults; `fault` is the first one's class
    FaultClass fault = FaultClass::None;
    bool overflows = false;    // past `overflowAt`, away from the sums reached, the sums fault
    float overflowAt = 0;      // the last accepted value before the faults
    bool overflowAbove = true; // the faults lie at values above overflowAt (else below it)

    // OnlyRefused: the accepted growths either side of 0 %, with their texts and sums
    float below = 0, above = 0;
    std::string belowText, aboveText;
    float belowSum = 0, aboveSum = 0;
};

// The accepted value of the unknown whose sum is nearest the target, of several equally near
// the one with the shortest text, then the smaller; or why there is none.
SolveResult solveParameter(SolveUnknown unknown, const SolveInputs& inputs);

// The one line shown under the answer, numbers with the decimal separator `sep`.
std::string solveMessage(SolveUnknown unknown, const SolveResult& result, const SolveInputs&,
                         std::string_view sep);

// The shortest text that reads back as exactly x for that input through the calculate
// command's conversion and passes validation, written as "0.5" rather than ".5"; of two as
// short the one nearer x. "" if none: x not positive and finite, a growth of 0 %, or a
// growth factor near 0 that no typed number reaches.
std::string shortestInputText(SolveUnknown unknown, float x);
