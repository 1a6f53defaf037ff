// Any five floats (twenty bytes, little-endian), infinities and not-a-number included:
// fCountIndex returns countIndex's value without throwing, reports an overflow exactly when
// countIndex finds one, once, and is not misled by floating-point flags left raised by its
// caller. The graph's evaluation (CountIndexCurve) gives countIndex's value bits and fault
// class at that period count and at the grid values around it.
#include "core/count_index.h"
#include "fuzz/fuzz_check.h"

#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// A count, not a flag, so that a second report of the same overflow fails the check.
class CountingReporter : public OverflowReporter {
public:
    void reportOverflow() override { ++count; }
    int count = 0;
};

// Any two not-a-numbers match whatever their bits, but zeros of opposite sign do not, since
// everything else is compared by its bits.
bool same(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

struct Call {
    float value = 0.0f;
    int reports = 0;
};

// Each call gets a fresh reporter, so the count belongs to that call alone and the clean and stale
// runs can be compared. An exception becomes a failure that carries the inputs in `detail`.
Call callReporting(const float (&a)[5], const std::string& detail) {
    CountingReporter reporter;
    Call call;
    try {
        call.value = fCountIndex(a[0], a[1], a[2], a[3], a[4], reporter);
    } catch (...) {
        fuzzFail("fCountIndex does not throw", detail);
    }
    call.reports = reporter.count;
    return call;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 20)
        return 0;
    float a[5];
    std::memcpy(a, data, sizeof a);

    char buf[256];
    std::snprintf(buf, sizeof buf, "n %a, i %a, R %a, q %a, p %a (%.9g, %.9g, %.9g, %.9g, %.9g)",
                  double(a[0]), double(a[1]), double(a[2]), double(a[3]), double(a[4]),
                  double(a[0]), double(a[1]), double(a[2]), double(a[3]), double(a[4]));
    std::string detail = buf;

    // The flags are cleared before each of the two calls, so neither the conversions above nor the
    // first call can influence the outcome that later serves as the reference.
    std::feclearexcept(FE_ALL_EXCEPT);
    const CountResult pure = countIndex(a[0], a[1], a[2], a[3], a[4]);
    std::feclearexcept(FE_ALL_EXCEPT);
    const Call clean = callReporting(a, detail);

    std::snprintf(buf, sizeof buf, ": countIndex %a fault %d, fCountIndex %a with %d reports",
                  double(pure.value), static_cast<int>(pure.fault), double(clean.value),
                  clean.reports);
    detail += buf;
    FUZZ_CHECK(same(clean.value, pure.value), detail);
    // Faults of any other class must produce no report at all.
    FUZZ_CHECK(clean.reports == (pure.fault == FaultClass::Overflow ? 1 : 0), detail);
    // a not-a-number made from numbers is an invalid operation, so it must come with a fault
    bool anyNaN = false;
    // A not-a-number given as an input may pass through quietly without raising anything, so such
    // inputs are exempt from the check below.
    for (float x : a)
        anyNaN = anyNaN || std::isnan(x);
    FUZZ_CHECK(anyNaN || !std::isnan(pure.value) || pure.fault != FaultClass::None,
               detail + ": not-a-number without a fault");

    const CountIndexCurve curve(a[1], a[2], a[3], a[4]);
    // The count itself, its neighbour towards zero, its half, the nearest whole number and zero.
    // For 2.5 in the default rounding mode these are 2.5, about 2.4999998, 1.25, 2 (ties go to
    // even) and 0.
    float ks[] = {a[0], std::nextafter(a[0], 0.0f), a[0] * 0.5f, std::nearbyint(a[0]), 0.0f};
    // Four more bytes, when present, replace the zero with a period count unrelated to a[0];
    // inputs of 20 to 23 bytes keep the zero.
    if (size >= 24)
        std::memcpy(&ks[4], data + 20, sizeof(float));
    float blockValues[5];
    // The block call gives one overflow answer for all five counts, so it can only be compared
    // with the faults gathered over the whole loop.
    const bool blockOverflow = curve.values(ks, blockValues, 5);
    bool anyOverflow = false;
    for (std::size_t j = 0; j < 5; ++j) {
        const float k = ks[j];
        const CountResult stepwise = countIndex(k, a[1], a[2], a[3], a[4]);
        const CountResult hoisted = curve.at(k);
        anyOverflow |= stepwise.fault == FaultClass::Overflow;
        // Stricter than same(): here even a not-a-number must have identical bits, sign and
        // payload included.
        FUZZ_CHECK(std::memcmp(&stepwise.value, &blockValues[j], sizeof(float)) == 0,
                   detail + ": the curve's block of values differs at k " + std::to_string(k));
        std::snprintf(buf, sizeof buf, ": at k %a, countIndex %a fault %d, curve %a fault %d",
                      double(k), double(stepwise.value), static_cast<int>(stepwise.fault),
                      double(hoisted.value), static_cast<int>(hoisted.fault));
        FUZZ_CHECK(std::memcmp(&stepwise.value, &hoisted.value, sizeof(float)) == 0 &&
                       stepwise.fault == hoisted.fault,
                   detail + buf);
    }
    FUZZ_CHECK(blockOverflow == anyOverflow, detail + ": the curve's block overflow");

    // With every flag already up, code that tested the flags without clearing them first would
    // report an overflow that did not happen in this call.
    std::feraiseexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO | FE_UNDERFLOW | FE_INEXACT);
    const Call stale = callReporting(a, detail);
    // The raised flags are lowered again so that they do not outlast this run.
    std::feclearexcept(FE_ALL_EXCEPT);
    // The reference is the run that began with clear flags, so both the value and the number of
    // reports must be independent of the flags on entry.
    FUZZ_CHECK(same(stale.value, clean.value) && stale.reports == clean.reports,
               detail + ": flags raised before the call changed the outcome");
    return 0;
}
