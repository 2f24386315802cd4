/*
 * Keeps the vertex records of a multiline as a raw run of DXF tags and interprets them only when
 * asked. One walk over the run serves both the vertex list and the extents, while the transform
 * edits a copy of the tags in place and stores it back at the end. The vertex and element counts
 * are plain stored fields; the geometry is found from the run alone.
 */
#include "db/KxDbMline.h"

#include <algorithm>
#include <cmath>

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
    // Each branch reads or skips at least one tag, which is what brings the loop to its end.
    KxDbTagCursor c(run);
    KxGePoint3d vertex, miter;
    std::vector<double> offsets;
    bool open = false;
    // A vertex is complete only when the next 11 or the end of the run is reached, so it is handed
    // over then. The open flag keeps the first 11 from reporting a vertex that was never read.
    auto flush = [&] {
        if (open) f(vertex, miter, offsets);
        offsets.clear();
    };
    while (!c.atEnd()) {
        switch (c.code()) {
            case 11:
                flush();
                vertex = c.point();
                // Reset so that a vertex without a 13 doesn't take over the miter of the one
                // before it.
                miter = KxGePoint3d();
                open = true;
                break;
            case 13:
                miter = c.point();
                break;
            case 74: {
                int64_t n = c.integer();
                // Only the first parameter is an offset along the miter; the remaining 41s fall to
                // the default branch. An element with a count of 0 adds no offset.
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
    // bytes() includes the run object itself, which sizeof(*this) has counted already, so it is
    // taken off once.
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
                      // With the vertex at the origin, miter (0,1,0) and offsets 0.5 and -0.5, the
                      // box reaches from y -0.5 to 0.5.
                      for (double d : offsets) b.add(v + along * d);
                  });
    return b.result(ext);
}
Kxen::ErrorStatus KxDbMline::transformBy(const KxGeMatrix3d& m) {
    // Vertices move; directions and miters turn with the matrix, and the element parameters,
    // distances along them, stretch as they do (the first parameter of an element along the
    // miter, the others and the fill parameters along the direction).
    KxGeVector3d n = m.transform(m_normal);
    if (n.isZeroLength()) return Kxen::eNotApplicable;
    // The work is done on a copy, so the failing returns below leave the multiline unchanged and
    // unmarked.
    KxDbDxfTags data = m_vertexData.tags();
    double alongMiter = 1, alongDirection = 1;
    bool firstOfElement = false;
    for (size_t i = 0; i < data.size(); ++i) {
        KxDbDxfTag& t = data[i];
        const bool point = t.code == 11 || t.code == 12 || t.code == 13;
        // A point is taken only as three tags in a row, such as 11, 21, 31. Otherwise the tag
        // stays as it was.
        if (point && i + 2 < data.size() && data[i + 1].code == t.code + 10 &&
            data[i + 2].code == t.code + 20) {
            KxGePoint3d p(tagNum(t), tagNum(data[i + 1]), tagNum(data[i + 2]));
            KxGeVector3d v(p.x, p.y, p.z);
            if (t.code == 11) {
                p = m.transform(p);
            } else {
                KxGeVector3d w = m.transform(v);
                // The stretch is measured before the vector is made unit length again. Doubling x
                // alone, with direction (1,0,0) and miter (0,1,0), gives alongDirection 2 and
                // alongMiter 1. The factors hold until the next 12 or 13, so these must come
                // before the parameters they apply to.
                if (w.isZeroLength()) return Kxen::eNotApplicable;
                (t.code == 12 ? alongDirection : alongMiter) = w.length() / std::max(v.length(), 1e-300);
                w = w.normal();
                p = KxGePoint3d(w.x, w.y, w.z);
            }
            data[i].value = p.x;
            data[i + 1].value = p.y;
            data[i + 2].value = p.z;
            // Together with the loop's own step this passes the y and z tags just written.
            i += 2;
        } else if (t.code == 74) {
            firstOfElement = true;
        } else if (t.code == 41 || t.code == 42) {
            t.value = tagNum(t) * (t.code == 41 && firstOfElement ? alongMiter : alongDirection);
            // Cleared after the first 41, so the later ones of the element use the direction's
            // factor; the next 74 sets it again.
            if (t.code == 41) firstOfElement = false;
        }
    }
    assertWriteEnabled();
    m_start = m.transform(m_start);
    m_normal = n.normal();
    m_vertexData.assign(data);
    // A uniform scale scales the multiline (its style's offsets are multiplied by the scale).
    const double sx = m.transform(KxGeVector3d::kXAxis).length(),
                 sy = m.transform(KxGeVector3d::kYAxis).length(),
                 sz = m.transform(KxGeVector3d::kZAxis).length();
    // Lengths are compared with a relative tolerance to allow for rounding. Scaling by 2 on all
    // axes doubles m_scale, a rotation or mirror multiplies it by 1, and unequal axes leave it
    // alone.
    if (std::fabs(sx - sy) <= 1e-12 * sx && std::fabs(sx - sz) <= 1e-12 * sx) m_scale *= sx;
    return Kxen::eOk;
}
int KxDbMline::replaceReference(KxDbObjectId from, KxDbObjectId to) {
    // The base class swaps ids in the pointer fields and the run swaps those among its own tags;
    // the result is the sum of both.
    return KxDbEntity::replaceReference(from, to) + m_vertexData.replace(from, to);
}
