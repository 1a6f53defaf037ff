/*
 * Each drawing call is turned into a small tagged entry, stored through one bounded list, and then
 * passed to the target unchanged. Replaying walks that list in order and issues the matching calls
 * on another surface. Clearing starts a new record, and is itself not an entry.
 */
#include "graph/drawing_record.h"

void DrawingRecord::keep(const Call& call) {
    if (m_overflowed)
        return;
    // Exactly kMostCalls entries fit; the next call empties the list, and the flag then refuses
    // later ones, so a tail without its beginning is never kept.
    if (m_calls.size() >= kMostCalls) {
        m_overflowed = true;
        m_calls = {};
        return;
    }
    m_calls.push_back(call);
}

void DrawingRecord::clear() {
    m_calls.clear();
    m_overflowed = false;
    m_target.clear();
}

void DrawingRecord::setScale(float left, float top, float right, float bottom) {
    // The corners travel as two points: a is (left, top), b is (right, bottom).
    keep({Kind::Scale, {left, top}, {right, bottom}, {}, 0});
    m_target.setScale(left, top, right, bottom);
}

void DrawingRecord::setPenWidth(int pixels) {
    keep({Kind::PenWidth, {}, {}, {}, pixels});
    m_target.setPenWidth(pixels);
}

void DrawingRecord::drawLine(PointF from, PointF to, Rgb colour) {
    keep({Kind::Line, from, to, colour, 0});
    m_target.drawLine(from, to, colour);
}

void DrawingRecord::lineTo(PointF to) {
    keep({Kind::LineTo, to, {}, {}, 0});
    m_target.lineTo(to);
}

void DrawingRecord::plotPoint(PointF at) {
    keep({Kind::Point, at, {}, {}, 0});
    m_target.plotPoint(at);
}

void DrawingRecord::plotPlaced(PointF at, DevicePoint pixel) {
    keep({Kind::Point, at, {}, {}, 0});
    m_target.plotPlaced(at, pixel);
}

void DrawingRecord::linePlaced(PointF from, PointF to, const DeviceSegment* segment) {
    // This takes two entries; `segment` is left out because its pixels belong to the target's
    // mapping.
    keep({Kind::Position, from, {}, {}, 0});
    keep({Kind::LineTo, to, {}, {}, 0});
    m_target.linePlaced(from, to, segment);
}

void DrawingRecord::setCurrentPosition(PointF at) {
    keep({Kind::Position, at, {}, {}, 0});
    m_target.setCurrentPosition(at);
}

// After an overflow this only clears `surface`, so check complete() first.
void DrawingRecord::replay(DrawingSurface& surface) const {
    surface.clear();
    for (const Call& c : m_calls) {
        switch (c.kind) {
        case Kind::Scale:
            surface.setScale(c.a.x, c.a.y, c.b.x, c.b.y);
            break;
        case Kind::PenWidth:
            surface.setPenWidth(c.width);
            break;
        case Kind::Line:
            surface.drawLine(c.a, c.b, c.colour);
            break;
        case Kind::LineTo:
            surface.lineTo(c.a);
            break;
        case Kind::Point:
            surface.plotPoint(c.a);
            break;
        case Kind::Position:
            surface.setCurrentPosition(c.a);
            break;
        }
    }
}
