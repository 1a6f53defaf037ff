#include "graph/period_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Four lanes in the compiler's portable vector types, used only inside this file.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace {

using Doubles = double __attribute__((vector_size(32)));
using Floats = float __attribute__((vector_size(16)));

// The floats of one spacing u: a binade [2^e, 2^(e+1)) of either sign, or, below 2^-125, the
// subnormals and the first binade together, which share the spacing 2^-149. Every float in it
// is a multiple of u, and so is the nearest float to any real number inside it.
struct Band {
    double lo; // 0 for the range around zero
    double hi;
    double u;
};

Band bandOf(float k) {
    if (std::fabs(k) < 0x1p-125f)
        return {0.0, 0x1p-125, 0x1p-149};
    const int e = std::ilogb(k);
    return {std::ldexp(1.0, e), std::ldexp(1.0, e + 1), std::ldexp(1.0, e - 23)};
}

// How many of the next steps of the grid from k are k + delta, k + 2 delta, ... exactly, with
// every sum on the grid: at most `most`, 0 where that is not known.
//
// While the exact sum k + s stays in k's band, k + s rounds to the multiple of u nearest to it,
// which is k plus the multiple of u nearest to s: the same step every time. When s is half-way
// between two multiples, the tie goes to the even multiple, so the step depends on k / u; from
// an even k / u the step is the even one of the two and k / u stays even. The sums are made in
// double, where they are exact: multiples of u below 2^25 u plus s, whose last bit is at least
// 2^-25 u when s is at least u / 2. The band's edges are kept a spacing away, and the steps
// across them are left to the plain additions.
std::uint64_t exactSteps(const PeriodGrid& grid, float k, std::uint64_t most, double& delta) {
    const float s = grid.s;
    if (!std::isfinite(k) || !std::isfinite(s) || std::isnan(grid.n))
        return 0;
    const Band band = bandOf(k);
    if (!(std::fabs(double(s)) < band.hi))
        return 0;
    const double t = double(s) / band.u; // exact: u is a power of two
    const double below = std::floor(t);
    double multiple = 0.0;
    if (t - below == 0.5) {
        if (std::fmod(double(k) / band.u, 2.0) != 0.0)
            return 0;
        multiple = std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
    } else {
        multiple = std::round(t);
    }
    if (multiple == 0.0)
        return 0; // the counter stalls: k + s rounds back to k
    delta = multiple * band.u;

    // The exact sums k_j + s, j = 0, 1, ..., must stay within [lowest, highest]: the part of
    // the band on k's side, or around zero.
    const double inner = band.hi - band.u;
    double lowest = -inner, highest = inner;
    if (band.lo > 0.0) {
        if (k > 0.0f)
            lowest = band.lo + band.u;
        else
            highest = -(band.lo + band.u);
    }
    const double x0 = double(k) + double(s);
    if (!(lowest <= x0 && x0 <= highest))
        return 0;
    const double room = delta > 0.0 ? (highest - x0) / delta : (x0 - lowest) / -delta;
    std::uint64_t steps = std::min(most, std::uint64_t(room) + 1);

    // Every sum on the grid: for rising sums the last one at most n, for falling ones the first.
    const double n = grid.n;
    if (!(double(k) + delta <= n))
        return 0;
    if (delta > 0.0) {
        const double toN = (n - double(k)) / delta;
        if (toN < double(steps))
            steps = std::uint64_t(toN);
    }
    // The divisions may round up past the last step that holds; the checks are exact.
    const auto holds = [&](std::uint64_t j) {
        const double x = x0 + double(j - 1) * delta;
        return lowest <= x && x <= highest && (delta < 0.0 || double(k) + double(j) * delta <= n);
    };
    for (int tries = 0; steps > 0 && !holds(steps); ++tries) {
        if (tries == 2)
            return 0;
        --steps;
    }
    return steps;
}

} // namespace

float PeriodGrid::advance(float k, std::uint64_t steps, std::uint64_t& taken) const {
    taken = 0;
    while (taken < steps) {
        double delta = 0.0;
        if (const std::uint64_t jump = exactSteps(*this, k, steps - taken, delta)) {
            k = float(double(k) + double(jump) * delta);
            taken += jump;
            if (taken == steps)
                break;
        }
        // across a band's edge, a tie from an odd multiple, or the grid's end
        const std::optional<float> after = next(k);
        if (!after)
            break;
        k = *after;
        ++taken;
    }
    return k;
}

// built for processors with and without 256-bit vectors
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
void PeriodGrid::sums(float& x, float* sums, std::size_t count) const {
    std::size_t j = 0;
    while (j < count) {
        double delta = 0.0;
        if (const std::uint64_t run = exactSteps(*this, x, count - j, delta)) {
            // Each sum on its own, four lanes at a time; the products and sums are exact.
            const double from = x;
            float* out = sums + j;
            Doubles m = {1.0, 2.0, 3.0, 4.0};
            std::uint64_t done = 0;
            for (; done + 4 <= run; done += 4, m += 4.0) {
                const Floats four = __builtin_convertvector(from + m * delta, Floats);
                std::memcpy(out + done, &four, sizeof four);
            }
            for (; done < run; ++done)
                out[done] = float(from + double(done + 1) * delta);
            j += std::size_t(run);
            x = sums[j - 1];
            continue;
        }
        // across a band's edge, a tie from an odd multiple or past n: a few additions
        for (const std::size_t end = std::min(count, j + 8); j < end; ++j)
            sums[j] = x = x + s;
    }
}
