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

template <typename C, KxGePoint3d (C::*Corners)[4], int I>
void getCorner(const KxDbObject* o, KxDbDxfValue& v) {
    v.p = (static_cast<const C*>(o)->*Corners)[I];
}
template <typename C, KxGePoint3d (C::*Corners)[4], int I>
void setCorner(KxDbObject* o, const KxDbDxfValue& v) {
    (static_cast<C*>(o)->*Corners)[I] = v.p;
}

// The corner fields 10, 11, 12 and 13, one element of the corner array each.
template <typename C, KxGePoint3d (C::*Corners)[4], int... I>
void addCornerFields(std::vector<KxDbDxfField>& fields, std::integer_sequence<int, I...>) {
    (fields.push_back(computed(10 + I, T::Point3d, &getCorner<C, Corners, I>, &setCorner<C, Corners, I>,
                               dPt(0, 0, 0), kDxfAlwaysWrite)),
     ...);
}
template <typename C, KxGePoint3d (C::*Corners)[4]>
void addCornerFields(std::vector<KxDbDxfField>& fields) {
    addCornerFields<C, Corners>(fields, std::make_integer_sequence<int, 4>());
}
}  // namespace

// ---- SOLID and TRACE ----

KxDbDxfSection KxDbTraceBase::traceSection() {
    KxDbDxfSection s{L"AcDbTrace", {}};
    addCornerFields<KxDbTraceBase, &KxDbTraceBase::m_corners>(s.fields);
    s.fields.push_back(kxdbDxfField<&KxDbTraceBase::m_thickness, T::Double>(39, dDbl(0)));
    s.fields.push_back(kxdbDxfField<&KxDbTraceBase::m_normal, T::Point3d>(210, dNormal()));
    return s;
}

Kxen::ErrorStatus KxDbTraceBase::getPointAt(int i, KxGePoint3d& p) const {
    if (i < 0 || i > 3) return Kxen::eInvalidIndex;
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
    for (int i = 0; i < 4; ++i) getPointAt(i, world[i]);
    placeCorners(world, n);
    return Kxen::eOk;
}
void KxDbTraceBase::placeCorners(const KxGePoint3d (&world)[4], const KxGeVector3d& normal) {
    assertWriteEnabled();
    m_normal = normal.normal();
    const bool flat = isZNormal(m_normal);
    const KxGeMatrix3d toPlane = flat ? KxGeMatrix3d() : wcsToOcs(m_normal);
    for (int i = 0; i < 4; ++i) m_corners[i] = flat ? world[i] : toPlane.transform(world[i]);
}
Kxen::ErrorStatus KxDbTraceBase::getGeomExtents(KxDbExtents& ext) const {
    KxDbExtentsBuilder b;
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
    if (n.isZeroLength()) return Kxen::eNotApplicable;
    KxGePoint3d world[4];
    for (int i = 0; i < 4; ++i) {
        getPointAt(i, world[i]);
        world[i] = m.transform(world[i]);
    }
    placeCorners(world, n);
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
    static const KxDbDxfClass c = [] {
        KxDbDxfSection s{L"AcDbFace", {}};
        addCornerFields<KxDbFace, &KxDbFace::m_corners>(s.fields);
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
    m_invisible = static_cast<int16_t>(m_invisible | (1 << i));
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbFace::makeEdgeVisibleAt(int i) {
    if (i < 0 || i > 3) return Kxen::eInvalidIndex;
    assertWriteEnabled();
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
    for (KxGePoint3d& p : m_corners) p = m.transform(p);
    return Kxen::eOk;
}
