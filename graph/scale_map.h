#pragma once

#include <cmath>

// A linear map between one axis of the user coordinate system (the scale interval s1..s2) and
// the same axis on the device (the paint interval p1..p2), in double precision. A copyable
// value: the surface and the graph's pixel reduction hold the same map and get the same numbers.
class ScaleMap {
public:
    ScaleMap() = default;
    ScaleMap(double s1, double s2, double p1, double p2)
        : m_s1(s1), m_s2(s2), m_p1(p1), m_p2(p2), m_cnv((p2 - p1) / (s2 - s1)) {}

    // False for a scale interval of zero or non-finite length: such a map places nothing.
    bool isValid() const {
        return std::isfinite(m_s1) && std::isfinite(m_s2) && std::isfinite(m_p1) &&
               std::isfinite(m_p2) && m_s1 != m_s2 && std::isfinite(m_cnv);
    }
    double transform(double s) const { return m_p1 + (s - m_s1) * m_cnv; }
    double invTransform(double p) const { return m_s1 + (p - m_p1) / m_cnv; }
    // Its terms: transform(s) is paintStart() + (s - scaleStart()) * factor().
    double scaleStart() const { return m_s1; }
    double paintStart() const { return m_p1; }
    double factor() const { return m_cnv; }

private:
    double m_s1 = 0.0;
    double m_s2 = 1.0;
    double m_p1 = 0.0;
    double m_p2 = 1.0;
    double m_cnv = 1.0;
};
