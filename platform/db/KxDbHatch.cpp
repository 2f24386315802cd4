/*
 * Holds a hatch as a few typed fields plus one run of raw tags, and answers questions about its
 * boundary from those tags on demand. Loop count, seed points and extents each parse the run anew,
 * so no parsed result is kept that a change of the tags could make stale. The parser works in the
 * plane of the hatch with z at 0; the callers here put in the elevation and, for extents, turn the
 * points into world coordinates.
 */
#include "db/KxDbHatch.h"

#include "db/KxDbHatchBoundary.h"
#include "db/KxDbInternal.h"
#include "db/KxDbTagRun.h"

using namespace kxdb_internal;

KX_RX_DEFINE_MEMBERS(KxDbHatch, KxDbEntity, &kxdbCreateObject<KxDbHatch>, L"HATCH")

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
                                kxdbDxfField<&H::m_associative, T::Int16>(71, dInt(0), kDxfAlwaysWrite),
                                kxdbDxfTagRunField<&H::m_data>()}}});
    return &c;
}
const KxDbDxfClass* KxDbHatch::dxfClass() const {
    return classDxf();
}
size_t KxDbHatch::objectSize() const {
    // The object's own size already includes m_data, so its fixed part is taken off again.
    return KxDbEntity::objectSize() + sizeof(*this) - sizeof(KxDbEntity) + m_data.bytes() - sizeof(m_data);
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
    for (const KxDbDxfTag& t : m_data.tags())
        if (t.code == 330 && !t.asId().isNull()) out.push_back(t.asId());
    return out;
}
int KxDbHatch::numLoops() const {
    KxDbHatchBoundary b;
    return kxdbParseHatchBoundary(m_data.tags(), b) ? static_cast<int>(b.loops) : -1;
}
std::vector<KxGePoint3d> KxDbHatch::seedPoints() const {
    KxDbHatchBoundary b;
    // The result is not tested: when the boundary does not parse, the list of seeds is empty.
    kxdbParseHatchBoundary(m_data.tags(), b);
    for (KxGePoint3d& p : b.seeds) p.z = m_elevation.z;
    return b.seeds;
}

Kxen::ErrorStatus KxDbHatch::getGeomExtents(KxDbExtents& ext) const {
    KxDbHatchBoundary b;
    kxdbParseHatchBoundary(m_data.tags(), b);
    const bool flat = isZNormal(m_normal);
    const KxGeMatrix3d toWorld = flat ? KxGeMatrix3d() : ocsToWcs(m_normal);
    KxDbExtentsBuilder out;
    for (const KxGePoint3d& p : b.points) {
        KxGePoint3d q(p.x, p.y, m_elevation.z);
        // With a normal along +z the two systems agree, so the matrix is not applied.
        out.add(flat ? q : toWorld.transform(q));
    }
    return out.result(ext);
}

int KxDbHatch::replaceReference(KxDbObjectId from, KxDbObjectId to) {
    // Source objects are named inside the raw tags, so these are searched as well.
    return KxDbEntity::replaceReference(from, to) + m_data.replace(from, to);
}
