#include "db/KxDbHatch.h"

#include "db/KxDbInternal.h"

using namespace kxdb_internal;

KX_RX_DEFINE_MEMBERS(KxDbHatch, KxDbEntity, &kxdbCreateObject<KxDbHatch>, L"HATCH")

struct KxDbHatchDxf {};

const KxDbDxfClass* KxDbHatch::classDxf() {
    using T = KxDbDxfType;
    using H = KxDbHatch;
    static const KxDbDxfClass c =
        KxDbDxfClass::derive(KxDbEntity::classDxf(), L"HATCH",
                             {{L"AcDbHatch",
                               {kxdbDxfField<&H::m_elevation, T::Point3d>(10, dPt(0, 0, 0), kDxfAlwaysWrite),
                                kxdbDxfField<&H::m_normal, T::Point3d>(210, dNormal(), kDxfAlwaysWrite),
                                kxdbDxfField<&H::m_pattern, T::String>(2, dStr(L""), kDxfAlwaysWrite),
                                kxdbDxfField<&H::m_solid, T::Int16>(70, dInt(0), kDxfAlwaysWrite),
                                kxdbDxfField<&H::m_associative, T::Int16>(71, dInt(0), kDxfAlwaysWrite)}}});
    return &c;
}
const KxDbDxfClass* KxDbHatch::dxfClass() const {
    return classDxf();
}

Kxen::ErrorStatus KxDbHatch::setAssociative(bool on) {
    assertWriteEnabled();
    m_associative = on ? 1 : 0;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbHatch::setPattern(const wchar_t* name) {
    assertWriteEnabled();
    m_pattern = name ? name : L"";
    return Kxen::eOk;
}

std::vector<KxDbObjectId> KxDbHatch::sourceBoundaryIds() const {
    std::vector<KxDbObjectId> out;
    if (const KxDbObjectExtra* x = extraIfAny())
        for (const auto& k : x->keptTags)
            if (k.tag.code == 330 && !k.tag.asId().isNull()) out.push_back(k.tag.asId());
    return out;
}

Kxen::ErrorStatus KxDbHatch::getGeomExtents(KxDbExtents& ext) const {
    ext = KxDbExtents();
    const KxDbObjectExtra* x = extraIfAny();
    if (!x) return Kxen::eDegenerateGeometry;
    // The boundary's vertices and edge end points, in the plane of the normal.
    bool flat = isZNormal(m_normal);
    KxGeMatrix3d toW = flat ? KxGeMatrix3d() : ocsToWcs(m_normal);
    double px = 0;
    int pending = 0;
    for (const auto& k : x->keptTags) {
        int code = k.tag.code;
        if (code == 10 || code == 11) {
            px = tagNum(k.tag);
            pending = code;
        } else if ((code == 20 || code == 21) && pending == code - 10) {
            KxGePoint3d p(px, tagNum(k.tag), m_elevation.z);
            ext.addPoint(flat ? p : toW.transform(p));
            pending = 0;
        }
    }
    return ext.isValid() ? Kxen::eOk : Kxen::eDegenerateGeometry;
}
