#pragma once

#include "window/graph/sweep_profile.h"

#include <cstdint>
#include <optional>
#include <vector>

// The graph as sound: x is time and pan, y is pitch. The sweep plays the curve from the first
// grid value to the last in kSweepSeconds, panned from the left to the right; a step of the
// keys' walk plays its point alone for kStepToneSeconds.

constexpr double kSweepSeconds = 3.0;
constexpr double kStepToneSeconds = 0.08;
constexpr double kLowestHz = 220.0;  // the graph's smallest value
constexpr double kHighestHz = 880.0; // its largest
constexpr int kSampleRate = 44100;

// The pitch of a value: equal musical steps over the graph's range of values, so that the
// logarithm of the frequency is linear in the value. A value outside the range sounds at its
// nearer end; a graph of one level sounds in the middle, 440 Hz.
struct PitchScale {
    float low = 0.0f;
    float high = 0.0f;
    double frequency(float value) const;
};

// Where a sound stands between the speakers: 0 the left, 1 the right.
double panOfPoint(float k, float n);

// One stretch of the sweep: a tone of one pitch, or the soft noise of values that are not
// finite.
struct SweepSegment {
    double start = 0.0;
    double end = 0.0;
    bool noise = false;
    double frequency = 0.0; // a tone's
};

struct Sweep {
    std::vector<SweepSegment> segments; // in time order, end to end
    double seconds = 0.0;
    std::optional<double> clickAt; // where the largest value is first reached

    // The segment sounding at `t` seconds, nothing outside the sweep.
    const SweepSegment* at(double t) const;
    // 0 at the start, 1 at the end.
    double panAt(double t) const;
};

// A step of the profile sounds for an equal share of the sweep: its two extremes one after
// the other, in their order on the grid, or noise where it holds no finite value.
Sweep sweepOf(const SweepProfile& profile);

// The samples, 16-bit stereo interleaved (left, right) at kSampleRate, that the player plays.
// The tone is a sine whose phase runs on across each change of pitch; every sound fades in
// and out over a few milliseconds, so that no edge clicks but the click itself.
std::vector<std::int16_t> sweepSamples(const Sweep& sweep);
// A step's tone at a point: `frequency`, or noise for nothing, panned by `pan`.
std::vector<std::int16_t> stepToneSamples(std::optional<double> frequency, double pan);
