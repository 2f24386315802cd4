#include "db/KxDbMline.h"

#include "db/KxDbInternal.h"
#include "db/KxDbTagRun.h"

using namespace kxdb_internal;

KX_RX_DEFINE_MEMBERS(KxDbMline, KxDbEntity, &kxdbCreateObject<KxDbMline>, L"MLINE")

namespace {
// The walk over the vertex records: a vertex (11) with its direction (12) and miter (13), then per
// element a parameter count (74) and parameters (41), whose first is the element's offset along the
// miter, and an area-fill count (75) with its parameters (42).
template <typename F>
void forEachVertex(const KxDbDxfTags& run, F&& f) {
    KxDbTagCursor c(run);
    KxGePoint3d vertex, miter;
    std::vector<double> offsets;
    bool open = false;
    auto flush = [&] {
        if (open) f(vertex, miter, offsets);
        offsets.clear();
    };
    while (!c.atEnd()) {
        switch (c.code()) {
            case 11:
                flush();
                vertex = c.point();
                miter = KxGePoint3d();
                open = true;
                break;
            case 13:
                miter = c.point();
                break;
            case 74: {
                int64_t n = c.integer();
                if (n > 0 && c.code() == 41) offsets.push_back(c.number());
                break;
            }
            default:
                c.skip();
        }
    }
    flush();
}
}  // namespace

const KxDbDxfClass* KxDbMline::classDxf() {
    using T = KxDbDxfType;
    using M = KxDbMline;
    static const KxDbDxfClass c = KxDbDxfClass::derive(
        KxDbEntity::classDxf(), L"MLINE",
        {{L"AcDbMline",
          {kxdbDxfField<&M::m_styleName, T::String>(2, dStr(L"Standard"), kDxfAlwaysWrite),
           kxdbDxfPointer<&M::m_style>(340, kHardPointerRef, kDxfAlwaysWrite),
           kxdbDxfField<&M::m_scale, T::Double>(40, dDbl(1), kDxfAlwaysWrite),
           kxdbDxfField<&M::m_justification, T::Int16>(70, dInt(0), kDxfAlwaysWrite),
           kxdbDxfField<&M::m_flags, T::Int16>(71, dInt(kHasVertices), kDxfAlwaysWrite),
           kxdbDxfField<&M::m_vertexCount, T::Int16>(72, dInt(0), kDxfAlwaysWrite),
           kxdbDxfField<&M::m_elementCount, T::Int16>(73, dInt(2), kDxfAlwaysWrite),
           kxdbDxfField<&M::m_start, T::Point3d>(10, dPt(0, 0, 0), kDxfAlwaysWrite),
           kxdbDxfField<&M::m_normal, T::Point3d>(210, dNormal(), kDxfAlwaysWrite),
           kxdbDxfTagRunField<&M::m_vertexData>()}}});
    return &c;
}
const KxDbDxfClass* KxDbMline::dxfClass() const {
    return classDxf();
}
size_t KxDbMline::objectSize() const {
    return KxDbEntity::objectSize() + sizeof(*this) - sizeof(KxDbEntity) + m_vertexData.bytes() -
           sizeof(m_vertexData);
}

Kxen::ErrorStatus KxDbMline::setStyle(KxDbObjectId style) {
    assertWriteEnabled();
    m_style = style;
    return Kxen::eOk;
}
std::vector<KxGePoint3d> KxDbMline::vertices() const {
    std::vector<KxGePoint3d> out;
    forEachVertex(m_vertexData.tags(), [&](const KxGePoint3d& v, const KxGePoint3d&,
                                           const std::vector<double>&) { out.push_back(v); });
    return out;
}
Kxen::ErrorStatus KxDbMline::getGeomExtents(KxDbExtents& ext) const {
    KxDbExtentsBuilder b;
    forEachVertex(m_vertexData.tags(),
                  [&](const KxGePoint3d& v, const KxGePoint3d& miter, const std::vector<double>& offsets) {
                      b.add(v);
                      const KxGeVector3d along(miter.x, miter.y, miter.z);
                      for (double d : offsets) b.add(v + along * d);
                  });
    return b.result(ext);
}
Kxen::ErrorStatus KxDbMline::transformBy(const KxGeMatrix3d& m) {
    // Only moves: a rotation or a scale changes the miters and the element parameters as well,
    // which the kept records cannot follow.
    const KxGePoint3d o = m.transform(KxGePoint3d::kOrigin);
    const KxGeVector3d shift = o - KxGePoint3d::kOrigin;
    KxGeMatrix3d moved = KxGeMatrix3d::translation(shift);
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            if (std::fabs(m.m[r][k] - moved.m[r][k]) > 1e-12) return Kxen::eNotApplicable;
    assertWriteEnabled();
    m_start = m_start + shift;
    KxDbDxfTags data = m_vertexData.tags();
    for (KxDbDxfTag& t : data) {
        if (!t.isDouble()) continue;
        if (t.code == 11) t.value = t.asDouble() + shift.x;
        if (t.code == 21) t.value = t.asDouble() + shift.y;
        if (t.code == 31) t.value = t.asDouble() + shift.z;
    }
    m_vertexData.assign(data);
    return Kxen::eOk;
}
int KxDbMline::replaceReference(KxDbObjectId from, KxDbObjectId to) {
    return KxDbEntity::replaceReference(from, to) + m_vertexData.replace(from, to);
}
