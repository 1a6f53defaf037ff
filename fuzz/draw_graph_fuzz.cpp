// Graph mode on any inputs that pass validation, on small surfaces so that the grid outgrows
// the pixels: DrawGraph ends, shows the largest value of the scan and at most one overflow
// message, issues a number of drawing calls bounded by the surface's size, not by the grid,
// passes no infinite or not-a-number coordinate to the surface, and hands the painter only
// finite device coordinates within reach of the surface.
//
// Input: six floats (n, rate as a fraction, payment, growth factor, payments a year, step;
// little-endian) and an options byte (surface size and pixel ratio, a second run on three
// threads). The grid is kept to 100000 values so that one run stays short.
//
// The graph's own evaluation (CountIndexCurve, one value at a time and in blocks) gives every
// grid value's bits and fault class as countIndex does, and the per-column reduction keeps the
// same ranges whether it takes the values one at a time or in blocks.
#include "core/count_index.h"
#include "fuzz/fuzz_check.h"
#include "graph/column_reduction.h"
#include "graph/draw_graph.h"
#include "graph/pixel_mapping.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kMaxGrid = 100000;

class CountingReporter : public OverflowReporter {
public:
    void reportOverflow() override { ++count; }
    int count = 0;
};

bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct Call {
    enum Kind { Clear, Scale, Pen, Line, LineTo, Point, Move } kind;
    PointF a;
    PointF b;
    int pen = 0; // the pen width of a dot or a pen change
    Rgb colour;
    friend bool operator==(const Call& x, const Call& y) {
        return x.kind == y.kind && sameBits(x.a.x, y.a.x) && sameBits(x.a.y, y.a.y) &&
               sameBits(x.b.x, y.b.x) && sameBits(x.b.y, y.b.y) && x.pen == y.pen &&
               x.colour == y.colour;
    }
};

// Keeps every call, and puts each primitive through the pixel mapping the screen's surface
// paints with, checking what would reach the painter.
class CheckingSurface : public DrawingSurface {
public:
    CheckingSurface(DeviceGeometry geometry, std::string detail)
        : m_geometry(geometry), m_detail(std::move(detail)),
          m_mapping(0.0f, 0.0f, float(geometry.width - 1), float(geometry.height - 1), geometry) {}

    void setVisible(bool) override {}
    void clear() override { calls.push_back({Call::Clear, {}, {}, 0, {}}); }
    void setScale(float left, float top, float right, float bottom) override {
        checkFinite({left, top});
        checkFinite({right, bottom});
        calls.push_back({Call::Scale, {left, top}, {right, bottom}, 0, {}});
        m_mapping = PixelMapping(left, top, right, bottom, m_geometry);
    }
    void setPenWidth(int pixels) override {
        calls.push_back({Call::Pen, {}, {}, pixels, {}});
        m_pen = pixels;
    }
    void drawLine(PointF from, PointF to, Rgb colour) override {
        checkFinite(from);
        checkFinite(to);
        calls.push_back({Call::Line, from, to, 0, colour});
        segment(from, to);
        m_position = to;
    }
    void lineTo(PointF to) override {
        checkFinite(m_position);
        checkFinite(to);
        calls.push_back({Call::LineTo, m_position, to, 0, {}});
        segment(m_position, to);
        m_position = to;
    }
    void plotPoint(PointF at) override {
        checkFinite(at);
        calls.push_back({Call::Point, at, {}, m_pen, {}});
        const double diameter = m_mapping.deviceWidth(m_pen);
        if (const auto c = m_mapping.dotCentre(at, diameter)) {
            const double reach = PixelMapping::reach(diameter);
            checkDevice(c->x, -reach, m_geometry.width - 1.0 + reach);
            checkDevice(c->y, -reach, m_geometry.height - 1.0 + reach);
        }
        m_position = at;
    }
    PointF currentPosition() const override { return m_position; }
    void setCurrentPosition(PointF at) override {
        checkFinite(at);
        calls.push_back({Call::Move, at, {}, 0, {}});
        m_position = at;
    }
    DeviceGeometry deviceGeometry() const override { return m_geometry; }

    std::uint64_t primitives() const {
        std::uint64_t count = 0;
        for (const Call& c : calls)
            count += c.kind == Call::Line || c.kind == Call::LineTo || c.kind == Call::Point;
        return count;
    }

    std::vector<Call> calls;

private:
    void checkFinite(PointF p) {
        FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y),
                   m_detail + ": a drawing call with an infinite or not-a-number coordinate");
    }
    void segment(PointF from, PointF to) {
        const double width = m_mapping.deviceWidth(m_pen);
        if (const auto s = m_mapping.segment(from, to, width)) {
            const double m = PixelMapping::reach(width) + PixelMapping::kSegmentMargin;
            for (const DevicePoint& p : {s->from, s->to}) {
                checkDevice(p.x, -m, m_geometry.width - 1.0 + m);
                checkDevice(p.y, -m, m_geometry.height - 1.0 + m);
            }
        }
    }
    // The painter takes whole pixels as int: the position must be a finite whole number
    // within reach of the surface.
    void checkDevice(double v, double lo, double hi) {
        char buf[96];
        std::snprintf(buf, sizeof buf, ": device coordinate %g outside [%g, %g]", v, lo, hi);
        FUZZ_CHECK(std::isfinite(v) && v >= lo && v <= hi && v == std::nearbyint(v),
                   m_detail + buf);
    }

    DeviceGeometry m_geometry;
    std::string m_detail;
    PixelMapping m_mapping;
    int m_pen = 1;
    PointF m_position;
};

constexpr std::array<DeviceGeometry, 9> kGeometries{{
    {1, 1, 1.0},
    {2, 3, 1.0},
    {7, 5, 1.0},
    {16, 9, 2.0},
    {33, 64, 1.0},
    {50, 20, 1.5},
    {120, 80, 1.0},
    {433, 393, 1.0}, // the graph's surface at 96 dots per inch
    {0, 0, 1.0},     // a surface that does not tell its pixels gets every primitive
}};

bool same(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

std::string describe(const CalcState& st, DeviceGeometry g, unsigned options) {
    char buf[320];
    std::snprintf(buf, sizeof buf,
                  "n %a, i %a, R %a, q %a, p %a, s %a (%.9g, %.9g, %.9g, %.9g, %.9g, %.9g), "
                  "surface %dx%d at %g, options %u",
                  double(st.mPeriodQty), double(st.mPercentRate), double(st.mYearRent),
                  double(st.mTempGrow), double(st.mPaysQty), double(st.mGraphStep),
                  double(st.mPeriodQty), double(st.mPercentRate), double(st.mYearRent),
                  double(st.mTempGrow), double(st.mPaysQty), double(st.mGraphStep), g.width,
                  g.height, g.pixelRatio, options);
    return buf;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 24)
        return 0;
    float v[6];
    std::memcpy(v, data, sizeof v);
    const unsigned options = size > 24 ? data[24] : 0;
    for (float x : v)
        if (std::isnan(x))
            return 0;

    // What the calculate command stores after a successful validation: the texts were read
    // as positive numbers (non-zero for the growth rate), so after the rounding to single
    // precision the rate is finite and at least 0, the growth factor finite, and the other
    // four at least 0, possibly infinite.
    CalcState st;
    st.mMode = "G";
    st.mPeriodQty = std::fabs(v[0]);
    st.mPercentRate = std::fabs(v[1]);
    st.mYearRent = std::fabs(v[2]);
    st.mTempGrow = v[3];
    st.mPaysQty = std::fabs(v[4]);
    st.mGraphStep = std::fabs(v[5]);
    if (!std::isfinite(st.mPercentRate) || !std::isfinite(st.mTempGrow))
        return 0;

    // The grid, built here on its own: 0, then k + s while k <= n, ending where the counter
    // no longer moves or leaves the finite range.
    const float n = st.mPeriodQty, s = st.mGraphStep;
    std::vector<float> grid;
    for (float k = 0.0f;;) {
        grid.push_back(k);
        if (grid.size() > kMaxGrid)
            return 0;
        const float next = k + s;
        if (next == k || !std::isfinite(next) || !(next <= n))
            break;
        k = next;
    }

    const DeviceGeometry geometry = kGeometries[options % kGeometries.size()];
    const std::string detail = describe(st, geometry, options);

    // The scan as the user sees its outcome: the largest value, the minimum's marker and
    // whether any evaluation overflowed.
    const auto f = [&st](float k) {
        return countIndex(k, st.mPercentRate, st.mYearRent, st.mTempGrow, st.mPaysQty);
    };
    const CountResult atN = f(n);
    bool overflow = atN.fault == FaultClass::Overflow;
    bool anyNaN = std::isnan(atN.value);
    bool allFinite = true; // every grid value, and f(0), can be placed on the surface
    float vmin = atN.value, vmax = atN.value, kmin = 0.0f, atKmin = f(0.0f).value;
    for (float k : grid) {
        const CountResult r = f(k);
        overflow = overflow || r.fault == FaultClass::Overflow;
        anyNaN = anyNaN || std::isnan(r.value);
        allFinite = allFinite && std::isfinite(r.value);
        if (vmin > r.value) {
            vmin = r.value;
            kmin = k;
            atKmin = r.value;
        }
        if (vmax < r.value)
            vmax = r.value;
    }

    // The graph's evaluation against the step-by-step one.
    const CountIndexCurve curve(st.mPercentRate, st.mYearRent, st.mTempGrow, st.mPaysQty);
    std::vector<float> values(grid.size());
    bool curveOverflow = false;
    for (std::size_t from = 0; from < grid.size(); from += 256) {
        const std::size_t count = std::min<std::size_t>(256, grid.size() - from);
        curveOverflow |= curve.values(&grid[from], &values[from], count);
    }
    bool gridOverflow = false;
    for (std::size_t j = 0; j < grid.size(); ++j) {
        const CountResult stepwise = f(grid[j]);
        const CountResult one = curve.at(grid[j]);
        gridOverflow |= stepwise.fault == FaultClass::Overflow;
        FUZZ_CHECK(sameBits(one.value, stepwise.value) && one.fault == stepwise.fault &&
                       sameBits(values[j], stepwise.value),
                   detail + ": the graph's evaluation differs at k = " + std::to_string(grid[j]));
    }
    FUZZ_CHECK(curveOverflow == gridOverflow, detail + ": the graph's evaluation overflow");

    // The reduction, value by value and in blocks of a size the input chooses.
    const PixelColumns columns(geometry, n);
    if (geometry.isKnown() && columns.isValid()) {
        const double lowerBound = std::isnan(atN.value) ? -INFINITY : double(atN.value);
        ColumnAccumulator single(columns, lowerBound), blocks(columns, lowerBound);
        for (std::size_t j = 0; j < grid.size(); ++j)
            single.take(grid[j], values[j]);
        const std::size_t block = 1 + (size > 25 ? data[25] : 255);
        for (std::size_t from = 0; from < grid.size(); from += block)
            blocks.takeAll(&grid[from], &values[from], std::min(block, grid.size() - from));
        const ReducedStretch a = single.finish(), b = blocks.finish();
        const auto sameSpans = [](const SpanSet& x, const SpanSet& y) {
            if (x.spans().size() != y.spans().size())
                return false;
            for (std::size_t i = 0; i < x.spans().size(); ++i)
                if (!sameBits(x.spans()[i].lo, y.spans()[i].lo) ||
                    !sameBits(x.spans()[i].hi, y.spans()[i].hi))
                    return false;
            return true;
        };
        bool same = a.firstColumn == b.firstColumn && a.columns.size() == b.columns.size() &&
                    a.crossings.size() == b.crossings.size() && a.topSeen == b.topSeen;
        for (std::size_t c = 0; same && c < a.columns.size(); ++c)
            same = a.columns[c].used == b.columns[c].used &&
                   sameBits(a.columns[c].x, b.columns[c].x) &&
                   sameSpans(a.columns[c].lines, b.columns[c].lines) &&
                   sameSpans(a.columns[c].dots, b.columns[c].dots);
        for (std::size_t i = 0; same && i < a.crossings.size(); ++i)
            same = a.crossings[i].from == b.crossings[i].from &&
                   a.crossings[i].to == b.crossings[i].to;
        FUZZ_CHECK(same, detail + ": blocks of " + std::to_string(block) +
                             " values reduce differently from one value at a time");
    }

    CheckingSurface surface(geometry, detail);
    CountingReporter reporter;
    const GraphResult result = DrawGraph(st, surface, reporter, nullptr, 1);

    FUZZ_CHECK(!result.stopped, detail);
    FUZZ_CHECK(reporter.count == (overflow ? 1 : 0),
               detail + ": " + std::to_string(reporter.count) + " overflow messages");
    const auto& calls = surface.calls;
    FUZZ_CHECK(!calls.empty() && calls.front().kind == Call::Clear, detail + ": not cleared first");
    // A coordinate system of zero height or with an infinite or not-a-number corner maps
    // nothing: the surface is cleared and nothing else happens.
    const bool drawable =
        std::isfinite(result.vmax) && std::isfinite(n) && result.vmax != 0.0f && n != 0.0f;
    if (!drawable)
        FUZZ_CHECK(calls.size() == 1, detail + ": drawing on a degenerate coordinate system");
    if (!anyNaN && drawable) {
        // Where a not-a-number enters, its course through the scan is the graph's own choice.
        FUZZ_CHECK(same(result.vmax, vmax), detail + ": largest value " +
                                                std::to_string(result.vmax) + ", expected " +
                                                std::to_string(vmax));
        bool scaled = false, marked = false;
        for (const Call& c : calls) {
            if (c.kind == Call::Scale && !scaled) {
                scaled = true;
                FUZZ_CHECK(c.a.x == 0.0f && same(c.a.y, vmax) && c.b.x == n && c.b.y == 0.0f,
                           detail + ": coordinate system");
            }
            if (c.kind == Call::Point && c.pen == 8 && !marked) {
                marked = true;
                FUZZ_CHECK(c.a.x == kmin && same(c.a.y, atKmin),
                           detail + ": minimum marker at (" + std::to_string(c.a.x) + ", " +
                               std::to_string(c.a.y) + "), expected (" + std::to_string(kmin) +
                               ", " + std::to_string(atKmin) + ")");
            }
        }
        FUZZ_CHECK(scaled, detail + ": no coordinate system");
        // a minimum at minus infinity has no place on the surface
        FUZZ_CHECK(marked == std::isfinite(atKmin), detail + ": minimum marker drawn or missing");
    }

    // The curve is reduced per pixel column: a dot per row it reaches in a column, a vertical
    // run per column, a segment from one column to the next. Rows are shared out among the
    // columns as a curve rises, so the primitives grow with the columns plus the rows, by a
    // small factor (up to about 2 seen), and not with the grid. Without the pixels, each grid
    // value gets its dot and its segment.
    const std::uint64_t primitives = surface.primitives();
    const std::string counted = detail + ": " + std::to_string(primitives) + " primitives for " +
                                std::to_string(grid.size()) + " grid values";
    if (!drawable) {
        FUZZ_CHECK(primitives == 0, counted);
    } else if (geometry.isKnown()) {
        const double reach = PixelMapping::reach(5 * geometry.pixelRatio);
        const double edges = geometry.width + geometry.height + 4 * reach;
        FUZZ_CHECK(primitives <= 16 + 8 * edges, counted);
    } else if (allFinite && std::isfinite(atKmin)) {
        FUZZ_CHECK(primitives == 3 + 2 * grid.size(), counted);
    } else {
        // points at minus infinity get no dot and no segment
        FUZZ_CHECK(primitives < 3 + 2 * grid.size(), counted);
    }

    if (options & 0x80) {
        // The same graph scanned on three threads draws the same calls.
        CheckingSurface threaded(geometry, detail + " (three threads)");
        CountingReporter threadedReporter;
        const GraphResult r3 = DrawGraph(st, threaded, threadedReporter, nullptr, 3);
        FUZZ_CHECK(same(r3.vmax, result.vmax) && threadedReporter.count == reporter.count,
                   detail + ": three threads changed the result");
        FUZZ_CHECK(threaded.calls == calls, detail + ": three threads changed the drawing");
    }
    return 0;
}
