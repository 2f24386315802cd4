/*
 * Maps the members of a shape entity to DXF groups and works out its world position and extents
 * from them. The stored position is in the object coordinates of the normal, so position and
 * getGeomExtents both convert it, and both skip the matrix when the normal is the Z axis.
 */
#include "db/KxDbShape.h"

#include <cmath>

#include "db/KxDbInternal.h"
#include "db/KxDbTagRun.h"

using namespace kxdb_internal;

KX_RX_DEFINE_MEMBERS(KxDbShape, KxDbEntity, &kxdbCreateObject<KxDbShape>, L"SHAPE")

const KxDbDxfClass* KxDbShape::classDxf() {
    using T = KxDbDxfType;
    using S = KxDbShape;
    static const KxDbDxfClass c =
        KxDbDxfClass::derive(KxDbEntity::classDxf(), L"SHAPE",
                             {{L"AcDbShape",
                               {kxdbDxfField<&S::m_position, T::Point3d>(10, dPt(0, 0, 0), kDxfAlwaysWrite),
                                kxdbDxfField<&S::m_size, T::Double>(40, dDbl(1), kDxfAlwaysWrite),
                                kxdbDxfField<&S::m_name, T::String>(2, dStr(L""), kDxfAlwaysWrite),
                                kxdbDxfField<&S::m_thickness, T::Double>(39, dDbl(0)),
                                kxdbDxfField<&S::m_rotation, T::Angle>(50, dDbl(0)),
                                kxdbDxfField<&S::m_xScale, T::Double>(41, dDbl(1)),
                                kxdbDxfField<&S::m_oblique, T::Angle>(51, dDbl(0)),
                                kxdbDxfField<&S::m_normal, T::Point3d>(210, dNormal())}}});
    return &c;
}
const KxDbDxfClass* KxDbShape::dxfClass() const {
    return classDxf();
}

KxGePoint3d KxDbShape::position() const {
    return isZNormal(m_normal) ? m_position : ocsToWcs(m_normal).transform(m_position);
}
Kxen::ErrorStatus KxDbShape::getGeomExtents(KxDbExtents& ext) const {
    // Size 2, width factor 0.5 and a rotation of pi / 2 give w = 1 and h = 2; relative to the
    // position, the corner (1, 0) then lands on (0, 1) and (0, 2) on (-2, 0).
    const double w = m_size * m_xScale, h = m_size, c = std::cos(m_rotation), s = std::sin(m_rotation);
    const bool flat = isZNormal(m_normal);
    const KxGeMatrix3d toWorld = flat ? KxGeMatrix3d() : ocsToWcs(m_normal);
    KxDbExtentsBuilder b;
    for (auto [u, v] : {std::pair{0.0, 0.0}, {w, 0.0}, {0.0, h}, {w, h}}) {
        KxGePoint3d p(m_position.x + u * c - v * s, m_position.y + u * s + v * c, m_position.z);
        b.add(flat ? p : toWorld.transform(p));
        // The normal is brought to unit length so that the thickness is a true distance.
        if (m_thickness != 0) b.add((flat ? p : toWorld.transform(p)) + m_normal.normal() * m_thickness);
    }
    return b.result(ext);
}
