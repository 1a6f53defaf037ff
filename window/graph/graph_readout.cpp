/*
 * Keeps the text beside a graph and the surface's accessible name in step with the grid point
 * being read. A finished graph is stored and opens the way for the pointer, the keys and the
 * focus, which each settle on a grid value and pass it to show; show writes the point line and,
 * when asked, the name through tell. m_graph, m_point and m_index belong together: starting or
 * finishing a graph drops the point and its place, and without a graph no point is read.
 */
#include "window/graph/graph_readout.h"

#include "core/number_to_text.h"
#include "graph/period_grid.h"
#include "window/graph/graph_description.h"
#include "window/graph/pointer_readout.h"

#include <algorithm>
#include <utility>

namespace {

constexpr const char* kSurfaceName = "График";
constexpr const char* kRunning = "Идёт построение графика…";
constexpr const char* kHowToRead =
    "Точка графика: наведите на него указатель или перейдите к нему клавишей Tab.";
constexpr const char* kStart = "Начало графика";
constexpr const char* kEnd = "Конец графика";

} // namespace

std::string horizontalRangeText(const GraphResult& graph, std::string_view sep) {
    return "По горизонтали: n от 0 до " + NumberToText(graph.n, sep) + ", шаг " +
           NumberToText(graph.s, sep) + ", " + valuesCount(graph.gridSize);
}

std::string verticalRangeText(const GraphResult& graph, std::string_view sep) {
    if (!graph.drawn)
        return "По вертикали: у графика нет высоты, кривая не нарисована";
    return "По вертикали: от 0 внизу до " + NumberToText(graph.vmax, sep) + " вверху";
}

std::string smallestValueText(const GraphResult& graph, std::string_view sep) {
    return "Наименьшее значение: " + NumberToText(graph.valueAtKmin, sep) +
           " при n = " + NumberToText(graph.kmin, sep);
}

std::string pointText(const GraphResult& graph, float k, std::string_view sep) {
    return "n = " + NumberToText(k, sep) + " — " + NumberToText(graph.valueAt(k), sep);
}

std::string edgeText(WalkEdge edge, std::string_view point) {
    return std::string(edge == WalkEdge::Start ? kStart : kEnd) + ". " + std::string(point);
}

GraphReadout::GraphReadout(ReadoutLines lines, std::string decimalSeparator)
    : m_lines(lines), m_decimalSeparator(std::move(decimalSeparator)) {
    m_lines.horizontal.setText(noGraphDescription());
    m_lines.vertical.setText("");
    m_lines.smallest.setText("");
    m_lines.point.setText("");
    // from here on the name is told only when it changes or a key asks for it
    tell(kSurfaceName, true);
}

void GraphReadout::graphStarted() {
    m_graph.reset();
    m_point.reset();
    m_index.reset();
    m_lines.horizontal.setText(kRunning);
    m_lines.vertical.setText("");
    m_lines.smallest.setText("");
    m_lines.point.setText("");
    tell(kSurfaceName, false);
}

void GraphReadout::graphFinished(const GraphResult& graph) {
    m_point.reset();
    m_index.reset();
    tell(kSurfaceName, false);
    // A graph without grid values is not kept, so a stored graph has a gridSize of at least 1 and
    // walk may subtract 1 from it.
    if (graph.stopped || graph.gridSize == 0) {
        m_graph.reset();
        m_lines.horizontal.setText(graphDescription(graph, m_decimalSeparator));
        m_lines.vertical.setText("");
        m_lines.smallest.setText("");
        m_lines.point.setText("");
        return;
    }
    m_graph = graph;
    m_lines.horizontal.setText(horizontalRangeText(graph, m_decimalSeparator));
    m_lines.vertical.setText(verticalRangeText(graph, m_decimalSeparator));
    m_lines.smallest.setText(smallestValueText(graph, m_decimalSeparator));
    m_lines.point.setText(kHowToRead);
}

void GraphReadout::pointerAt(int column) {
    if (!m_graph)
        return;
    const std::optional<float> k = gridValueAtColumn(*m_graph, column);
    // Moving within the columns of one grid value rewrites nothing and keeps a place already
    // known.
    if (!k || (m_point && *m_point == *k))
        return;
    m_index.reset();
    show(*k, Telling::No);
}

void GraphReadout::note(const std::string& text) {
    m_lines.point.setText(text);
    tell(std::string(kSurfaceName) + ": " + text, true);
}

void GraphReadout::focused() {
    if (!m_graph)
        return;
    if (!m_point) {
        m_index = 0;
        show(0.0f, Telling::IfNew);
        return;
    }
    // IfNew stays silent if the name already says this point, but tells one reached by the
    // pointer, whose reading show does not put into the name.
    show(*m_point, Telling::IfNew);
}

bool GraphReadout::walk(WalkKey key) {
    if (!m_graph)
        return false;
    const std::uint64_t last = m_graph->gridSize - 1;
    std::uint64_t index = 0;
    // a step that would leave the grid stops on its end, and says so
    std::optional<WalkEdge> edge;
    // With no point being read, a key other than Last starts at place 0, and no edge is reported.
    if (m_point) {
        const std::uint64_t from = indexOfPoint();
        // A tenth rounded down, but at least one place, so that paging moves on grids of fewer
        // than ten values too.
        const std::uint64_t page = std::max<std::uint64_t>(1, m_graph->gridSize / 10);
        const auto on = [&](std::uint64_t step) {
            // Comparing with the room left avoids overflow of the unsigned sum. With 25 values a
            // page is 2: from place 23 only 1 is left, so the walk stops on 24 and edge becomes
            // End.
            if (step > last - from)
                edge = WalkEdge::End;
            return from + std::min(step, last - from);
        };
        const auto back = [&](std::uint64_t step) {
            if (step > from)
                edge = WalkEdge::Start;
            return from - std::min(step, from);
        };
        switch (key) {
        case WalkKey::Next:
            index = on(1);
            break;
        case WalkKey::Previous:
            index = back(1);
            break;
        case WalkKey::PageDown:
            index = on(page);
            break;
        case WalkKey::PageUp:
            index = back(page);
            break;
        case WalkKey::First:
            index = 0;
            break;
        case WalkKey::Last:
            index = last;
            break;
        }
    } else if (key == WalkKey::Last) {
        index = last;
    }
    // the grid's own additions from 0, jumped over where their sums are known exactly
    const PeriodGrid grid{m_graph->n, m_graph->s};
    std::uint64_t taken = 0;
    const float k = grid.advance(0.0f, index, taken);
    // Storing the place spares the next key the search in indexOfPoint, unless the pointer moves
    // the point in between.
    m_index = taken;
    show(k, Telling::Always, edge);
    return true;
}

// The grid is strictly increasing, so the place of a value read by the pointer is found by
// halving over the places, each made by the same additions as the drawing's.
std::uint64_t GraphReadout::indexOfPoint() const {
    if (m_index)
        return *m_index;
    const PeriodGrid grid{m_graph->n, m_graph->s};
    std::uint64_t lo = 0, hi = m_graph->gridSize - 1;
    // The sought place stays within lo and hi. For grid values 0, 1, 2 and the point 1: mid 1 is
    // not below the point, so hi = 1; mid 0 is below it, so lo = 1, and 1 is returned.
    while (lo < hi) {
        const std::uint64_t mid = lo + (hi - lo) / 2;
        std::uint64_t taken = 0;
        if (grid.advance(0.0f, mid, taken) < *m_point)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

void GraphReadout::show(float k, Telling telling, std::optional<WalkEdge> edge) {
    // Needs a stored graph; m_index is left to the caller, which must keep it matching k.
    m_point = k;
    std::string text = pointText(*m_graph, k, m_decimalSeparator);
    if (edge)
        text = edgeText(*edge, text);
    m_lines.point.setText(text);
    if (telling != Telling::No)
        tell(std::string(kSurfaceName) + ": " + text, telling == Telling::Always);
}

void GraphReadout::tell(const std::string& name, bool again) {
    // With again set, the name is written even when unchanged, so a key that stays on an edge is
    // heard once more.
    if (!again && m_told == name)
        return;
    m_lines.surfaceName.setText(name);
    m_told = name;
}

std::optional<DevicePoint> GraphReadout::pointPixel() const {
    if (!m_graph || !m_point || !m_graph->drawn)
        return std::nullopt;
    const GraphResult& g = *m_graph;
    const PixelMapping map(0.0f, g.vmax, g.n, 0.0f, g.geometry);
    const auto at = map.pixel({*m_point, g.valueAt(*m_point)});
    // A pixel at x = width or y = height is already outside.
    if (!at || at->x < 0 || at->y < 0 || at->x >= g.geometry.width || at->y >= g.geometry.height)
        return std::nullopt;
    return at;
}
