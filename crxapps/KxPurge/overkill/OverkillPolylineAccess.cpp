/*
 * Gives index-based access to the vertices of a polyline whichever way it stores them. Each
 * function casts the curve first: a light-weight polyline is edited in place, while the other
 * kinds keep vertices as database objects, which are opened by id for each write. Span data sits
 * on the vertex where the span starts, so adding a vertex at the end also changes the one before
 * it. Failures come back as a status, and a curve of neither kind is refused.
 */
#include "OverkillPolylineAccess.h"

#include <cmath>

#include "OverkillEntityInfo.h"
#include "db/KxDb2dPolyline.h"
#include "db/KxDbPolyline.h"

namespace overkill {
namespace {
// The plane of a light-weight or 2D polyline: the arbitrary-axis rule of the drawing format.
struct Plane {
    KxGeVector3d ax, ay, n;
    explicit Plane(const KxGeVector3d& normal) {
        n = normal.normal();
        // Crossing Z with a normal close to Z would give a vector near zero length, so Y is the
        // reference there.
        KxGeVector3d ref = (std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64) ? KxGeVector3d(0, 1, 0)
                                                                                    : KxGeVector3d(0, 0, 1);
        ax = ref.crossProduct(n).normal();
        ay = n.crossProduct(ax).normal();
    }
    // For this normal the axes come out as world X and Y, so toPlane can return the point
    // unchanged.
    bool isWorld() const { return n.x == 0 && n.y == 0 && n.z > 0; }
    KxGePoint3d toPlane(const KxGePoint3d& p) const {
        if (isWorld()) return p;
        KxGeVector3d v(p.x, p.y, p.z);
        // Coordinates are measured from the world origin along the axes: with normal (0, 0, -1),
        // ax is (-1, 0, 0) and (3, 2, 0) becomes (-3, 2, 0).
        return {v.dotProduct(ax), v.dotProduct(ay), v.dotProduct(n)};
    }
};

std::vector<KxDbObjectId> liveVertices(const KxDbVertexPolyline& pl) {
    return pl.vertexIds(false);
}
}  // namespace

// Another kind of curve counts no vertices, which makes removePolylineVertex answer eInvalidIndex
// for it.
unsigned vertexCount(const KxDbCurve& pl) {
    if (auto* lw = KxDbPolyline::cast(&pl)) return lw->numVerts();
    if (auto* vp = KxDbVertexPolyline::cast(&pl)) return static_cast<unsigned>(liveVertices(*vp).size());
    return 0;
}

Kxen::ErrorStatus readVertex(const KxDbCurve& pl, unsigned k, PolylineVertex& v) {
    if (auto* lw = KxDbPolyline::cast(&pl)) {
        if (k >= lw->numVerts()) return Kxen::eInvalidIndex;
        lw->getPointAt(k, v.point);
        const KxDbPolyline::Vertex& raw = lw->vertices()[k];
        v.bulge = raw.bulge;
        v.startWidth = raw.startWidth;
        v.endWidth = raw.endWidth;
        return Kxen::eOk;
    }
    auto* vp = KxDbVertexPolyline::cast(&pl);
    if (!vp) return Kxen::eNotThatKindOfClass;
    std::vector<KxDbObjectId> ids = liveVertices(*vp);
    if (k >= ids.size()) return Kxen::eInvalidIndex;
    std::vector<KxDbVertexPolyline::VertexData> data = vp->vertexData();
    // The data is a list of its own, so k is checked against its size too before indexing.
    if (k >= data.size()) return Kxen::eInvalidIndex;
    v.point = data[k].point;
    v.bulge = vp->hasBulges() ? data[k].bulge : 0;
    v.startWidth = vp->hasBulges() ? data[k].startWidth : 0;
    v.endWidth = vp->hasBulges() ? data[k].endWidth : 0;
    return Kxen::eOk;
}

Kxen::ErrorStatus writeVertexData(KxDbCurve& pl, unsigned k, double bulge, double startWidth,
                                  double endWidth) {
    if (auto* lw = KxDbPolyline::cast(&pl)) {
        if (k >= lw->numVerts()) return Kxen::eInvalidIndex;
        Kxen::ErrorStatus es = lw->setBulgeAt(k, bulge);
        if (es == Kxen::eOk) es = lw->setWidthsAt(k, startWidth, endWidth);
        return es;
    }
    auto* vp = KxDbVertexPolyline::cast(&pl);
    if (!vp) return Kxen::eNotThatKindOfClass;
    std::vector<KxDbObjectId> ids = liveVertices(*vp);
    if (k >= ids.size()) return Kxen::eInvalidIndex;
    // A 3D polyline reports success with nothing written, but only after the index has been
    // checked.
    if (!vp->hasBulges()) return Kxen::eOk;
    KxDbObjectPointer<KxDb2dVertex> v(ids[k], KxDb::kForWrite);
    if (!v) return v.openStatus();
    v->setBulge(bulge);
    v->setStartWidth(startWidth);
    v->setEndWidth(endWidth);
    return Kxen::eOk;
}

Kxen::ErrorStatus removePolylineVertex(KxDbCurve& pl, unsigned k, bool eraseWhenTwo) {
    if (pl.isErased()) return Kxen::eWasErased;
    unsigned n = vertexCount(pl);
    if (k >= n) return Kxen::eInvalidIndex;
    // The index was checked above, so a bad k cannot erase the whole polyline.
    if (eraseWhenTwo && n <= 2) return pl.erase();
    if (auto* lw = KxDbPolyline::cast(&pl)) return lw->removeVertexAt(k);
    auto* vp = KxDbVertexPolyline::cast(&pl);
    if (!vp) return Kxen::eNotThatKindOfClass;
    std::vector<KxDbObjectId> ids = liveVertices(*vp);
    KxDbObjectPointer<KxDbVertex> v(ids[k], KxDb::kForWrite);
    if (!v) return v.openStatus();
    return v->erase();
}

bool polylineClosed(const KxDbCurve& pl) {
    return pl.isClosed();
}

Kxen::ErrorStatus setPolylineClosed(KxDbCurve& pl, bool closed) {
    if (auto* lw = KxDbPolyline::cast(&pl)) return lw->setClosed(closed);
    if (auto* vp = KxDbVertexPolyline::cast(&pl)) return vp->setClosed(closed);
    return Kxen::eNotThatKindOfClass;
}

Kxen::ErrorStatus addPolylineVertex(KxDbCurve& pl, bool atEnd, const KxGePoint3d& point, double bulge,
                                    double startWidth, double endWidth) {
    if (auto* lw = KxDbPolyline::cast(&pl)) {
        KxGePoint3d q = Plane(lw->normal()).toPlane(point);
        unsigned n = lw->numVerts();
        if (atEnd) {
            Kxen::ErrorStatus es = lw->addVertexAt(n, KxGePoint2d(q.x, q.y), 0, 0, 0);
            // The new span runs from the old last vertex n - 1 to the new one, so its data goes
            // there. On an empty polyline there is no span and the data is dropped.
            if (es == Kxen::eOk && n > 0) {
                lw->setBulgeAt(n - 1, bulge);
                lw->setWidthsAt(n - 1, startWidth, endWidth);
            }
            return es;
        }
        return lw->addVertexAt(0, KxGePoint2d(q.x, q.y), bulge, startWidth, endWidth);
    }
    auto* vp = KxDbVertexPolyline::cast(&pl);
    if (!vp) return Kxen::eNotThatKindOfClass;
    // Vertex objects are appended at the end only: to add one at the start the polyline is turned
    // round and back, and the span is written the way it runs while turned.
    if (!atEnd) {
        if (vp->reverseCurve() != Kxen::eOk) return Kxen::eInvalidInput;
        // Bulge 0.5 with widths 1 and 2 goes in as -0.5 with widths 2 and 1. The second reversal
        // follows even when the append failed, so that the direction is restored.
        Kxen::ErrorStatus es = addPolylineVertex(pl, true, point, -bulge, endWidth, startWidth);
        vp->reverseCurve();
        return es;
    }
    // Taken before the append, so that ids.back() below is still the old last vertex, where the
    // new span starts.
    std::vector<KxDbObjectId> ids = liveVertices(*vp);
    KxDbVertex* vertex = nullptr;
    if (KxDb3dPolyline::cast(vp)) {
        vertex = new KxDb3dPolylineVertex(point);
    } else {
        auto* p2 = KxDb2dPolyline::cast(vp);
        KxGePoint3d q = Plane(p2->normal()).toPlane(point);
        // The height comes from the polyline's elevation, not from the point, which keeps the
        // vertex in the polyline's plane.
        vertex = new KxDb2dVertex(KxGePoint3d(q.x, q.y, p2->elevation()));
    }
    KxDbObjectId newId;
    Kxen::ErrorStatus es = vp->appendVertex(newId, vertex);
    if (es != Kxen::eOk) {
        // A vertex that was not appended still belongs to this function; after a successful append
        // it is only closed.
        delete vertex;
        return es;
    }
    overkill::closeIfOpen(vertex);
    if (!ids.empty() && vp->hasBulges()) {
        KxDbObjectPointer<KxDb2dVertex> last(ids.back(), KxDb::kForWrite);
        if (last) {
            last->setBulge(bulge);
            last->setStartWidth(startWidth);
            last->setEndWidth(endWidth);
        }
    }
    return Kxen::eOk;
}

bool isZeroLength(const KxDbCurve& c) {
    double endParam = 0;
    Kxen::ErrorStatus es = c.getEndParam(endParam);
    if (es == Kxen::eDegenerateGeometry) return true;
    // Any other failure counts as having length, so callers do not drop a segment merely because
    // it could not be measured.
    if (es != Kxen::eOk) return false;
    double dist = 0;
    if (c.getDistAtParam(endParam, dist) != Kxen::eOk) return false;
    return dist <= 1e-6;
}
}  // namespace overkill
