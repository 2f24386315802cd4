/*
 * Stores a leader as a list of vertices plus style fields, maps both to DXF groups, and answers
 * curve queries on the straight segments between the vertices. The vertices pass through a custom
 * field whose reader and writer also serve copying, as the base class copies such a field by
 * writing its tags and reading them back. Whether z was present in the input is remembered beside
 * the vertices and decides how they are written. Queries on too few vertices return an error and
 * leave the output alone.
 */
#include "db/KxDbLeader.h"

#include <algorithm>
#include <cmath>

#include "db/KxDbDimStyleRef.h"
#include "db/KxDbInternal.h"
#include "db/KxDbTagRun.h"

using namespace kxdb_internal;

KX_RX_DEFINE_MEMBERS(KxDbLeader, KxDbCurve, &kxdbCreateObject<KxDbLeader>, L"LEADER")

// The vertices: one group 10 each, its y and z on 20 and 30. Some writers leave out the z of
// every vertex: such a leader is written so again while its vertices lie at z 0.
struct KxDbLeaderDxf {
    // Builds the list tag by tag: a 10 opens a vertex at (x, 0, 0), and the 20 and 30 after it
    // fill in the last one. A 20 or 30 before any 10 has no vertex to go to and is reported as not
    // taken.
    static bool in(KxDbObject* o, const KxDbDxfTag& t) {
        auto* leader = static_cast<KxDbLeader*>(o);
        auto& v = leader->m_vertices;
        if (t.code == 10) {
            // The member starts as true for leaders made in code. The first vertex read turns it
            // off, and a single 30 on any vertex turns it on again for the whole leader.
            if (v.empty()) leader->m_vertexZRead = false;
            v.emplace_back(tagNum(t), 0, 0);
            return true;
        }
        if ((t.code != 20 && t.code != 30) || v.empty()) return false;
        if (t.code == 30) leader->m_vertexZRead = true;
        (t.code == 20 ? v.back().y : v.back().z) = tagNum(t);
        return true;
    }
    static void out(const KxDbObject* o, KxDbDxfTags& tags) {
        const auto& v = static_cast<const KxDbLeader*>(o)->m_vertices;
        // Both conditions are needed: if a vertex has since gained a z, by appendVertex() or
        // transformBy(), leaving out group 30 would lose it, so z is then written for all
        // vertices.
        const bool flat = !static_cast<const KxDbLeader*>(o)->m_vertexZRead &&
                          std::all_of(v.begin(), v.end(), [](const KxGePoint3d& p) { return p.z == 0; });
        for (const KxGePoint3d& p : v) {
            tags.push_back(tagDbl(10, p.x));
            tags.push_back(tagDbl(20, p.y));
            if (!flat) tags.push_back(tagDbl(30, p.z));
        }
    }
};

const KxDbDxfClass* KxDbLeader::classDxf() {
    using T = KxDbDxfType;
    using L = KxDbLeader;
    static const KxDbDxfClass c = [] {
        KxDbDxfField style = kxdbDimStyleField<&L::m_style>(3);
        // The count is taken from the list when written and ignored when read, so it can't
        // disagree with the vertices that follow it.
        KxDbDxfField count = computed(
            76, T::Int16,
            [](const KxDbObject* o, KxDbDxfValue& v) {
                v.i = static_cast<int64_t>(static_cast<const L*>(o)->m_vertices.size());
            },
            [](KxDbObject*, const KxDbDxfValue&) {}, dInt(0), kDxfAlwaysWrite);
        return KxDbDxfClass::derive(
            KxDbEntity::classDxf(), L"LEADER",
            {{L"AcDbLeader",
              {style, kxdbDxfField<&L::m_arrowHead, T::Int16>(71, dInt(1)),
               kxdbDxfField<&L::m_pathType, T::Int16>(72, dInt(0)),
               kxdbDxfField<&L::m_annotationType, T::Int16>(73, dInt(3), kDxfAlwaysWrite),
               kxdbDxfField<&L::m_hookDirection, T::Int16>(74, dInt(1)),
               kxdbDxfField<&L::m_hookLine, T::Int16>(75, dInt(1)),
               kxdbDxfField<&L::m_textHeight, T::Double>(40, dDbl(1)),
               kxdbDxfField<&L::m_textWidth, T::Double>(41, dDbl(1)), count,
               kxdbDxfCustomField({&KxDbLeaderDxf::in, &KxDbLeaderDxf::out, nullptr}),
               kxdbDxfField<&L::m_blockColor, T::Int16>(77, dInt(7)),
               kxdbDxfPointer<&L::m_annotation>(340, kHardPointerRef),
               kxdbDxfField<&L::m_normal, T::Point3d>(210, dNormal()),
               kxdbDxfField<&L::m_horizontal, T::Point3d>(211, dPt(1, 0, 0)),
               kxdbDxfField<&L::m_blockOffset, T::Point3d>(212, dPt(0, 0, 0)),
               kxdbDxfField<&L::m_annotationOffset, T::Point3d>(213, dPt(0, 0, 0))}}});
    }();
    return &c;
}
const KxDbDxfClass* KxDbLeader::dxfClass() const {
    return classDxf();
}
size_t KxDbLeader::objectSize() const {
    // The entity part is subtracted because the base call counts it already. The vertex buffer is
    // counted by capacity, since reserved room takes memory too.
    return KxDbEntity::objectSize() + sizeof(*this) - sizeof(KxDbEntity) +
           m_vertices.capacity() * sizeof(KxGePoint3d);
}

KxDbObjectId KxDbLeader::dimensionStyle() const {
    return kxdbDimStyleOrStandard(this, m_style);
}
Kxen::ErrorStatus KxDbLeader::setDimensionStyle(KxDbObjectId style) {
    assertWriteEnabled();
    m_style = style;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbLeader::attachAnnotation(KxDbObjectId annotation) {
    assertWriteEnabled();
    m_annotation = annotation;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbLeader::appendVertex(const KxGePoint3d& p) {
    assertWriteEnabled();
    m_vertices.push_back(p);
    return Kxen::eOk;
}

Kxen::ErrorStatus KxDbLeader::getEndParam(double& param) const {
    // One vertex makes no segment, so there is no range to give; four vertices give 3.
    if (m_vertices.size() < 2) return Kxen::eDegenerateGeometry;
    param = static_cast<double>(m_vertices.size() - 1);
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbLeader::getStartPoint(KxGePoint3d& p) const {
    if (m_vertices.empty()) return Kxen::eDegenerateGeometry;
    p = m_vertices.front();
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbLeader::getEndPoint(KxGePoint3d& p) const {
    if (m_vertices.empty()) return Kxen::eDegenerateGeometry;
    p = m_vertices.back();
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbLeader::getPointAtParam(double param, KxGePoint3d& p) const {
    // The empty test comes first because size() - 1 would wrap around on an empty list. Writing
    // the lower bound as !(param >= 0) also turns away NaN.
    if (m_vertices.empty() || !(param >= 0) || param > static_cast<double>(m_vertices.size() - 1))
        return Kxen::eInvalidInput;
    size_t i = static_cast<size_t>(std::floor(param));
    // At the last vertex there is no next one to blend with, so it is returned as it is. This also
    // covers a leader of one vertex at parameter 0.
    if (i + 1 >= m_vertices.size()) {
        p = m_vertices.back();
        return Kxen::eOk;
    }
    // The fraction runs along segment i: with vertices (0,0,0), (10,0,0), (10,8,0), parameter 1.25
    // gives i = 1 and f = 0.25, so the point is (10,2,0).
    double f = param - static_cast<double>(i);
    p = m_vertices[i] + (m_vertices[i + 1] - m_vertices[i]) * f;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbLeader::getGeomExtents(KxDbExtents& ext) const {
    KxDbExtentsBuilder b;
    for (const KxGePoint3d& p : m_vertices) b.add(p);
    return b.result(ext);
}
Kxen::ErrorStatus KxDbLeader::transformBy(const KxGeMatrix3d& m) {
    assertWriteEnabled();
    for (KxGePoint3d& p : m_vertices) p = m.transform(p);
    KxGeVector3d n = m.transform(m_normal), h = m.transform(m_horizontal);
    // A matrix that flattens the drawing can turn a direction into zero, which has no unit vector;
    // the old direction is then kept.
    if (!n.isZeroLength()) m_normal = n.normal();
    if (!h.isZeroLength()) m_horizontal = h.normal();
    return Kxen::eOk;
}
