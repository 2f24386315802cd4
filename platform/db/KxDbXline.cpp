/*
 * Implements the endless line and the ray through a shared base that holds a point and a
 * direction. setUnitDir() and transformBy() bring the direction back to length 1, so that a
 * parameter stays a distance. The two entities differ in their DXF marker and in that only XLINE
 * overrides reverseCurve() here.
 */
#include "db/KxDbXline.h"

#include "db/KxDbInternal.h"
#include "db/KxDbTagRun.h"

using namespace kxdb_internal;

// Both name KxDbCurve as parent because KxDbInfiniteLine declares no runtime class of its own.
KX_RX_DEFINE_MEMBERS(KxDbXline, KxDbCurve, &kxdbCreateObject<KxDbXline>, L"XLINE")
KX_RX_DEFINE_MEMBERS(KxDbRay, KxDbCurve, &kxdbCreateObject<KxDbRay>, L"RAY")

KxDbInfiniteLine::KxDbInfiniteLine(const KxGePoint3d& base, const KxGeVector3d& direction)
    : m_base(base), m_direction(direction.isZeroLength() ? KxGeVector3d::kXAxis : direction.normal()) {}

// The marker is the only part of the section that differs between the two entities.
KxDbDxfSection KxDbInfiniteLine::lineSection(const wchar_t* marker) {
    using T = KxDbDxfType;
    using L = KxDbInfiniteLine;
    return {marker,
            {kxdbDxfField<&L::m_base, T::Point3d>(10, dPt(0, 0, 0), kDxfAlwaysWrite),
             kxdbDxfField<&L::m_direction, T::Point3d>(11, dPt(1, 0, 0), kDxfAlwaysWrite)}};
}

Kxen::ErrorStatus KxDbInfiniteLine::setBasePoint(const KxGePoint3d& p) {
    assertWriteEnabled();
    m_base = p;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbInfiniteLine::setUnitDir(const KxGeVector3d& v) {
    if (v.isZeroLength()) return Kxen::eInvalidInput;
    assertWriteEnabled();
    // (3, 4, 0) is stored as (0.6, 0.8, 0).
    m_direction = v.normal();
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbInfiniteLine::getStartPoint(KxGePoint3d& p) const {
    p = m_base;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbInfiniteLine::getPointAtParam(double param, KxGePoint3d& p) const {
    // From base (1, 1, 0) along (0.6, 0.8, 0), parameter 10 gives (7, 9, 0).
    p = m_base + m_direction * param;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbInfiniteLine::getGeomExtents(KxDbExtents& ext) const {
    // The builder is used for its check: a base point with a NaN or infinite coordinate gives
    // eDegenerateGeometry.
    KxDbExtentsBuilder b;
    b.add(m_base);
    return b.result(ext);
}
Kxen::ErrorStatus KxDbInfiniteLine::transformBy(const KxGeMatrix3d& m) {
    KxGeVector3d d = m.transform(m_direction);
    // Tested before anything changes, so a matrix that flattens the direction to nothing leaves
    // the line as it was.
    if (d.isZeroLength()) return Kxen::eNotApplicable;
    assertWriteEnabled();
    m_base = m.transform(m_base);
    m_direction = d.normal();
    return Kxen::eOk;
}

const KxDbDxfClass* KxDbXline::classDxf() {
    static const KxDbDxfClass c =
        KxDbDxfClass::derive(KxDbEntity::classDxf(), L"XLINE", {lineSection(L"AcDbXline")});
    return &c;
}
const KxDbDxfClass* KxDbXline::dxfClass() const {
    return classDxf();
}
Kxen::ErrorStatus KxDbXline::reverseCurve() {
    assertWriteEnabled();
    // The base point stays, so the point once at parameter 5 is now at -5.
    m_direction = -m_direction;
    return Kxen::eOk;
}

const KxDbDxfClass* KxDbRay::classDxf() {
    static const KxDbDxfClass c =
        KxDbDxfClass::derive(KxDbEntity::classDxf(), L"RAY", {lineSection(L"AcDbRay")});
    return &c;
}
const KxDbDxfClass* KxDbRay::dxfClass() const {
    return classDxf();
}
