/*
 * Turns a graph's profile or a single point into 16-bit stereo samples. sweepOf lays the profile's
 * steps out in time as segments of tone or noise, with PitchScale giving the pitch, and
 * sweepSamples renders them while the sound moves from the left speaker to the right.
 * stepToneSamples renders one short sound at a fixed place. Both write interleaved frames, left
 * sample first, and share the fade, the speaker gains and the sample conversion.
 */
#include "window/graph/graph_sound.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace {

constexpr double kToneLevel = 0.3;   // of full scale
constexpr double kNoiseLevel = 0.08; // soft beside the tone
constexpr double kClickLevel = 0.6;
constexpr double kClickSeconds = 0.004;
constexpr double kFadeSeconds = 0.005;

// The sound's shares for the two speakers at the same loudness wherever it stands.
struct Gains {
    double left, right;
};
Gains gainsOf(double pan) {
    // The squares of cosine and sine add up to 1, so the power stays the same: pan 0 gives 1 and
    // 0, pan 0.5 about 0.707 to both sides.
    const double angle = std::clamp(pan, 0.0, 1.0) * std::numbers::pi / 2;
    return {std::cos(angle), std::sin(angle)};
}

std::int16_t sampleOf(double x) {
    return std::int16_t(std::lround(std::clamp(x, -1.0, 1.0) * 32767.0));
}

// Rises over the first and falls over the last kFadeSeconds of `seconds`.
double fade(double t, double seconds) {
    // The nearer end decides: 0.0025 s from it gives a gain of 0.5, and times outside the sound
    // give 0.
    const double edge = std::min(t, seconds - t);
    return std::clamp(edge / kFadeSeconds, 0.0, 1.0);
}

} // namespace

double PitchScale::frequency(float value) const {
    // A flat or NaN range has no usable share and would divide by zero or spread NaN; it takes the
    // geometric mean, the pitch that a share of 0.5 gives below.
    if (!(high > low))
        return std::sqrt(kLowestHz * kHighestHz);
    const double share = (double(value) - double(low)) / (double(high) - double(low));
    return kLowestHz * std::pow(kHighestHz / kLowestHz, std::clamp(share, 0.0, 1.0));
}

double panOfPoint(float k, float n) {
    if (!(n > 0.0f))
        return 0.0;
    return std::clamp(double(k) / double(n), 0.0, 1.0);
}

const SweepSegment* Sweep::at(double t) const {
    if (!(t >= 0.0 && t < seconds))
        return nullptr;
    // Finds the first segment that ends after t, so a time exactly on a boundary belongs to the
    // later segment.
    const auto found =
        std::upper_bound(segments.begin(), segments.end(), t,
                         [](double at, const SweepSegment& s) { return at < s.end; });
    return found == segments.end() ? nullptr : &*found;
}

double Sweep::panAt(double t) const {
    return seconds > 0.0 ? std::clamp(t / seconds, 0.0, 1.0) : 0.0;
}

Sweep sweepOf(const SweepProfile& profile) {
    Sweep sweep;
    const std::size_t steps = profile.steps.size();
    if (steps == 0)
        return sweep;
    sweep.seconds = kSweepSeconds;
    const PitchScale scale{profile.low, profile.high};
    const double length = kSweepSeconds / double(steps);
    const auto add = [&sweep](double start, double end, bool noise, double frequency) {
        // a segment that sounds as the one before it lengthens it
        if (!sweep.segments.empty()) {
            SweepSegment& last = sweep.segments.back();
            if (last.noise == noise && last.frequency == frequency) {
                last.end = end;
                return;
            }
        }
        sweep.segments.push_back({start, end, noise, frequency});
    };
    for (std::size_t i = 0; i < steps; ++i) {
        const SweepStep& step = profile.steps[i];
        const double start = length * double(i);
        // The last end is the exact length, not a product that rounding could leave short of it,
        // so Sweep::at finds a segment right up to the end.
        const double end = i + 1 == steps ? kSweepSeconds : length * double(i + 1);
        if (!step.finite) {
            add(start, end, true, 0.0);
            continue;
        }
        // Each half sounds one extreme, in the order lowFirst tells: low 1 and high 3 with
        // lowFirst set give the pitch of 1, then that of 3.
        const double middle = (start + end) / 2;
        const float first = step.lowFirst ? step.low : step.high;
        const float second = step.lowFirst ? step.high : step.low;
        add(start, middle, false, scale.frequency(first));
        add(middle, end, false, scale.frequency(second));
        // The click falls where the highest value starts to sound: at the middle if the low came
        // first, else at the start, also when both are equal.
        if (i == profile.highestStep && profile.finite)
            sweep.clickAt = step.lowFirst && step.low != step.high ? middle : start;
    }
    return sweep;
}

std::vector<std::int16_t> sweepSamples(const Sweep& sweep) {
    const std::size_t frames = std::size_t(std::lround(sweep.seconds * kSampleRate));
    std::vector<std::int16_t> out(2 * frames);
    std::minstd_rand random(1);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    const std::size_t clickFrame =
        sweep.clickAt ? std::size_t(std::lround(*sweep.clickAt * kSampleRate)) : frames;
    const std::size_t clickFrames = std::size_t(kClickSeconds * kSampleRate);
    double phase = 0.0;
    std::size_t segment = 0;
    for (std::size_t f = 0; f < frames; ++f) {
        const double t = double(f) / kSampleRate;
        // Segments are in order of time, so the index only moves forward; it stops at the last one
        // even if rounding puts t at its end. A sweep of positive length needs at least one
        // segment.
        while (segment + 1 < sweep.segments.size() && t >= sweep.segments[segment].end)
            ++segment;
        const SweepSegment& s = sweep.segments[segment];
        double x = 0.0;
        if (s.noise) {
            x = kNoiseLevel * noise(random);
        } else {
            x = kToneLevel * std::sin(phase);
            // The phase is carried from frame to frame, so a change of frequency bends the wave
            // without a jump that would be heard as a click.
            phase += 2 * std::numbers::pi * s.frequency / kSampleRate;
            if (phase > 2 * std::numbers::pi)
                phase -= 2 * std::numbers::pi;
        }
        x *= fade(t, sweep.seconds);
        if (f >= clickFrame && f - clickFrame < clickFrames) {
            // a short decaying pulse of alternating sign: heard as a tick, not as a pitch
            const double d = double(f - clickFrame) / double(clickFrames);
            x += kClickLevel * (1.0 - d) * ((f - clickFrame) % 2 == 0 ? 1.0 : -1.0);
        }
        const Gains g = gainsOf(sweep.panAt(t));
        out[2 * f] = sampleOf(x * g.left);
        out[2 * f + 1] = sampleOf(x * g.right);
    }
    return out;
}

std::vector<std::int16_t> stepToneSamples(std::optional<double> frequency, double pan) {
    const std::size_t frames = std::size_t(std::lround(kStepToneSeconds * kSampleRate));
    std::vector<std::int16_t> out(2 * frames);
    std::minstd_rand random(1);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    const Gains g = gainsOf(pan);
    for (std::size_t f = 0; f < frames; ++f) {
        const double t = double(f) / kSampleRate;
        // The frequency is constant here, so the phase comes straight from t; without a frequency
        // the noise sounds instead.
        const double x = (frequency ? kToneLevel * std::sin(2 * std::numbers::pi * *frequency * t)
                                    : kNoiseLevel * noise(random)) *
                         fade(t, kStepToneSeconds);
        out[2 * f] = sampleOf(x * g.left);
        out[2 * f + 1] = sampleOf(x * g.right);
    }
    return out;
}
