/*
 * Implements an entity held as a location, a direction, a normal, a text and a dimension style
 * reference. Its DXF description binds these members to group codes and is built once, on first
 * use.
 */
#include "db/KxDbFcf.h"

#include "db/KxDbDimStyleRef.h"
#include "db/KxDbInternal.h"
#include "db/KxDbTagRun.h"

using namespace kxdb_internal;

KX_RX_DEFINE_MEMBERS(KxDbFcf, KxDbEntity, &kxdbCreateObject<KxDbFcf>, L"TOLERANCE")

const KxDbDxfClass* KxDbFcf::classDxf() {
    using T = KxDbDxfType;
    using F = KxDbFcf;
    static const KxDbDxfClass c = [] {
        KxDbDxfField style = kxdbDimStyleField<&F::m_style>(3);
        return KxDbDxfClass::derive(
            KxDbEntity::classDxf(), L"TOLERANCE",
            {{L"AcDbFcf",
              {style, kxdbDxfField<&F::m_location, T::Point3d>(10, dPt(0, 0, 0), kDxfAlwaysWrite),
               kxdbDxfField<&F::m_text, T::String>(1, dStr(L""), kDxfAlwaysWrite),
               kxdbDxfField<&F::m_normal, T::Point3d>(210, dNormal()),
               kxdbDxfField<&F::m_direction, T::Point3d>(11, dPt(1, 0, 0), kDxfAlwaysWrite)}}});
    }();
    return &c;
}
const KxDbDxfClass* KxDbFcf::dxfClass() const {
    return classDxf();
}

KxDbObjectId KxDbFcf::dimensionStyle() const {
    return kxdbDimStyleOrStandard(this, m_style);
}
Kxen::ErrorStatus KxDbFcf::getGeomExtents(KxDbExtents& ext) const {
    KxDbExtentsBuilder b;
    b.add(m_location);
    return b.result(ext);
}
Kxen::ErrorStatus KxDbFcf::transformBy(const KxGeMatrix3d& m) {
    KxGeVector3d d = m.transform(m_direction);
    // Checked before the write starts, so a refused matrix leaves the entity as it was.
    if (d.isZeroLength()) return Kxen::eNotApplicable;
    assertWriteEnabled();
    m_location = m.transform(m_location);
    m_direction = d.normal();
    KxGeVector3d n = m.transform(m_normal);
    // A normal that collapses keeps its old value instead of failing the call. Projecting onto the
    // xy plane keeps direction (1, 0, 0) but turns normal (0, 0, 1) into zero, so the old normal
    // stays.
    if (!n.isZeroLength()) m_normal = n.normal();
    return Kxen::eOk;
}
