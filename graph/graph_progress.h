#pragma once

#include <cstdint>

// Lets a long graph show its progress and be stopped. Called from the threads that scan the
// grid, so an implementation must be safe to call from several threads at once.
class GraphProgress {
public:
    virtual ~GraphProgress() = default;
    // True stops the graph: nothing more is drawn and no value is shown.
    virtual bool stopRequested() = 0;
    // `done` of the grid's `total` values have been evaluated.
    virtual void advanced(std::uint64_t done, std::uint64_t total) = 0;
};
