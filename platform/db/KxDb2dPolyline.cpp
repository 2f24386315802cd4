/*
 * Implements polylines whose vertices are database objects of their own, with the DXF field tables
 * that describe both. Vertices enter through insertVertexAt(), which holds them in memory while
 * the polyline has no database and inserts them into the owned sequence once it has one;
 * addedToDatabase() hands over the held ones. The curve queries first collect the vertices of both
 * lists with localVertices(), compute in the polyline's own plane, and convert to world
 * coordinates at the end. A segment's bulge and widths are stored on the vertex where it starts, a
 * rule that reversing has to preserve.
 */
#include "db/KxDb2dPolyline.h"

#include <algorithm>
#include <cmath>

#include "db/KxDbInternal.h"
#include "db/KxDbPolyline.h"
#include "db/KxDbSegmentPlane.h"

using namespace kxdb_internal;

// Both vertex classes register as VERTEX and both polyline classes as POLYLINE, so the name alone
// does not tell 2D from 3D; the subclass markers and the flag bits 32 and 8 do. The two common
// base classes pass null for the creating function and the name.
KX_RX_DEFINE_MEMBERS(KxDbSequenceEnd, KxDbEntity, &kxdbCreateObject<KxDbSequenceEnd>, L"SEQEND")
KX_RX_DEFINE_MEMBERS(KxDbVertex, KxDbEntity, nullptr, nullptr)
KX_RX_DEFINE_MEMBERS(KxDb2dVertex, KxDbVertex, &kxdbCreateObject<KxDb2dVertex>, L"VERTEX")
KX_RX_DEFINE_MEMBERS(KxDb3dPolylineVertex, KxDbVertex, &kxdbCreateObject<KxDb3dPolylineVertex>, L"VERTEX")
KX_RX_DEFINE_MEMBERS(KxDbVertexPolyline, KxDbCurve, nullptr, nullptr)
KX_RX_DEFINE_MEMBERS(KxDb2dPolyline, KxDbVertexPolyline, &kxdbCreateObject<KxDb2dPolyline>, L"POLYLINE")
KX_RX_DEFINE_MEMBERS(KxDb3dPolyline, KxDbVertexPolyline, &kxdbCreateObject<KxDb3dPolyline>, L"POLYLINE")

// ---- SEQEND and VERTEX ----

const KxDbDxfClass* KxDbSequenceEnd::classDxf() {
    // The table is a function-local static, built on the first call. Deriving from the parent's
    // classDxf() therefore builds the parent's table first, whatever the initialization order of
    // the source files.
    static const KxDbDxfClass c = KxDbDxfClass::derive(KxDbEntity::classDxf(), L"SEQEND", {});
    return &c;
}
const KxDbDxfClass* KxDbSequenceEnd::dxfClass() const {
    return classDxf();
}

const KxDbDxfClass* KxDbVertex::classDxf() {
    static const KxDbDxfClass c =
        KxDbDxfClass::derive(KxDbEntity::classDxf(), L"VERTEX", {{L"AcDbVertex", {}}});
    return &c;
}
const KxDbDxfClass* KxDbVertex::dxfClass() const {
    return classDxf();
}
void KxDbVertex::setVertexFlags(int f) {
    // Assert before changing the member; the setters below keep the same order. The flags are
    // stored in 16 bits, so higher bits of the argument are lost.
    assertWriteEnabled();
    m_vflags = static_cast<int16_t>(f);
}

KxDb2dVertex::KxDb2dVertex(const KxGePoint3d& position, double bulge, double startWidth, double endWidth) {
    m_position = position;
    m_bulge = bulge;
    m_startWidth = startWidth;
    m_endWidth = endWidth;
}

const KxDbDxfClass* KxDb2dVertex::classDxf() {
    using T = KxDbDxfType;
    // Each entry binds a member to its group code, value type and default. Position and flags
    // carry kDxfAlwaysWrite, so they are written even when they equal the default. The flags live
    // in the base class but are listed here, because the 3D vertex gives group 70 another default.
    static const KxDbDxfClass c = KxDbDxfClass::derive(
        KxDbVertex::classDxf(), L"VERTEX",
        {{L"AcDb2dVertex",
          {kxdbDxfField<&KxDb2dVertex::m_position, T::Point3d>(10, dPt(0, 0, 0), kDxfAlwaysWrite),
           kxdbDxfField<&KxDb2dVertex::m_startWidth, T::Double>(40, dDbl(0)),
           kxdbDxfField<&KxDb2dVertex::m_endWidth, T::Double>(41, dDbl(0)),
           kxdbDxfField<&KxDb2dVertex::m_bulge, T::Double>(42, dDbl(0)),
           kxdbDxfField<&KxDb2dVertex::m_vflags, T::Int16>(70, dInt(0), kDxfAlwaysWrite),
           kxdbDxfField<&KxDb2dVertex::m_tangent, T::Angle>(50, dDbl(0))}}});
    return &c;
}
const KxDbDxfClass* KxDb2dVertex::dxfClass() const {
    return classDxf();
}

Kxen::ErrorStatus KxDb2dVertex::setPosition(const KxGePoint3d& p) {
    assertWriteEnabled();
    m_position = p;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDb2dVertex::setBulge(double b) {
    assertWriteEnabled();
    m_bulge = b;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDb2dVertex::setStartWidth(double w) {
    // A negative width is refused before the write assertion, so a rejected call leaves the vertex
    // untouched.
    if (w < 0) return Kxen::eInvalidInput;
    assertWriteEnabled();
    m_startWidth = w;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDb2dVertex::setEndWidth(double w) {
    if (w < 0) return Kxen::eInvalidInput;
    assertWriteEnabled();
    m_endWidth = w;
    return Kxen::eOk;
}
// The bits are tested in order of precedence, so a vertex with several set gets one type: flags 24
// (16 and 8) give a spline control vertex, flags 9 (8 and 1) a spline fit vertex.
KxDb::Vertex2dType KxDb2dVertex::vertexType() const {
    if (m_vflags & 16) return KxDb::k2dSplineCtlVertex;
    if (m_vflags & 8) return KxDb::k2dSplineFitVertex;
    if (m_vflags & 1) return KxDb::k2dCurveFitVertex;
    return KxDb::k2dVertex;
}

KxDb3dPolylineVertex::KxDb3dPolylineVertex() {
    // Bit 32 marks a 3D polyline vertex. Both constructors set it, and it matches the default of
    // group 70 in the field table below.
    m_vflags = 32;
}
KxDb3dPolylineVertex::KxDb3dPolylineVertex(const KxGePoint3d& position) {
    m_vflags = 32;
    m_position = position;
}

const KxDbDxfClass* KxDb3dPolylineVertex::classDxf() {
    using T = KxDbDxfType;
    static const KxDbDxfClass c = KxDbDxfClass::derive(
        KxDbVertex::classDxf(), L"VERTEX",
        {{L"AcDb3dPolylineVertex",
          {kxdbDxfField<&KxDb3dPolylineVertex::m_position, T::Point3d>(10, dPt(0, 0, 0), kDxfAlwaysWrite),
           kxdbDxfField<&KxDb3dPolylineVertex::m_vflags, T::Int16>(70, dInt(32), kDxfAlwaysWrite)}}});
    return &c;
}
const KxDbDxfClass* KxDb3dPolylineVertex::dxfClass() const {
    return classDxf();
}
Kxen::ErrorStatus KxDb3dPolylineVertex::setPosition(const KxGePoint3d& p) {
    assertWriteEnabled();
    m_position = p;
    return Kxen::eOk;
}

// ---- POLYLINE ----

std::vector<KxDbDxfField> KxDbVertexPolyline::polylineFields(int flagsDefault) {
    using C = KxDbVertexPolyline;
    using T = KxDbDxfType;
    // Shared by the 2D and 3D tables, which differ only in the default for group 70: 0 for 2D, 8
    // for 3D. That default has to agree with the flags a new object of the class starts with.
    return {kxdbDxfField<&C::m_entitiesFollow, T::Int16>(66, dInt(1), kDxfAlwaysWrite),
            kxdbDxfField<&C::m_elevationPoint, T::Point3d>(10, dPt(0, 0, 0), kDxfAlwaysWrite),
            kxdbDxfField<&C::m_thickness, T::Double>(39, dDbl(0)),
            kxdbDxfField<&C::m_flags, T::Int16>(70, dInt(flagsDefault), kDxfAlwaysWrite),
            kxdbDxfField<&C::m_defaultStartWidth, T::Double>(40, dDbl(0)),
            kxdbDxfField<&C::m_defaultEndWidth, T::Double>(41, dDbl(0)),
            kxdbDxfField<&C::m_meshM, T::Int16>(71, dInt(0)),
            kxdbDxfField<&C::m_meshN, T::Int16>(72, dInt(0)),
            kxdbDxfField<&C::m_smoothM, T::Int16>(73, dInt(0)),
            kxdbDxfField<&C::m_smoothN, T::Int16>(74, dInt(0)),
            kxdbDxfField<&C::m_curveType, T::Int16>(75, dInt(0)),
            kxdbDxfField<&C::m_normal, T::Point3d>(210, dNormal())};
}

KxDbVertexPolyline::KxDbVertexPolyline() = default;
KxDbVertexPolyline::~KxDbVertexPolyline() = default;

const KxDbDxfClass* KxDb2dPolyline::classDxf() {
    // Derives straight from the entity table, since the shared polyline fields belong under the
    // concrete class's own marker.
    static const KxDbDxfClass c =
        KxDbDxfClass::derive(KxDbEntity::classDxf(), L"POLYLINE", {{L"AcDb2dPolyline", polylineFields(0)}});
    return &c;
}
const KxDbDxfClass* KxDb2dPolyline::dxfClass() const {
    return classDxf();
}

KxDb3dPolyline::KxDb3dPolyline() {
    m_flags = 8;
}
const KxDbDxfClass* KxDb3dPolyline::classDxf() {
    static const KxDbDxfClass c =
        KxDbDxfClass::derive(KxDbEntity::classDxf(), L"POLYLINE", {{L"AcDb3dPolyline", polylineFields(8)}});
    return &c;
}
const KxDbDxfClass* KxDb3dPolyline::dxfClass() const {
    return classDxf();
}

const std::vector<KxDbVertex*>& KxDbVertexPolyline::pendingVertices() const {
    return m_vertices.held();
}

// A null `after` means the start of the list, and an id that is not in this polyline is refused.
// The checks run before the vertex is touched, so after one of those errors it is unchanged and
// still the caller's.
Kxen::ErrorStatus KxDbVertexPolyline::insertVertexAt(KxDbObjectId& id, KxDbObjectId after,
                                                     KxDbVertex* vertex) {
    // The id stays null on an early error and for a vertex that is only held. `after` is passed by
    // value, so a caller may use the same variable for both arguments.
    id = KxDbObjectId();
    if (!vertex) return Kxen::eInvalidInput;
    // Both sides are true for a 2D pair and both false for a 3D pair. A 3D vertex in a 2D polyline
    // gives true against false and is refused, as is any other vertex in a 3D polyline.
    if (hasBulges() != !KxDb3dPolylineVertex::cast(vertex)) return Kxen::eNotThatKindOfClass;
    KxDbDatabase* db = database();
    if (!db) {
        // Not in a database: the vertex waits with the polyline (no ids yet, so it is appended).
        vertex->setPropertiesFrom(this);
        m_vertices.hold(vertex);
        return Kxen::eOk;
    }
    if (!isWriteEnabled()) return Kxen::eNotOpenForWrite;
    const std::vector<KxDbObjectId>& ids = m_vertices.ids();
    size_t pos = 0;
    if (!after.isNull()) {
        auto it = std::find(ids.begin(), ids.end(), after);
        if (it == ids.end()) return Kxen::eInvalidInput;
        // One past the vertex found: after the id at index 2 the new vertex goes to index 3.
        pos = static_cast<size_t>(it - ids.begin()) + 1;
    }
    vertex->setPropertiesFrom(this);
    return m_vertices.insert(*this, id, vertex, pos);
}

// Takes the last id of the full list, erased or not, as the place to insert after. An empty list
// gives a null id, which insertVertexAt() reads as position 0, so the first vertex needs no
// special case.
Kxen::ErrorStatus KxDbVertexPolyline::appendVertex(KxDbObjectId& id, KxDbVertex* vertex) {
    const std::vector<KxDbObjectId>& ids = m_vertices.ids();
    return insertVertexAt(id, ids.empty() ? KxDbObjectId() : ids.back(), vertex);
}
Kxen::ErrorStatus KxDbVertexPolyline::appendVertex(KxDbVertex* vertex) {
    KxDbObjectId id;
    return appendVertex(id, vertex);
}

KxDbObjectIterator* KxDbVertexPolyline::vertexIterator() const {
    // Gets the address of the sequence's own id list rather than a copy, so the polyline has to
    // outlive the iterator.
    return new KxDbObjectIterator(&m_vertices.ids());
}

std::vector<KxDbObjectId> KxDbVertexPolyline::vertexIds(bool includeErased) const {
    return m_vertices.liveIds(includeErased);
}

Kxen::ErrorStatus KxDbVertexPolyline::makeClosed() {
    assertWriteEnabled();
    m_flags |= 1;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbVertexPolyline::makeOpen() {
    assertWriteEnabled();
    // Clears only bit 1, so the 3D, mesh and curve bits survive opening and closing.
    m_flags = static_cast<int16_t>(m_flags & ~1);
    return Kxen::eOk;
}
// Replaces the whole flag word, including the closed bit and the 3D bit 8. To change one bit,
// start from polylineFlags().
Kxen::ErrorStatus KxDbVertexPolyline::setPolylineFlags(int f) {
    assertWriteEnabled();
    m_flags = static_cast<int16_t>(f);
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbVertexPolyline::setNormal(const KxGeVector3d& n) {
    // A zero vector has no direction to normalize. Any other length is accepted and stored as a
    // unit vector: (0, 0, 5) becomes (0, 0, 1).
    if (n.isZeroLength()) return Kxen::eInvalidInput;
    assertWriteEnabled();
    m_normal = n.normal();
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbVertexPolyline::setThickness(double t) {
    assertWriteEnabled();
    m_thickness = t;
    return Kxen::eOk;
}

// The mesh bits win over the spline bit, and the spline bit over the fit bit. With the spline bit
// set, curve type 5 is quadratic and every other value reads as cubic.
KxDb::Poly2dType KxDb2dPolyline::polyType() const {
    if (m_flags & (16 | 64)) return KxDb::k2dMeshPoly;
    if (m_flags & 4) return m_curveType == 5 ? KxDb::k2dQuadSplinePoly : KxDb::k2dCubicSplinePoly;
    if (m_flags & 2) return KxDb::k2dFitCurvePoly;
    return KxDb::k2dSimplePoly;
}
// Changes the description only; no vertices are created or removed. The mesh type is refused
// because it is not one of the curve types these two bits encode.
Kxen::ErrorStatus KxDb2dPolyline::setPolyType(KxDb::Poly2dType t) {
    if (t == KxDb::k2dMeshPoly) return Kxen::eInvalidInput;
    assertWriteEnabled();
    // Both curve bits are cleared before one is set, so the old type cannot linger. A closed
    // spline, flags 5, set to a fitted curve goes to 1 and then to 3, still closed.
    m_flags = static_cast<int16_t>(m_flags & ~(2 | 4));
    m_curveType = 0;
    if (t == KxDb::k2dFitCurvePoly) m_flags |= 2;
    if (t == KxDb::k2dQuadSplinePoly || t == KxDb::k2dCubicSplinePoly) {
        m_flags |= 4;
        m_curveType = t == KxDb::k2dQuadSplinePoly ? 5 : 6;
    }
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDb2dPolyline::setElevation(double e) {
    assertWriteEnabled();
    // Group 10 holds the elevation as z with x and y at zero. The vertices keep their own z.
    m_elevationPoint = KxGePoint3d(0, 0, e);
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDb2dPolyline::setDefaultStartWidth(double w) {
    assertWriteEnabled();
    m_defaultStartWidth = w;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDb2dPolyline::setDefaultEndWidth(double w) {
    assertWriteEnabled();
    m_defaultEndWidth = w;
    return Kxen::eOk;
}
KxDb::Poly3dType KxDb3dPolyline::polyType() const {
    if (m_flags & 4) return m_curveType == 5 ? KxDb::k3dQuadSplinePoly : KxDb::k3dCubicSplinePoly;
    return KxDb::k3dSimplePoly;
}
Kxen::ErrorStatus KxDb3dPolyline::setPolyType(KxDb::Poly3dType t) {
    assertWriteEnabled();
    // Bit 8 is set again each time, so the result is marked 3D whatever the flags were. A closed
    // simple polyline, flags 9, made quadratic gets flags 13 and curve type 5.
    m_flags = static_cast<int16_t>((m_flags & ~4) | 8);
    m_curveType = 0;
    if (t != KxDb::k3dSimplePoly) {
        m_flags |= 4;
        m_curveType = t == KxDb::k3dQuadSplinePoly ? 5 : 6;
    }
    return Kxen::eOk;
}

namespace {
// The vertices as the curve functions use them: 2D polylines in their plane (z the elevation),
// 3D polylines in world coordinates. Spline frame points are left out, as the curve they shape is.
std::vector<KxDbVertexPolyline::VertexData> localVertices(const KxDbVertexPolyline* pl, bool& planar) {
    planar = pl->hasBulges();
    std::vector<KxDbVertexPolyline::VertexData> out;
    auto add = [&](const KxDbVertex* v) {
        // Control points only shape the curve; counting them would add segments that are not part
        // of it. An id that yields no vertex is skipped as well.
        if (!v || (v->vertexFlags() & 16)) return;  // spline control points
        KxDbVertexPolyline::VertexData d;
        if (auto* v2 = KxDb2dVertex::cast(v)) {
            d.point = v2->position();
            d.bulge = v2->bulge();
            d.startWidth = v2->startWidth();
            d.endWidth = v2->endWidth();
        } else if (auto* v3 = KxDb3dPolylineVertex::cast(v)) {
            d.point = v3->position();
        } else {
            return;
        }
        out.push_back(d);
    };
    // Reading the database vertices and then the held ones lets the curve functions work both
    // before and after the polyline joins a database.
    for (const KxDbObjectId& id : pl->vertexIds()) add(peek<KxDbVertex>(id));
    for (const KxDbVertex* v : pl->pendingVertices()) add(v);
    if (planar) {
        // One plane needs one z, so the first counted vertex sets it for all: z values 2, 5, 0
        // become 2, 2, 2. Only the collected copies change, not the vertices.
        double z = out.empty() ? 0 : out.front().point.z;
        for (auto& d : out) d.point.z = z;
    }
    return out;
}

// The plane of a 2D polyline's vertices; a 3D polyline has none.
KxDbSegmentPlane segmentPlane(const KxDbVertexPolyline* pl, bool planar) {
    return planar ? KxDbSegmentPlane(pl->normal(), pl->thickness()) : KxDbSegmentPlane::none();
}

KxGePoint2d xy(const KxGePoint3d& p) {
    return KxGePoint2d(p.x, p.y);
}

// Closing adds the segment from the last vertex to the first: 4 vertices make 3 segments open and
// 4 closed. Fewer than two vertices make none, even when closed.
size_t segmentCount(size_t n, bool closed) {
    return n < 2 ? 0 : (closed ? n : n - 1);
}

double segLength(const KxDbVertexPolyline::VertexData& a, const KxDbVertexPolyline::VertexData& b) {
    if (a.bulge == 0) return a.point.distanceTo(b.point);
    // Dropping z loses nothing here: only 2D vertices bring a bulge, and localVertices() has given
    // them all the same z.
    return KxDbBulgeSegment::length(xy(a.point), xy(b.point), a.bulge);
}
}  // namespace

std::vector<KxDbVertexPolyline::VertexData> KxDbVertexPolyline::vertexData() const {
    bool planar;
    auto v = localVertices(this, planar);
    if (planar) {
        KxDbSegmentPlane plane = segmentPlane(this, true);
        for (auto& d : v) d.point = plane.toWorld(d.point);
    }
    return v;
}

// The end parameter equals the number of segments, so each segment spans 1. A single vertex gives
// 0 with success; no vertices give 0 with an error.
Kxen::ErrorStatus KxDbVertexPolyline::getEndParam(double& param) const {
    bool planar;
    auto v = localVertices(this, planar);
    param = 0;
    if (v.empty()) return Kxen::eDegenerateGeometry;
    param = static_cast<double>(segmentCount(v.size(), isClosed()));
    return Kxen::eOk;
}

Kxen::ErrorStatus KxDbVertexPolyline::getStartPoint(KxGePoint3d& p) const {
    auto v = vertexData();
    if (v.empty()) return Kxen::eDegenerateGeometry;
    p = v.front().point;
    return Kxen::eOk;
}

Kxen::ErrorStatus KxDbVertexPolyline::getEndPoint(KxGePoint3d& p) const {
    auto v = vertexData();
    if (v.empty()) return Kxen::eDegenerateGeometry;
    // A closed polyline ends where it starts, at the first vertex and not the last.
    p = isClosed() ? v.front().point : v.back().point;
    return Kxen::eOk;
}

Kxen::ErrorStatus KxDbVertexPolyline::getPointAtParam(double param, KxGePoint3d& p) const {
    bool planar;
    auto v = localVertices(this, planar);
    size_t ns = segmentCount(v.size(), isClosed());
    // The small tolerance accepts an end parameter that rounding has pushed slightly past the last
    // segment; the clamp on `t` below then brings it back to the end point.
    if (v.empty() || param < 0 || param > static_cast<double>(ns) + 1e-12) return Kxen::eInvalidInput;
    KxGePoint3d local = v.front().point;
    if (ns > 0) {
        // The whole part selects the segment, the fraction the place in it. With 4 closed
        // vertices, 3.25 gives k = 3 and t = 0.25, between the last vertex and the first. The end
        // value 4 would select a segment that does not exist, so k is held at 3 and t becomes 1.
        size_t k = std::min(static_cast<size_t>(param), ns - 1);
        const auto& a = v[k];
        const auto& b = v[(k + 1) % v.size()];
        double t = std::min(1.0, param - static_cast<double>(k));
        if (a.bulge == 0) {
            local = a.point + (b.point - a.point) * t;
        } else {
            KxGePoint2d q = KxDbBulgeSegment::pointAt(xy(a.point), xy(b.point), a.bulge, t);
            local = KxGePoint3d(q.x, q.y, a.point.z);
        }
    }
    p = segmentPlane(this, planar).toWorld(local);
    return Kxen::eOk;
}

// Adds whole segments up to `param` and the matching share of the one it falls in. With segment
// lengths 3 and 4, parameter 1.5 gives 3 + 4 * 0.5 = 5.
Kxen::ErrorStatus KxDbVertexPolyline::getDistAtParam(double param, double& dist) const {
    bool planar;
    auto v = localVertices(this, planar);
    size_t ns = segmentCount(v.size(), isClosed());
    if (v.empty() || param < 0 || param > static_cast<double>(ns) + 1e-12) return Kxen::eInvalidInput;
    dist = 0;
    for (size_t k = 0; k < ns && static_cast<double>(k) < param; ++k)
        dist += segLength(v[k], v[(k + 1) % v.size()]) * std::min(1.0, param - static_cast<double>(k));
    return Kxen::eOk;
}

// Works in three stages: open all live vertices, compute the new order and segment data, then
// write. The order matters, because a vertex that cannot be opened must stop the reversal before
// anything has changed.
Kxen::ErrorStatus KxDbVertexPolyline::reverseCurve() {
    KxDbDatabase* db = database();
    if (db && !isWriteEnabled()) return Kxen::eNotOpenForWrite;
    // Work on the live vertices (in a database) or the pending ones.
    std::vector<KxDbObjectId> ids = vertexIds();
    std::vector<KxDbVertex*> verts;
    std::vector<KxDbVertex*> opened;
    if (db) {
        for (const KxDbObjectId& id : ids) {
            KxDbVertex* vx = nullptr;
            if (kxdbOpenObject(vx, id, KxDb::kForWrite) != Kxen::eOk) {
                // Closes the vertices opened so far, so a failed call leaves none of them open.
                for (KxDbVertex* o : opened) o->close();
                return Kxen::eWasOpenForRead;
            }
            opened.push_back(vx);
        }
        verts = opened;
    } else if (auto* held = m_vertices.heldList()) {
        verts = *held;
    }
    size_t n = verts.size();
    if (n >= 2) {
        struct Seg {
            double bulge, sw, ew;
        };
        // The segment data is copied out first: the same vertex objects are read and written, and
        // writing in place would overwrite values still needed.
        std::vector<Seg> old(n);
        for (size_t i = 0; i < n; ++i) {
            auto* v2 = KxDb2dVertex::cast(verts[i]);
            old[i] = v2 ? Seg{v2->bulge(), v2->startWidth(), v2->endWidth()} : Seg{0, 0, 0};
        }
        std::vector<KxDbVertex*> order(n);
        std::vector<Seg> data(n);
        bool closed = isClosed();
        for (size_t i = 0; i < n; ++i) {
            // A closed polyline keeps its start vertex: 0, 1, 2, 3 becomes 0, 3, 2, 1. An open one
            // is turned end for end: 3, 2, 1, 0.
            order[i] = closed ? verts[(n - i) % n] : verts[n - 1 - i];
            // The last vertex of an open polyline starts no segment, so the values the old last
            // vertex carried stay at the end of the list.
            if (!closed && i == n - 1) {
                data[i] = old[n - 1];
                continue;
            }
            // Finds the old segment between the same two vertices. For 4 closed vertices the new
            // first segment runs from 0 to 3, which was old segment 3; for 4 open ones it runs
            // from 3 to 2, which was old segment 2.
            const Seg& s = closed ? old[(2 * n - i - 1) % n] : old[n - 2 - i];
            // Travelled backwards, an arc turns the other way, so its bulge changes sign, and its
            // start and end widths trade places.
            data[i] = Seg{-s.bulge, s.ew, s.sw};
        }
        for (size_t i = 0; i < n; ++i) {
            // 3D vertices fail this cast and need nothing more than the new order.
            if (auto* v2 = KxDb2dVertex::cast(order[i])) {
                v2->setBulge(data[i].bulge);
                v2->setStartWidth(data[i].sw);
                v2->setEndWidth(data[i].ew);
            }
        }
        assertWriteEnabled();
        if (db) {
            // Erased vertices keep their places at the end of the list.
            std::vector<KxDbObjectId> newIds;
            for (KxDbVertex* vx : order) newIds.push_back(vx->objectId());
            // Ids that vertexIds() left out are added after the live ones, so the sequence loses
            // none: A, x, B with x erased becomes B, A, x.
            for (const KxDbObjectId& id : m_vertices.ids())
                if (std::find(ids.begin(), ids.end(), id) == ids.end()) newIds.push_back(id);
            m_vertices.setIds(std::move(newIds));
        } else {
            *m_vertices.heldList() = order;
        }
    }
    for (KxDbVertex* o : opened) o->close();
    return Kxen::eOk;
}

Kxen::ErrorStatus KxDbVertexPolyline::getGeomExtents(KxDbExtents& ext) const {
    ext = KxDbExtents();
    bool planar;
    auto v = localVertices(this, planar);
    if (v.empty()) return Kxen::eDegenerateGeometry;
    std::vector<KxGePoint3d> pts;
    for (const auto& d : v) pts.push_back(d.point);
    size_t ns = segmentCount(v.size(), isClosed());
    // The vertices alone do not bound an arc: a half circle from (0, 0) to (2, 0), bulge 1,
    // reaches 1 unit away from its chord. The extreme points are found in the plane and join the
    // list before the conversion to world coordinates. Widths are not taken into account.
    for (size_t k = 0; k < ns; ++k)
        KxDbSegmentPlane::addArcExtremes(v[k].point, v[(k + 1) % v.size()].point, v[k].bulge, pts);
    segmentPlane(this, planar).addExtents(pts, ext);
    return Kxen::eOk;
}

Kxen::ErrorStatus KxDbVertexPolyline::explode(std::vector<KxDbEntity*>& entities) const {
    bool planar;
    auto v = localVertices(this, planar);
    size_t ns = segmentCount(v.size(), isClosed());
    // Without a segment there is nothing to produce, and `entities` is left as it was. The
    // polyline itself is not changed by exploding.
    if (ns == 0) return Kxen::eNotApplicable;
    KxDbSegmentPlane plane = segmentPlane(this, planar);
    for (size_t k = 0; k < ns; ++k)
        plane.explodeSegment(v[k].point, v[(k + 1) % v.size()].point, v[k].bulge, this, entities);
    return Kxen::eOk;
}

Kxen::ErrorStatus KxDbVertexPolyline::transformBy(const KxGeMatrix3d& m) {
    // Only moves keep the vertices in their plane without re-deriving it; that is all it offers.
    KxGeVector3d x = m.transform(KxGeVector3d::kXAxis), y = m.transform(KxGeVector3d::kYAxis),
                 z = m.transform(KxGeVector3d::kZAxis);
    // The images of the three axes show everything except the translation. If one of them differs,
    // the matrix rotates, scales, mirrors or shears, and the call is refused before anything is
    // modified.
    if (x != KxGeVector3d::kXAxis || y != KxGeVector3d::kYAxis || z != KxGeVector3d::kZAxis)
        return Kxen::eNotApplicable;
    KxGeVector3d t(m.m[0][3], m.m[1][3], m.m[2][3]);
    assertWriteEnabled();
    // 2D positions are stored in the polyline's plane, so the world move has to be turned into
    // that system. With normal (0, 0, -1), a world move of 5 along z is -5 here. 3D vertices take
    // the move as it is.
    KxGeVector3d local = hasBulges() ? wcsToOcs(m_normal).transform(t) : t;
    auto move = [&](KxDbVertex* vx) {
        if (auto* v2 = KxDb2dVertex::cast(vx)) v2->setPosition(v2->position() + local);
        if (auto* v3 = KxDb3dPolylineVertex::cast(vx)) v3->setPosition(v3->position() + local);
    };
    // Keeps the stored elevation in step with the vertices' z; x and y of this point stay unused.
    if (hasBulges()) m_elevationPoint.z += local.z;
    for (const KxDbObjectId& id : vertexIds()) {
        KxDbVertex* vx = nullptr;
        if (kxdbOpenObject(vx, id, KxDb::kForWrite) != Kxen::eOk) continue;
        move(vx);
        vx->close();
    }
    // Held vertices have no ids to open, so they are moved directly through their pointers.
    for (KxDbVertex* vx : m_vertices.held()) move(vx);
    return Kxen::eOk;
}

// The copy receives its own clones of the live vertices, held in memory without ids until
// addedToDatabase() runs for it. Erased vertices are not copied.
KxDbObject* KxDbVertexPolyline::clone() const {
    auto* copy = static_cast<KxDbVertexPolyline*>(KxDbObject::clone());
    if (!copy) return nullptr;
    auto addCopy = [&](const KxDbVertex* v) {
        if (!v) return;
        auto* vc = static_cast<KxDbVertex*>(v->clone());
        if (!vc) return;
        copy->m_vertices.hold(vc);
    };
    for (const KxDbObjectId& id : vertexIds()) addCopy(peek<KxDbVertex>(id));
    for (const KxDbVertex* v : pendingVertices()) addCopy(v);
    return copy;
}

void KxDbVertexPolyline::getOwnedObjects(std::vector<KxDbObjectId>& out) const {
    m_vertices.getOwnedObjects(out);
}

Kxen::ErrorStatus KxDbVertexPolyline::addOwnedObject(KxDbObjectId child) {
    return m_vertices.addOwned(*this, child);
}

void KxDbVertexPolyline::getReferences(KxDbReferenceList& refs) const {
    KxDbCurve::getReferences(refs);
    m_vertices.addReferences(refs);
}

// Vertices stay as they are: they are dead through their erased owner.
Kxen::ErrorStatus KxDbVertexPolyline::subErase(bool) {
    // The argument is ignored, so erasing and unerasing both leave the vertices' own state alone.
    return Kxen::eOk;
}

// A polyline always ends with its sequence end, vertices or not.
void KxDbVertexPolyline::addedToDatabase() {
    // Vertices stored earlier by insertVertexAt() or clone() enter the database here.
    m_vertices.addHeld(*this, true);
}

size_t KxDbVertexPolyline::objectSize() const {
    // The entity part is subtracted because the base call covers it. The id list counts by
    // capacity, the memory it really holds, and the vertices report their own size.
    return KxDbEntity::objectSize() + sizeof(KxDbVertexPolyline) - sizeof(KxDbEntity) +
           m_vertices.ids().capacity() * sizeof(KxDbObjectId);
}
