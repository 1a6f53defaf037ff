#pragma once

#include "graph/draw_graph.h"
#include "graph/pixel_mapping.h"
#include "window/toolkit.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The readout beside the graph: its lines of text, and the grid point being read, by the
// pointer or by the keys. Numbers are written as the result field shows them (NumberToText
// with the window's decimal separator); every sum is f at the grid value as the hover reads it.

// The horizontal range: "По горизонтали: n от 0 до 2, шаг 1, 3 значения".
std::string horizontalRangeText(const GraphResult& graph, std::string_view decimalSeparator);
// The vertical range, the surface's own scale: "По вертикали: от 0 внизу до 2150 вверху".
std::string verticalRangeText(const GraphResult& graph, std::string_view decimalSeparator);
// The minimum marker's point: "Наименьшее значение: 0 при n = 0".
std::string smallestValueText(const GraphResult& graph, std::string_view decimalSeparator);
// A grid value and its sum: "n = 1 — 1000", the hover's text.
std::string pointText(const GraphResult& graph, float k, std::string_view decimalSeparator);

// The keys that walk the grid.
enum class WalkKey {
    Next,     // one grid value on (→)
    Previous, // one back (←)
    PageDown, // a tenth of the grid on
    PageUp,   // a tenth of the grid back
    First,    // the first grid value (Home)
    Last,     // the last (End)
};

// The ends of the grid, where a step of the keys' walk stops.
enum class WalkEdge {
    Start, // before the first grid value
    End,   // past the last
};

// A point where a step of the walk stopped on an end of the grid, the end first, so that it is
// heard first: "Конец графика. n = 2 — 2150".
std::string edgeText(WalkEdge edge, std::string_view point);

// The lines the readout writes, top to bottom, and the surface's accessible name, which
// tells a screen reader each point the keys reach. Each text the name is given is told anew,
// the same one too.
struct ReadoutLines {
    toolkit::TextLine& horizontal;
    toolkit::TextLine& vertical;
    toolkit::TextLine& smallest;
    toolkit::TextLine& point;
    toolkit::TextLine& surfaceName;
};

// The readout's logic. Before a graph, while one is computed and after a stopped one, it
// says so in its first line and reads no point.
class GraphReadout {
public:
    GraphReadout(ReadoutLines lines, std::string decimalSeparator);

    void graphStarted();
    void graphFinished(const GraphResult& graph);

    // The pointer over this device column of the surface: reads the grid value nearest it
    // (gridValueAtColumn). Nothing is read off the surface or without a graph.
    void pointerAt(int column);
    // The keys' walk: steps from the point being read, or, when none is, starts at the first
    // grid value. A step that would go past the first or the last grid value stops there and
    // the point line and the surface's name say so (edgeText); every key is told, a key that
    // leaves the point where it was too. False when there is no graph to walk.
    bool walk(WalkKey key);
    // A note in the point line, such as a command's answer, told to a screen reader.
    void note(const std::string& text);
    // The keyboard focus came to the surface: a point is read from then on, the last one or
    // the first grid value.
    void focused();

    // The grid value being read.
    std::optional<float> point() const { return m_point; }
    // Its pixel on the surface (device pixels), nothing when it lies outside the surface or
    // the graph has no scale.
    std::optional<DevicePoint> pointPixel() const;

private:
    // Whether a point shown is told to a screen reader: not at all (the pointer's), when it
    // is not what the name says already (the focus's), or always (a key's).
    enum class Telling { No, IfNew, Always };
    void show(float k, Telling telling, std::optional<WalkEdge> edge = std::nullopt);
    void tell(const std::string& name, bool again);
    std::uint64_t indexOfPoint() const;

    ReadoutLines m_lines;
    std::string m_decimalSeparator;
    std::optional<GraphResult> m_graph;
    std::optional<float> m_point;
    std::optional<std::uint64_t> m_index; // its place on the grid, once the keys needed it
    std::string m_told;                   // the surface's name as last told
};
