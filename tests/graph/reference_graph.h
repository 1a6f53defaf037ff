#pragma once

#include "core/calc_state.h"
#include "core/count_index.h"
#include "graph/drawing_surface.h"

#include <cmath>

// Graph mode written the plain way, as a yardstick: every f below is a fresh evaluation and
// every primitive is drawn, in order; an overflow is reported by each evaluation that meets
// one. Returns vmax.
inline float referenceDrawGraph(const CalcState& st, DrawingSurface& surface,
                                OverflowReporter& reporter) {
    auto f = [&](float x) {
        return fCountIndex(x, st.mPercentRate, st.mYearRent, st.mTempGrow, st.mPaysQty, reporter);
    };
    // Calls body(k) for each grid value; the counter ends where it stops advancing.
    auto overGrid = [&](auto body) {
        const float n = st.mPeriodQty, s = st.mGraphStep;
        for (float k = 0.0f; k <= n;) {
            body(k);
            const float next = k + s;
            if (next == k || !std::isfinite(next))
                break;
            k = next;
        }
    };
    surface.clear();
    const float n = st.mPeriodQty;
    float vmin = f(n);
    float vmax = f(n);
    float kmin = 0.0f;
    overGrid([&](float k) {
        if (vmin > f(k)) {
            vmin = f(k);
            kmin = k;
        }
        const float v = f(k);
        if (vmax < v || std::isnan(v))
            vmax = f(k);
    });
    // What cannot be mapped is not drawn: a coordinate system of zero height or with an
    // infinite or not-a-number corner draws nothing, and a point at an infinity gets no dot
    // and breaks the polyline.
    if (!(std::isfinite(vmax) && std::isfinite(n) && vmax != 0.0f && n != 0.0f))
        return vmax;
    const auto finite = [](PointF p) { return std::isfinite(p.x) && std::isfinite(p.y); };
    surface.setScale(0.0f, vmax, n, 0.0f);
    surface.setPenWidth(2);
    surface.drawLine({0.0f, 0.0f}, {n, 0.0f}, Rgb{0, 255, 0});
    surface.drawLine({0.0f, 0.0f}, {0.0f, vmax}, Rgb{0, 255, 0});
    surface.setPenWidth(1);
    if (finite({kmin, f(kmin)})) {
        surface.setCurrentPosition({kmin, f(kmin)});
        surface.setPenWidth(8);
        surface.plotPoint(surface.currentPosition());
        surface.setPenWidth(1);
    }
    PointF position{0.0f, f(0.0f)};
    if (finite(position))
        surface.setCurrentPosition(position);
    overGrid([&](float k) {
        const PointF to{k, f(k)};
        if (finite(position)) {
            surface.setPenWidth(5);
            surface.plotPoint(position);
            surface.setPenWidth(1);
            if (finite(to))
                surface.lineTo(to);
        } else if (finite(to)) {
            surface.setCurrentPosition(to);
        }
        position = to;
    });
    return vmax;
}
