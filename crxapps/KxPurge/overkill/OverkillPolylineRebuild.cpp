// Rebuilding the exploded polylines from their segment records. What a polyline shows afterwards
// is exactly what its remaining segment records cover: their in-memory segments carry every join
// and lengthening of the passes. The segments are chained in polyline order; where one does not
// begin at the end of the one before, the polyline is cut, and each chain becomes a piece: the
// first keeps the polyline, the others are copies of it, or lines and arcs of their own.
#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

#include "COverkillEngine.h"
#include "OverkillEntityInfo.h"
#include "OverkillPolylineAccess.h"
#include "OverkillPolylineEdit.h"
#include "OverkillTolerance.h"
#include "db/KxDb2dPolyline.h"
#include "db/KxDbCurves.h"
#include "db/KxDbPolyline.h"
#include "db/KxDbSymbolTableRecord.h"

namespace {
constexpr unsigned kRebuildProgressText = 62347;

// One remaining segment, the way it runs in its polyline.
struct Span {
    KxGePoint3d from, to;
    double bulge = 0, startWidth = 0, endWidth = 0;
    OVERKILLRECORD* record = nullptr;
};
using Piece = std::vector<Span>;

bool touched(const OVERKILLRECORD* r, KxDbObjectId polyline) {
    return r && (r->state == kExtended || r->state == kRemoved || r->state == kJoinedIntoLower ||
                 r->state == kJoinedIntoHigher || r->id != polyline);
}

bool meet(const KxGePoint3d& a, const KxGePoint3d& b) {
    return a.isEqualTo(b);
}

KxGeVector3d planeNormal(const KxDbCurve& pl) {
    if (auto* lw = KxDbPolyline::cast(&pl)) return lw->normal();
    if (auto* p2 = KxDb2dPolyline::cast(&pl)) return p2->normal();
    return KxGeVector3d(0, 0, 1);
}

// A copy of `c` appended to the same block; open for write (the caller closes it), or null.
KxDbCurve* appendCopy(const KxDbCurve& c) {
    std::unique_ptr<KxDbObject> copy(c.clone());
    KxDbCurve* curve = KxDbCurve::cast(copy.get());
    if (!curve) return nullptr;
    KxDbObjectPointer<KxDbBlockTableRecord> block(c.ownerId(), KxDb::kForWrite);
    if (!block) return nullptr;
    KxDbObjectId id;
    if (block->appendKxDbEntity(id, curve) != Kxen::eOk) return nullptr;
    copy.release();
    block.close();
    if (!overkill::ensureOpenForWrite(curve)) return nullptr;
    return curve;
}

// Replaces the vertices of `pl` by those of `piece`; a piece that ends where it begins and came
// from a closed polyline is closed again.
bool writePiece(KxDbCurve& pl, const Piece& piece, bool closed) {
    const unsigned old = overkill::vertexCount(pl);
    if (overkill::polylineClosed(pl) && overkill::setPolylineClosed(pl, false) != Kxen::eOk) return false;
    if (overkill::addPolylineVertex(pl, true, piece.front().from, 0, 0, 0) != Kxen::eOk) return false;
    for (const Span& s : piece)
        if (overkill::addPolylineVertex(pl, true, s.to, s.bulge, s.startWidth, s.endWidth) != Kxen::eOk)
            return false;
    for (unsigned k = 0; k < old; ++k)
        if (overkill::removePolylineVertex(pl, 0, false) != Kxen::eOk) return false;
    const unsigned n = overkill::vertexCount(pl);
    if (closed) {
        // The closing span starts at the last vertex, which then is the first one again.
        const Span& last = piece.back();
        overkill::removePolylineVertex(pl, n - 1, false);
        overkill::writeVertexData(pl, n - 2, last.bulge, last.startWidth, last.endWidth);
        overkill::setPolylineClosed(pl, true);
    } else {
        overkill::writeVertexData(pl, n - 1, 0, 0, 0);
    }
    return true;
}

// Whether the first and the last vertex of a polyline of more than two vertices lie together.
bool endsMeet(const KxDbCurve& pl) {
    const unsigned nv = overkill::vertexCount(pl);
    if (nv <= 2) return false;
    overkill::PolylineVertex a, b;
    return overkill::readVertex(pl, 0, a) == Kxen::eOk && overkill::readVertex(pl, nv - 1, b) == Kxen::eOk &&
           meet(a.point, b.point);
}

// The span a remaining segment record makes in a polyline of plane `normal`, its bulge and widths
// being `data`. False when the segment's ends cannot be read.
bool spanOf(OVERKILLRECORD& r, const overkill::SpanData& data, const KxGeVector3d& normal, Span& s) {
    s.record = &r;
    if (r.segment->getStartPoint(s.from) != Kxen::eOk || r.segment->getEndPoint(s.to) != Kxen::eOk)
        return false;
    s.bulge = data.bulge;
    if (const KxDbArc* arc = KxDbArc::cast(r.segment); arc && arc->normal().dotProduct(normal) < 0)
        s.bulge = -s.bulge;
    s.startWidth = data.startWidth;
    s.endWidth = data.endWidth;
    // A clockwise arc was exploded from its end to its start.
    if (KxDbArc::cast(r.segment) && r.reversed) {
        std::swap(s.from, s.to);
        s.bulge = -s.bulge;
        std::swap(s.startWidth, s.endWidth);
    }
    return true;
}

// A closed polyline, or one that ends where it begins, runs on from its last piece into its first:
// the two become one. True when what is left is a single ring that closes on itself.
bool joinAcrossTheEnds(std::vector<Piece>& pieces, bool wasClosed, bool endsMeet) {
    if (pieces.empty() || !(wasClosed || endsMeet)) return false;
    if (!meet(pieces.back().back().to, pieces.front().front().from)) return false;
    if (pieces.size() == 1) return wasClosed;
    pieces.back().insert(pieces.back().end(), pieces.front().begin(), pieces.front().end());
    pieces.front().swap(pieces.back());
    pieces.pop_back();
    return false;
}

// The pieces after the first, beside the polyline `pl` that keeps the first one.
void writeOtherPieces(KxDbCurve& pl, const std::vector<Piece>& pieces) {
    for (size_t p = 1; p < pieces.size(); ++p) {
        const Piece& piece = pieces[p];
        const Span& only = piece.front();
        if (piece.size() == 1 && only.startWidth == 0 && only.endWidth == 0 &&
            only.record->state == kExtended) {
            // A lengthened segment of its own: it joins the drawing as the line or arc it is; it
            // already carries the polyline's properties.
            KxDbObjectPointer<KxDbBlockTableRecord> block(pl.ownerId(), KxDb::kForWrite);
            KxDbObjectId id;
            if (block && block->appendKxDbEntity(id, only.record->segment) == Kxen::eOk) {
                overkill::closeIfOpen(only.record->segment);
                only.record->segment = nullptr;
                continue;
            }
        }
        KxDbCurve* copy = appendCopy(pl);
        if (!copy) continue;
        writePiece(*copy, piece, false);
        copy->close();
    }
}
}  // namespace

void COverkillEngine::rebuildPolylines() {
    meterLimit(polylines.size());
    meterStart(kRebuildProgressText);
    for (OVERKILLPOLYLINE& entry : polylines) {
        meterAdvance();
        bool any = false;
        for (const OVERKILLRECORD* r : entry.segments) any = any || touched(r, entry.id);
        if (!any) continue;
        rebuildPolyline(entry);
    }
    meterStop();
}

void COverkillEngine::rebuildPolyline(OVERKILLPOLYLINE& entry) {
    KxDbObjectPointer<KxDbCurve> P(entry.id, KxDb::kForWrite);
    if (!P) return;
    const bool wasClosed = overkill::polylineClosed(*P.object());
    const KxGeVector3d normal = planeNormal(*P.object());

    // The remaining spans in polyline order, chained into pieces.
    std::vector<Piece> pieces;
    for (OVERKILLRECORD* R : entry.segments) {
        if (!R || R->isGone() || R->id != entry.id || !R->segment) continue;
        Span s;
        if (!spanOf(*R, segmentSpan(*R), normal, s)) continue;
        // Segments that went within the passes leave no gap unless the ends no longer meet.
        if (pieces.empty() || !meet(pieces.back().back().to, s.from)) pieces.emplace_back();
        pieces.back().push_back(s);
    }
    const bool ring = joinAcrossTheEnds(pieces, wasClosed, endsMeet(*P.object()));
    if (pieces.empty()) {
        if (P->erase() == Kxen::eOk) erasedIds.append(entry.id);
        return;
    }
    writePiece(*P.object(), pieces.front(), ring);
    writeOtherPieces(*P.object(), pieces);
}

overkill::SpanData COverkillEngine::segmentSpan(const OVERKILLRECORD& r) const {
    overkill::SpanData span;
    const bool arc = r.segment && KxDbArc::cast(r.segment);
    if (r.segment) span.bulge = overkill::segmentBulge(*r.segment);
    double t0 = r.start, t1 = r.end;
    if (arc && r.end >= fullTurn) {
        t0 -= fullTurn;
        t1 -= fullTurn;
    }
    double c0 = r.key[6], c1 = r.key[7];
    if (auto it = m_widthFunctions.find(&r); it != m_widthFunctions.end()) std::tie(c0, c1) = it->second;
    // A width that comes out a rounding error below zero is none.
    span.startWidth = std::max(0.0, c0 + c1 * t0);
    span.endWidth = std::max(0.0, c0 + c1 * t1);
    // A reversed line starts at the high end of its interval.
    if (!arc && r.reversed) std::swap(span.startWidth, span.endWidth);
    return span;
}
