#pragma once

#include <cstdint>

// When the progress dialog of a long graph or export shows and goes, in milliseconds. Nothing
// shows for a run that ends within the quiet time; after it, the dialog shows only for a run
// that still has at least the least time left at the pace it has gone, and once shown it stays
// at least that long, so that it never flashes up and away.
namespace progress_pacing {

inline constexpr std::int64_t kQuietMilliseconds = 500;
inline constexpr std::int64_t kLeastMilliseconds = 300;

// Whether a run that has gone `elapsed` ms and done `done` of its `total` steps should show
// its dialog now.
constexpr bool dialogDue(std::int64_t elapsed, std::uint64_t done, std::uint64_t total) {
    if (elapsed < kQuietMilliseconds)
        return false;
    if (done == 0)
        return true; // nothing done yet: no pace to judge by, and it has been a while
    if (total <= done)
        return false;
    const double left = double(elapsed) * double(total - done) / double(done);
    return left >= double(kLeastMilliseconds);
}

} // namespace progress_pacing
