#pragma once

#include "graph/draw_graph.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The curve reduced to the sweep's time steps: the grid shared into equal runs of consecutive
// values, one a step, each kept as its smallest and largest finite value (as the drawing keeps
// each pixel column's), so that a graph of millions of values sounds every peak and dip that a
// small one would.
struct SweepStep {
    bool finite = false; // the step holds a finite value; what follows holds only then
    float low = 0.0f;
    float high = 0.0f;
    bool lowFirst = true; // the smallest comes before the largest on the grid
};

struct SweepProfile {
    std::vector<SweepStep> steps;
    bool finite = false; // any step is; then low and high are the graph's finite extremes
    float low = 0.0f;
    float high = 0.0f;
    std::size_t highestStep = 0; // the step where `high` is first reached
};

// The steps of the sweep: one a value for a short grid, kSweepSteps for a long one.
constexpr std::size_t kSweepSteps = 300;
std::size_t sweepStepsFor(std::uint64_t values);

// Keeps the extremes of `count` values handed in grid order, in any number of pieces, over
// `steps` steps: value i falls into step i * steps / count.
class StepReducer {
public:
    StepReducer(std::uint64_t count, std::size_t steps);
    void add(const float* values, std::size_t count);
    SweepProfile finish();

private:
    std::uint64_t m_count;
    std::uint64_t m_seen = 0;
    SweepProfile m_profile;
};

// The profile of listed values, and of a drawn graph's grid (every value evaluated once, in
// order, as the values' export evaluates them). An empty or stopped graph has no steps.
SweepProfile sweepProfileOf(const std::vector<float>& values);
SweepProfile sweepProfileOf(const GraphResult& graph);
