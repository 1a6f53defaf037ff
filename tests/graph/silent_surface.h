#pragma once

#include "graph/drawing_surface.h"

// A surface that draws nothing but keeps the pen's position, and reports the pixels it is
// given (none by default, as a surface that has not been laid out).
class SilentSurface : public DrawingSurface {
public:
    explicit SilentSurface(DeviceGeometry geometry = {}) : m_geometry(geometry) {}
    void setVisible(bool) override {}
    void clear() override {}
    void setScale(float, float, float, float) override {}
    void setPenWidth(int) override {}
    void drawLine(PointF, PointF to, Rgb) override { m_at = to; }
    void lineTo(PointF to) override { m_at = to; }
    void plotPoint(PointF at) override { m_at = at; }
    PointF currentPosition() const override { return m_at; }
    void setCurrentPosition(PointF at) override { m_at = at; }
    DeviceGeometry deviceGeometry() const override { return m_geometry; }

private:
    DeviceGeometry m_geometry;
    PointF m_at;
};
