/*
 * Grows an axis-aligned box from points: the first point sets both corners, and later points and
 * boxes can only widen it until set() starts it afresh.
 */
#pragma once
#include <algorithm>

#include "ge/KxGe.h"

// An axis-aligned box; empty until a point is added.
class KXHOST_API KxDbExtents {
public:
    KxDbExtents() = default;
    KxDbExtents(const KxGePoint3d& a, const KxGePoint3d& b) {
        addPoint(a);
        addPoint(b);
    }
    bool isValid() const { return m_valid; }
    // Gives the origin while the box is empty, so check isValid() first.
    const KxGePoint3d& minPoint() const { return m_min; }
    const KxGePoint3d& maxPoint() const { return m_max; }
    void addPoint(const KxGePoint3d& p) {
        if (!m_valid) {
            m_min = m_max = p;
            m_valid = true;
            return;
        }
        m_min = {std::min(m_min.x, p.x), std::min(m_min.y, p.y), std::min(m_min.z, p.z)};
        m_max = {std::max(m_max.x, p.x), std::max(m_max.y, p.y), std::max(m_max.z, p.z)};
    }
    void addExt(const KxDbExtents& e) {
        // An empty box can still hold default corners at the origin, which must not widen this
        // one.
        if (!e.m_valid) return;
        addPoint(e.m_min);
        addPoint(e.m_max);
    }
    void set(const KxGePoint3d& a, const KxGePoint3d& b) {
        // Makes the first addPoint() overwrite the old corners instead of widening them.
        m_valid = false;
        addPoint(a);
        addPoint(b);
    }

private:
    KxGePoint3d m_min, m_max;
    bool m_valid = false;
};
