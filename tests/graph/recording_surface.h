#pragma once

#include "graph/drawing_surface.h"

#include <charconv>
#include <string>
#include <vector>

namespace fake {

// A drawing surface that writes down every call, with numbers in their shortest exact form
// ("0.9000001"). Given a geometry it reports it, and the graph then sends it the reduced
// drawing it would send a real surface of that size.
class RecordingSurfaceLog : public DrawingSurface {
public:
    explicit RecordingSurfaceLog(DeviceGeometry geometry = {}) : m_geometry(geometry) {}

    void setVisible(bool visible) override {
        add(std::string("setVisible(") + (visible ? "true" : "false") + ")");
    }
    void clear() override { add("clear()"); }
    void setScale(float left, float top, float right, float bottom) override {
        add("setScale(" + num(left) + ", " + num(top) + ", " + num(right) + ", " + num(bottom) +
            ")");
    }
    void setPenWidth(int pixels) override { add("setPenWidth(" + std::to_string(pixels) + ")"); }
    void drawLine(PointF from, PointF to, Rgb c) override {
        add("drawLine(" + pt(from) + ", " + pt(to) + ", rgb(" + std::to_string(c.red) + ", " +
            std::to_string(c.green) + ", " + std::to_string(c.blue) + "))");
        m_position = to;
    }
    void lineTo(PointF to) override {
        add("lineTo(" + pt(to) + ")");
        m_position = to;
    }
    void plotPoint(PointF at) override {
        add("plotPoint(" + pt(at) + ")");
        m_position = at;
    }
    PointF currentPosition() const override { return m_position; }
    void setCurrentPosition(PointF at) override {
        add("setCurrentPosition(" + pt(at) + ")");
        m_position = at;
    }
    DeviceGeometry deviceGeometry() const override { return m_geometry; }

    std::vector<std::string> calls;
    // Calls beyond this many are counted but not kept.
    std::size_t keep = 100000;
    std::size_t count = 0;

    static std::string num(float v) {
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        return std::string(buf, r.ptr);
    }

private:
    static std::string pt(PointF p) { return num(p.x) + ", " + num(p.y); }
    void add(std::string line) {
        ++count;
        if (calls.size() < keep)
            calls.push_back(std::move(line));
    }
    DeviceGeometry m_geometry;
    PointF m_position;
};

} // namespace fake
