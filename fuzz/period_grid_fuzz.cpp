// Any grid (n, s), any starting value k and up to 300000 steps: PeriodGrid::advance reaches
// the value the additions reach, bit for bit, after as many steps, and so does the same walk
// split in two at any point; PeriodGrid::sums gives every sum of the additions, in blocks.
//
// Input: three floats (n, s, k; little-endian), a 32-bit step count and an options byte. The
// options can put s on a multiple of half of k's spacing, where the ties of the rounding are,
// and k a few spacings below a power of two, where the spacing changes.
#include "fuzz/fuzz_check.h"
#include "graph/period_grid.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kMaxSteps = 300000;

bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The spacing of the floats at k, 2^-149 below 2^-125.
double spacingAt(float k) {
    if (!std::isfinite(k) || std::fabs(k) < 0x1p-125f)
        return 0x1p-149;
    return std::ldexp(1.0, std::ilogb(k) - 23);
}

float stepwise(const PeriodGrid& grid, float k, std::uint64_t steps, std::uint64_t& taken) {
    for (taken = 0; taken < steps; ++taken) {
        const std::optional<float> after = grid.next(k);
        if (!after)
            break;
        k = *after;
    }
    return k;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 16)
        return 0;
    float n = 0.0f, s = 0.0f, k = 0.0f;
    std::uint32_t raw = 0;
    std::memcpy(&n, data, 4);
    std::memcpy(&s, data + 4, 4);
    std::memcpy(&k, data + 8, 4);
    std::memcpy(&raw, data + 12, 4);
    const unsigned options = size > 16 ? data[16] : 0;
    const std::uint64_t steps = raw % (kMaxSteps + 1);

    if ((options & 1) && std::isfinite(k)) {
        // k a few spacings below the next power of two up
        const int e = std::fabs(k) < 0x1p-125f ? -126 : std::ilogb(k);
        const double below = double(raw >> 24) * spacingAt(k);
        k = float(std::copysign(std::ldexp(1.0, e + 1) - below, double(k)));
    }
    if ((options & 2) && std::isfinite(s)) {
        // s a whole number of half spacings at k: the odd ones are ties
        std::uint32_t bits = 0;
        std::memcpy(&bits, &s, sizeof bits);
        const double halves = double(bits % 4096);
        s = float(std::copysign(halves * 0.5 * spacingAt(k), double(s)));
    }

    char buf[256];
    std::snprintf(buf, sizeof buf, "n %a, s %a, k %a (%.9g, %.9g, %.9g), %llu steps", double(n),
                  double(s), double(k), double(n), double(s), double(k),
                  static_cast<unsigned long long>(steps));
    const std::string detail = buf;

    const PeriodGrid grid{n, s};
    std::uint64_t expectedTaken = 0, taken = 0;
    const float expected = stepwise(grid, k, steps, expectedTaken);
    const float reached = grid.advance(k, steps, taken);
    FUZZ_CHECK(taken == expectedTaken, detail + ": " + std::to_string(taken) + " steps taken, " +
                                           std::to_string(expectedTaken) + " by the additions");
    FUZZ_CHECK(sameBits(reached, expected), detail + ": a different value reached");

    const std::uint64_t first = size > 17 ? steps * data[17] / 255 : steps / 2;
    std::uint64_t firstTaken = 0, secondTaken = 0;
    const float middle = grid.advance(k, first, firstTaken);
    const float split =
        firstTaken < first ? middle : grid.advance(middle, steps - first, secondTaken);
    FUZZ_CHECK(firstTaken + secondTaken == expectedTaken && sameBits(split, expected),
               detail + ": the walk split after " + std::to_string(first) + " steps differs");

    // The sums, on the grid or past its end, in blocks as the scan asks for them (the
    // options' high bits choose the block's length): each one the additions' own.
    static const std::size_t kBlocks[] = {256, 1, 7, 64, 1000, 4096, 65, 300000};
    const std::size_t block = kBlocks[(options >> 4) & 7];
    std::vector<float> sums(std::min<std::size_t>(block, std::size_t(steps)));
    float x = k, serial = k;
    for (std::uint64_t done = 0; done < steps;) {
        const std::size_t m = std::size_t(std::min<std::uint64_t>(block, steps - done));
        grid.sums(x, sums.data(), m);
        for (std::size_t j = 0; j < m; ++j) {
            serial = serial + s;
            FUZZ_CHECK(sameBits(sums[j], serial), detail + ": sum " + std::to_string(done + j + 1) +
                                                      " differs in blocks of " +
                                                      std::to_string(block));
        }
        FUZZ_CHECK(sameBits(x, serial), detail + ": the sums end elsewhere");
        done += m;
    }
    return 0;
}
