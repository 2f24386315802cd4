/*
 * Implements three entities made of four corners. Two of them share a base that stores the corners
 * in the coordinate system of a normal, while the third stores world coordinates directly. One set
 * of templates builds the corner fields for both layouts, and each class's DXF description is
 * built once, on first use. In the base, changes of normal or position pass through world
 * coordinates: the corners are read out under the old normal, then stored again under the new one.
 */
#include "db/KxDbFaces.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "db/KxDbInternal.h"
#include "db/KxDbTagRun.h"

using namespace kxdb_internal;

KX_RX_DEFINE_MEMBERS(KxDbSolid, KxDbEntity, &kxdbCreateObject<KxDbSolid>, L"SOLID")
KX_RX_DEFINE_MEMBERS(KxDbTrace, KxDbEntity, &kxdbCreateObject<KxDbTrace>, L"TRACE")
KX_RX_DEFINE_MEMBERS(KxDbFace, KxDbEntity, &kxdbCreateObject<KxDbFace>, L"3DFACE")

namespace {
using T = KxDbDxfType;
}  // namespace

// The corner fields 10, 11, 12 and 13, one element of C::m_corners each. A file may leave out the
// fourth corner of a triangle: it is then the third (C::m_cornersRead tells which were read).
struct KxDbCornerFields {
    // The corner index is a template argument because the field table takes plain function
    // pointers, which have no room for an index; each corner gets its own get and set.
    template <typename C, int I>
    static void get(const KxDbObject* o, KxDbDxfValue& v) {
        v.p = static_cast<const C*>(o)->m_corners[I];
    }
    template <typename C, int I>
    static void set(KxDbObject* o, const KxDbDxfValue& v) {
        auto* c = static_cast<C*>(o);
        c->m_corners[I] = v.p;
        // Records which corners were read, since a corner at the origin looks the same as one left
        // out. Corner 2 sets bit value 4.
        c->m_cornersRead = static_cast<uint8_t>(c->m_cornersRead | (1 << I));
    }
    template <typename C>
    static void end(KxDbObject* o) {
        auto* c = static_cast<C*>(o);
        // With groups 10, 11 and 12 read, the flags are 1 + 2 + 4 = 7: bit 4 is set and bit 8 is
        // not, so corner 3 copies corner 2. With all four read they are 15 and nothing changes.
        if ((c->m_cornersRead & 4) && !(c->m_cornersRead & 8)) c->m_corners[3] = c->m_corners[2];
    }
    // The fold appends codes 10, 11, 12 and 13 in that order, then a field that carries just the
    // end handler, which needs all the corner flags.
    template <typename C, int... I>
    static void add(std::vector<KxDbDxfField>& fields, std::integer_sequence<int, I...>) {
        (fields.push_back(
             computed(10 + I, T::Point3d, &get<C, I>, &set<C, I>, dPt(0, 0, 0), kDxfAlwaysWrite)),
         ...);
        fields.push_back(kxdbDxfCustomField({nullptr, nullptr, &end<C>}));
    }
    template <typename C>
    static void add(std::vector<KxDbDxfField>& fields) {
        add<C>(fields, std::make_integer_sequence<int, 4>());
    }
};

// ---- SOLID and TRACE ----

KxDbDxfSection KxDbTraceBase::traceSection() {
    // The corner setters store the coordinates as they come, already in the system of the normal.
    // The 210 field is bound to the member and does not go through setNormal, so the corners are
    // not converted again.
    KxDbDxfSection s{L"AcDbTrace", {}};
    KxDbCornerFields::add<KxDbTraceBase>(s.fields);
    s.fields.push_back(kxdbDxfField<&KxDbTraceBase::m_thickness, T::Double>(39, dDbl(0)));
    s.fields.push_back(kxdbDxfField<&KxDbTraceBase::m_normal, T::Point3d>(210, dNormal()));
    return s;
}

Kxen::ErrorStatus KxDbTraceBase::getPointAt(int i, KxGePoint3d& p) const {
    if (i < 0 || i > 3) return Kxen::eInvalidIndex;
    // With the normal on the z axis both systems coincide, and the corner is returned without a
    // matrix.
    p = isZNormal(m_normal) ? m_corners[i] : ocsToWcs(m_normal).transform(m_corners[i]);
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbTraceBase::setPointAt(int i, const KxGePoint3d& p) {
    if (i < 0 || i > 3) return Kxen::eInvalidIndex;
    assertWriteEnabled();
    m_corners[i] = isZNormal(m_normal) ? p : wcsToOcs(m_normal).transform(p);
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbTraceBase::setThickness(double t) {
    assertWriteEnabled();
    m_thickness = t;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbTraceBase::setNormal(const KxGeVector3d& n) {
    if (n.isZeroLength()) return Kxen::eInvalidInput;
    KxGePoint3d world[4];
    // The world positions must be taken before placeCorners replaces the normal they depend on.
    for (int i = 0; i < 4; ++i) getPointAt(i, world[i]);
    placeCorners(world, n);
    return Kxen::eOk;
}
// Stores normal and corners together, so that they stay in the same system. The normal must not
// have zero length, which both callers check, and world must have been worked out beforehand.
void KxDbTraceBase::placeCorners(const KxGePoint3d (&world)[4], const KxGeVector3d& normal) {
    assertWriteEnabled();
    m_normal = normal.normal();
    const bool flat = isZNormal(m_normal);
    const KxGeMatrix3d toPlane = flat ? KxGeMatrix3d() : wcsToOcs(m_normal);
    for (int i = 0; i < 4; ++i) m_corners[i] = flat ? world[i] : toPlane.transform(world[i]);
}
Kxen::ErrorStatus KxDbTraceBase::getGeomExtents(KxDbExtents& ext) const {
    KxDbExtentsBuilder b;
    // The normal is brought to unit length so that the thickness alone sets the offset; a negative
    // thickness reaches to the other side. A thick shape adds eight points, a flat one four.
    KxGeVector3d up = m_normal.normal() * m_thickness;
    for (int i = 0; i < 4; ++i) {
        KxGePoint3d p;
        getPointAt(i, p);
        b.add(p);
        if (m_thickness != 0) b.add(p + up);
    }
    return b.result(ext);
}
Kxen::ErrorStatus KxDbTraceBase::transformBy(const KxGeMatrix3d& m) {
    KxGeVector3d n = m.transform(m_normal);
    // A matrix that flattens the normal to nothing is refused before any member changes.
    if (n.isZeroLength()) return Kxen::eNotApplicable;
    KxGePoint3d world[4];
    for (int i = 0; i < 4; ++i) {
        getPointAt(i, world[i]);
        world[i] = m.transform(world[i]);
    }
    // Taken before placeCorners, which overwrites m_normal with a unit vector. Scaling by 2 turns
    // a unit normal into length 2, so the stretch is 2 and a thickness of 3 becomes 6.
    const double stretch = n.length() / m_normal.length();  // the extrusion stretches with the normal
    placeCorners(world, n);
    m_thickness *= stretch;
    return Kxen::eOk;
}

KxDbSolid::KxDbSolid(const KxGePoint3d& p0, const KxGePoint3d& p1, const KxGePoint3d& p2,
                     const KxGePoint3d& p3) {
    // The normal is the z axis: object coordinates are world coordinates.
    const KxGePoint3d world[4] = {p0, p1, p2, p3};
    std::copy(std::begin(world), std::end(world), m_corners);
}
const KxDbDxfClass* KxDbSolid::classDxf() {
    static const KxDbDxfClass c = KxDbDxfClass::derive(KxDbEntity::classDxf(), L"SOLID", {traceSection()});
    return &c;
}
const KxDbDxfClass* KxDbSolid::dxfClass() const {
    return classDxf();
}

const KxDbDxfClass* KxDbTrace::classDxf() {
    static const KxDbDxfClass c = KxDbDxfClass::derive(KxDbEntity::classDxf(), L"TRACE", {traceSection()});
    return &c;
}
const KxDbDxfClass* KxDbTrace::dxfClass() const {
    return classDxf();
}

// ---- 3DFACE ----

KxDbFace::KxDbFace(const KxGePoint3d& p0, const KxGePoint3d& p1, const KxGePoint3d& p2, const KxGePoint3d& p3)
    : m_corners{p0, p1, p2, p3} {}
const KxDbDxfClass* KxDbFace::classDxf() {
    // The lambda lets the section be filled step by step inside the initializer of the static,
    // which runs once.
    static const KxDbDxfClass c = [] {
        KxDbDxfSection s{L"AcDbFace", {}};
        KxDbCornerFields::add<KxDbFace>(s.fields);
        s.fields.push_back(kxdbDxfField<&KxDbFace::m_invisible, T::Int16>(70, dInt(0)));
        return KxDbDxfClass::derive(KxDbEntity::classDxf(), L"3DFACE", {s});
    }();
    return &c;
}
const KxDbDxfClass* KxDbFace::dxfClass() const {
    return classDxf();
}

Kxen::ErrorStatus KxDbFace::getVertexAt(int i, KxGePoint3d& p) const {
    if (i < 0 || i > 3) return Kxen::eInvalidIndex;
    // No conversion is needed here, because this class has no normal and keeps its corners in
    // world coordinates.
    p = m_corners[i];
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbFace::setVertexAt(int i, const KxGePoint3d& p) {
    if (i < 0 || i > 3) return Kxen::eInvalidIndex;
    assertWriteEnabled();
    m_corners[i] = p;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbFace::makeEdgeInvisibleAt(int i) {
    if (i < 0 || i > 3) return Kxen::eInvalidIndex;
    assertWriteEnabled();
    // Sets one bit and leaves the other edges alone: hiding edge 2 when the flags are 1 gives 1 |
    // 4 = 5.
    m_invisible = static_cast<int16_t>(m_invisible | (1 << i));
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbFace::makeEdgeVisibleAt(int i) {
    if (i < 0 || i > 3) return Kxen::eInvalidIndex;
    assertWriteEnabled();
    // Clears just the bit of this edge: showing edge 2 again turns 5 into 1.
    m_invisible = static_cast<int16_t>(m_invisible & ~(1 << i));
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbFace::getGeomExtents(KxDbExtents& ext) const {
    KxDbExtentsBuilder b;
    for (const KxGePoint3d& p : m_corners) b.add(p);
    return b.result(ext);
}
Kxen::ErrorStatus KxDbFace::transformBy(const KxGeMatrix3d& m) {
    assertWriteEnabled();
    // Each corner moves on its own, so there is no direction that could collapse and no matrix is
    // refused.
    for (KxGePoint3d& p : m_corners) p = m.transform(p);
    return Kxen::eOk;
}
