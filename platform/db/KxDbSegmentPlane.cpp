/*
 * Turns polyline segments, each given by two vertices and a bulge, into extents points and into
 * line and arc entities. Bulge arithmetic runs in the object coordinates of the normal and toWorld
 * comes last, so the points that addArcExtremes appends are still untransformed and have to go
 * through addExtents.
 */
#include "db/KxDbSegmentPlane.h"

#include <cmath>

#include "db/KxDbCurves.h"
#include "db/KxDbInternal.h"
#include "db/KxDbPolyline.h"

using namespace kxdb_internal;

namespace {
constexpr double kPi = 3.14159265358979323846;

KxGePoint2d xy(const KxGePoint3d& p) {
    return KxGePoint2d(p.x, p.y);
}
}  // namespace

KxDbSegmentPlane::KxDbSegmentPlane(const KxGeVector3d& normal, double thickness)
    : m_normal(normal), m_thickness(thickness), m_planar(true), m_transform(!isZNormal(normal)) {
    if (m_transform) m_toWorld = ocsToWcs(normal);
}

KxDbSegmentPlane KxDbSegmentPlane::none() {
    return KxDbSegmentPlane();
}

void KxDbSegmentPlane::addArcExtremes(const KxGePoint3d& a, const KxGePoint3d& b, double bulge,
                                      std::vector<KxGePoint3d>& pts) {
    KxGePoint2d c;
    double r, sa, ea;
    if (!KxDbBulgeSegment::arc(xy(a), xy(b), bulge, c, r, sa, ea)) return;
    // The end is put past the start, so an arc from 300 to 60 degrees runs to 420 and the loop
    // adds the one quarter point at 360.
    if (ea <= sa) ea += 2 * kPi;
    for (double q = std::ceil(sa / (kPi / 2)) * (kPi / 2); q < ea; q += kPi / 2)
        pts.emplace_back(c.x + r * std::cos(q), c.y + r * std::sin(q), a.z);
}

void KxDbSegmentPlane::addExtents(const std::vector<KxGePoint3d>& pts, KxDbExtents& ext) const {
    for (const auto& p : pts) {
        KxGePoint3d w = toWorld(p);
        ext.addPoint(w);
        // Thickness sweeps the segment along the normal, so both ends of the sweep count.
        if (m_planar && m_thickness != 0) ext.addPoint(w + m_normal * m_thickness);
    }
}

void KxDbSegmentPlane::explodeSegment(const KxGePoint3d& a, const KxGePoint3d& b, double bulge,
                                      const KxDbEntity* from, std::vector<KxDbEntity*>& out) const {
    KxGePoint2d c;
    double r, sa, ea;
    KxDbCurve* seg;
    if (m_planar && KxDbBulgeSegment::arc(xy(a), xy(b), bulge, c, r, sa, ea)) {
        auto* arc = new KxDbArc(toWorld(KxGePoint3d(c.x, c.y, a.z)), m_normal, r, sa, ea);
        arc->setThickness(m_thickness);
        seg = arc;
    } else {
        auto* line = new KxDbLine(toWorld(a), toWorld(b));
        if (m_planar) {
            line->setNormal(m_normal);
            line->setThickness(m_thickness);
        }
        seg = line;
    }
    seg->setPropertiesFrom(from);
    // The new entity is handed over through the list; nothing here deletes it.
    out.push_back(seg);
}
