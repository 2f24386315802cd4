/*
 * Implements a planar polyline whose vertices each carry the bulge and widths of the segment that
 * starts there. Points are stored in the plane given by the normal and elevation, and are turned
 * into world coordinates only when a caller asks for 3D results. Curve parameters count segments:
 * the whole part picks the segment and the fraction the place along it, with the bulge helpers
 * doing the arc arithmetic. Setters check their input, then call assertWriteEnabled, then change
 * the data. DXF groups enter and leave through a field table plus a custom handler for the
 * repeated vertex groups.
 */
#include "db/KxDbPolyline.h"

#include <algorithm>
#include <cmath>

#include "db/KxDbInternal.h"
#include "db/KxDbSegmentPlane.h"

using namespace kxdb_internal;

namespace {
constexpr double kPi = 3.14159265358979323846;

// Determinant of the upper-left 3x3 part, so translation has no effect. transformBy uses its sign
// to detect mirroring and its size to find the scale.
double det3(const KxGeMatrix3d& m) {
    return m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[1][2] * m.m[2][1]) -
           m.m[0][1] * (m.m[1][0] * m.m[2][2] - m.m[1][2] * m.m[2][0]) +
           m.m[0][2] * (m.m[1][0] * m.m[2][1] - m.m[1][1] * m.m[2][0]);
}
}  // namespace

// ---- bulged segments ----

double KxDbBulgeSegment::length(const KxGePoint2d& a, const KxGePoint2d& b, double bulge) {
    double c = std::hypot(b.x - a.x, b.y - a.y);
    // A straight segment would divide by zero below, so its chord is the answer.
    if (bulge == 0 || c == 0) return c;
    // The bulge is the tangent of a quarter of the included angle. From (0,0) to (2,0) with bulge
    // 1, theta is pi and the radius is 2 * 2 / 4 = 1, giving length pi.
    double theta = 4 * std::atan(std::fabs(bulge));
    double r = c * (1 + bulge * bulge) / (4 * std::fabs(bulge));
    return r * theta;
}

// Returns false, with the outputs unset, for a straight or zero-length segment. Otherwise the
// center lies on the chord's perpendicular bisector. From (0,0) to (2,0) with bulge 0.5, f is
// 0.375, so the center is (1, 0.75) and the radius 1.25. A negative bulge flips the sign of f and
// puts the center on the other side.
bool KxDbBulgeSegment::arc(const KxGePoint2d& a, const KxGePoint2d& b, double bulge, KxGePoint2d& center,
                           double& radius, double& startAngle, double& endAngle) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double c = std::hypot(dx, dy);
    if (bulge == 0 || c == 0) return false;
    double f = (1 - bulge * bulge) / (4 * bulge);  // center offset along the left normal, per chord length
    center = KxGePoint2d((a.x + b.x) / 2 - dy * f, (a.y + b.y) / 2 + dx * f);
    radius = c * (1 + bulge * bulge) / (4 * std::fabs(bulge));
    double aa = std::atan2(a.y - center.y, a.x - center.x);
    double ab = std::atan2(b.y - center.y, b.x - center.x);
    // Arcs run counter-clockwise: a clockwise segment is the arc from b to a.
    startAngle = bulge > 0 ? aa : ab;
    endAngle = bulge > 0 ? ab : aa;
    // Each angle is brought into 0 to 2 pi on its own, so the end angle is smaller than the start
    // angle when the arc crosses angle zero.
    if (startAngle < 0) startAngle += 2 * kPi;
    if (endAngle < 0) endAngle += 2 * kPi;
    return true;
}

// Starts at a and turns by the signed angle, because arc() swaps its angles for clockwise
// segments. From (0,0) to (2,0) with bulge -1 and t 0.5, the angle goes from pi to pi/2 around
// (1,0), which gives (1,1). Equal steps of t cover equal lengths.
KxGePoint2d KxDbBulgeSegment::pointAt(const KxGePoint2d& a, const KxGePoint2d& b, double bulge, double t) {
    KxGePoint2d c;
    double r, sa, ea;
    if (!arc(a, b, bulge, c, r, sa, ea)) return KxGePoint2d(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
    double theta = 4 * std::atan(bulge);  // signed included angle
    double a0 = std::atan2(a.y - c.y, a.x - c.x) + theta * t;
    return KxGePoint2d(c.x + r * std::cos(a0), c.y + r * std::sin(a0));
}

// ---- LWPOLYLINE ----

KX_RX_DEFINE_MEMBERS(KxDbPolyline, KxDbCurve, &kxdbCreateObject<KxDbPolyline>, L"LWPOLYLINE")

struct KxDbPolylineDxf {
    // Group 10 opens a new vertex and the groups after it fill in the last one, so their order
    // matters. Anything before the first group 10 is reported as not taken.
    static bool in(KxDbObject* o, const KxDbDxfTag& t) {
        auto* p = static_cast<KxDbPolyline*>(o);
        auto& v = p->m_verts;
        if (t.code == 10) {
            KxDbPolyline::Vertex nv;
            nv.point.x = tagNum(t);
            // Vertices without groups 40 and 41 get the constant width, so group 43 has to be read
            // first; the field table lists it ahead of the vertices.
            nv.startWidth = nv.endWidth = p->m_constWidth;
            v.push_back(nv);
            return true;
        }
        if (v.empty()) return false;
        switch (t.code) {
            case 20:
                v.back().point.y = tagNum(t);
                return true;
            case 40:
                v.back().startWidth = tagNum(t);
                return true;
            case 41:
                v.back().endWidth = tagNum(t);
                return true;
            case 42:
                v.back().bulge = tagNum(t);
                return true;
            case 91:
                return true;  // vertex identifiers are not kept
            default:
                return false;
        }
    }
    static void out(const KxDbObject* o, KxDbDxfTags& tags) {
        auto* p = static_cast<const KxDbPolyline*>(o);
        for (const auto& v : p->m_verts) {
            tags.push_back(tagDbl(10, v.point.x));
            tags.push_back(tagDbl(20, v.point.y));
            // Widths equal to the constant width are left out, since reading restores them from
            // it. If either differs, both are written.
            if (v.startWidth != p->m_constWidth || v.endWidth != p->m_constWidth) {
                tags.push_back(tagDbl(40, v.startWidth));
                tags.push_back(tagDbl(41, v.endWidth));
            }
            if (v.bulge != 0) tags.push_back(tagDbl(42, v.bulge));
        }
    }
};

const KxDbDxfClass* KxDbPolyline::classDxf() {
    using T = KxDbDxfType;
    static const KxDbDxfClass c =
        KxDbDxfClass::derive(KxDbEntity::classDxf(), L"LWPOLYLINE",
                             {{L"AcDbPolyline",
                               {computed(
                                    90, T::Int32,
                                    [](const KxDbObject* o, KxDbDxfValue& v) {
                                        v.i = static_cast<const KxDbPolyline*>(o)->numVerts();
                                    },
                                    [](KxDbObject* o, const KxDbDxfValue& v) {
                                        // The count only reserves memory; the vertices themselves
                                        // come from the group 10 entries. A count outside the
                                        // limits is ignored, so a wrong one cannot force a huge
                                        // allocation.
                                        if (v.i > 0 && v.i < 1000000)
                                            static_cast<KxDbPolyline*>(o)->m_verts.reserve(size_t(v.i));
                                    },
                                    dInt(0), kDxfAlwaysWrite | kDxfNoEntGet),
                                kxdbDxfField<&KxDbPolyline::m_flags, T::Int16>(70, dInt(0), kDxfAlwaysWrite),
                                kxdbDxfField<&KxDbPolyline::m_constWidth, T::Double>(43, dDbl(0)),
                                kxdbDxfField<&KxDbPolyline::m_elevation, T::Double>(38, dDbl(0)),
                                kxdbDxfField<&KxDbPolyline::m_thickness, T::Double>(39, dDbl(0)),
                                kxdbDxfCustomField({&KxDbPolylineDxf::in, &KxDbPolylineDxf::out, nullptr}),
                                kxdbDxfField<&KxDbPolyline::m_normal, T::Point3d>(210, dNormal())}}});
    return &c;
}
const KxDbDxfClass* KxDbPolyline::dxfClass() const {
    return classDxf();
}

Kxen::ErrorStatus KxDbPolyline::getPointAt(unsigned int i, KxGePoint2d& p) const {
    if (i >= m_verts.size()) return Kxen::eInvalidIndex;
    p = m_verts[i].point;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbPolyline::getPointAt(unsigned int i, KxGePoint3d& p) const {
    if (i >= m_verts.size()) return Kxen::eInvalidIndex;
    KxGePoint3d o = ocsPoint(m_verts[i]);
    p = isZNormal(m_normal) ? o : ocsToWcs(m_normal).transform(o);
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbPolyline::getBulgeAt(unsigned int i, double& bulge) const {
    if (i >= m_verts.size()) return Kxen::eInvalidIndex;
    bulge = m_verts[i].bulge;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbPolyline::getWidthsAt(unsigned int i, double& s, double& e) const {
    if (i >= m_verts.size()) return Kxen::eInvalidIndex;
    s = m_verts[i].startWidth;
    e = m_verts[i].endWidth;
    return Kxen::eOk;
}
// As in the other indexed setters, the index is checked before assertWriteEnabled, so a refused
// call does not mark the object changed.
Kxen::ErrorStatus KxDbPolyline::setPointAt(unsigned int i, const KxGePoint2d& p) {
    if (i >= m_verts.size()) return Kxen::eInvalidIndex;
    assertWriteEnabled();
    m_verts[i].point = p;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbPolyline::setBulgeAt(unsigned int i, double bulge) {
    if (i >= m_verts.size()) return Kxen::eInvalidIndex;
    assertWriteEnabled();
    m_verts[i].bulge = bulge;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbPolyline::setWidthsAt(unsigned int i, double s, double e) {
    if (i >= m_verts.size()) return Kxen::eInvalidIndex;
    if (s < 0 || e < 0) return Kxen::eInvalidInput;
    assertWriteEnabled();
    m_verts[i].startWidth = s;
    m_verts[i].endWidth = e;
    return Kxen::eOk;
}
// An index equal to the vertex count appends. A negative width stands for the constant width,
// whereas setWidthsAt rejects it. The bulge applies to the segment leaving the new vertex; the
// vertex before it keeps its own bulge, which now shapes the segment arriving here.
Kxen::ErrorStatus KxDbPolyline::addVertexAt(unsigned int i, const KxGePoint2d& p, double bulge, double s,
                                            double e) {
    if (i > m_verts.size()) return Kxen::eInvalidIndex;
    assertWriteEnabled();
    Vertex v;
    v.point = p;
    v.bulge = bulge;
    v.startWidth = s < 0 ? m_constWidth : s;
    v.endWidth = e < 0 ? m_constWidth : e;
    m_verts.insert(m_verts.begin() + i, v);
    return Kxen::eOk;
}
// The vertex before the removed one keeps its bulge and widths, which then apply to the longer
// step to the next vertex.
Kxen::ErrorStatus KxDbPolyline::removeVertexAt(unsigned int i) {
    if (i >= m_verts.size()) return Kxen::eInvalidIndex;
    assertWriteEnabled();
    m_verts.erase(m_verts.begin() + i);
    return Kxen::eOk;
}
void KxDbPolyline::setVertices(std::vector<Vertex> verts) {
    assertWriteEnabled();
    m_verts = std::move(verts);
}
// Closedness is bit 1 of the flags; the other bits are kept.
Kxen::ErrorStatus KxDbPolyline::setClosed(bool closed) {
    assertWriteEnabled();
    m_flags = static_cast<int16_t>(closed ? (m_flags | 1) : (m_flags & ~1));
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbPolyline::setPlinegen(bool on) {
    assertWriteEnabled();
    m_flags = static_cast<int16_t>(on ? (m_flags | 128) : (m_flags & ~128));
    return Kxen::eOk;
}
// The width is set even when eNotApplicable is returned: it then holds the first vertex's start
// width.
Kxen::ErrorStatus KxDbPolyline::getConstantWidth(double& width) const {
    width = m_verts.empty() ? m_constWidth : m_verts[0].startWidth;
    for (const auto& v : m_verts)
        if (v.startWidth != width || v.endWidth != width) return Kxen::eNotApplicable;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbPolyline::setConstantWidth(double width) {
    if (width < 0) return Kxen::eInvalidInput;
    assertWriteEnabled();
    m_constWidth = width;
    // Overwrites the individual widths too, so the DXF output needs no 40 and 41 groups
    // afterwards.
    for (auto& v : m_verts) v.startWidth = v.endWidth = width;
    return Kxen::eOk;
}
bool KxDbPolyline::isOnlyLines() const {
    return std::all_of(m_verts.begin(), m_verts.end(), [](const Vertex& v) { return v.bulge == 0; });
}
Kxen::ErrorStatus KxDbPolyline::setElevation(double e) {
    assertWriteEnabled();
    m_elevation = e;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbPolyline::setThickness(double t) {
    assertWriteEnabled();
    m_thickness = t;
    return Kxen::eOk;
}
// Stored at unit length. The plane coordinates of the vertices are not recomputed, so the polyline
// turns with its plane.
Kxen::ErrorStatus KxDbPolyline::setNormal(const KxGeVector3d& n) {
    if (n.isZeroLength()) return Kxen::eInvalidInput;
    assertWriteEnabled();
    m_normal = n.normal();
    return Kxen::eOk;
}
// A closed polyline has one more segment, from the last vertex back to the first: four vertices
// make three segments open and four closed.
unsigned int KxDbPolyline::numSegments() const {
    size_t n = m_verts.size();
    if (n < 2) return 0;
    return static_cast<unsigned int>(isClosed() ? n : n - 1);
}

Kxen::ErrorStatus KxDbPolyline::getEndParam(double& param) const {
    param = 0;
    if (m_verts.empty()) return Kxen::eDegenerateGeometry;
    param = numSegments();
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbPolyline::getStartPoint(KxGePoint3d& p) const {
    if (m_verts.empty()) return Kxen::eDegenerateGeometry;
    return getPointAt(0, p);
}
Kxen::ErrorStatus KxDbPolyline::getEndPoint(KxGePoint3d& p) const {
    if (m_verts.empty()) return Kxen::eDegenerateGeometry;
    return getPointAt(isClosed() ? 0 : numVerts() - 1, p);
}
Kxen::ErrorStatus KxDbPolyline::getPointAtParam(double param, KxGePoint3d& p) const {
    unsigned int ns = numSegments();
    if (m_verts.empty() || param < 0 || param > ns + 1e-12) return Kxen::eInvalidInput;
    if (ns == 0) return getPointAt(0, p);
    // The end parameter belongs to the last segment: with three segments, 3.0 gives k = 2 and
    // fraction 1. The cap at 1.0 also absorbs the small tolerance allowed above.
    unsigned int k = std::min(static_cast<unsigned int>(param), ns - 1);
    const Vertex& a = m_verts[k];
    // The modulo leads the closing segment back to vertex 0.
    const Vertex& b = m_verts[(k + 1) % m_verts.size()];
    KxGePoint2d q = KxDbBulgeSegment::pointAt(a.point, b.point, a.bulge, std::min(1.0, param - k));
    KxGePoint3d o(q.x, q.y, m_elevation);
    p = isZNormal(m_normal) ? o : ocsToWcs(m_normal).transform(o);
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbPolyline::getDistAtParam(double param, double& dist) const {
    unsigned int ns = numSegments();
    if (m_verts.empty() || param < 0 || param > ns + 1e-12) return Kxen::eInvalidInput;
    dist = 0;
    // Adds whole segments, then the fraction of the last: 2.5 gives the first two lengths plus
    // half the third. Scaling by the fraction is exact because pointAt advances evenly along an
    // arc.
    for (unsigned int k = 0; k < ns && k < param; ++k) {
        const Vertex& a = m_verts[k];
        const Vertex& b = m_verts[(k + 1) % m_verts.size()];
        double len = KxDbBulgeSegment::length(a.point, b.point, a.bulge);
        dist += len * std::min(1.0, param - k);
    }
    return Kxen::eOk;
}
// Bulges and widths sit on a segment's first vertex, so reversing pairs each point with the data
// of the segment before it. Bulges change sign and the widths of each segment swap ends.
Kxen::ErrorStatus KxDbPolyline::reverseCurve() {
    assertWriteEnabled();
    size_t n = m_verts.size();
    if (n < 2) return Kxen::eOk;
    std::vector<Vertex> r(n);
    if (isClosed()) {
        for (size_t i = 0; i < n; ++i) {
            // The start vertex stays first: with four vertices the points come out as 0, 3, 2, 1
            // and the segments as 3, 2, 1, 0.
            const Vertex& seg = m_verts[(2 * n - i - 1) % n];
            r[i].point = m_verts[(n - i) % n].point;
            r[i].bulge = -seg.bulge;
            r[i].startWidth = seg.endWidth;
            r[i].endWidth = seg.startWidth;
        }
    } else {
        for (size_t i = 0; i + 1 < n; ++i) {
            const Vertex& seg = m_verts[n - 2 - i];
            r[i].point = m_verts[n - 1 - i].point;
            r[i].bulge = -seg.bulge;
            r[i].startWidth = seg.endWidth;
            r[i].endWidth = seg.startWidth;
        }
        // The final vertex starts no segment, so it keeps the old last vertex's bulge and widths
        // and takes only the new point; reversing twice restores the original.
        r[n - 1] = m_verts[n - 1];
        r[n - 1].point = m_verts[0].point;
    }
    m_verts = std::move(r);
    return Kxen::eOk;
}

Kxen::ErrorStatus KxDbPolyline::getGeomExtents(KxDbExtents& ext) const {
    ext = KxDbExtents();
    if (m_verts.empty()) return Kxen::eDegenerateGeometry;
    std::vector<KxGePoint3d> pts;
    for (const auto& v : m_verts) pts.push_back(ocsPoint(v));
    unsigned int ns = numSegments();
    for (unsigned int k = 0; k < ns; ++k) {
        const Vertex& a = m_verts[k];
        // Vertices alone are not enough, because an arc can reach past its ends: from (0,0) to
        // (2,0) with bulge 1 it dips to y = -1.
        KxDbSegmentPlane::addArcExtremes(ocsPoint(a), ocsPoint(m_verts[(k + 1) % m_verts.size()]), a.bulge,
                                         pts);
    }
    KxDbSegmentPlane(m_normal, m_thickness).addExtents(pts, ext);
    return Kxen::eOk;
}

// Without segments the result is eNotApplicable and the list is left untouched.
Kxen::ErrorStatus KxDbPolyline::explode(std::vector<KxDbEntity*>& entities) const {
    unsigned int ns = numSegments();
    if (ns == 0) return Kxen::eNotApplicable;
    KxDbSegmentPlane plane(m_normal, m_thickness);
    for (unsigned int k = 0; k < ns; ++k) {
        const Vertex& a = m_verts[k];
        plane.explodeSegment(ocsPoint(a), ocsPoint(m_verts[(k + 1) % m_verts.size()]), a.bulge, this,
                             entities);
    }
    return Kxen::eOk;
}

// Carries each vertex from the old plane to world coordinates, through the matrix, and into the
// plane of the transformed normal. The matrix for the old plane must be built before m_normal is
// replaced.
Kxen::ErrorStatus KxDbPolyline::transformBy(const KxGeMatrix3d& m) {
    KxGeVector3d n = m.transform(m_normal);
    if (n.isZeroLength()) return Kxen::eInvalidInput;
    assertWriteEnabled();
    n = n.normal();
    KxGeMatrix3d toW = ocsToWcs(m_normal), toO = wcsToOcs(n);
    bool mirror = det3(m) < 0;
    // A uniform scaling by 2 has determinant 8, whose cube root gives back 2, so a width of 0.5
    // becomes 1.
    double scale = std::cbrt(std::fabs(det3(m)));
    // Kept apart because the loop still needs the old elevation for each vertex. The new value
    // comes from the first vertex; an empty polyline keeps its elevation.
    double elevation = m_elevation;
    for (size_t i = 0; i < m_verts.size(); ++i) {
        auto& v = m_verts[i];
        KxGePoint3d p =
            toO.transform(m.transform(toW.transform(KxGePoint3d(v.point.x, v.point.y, m_elevation))));
        v.point = KxGePoint2d(p.x, p.y);
        if (i == 0) elevation = p.z;
        // Mirroring turns counter-clockwise arcs into clockwise ones.
        if (mirror) v.bulge = -v.bulge;
        v.startWidth *= scale;
        v.endWidth *= scale;
    }
    m_constWidth *= scale;
    m_elevation = elevation;
    m_normal = n;
    return Kxen::eOk;
}

// Counts the vertex buffer by capacity, so reserved but unused room is included.
size_t KxDbPolyline::objectSize() const {
    return KxDbEntity::objectSize() + sizeof(KxDbPolyline) - sizeof(KxDbEntity) +
           m_verts.capacity() * sizeof(Vertex);
}
