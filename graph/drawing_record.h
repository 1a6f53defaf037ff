#pragma once

#include "graph/drawing_surface.h"

#include <cstddef>
#include <vector>

// A drawing surface in front of another: every call goes on to `target`, and the calls since
// the last clear() are kept, so that the same drawing can be replayed onto another surface (a
// vector picture of the graph, at the same coordinates). A surface that reports its size gets
// the graph's reduced drawing, a few primitives per pixel column; past kMostCalls the record
// gives up and says so, so that memory stays bounded whatever reaches it.
class DrawingRecord : public DrawingSurface {
public:
    explicit DrawingRecord(DrawingSurface& target) : m_target(target) {}

    static constexpr std::size_t kMostCalls = 4000000;

    // Whether every call since the last clear() is kept.
    bool complete() const { return !m_overflowed; }
    // Replays the kept calls onto `surface`, in order, after clearing it.
    void replay(DrawingSurface& surface) const;

    void setVisible(bool visible) override { m_target.setVisible(visible); }
    void clear() override;
    void setScale(float left, float top, float right, float bottom) override;
    void setPenWidth(int pixels) override;
    void drawLine(PointF from, PointF to, Rgb colour) override;
    void lineTo(PointF to) override;
    void plotPoint(PointF at) override;
    PointF currentPosition() const override { return m_target.currentPosition(); }
    void setCurrentPosition(PointF at) override;
    DeviceGeometry deviceGeometry() const override { return m_target.deviceGeometry(); }
    // Placed points are kept as the calls they stand for and handed on placed.
    bool drawsThrough(const PixelMapping& mapping) const override {
        return m_target.drawsThrough(mapping);
    }
    void plotPlaced(PointF at, DevicePoint pixel) override;
    void linePlaced(PointF from, PointF to, const DeviceSegment* segment) override;

private:
    enum class Kind { Scale, PenWidth, Line, LineTo, Point, Position };
    struct Call {
        Kind kind;
        PointF a;
        PointF b;
        Rgb colour;
        int width = 0;
    };
    void keep(const Call& call);

    DrawingSurface& m_target;
    std::vector<Call> m_calls;
    bool m_overflowed = false;
};
