// Rebuilding the exploded polylines from their segment records: joined segments are fused by
// removing vertices, removed or extended segments cut the polyline into pieces, and an extended
// segment is re-attached to a piece or becomes an entity of its own.
#include <cmath>
#include <memory>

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

bool touched(const OVERKILLRECORD* r) {
    return r && (r->state == kExtended || r->state == kRemoved || r->state == kJoinedIntoLower ||
                 r->state == kJoinedIntoHigher);
}

bool pointsMeet(const KxGePoint3d& a, const KxGePoint3d& b) {
    return a.isEqualTo(b);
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

// Appends the vertices of `piece` after its first to the end of `pl`, whose last vertex is where
// the piece starts.
void appendPieceTo(KxDbCurve& pl, const KxDbCurve& piece) {
    unsigned n = overkill::vertexCount(piece);
    overkill::PolylineVertex first;
    if (n < 2 || overkill::readVertex(piece, 0, first) != Kxen::eOk) return;
    unsigned last = overkill::vertexCount(pl);
    if (last == 0) return;
    overkill::writeVertexData(pl, last - 1, first.bulge, first.startWidth, first.endWidth);
    for (unsigned k = 1; k < n; ++k) {
        overkill::PolylineVertex v;
        if (overkill::readVertex(piece, k, v) != Kxen::eOk) break;
        overkill::PolylineVertex prev;
        overkill::readVertex(piece, k - 1, prev);
        overkill::addPolylineVertex(pl, true, v.point, prev.bulge, prev.startWidth, prev.endWidth);
        if (k + 1 == n)
            overkill::writeVertexData(pl, overkill::vertexCount(pl) - 1, v.bulge, v.startWidth, v.endWidth);
    }
}
}  // namespace

void COverkillEngine::rebuildPolylines() {
    meterLimit(polylines.size());
    meterStart(kRebuildProgressText);
    for (OVERKILLPOLYLINE& entry : polylines) {
        meterAdvance();
        bool any = false;
        for (const OVERKILLRECORD* r : entry.segments) any = any || touched(r);
        if (!any) continue;
        rebuildPolyline(entry);
    }
    meterStop();
}

void COverkillEngine::rebuildPolyline(OVERKILLPOLYLINE& entry) {
    KxDbObjectPointer<KxDbCurve> P(entry.id, KxDb::kForWrite);
    if (!P) return;
    KxDbCurve* C = P.object();
    const int n = static_cast<int>(entry.segments.size());
    int r = n;
    bool closedOrMeeting = false;
    bool cutAtZero = false;
    auto release = [&](KxDbCurve* piece) {
        if (piece && piece != P.object()) piece->close();
    };
    for (int k = n - 1; k >= 0; --k) {
        OVERKILLRECORD* R = entry.segments[static_cast<size_t>(k)];
        if (!R) continue;
        const unsigned uk = static_cast<unsigned>(k);
        switch (R->state) {
            case kJoinedIntoLower:
                overkill::removePolylineVertex(*C, uk, true);
                --r;
                break;
            case kJoinedIntoHigher: {
                overkill::PolylineVertex next;
                if (overkill::readVertex(*C, uk + 1, next) == Kxen::eOk &&
                    overkill::writeVertexData(*C, uk, next.bulge, next.startWidth, next.endWidth) ==
                        Kxen::eOk &&
                    overkill::removePolylineVertex(*C, uk + 1, true) == Kxen::eOk)
                    --r;
                break;
            }
            case kJoinedExtended:
            case kMaintainedJoined: {
                overkill::SpanData span = segmentSpan(*R);
                if (span.bulge == 0 && span.startWidth == 0 && span.endWidth == 0) break;
                overkill::PolylineVertex present;
                if (overkill::readVertex(*C, uk, present) != Kxen::eOk) break;
                if (present.bulge < 0) {
                    span.bulge = -span.bulge;
                    std::swap(span.startWidth, span.endWidth);
                }
                overkill::writeVertexData(*C, uk, span.bulge, span.startWidth, span.endWidth);
                break;
            }
            case kExtended:
            case kRemoved: {
                const bool extended = R->state == kExtended;
                if (k == 0) cutAtZero = true;
                if (k + 1 == r) {
                    // The last segment of the piece.
                    if (overkill::polylineClosed(*C))
                        overkill::setPolylineClosed(*C, false);
                    else
                        overkill::removePolylineVertex(*C, overkill::vertexCount(*C) - 1, true);
                    bool attached = extended && placeExtendedSegment(*C, *R, true, true);
                    if (!attached) --r;
                } else if (k == 0) {
                    if (overkill::polylineClosed(*C)) {
                        overkill::setPolylineClosed(*C, false);
                        OVERKILLRECORD* closing = entry.segments[static_cast<size_t>(r - 1)];
                        if (closing && !closing->isGone()) placeExtendedSegment(*C, *closing, true, true);
                    }
                    overkill::removePolylineVertex(*C, 0, true);
                    if (extended) placeExtendedSegment(*C, *R, false, true);
                } else {
                    if (C == P.object()) {
                        overkill::PolylineVertex first, last;
                        unsigned nv = overkill::vertexCount(*C);
                        closedOrMeeting = overkill::polylineClosed(*C) ||
                                          (nv > 1 && overkill::readVertex(*C, 0, first) == Kxen::eOk &&
                                           overkill::readVertex(*C, nv - 1, last) == Kxen::eOk &&
                                           pointsMeet(first.point, last.point));
                    }
                    if (overkill::polylineClosed(*C)) {
                        overkill::setPolylineClosed(*C, false);
                        OVERKILLRECORD* closing = entry.segments[static_cast<size_t>(r - 1)];
                        if (closing && !closing->isGone()) placeExtendedSegment(*C, *closing, true, true);
                    }
                    KxDbCurve* D = appendCopy(*C);
                    // C keeps the part after segment k.
                    for (int v = k; v >= 0; --v)
                        overkill::removePolylineVertex(*C, static_cast<unsigned>(v), true);
                    bool attachedToC = !extended;
                    if (extended) {
                        overkill::SpanData span = segmentSpan(*R);
                        attachedToC =
                            overkill::attachSegment(*C, *R->segment, span.startWidth, span.endWidth, false);
                    }
                    release(C);
                    if (!D) {
                        C = P.object();
                        r = k;
                        break;
                    }
                    C = D;
                    // D keeps the part before segment k.
                    for (int v = r; v >= k + 1; --v)
                        overkill::removePolylineVertex(*C, static_cast<unsigned>(v), true);
                    bool attachedToD = false;
                    if (!attachedToC) attachedToD = placeExtendedSegment(*C, *R, true, true);
                    r = attachedToD ? k + 1 : k;
                }
                break;
            }
            default:
                break;
        }
    }
    // What is left of a polyline may be nothing at all.
    if (!P->isErased() && overkill::isZeroLength(*P.object())) {
        if (P->erase() == Kxen::eOk) erasedIds.append(entry.id);
        closedOrMeeting = false;
    }
    if (C != P.object() && !C->isErased() && overkill::isZeroLength(*C)) {
        if (C->erase() == Kxen::eOk) erasedIds.append(C->objectId());
    } else if (C != P.object() && closedOrMeeting && !cutAtZero && !C->isErased() && !P->isErased()) {
        // The polyline ran round: its first piece continues its last one.
        appendPieceTo(*P.object(), *C);
        if (C->erase() == Kxen::eOk) erasedIds.append(C->objectId());
    }
    release(C);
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
    span.startWidth = roundToTolerance(r.key[6] + r.key[7] * t0, effectiveTolerance);
    span.endWidth = roundToTolerance(r.key[6] + r.key[7] * t1, effectiveTolerance);
    // A reversed line starts at the high end of its interval.
    if (!arc && r.reversed) std::swap(span.startWidth, span.endWidth);
    return span;
}

bool COverkillEngine::placeExtendedSegment(KxDbCurve& piece, OVERKILLRECORD& r, bool atEnd, bool create) {
    if (!r.segment) return false;
    overkill::SpanData span = segmentSpan(r);
    if (!piece.isErased() &&
        overkill::attachSegment(piece, *r.segment, span.startWidth, span.endWidth, atEnd))
        return true;
    if (!create) return false;
    KxDbObjectPointer<KxDbBlockTableRecord> block(piece.ownerId(), KxDb::kForWrite);
    if (!block) return false;
    if (r.key[6] == 0 && r.key[7] == 0) {
        // The segment already carries the polyline's properties: it joins the drawing as it is.
        KxDbObjectId id;
        if (block->appendKxDbEntity(id, r.segment) == Kxen::eOk) {
            overkill::closeIfOpen(r.segment);
            r.segment = nullptr;
        }
        return false;
    }
    // A tapered or wide segment keeps its width as a polyline of one span.
    KxGePoint3d p0;
    if (r.segment->getStartPoint(p0) != Kxen::eOk) return false;
    std::unique_ptr<KxDbCurve> pl;
    if (const KxDbPolyline* lw = KxDbPolyline::cast(&piece)) {
        auto np = std::make_unique<KxDbPolyline>();
        np->setNormal(lw->normal());
        np->setThickness(lw->thickness());
        np->setElevation(p0.z);
        pl = std::move(np);
    } else if (const KxDb2dPolyline* p2 = KxDb2dPolyline::cast(&piece)) {
        auto np = std::make_unique<KxDb2dPolyline>();
        np->setNormal(p2->normal());
        np->setThickness(p2->thickness());
        np->setElevation(p0.z);
        pl = std::move(np);
    } else {
        pl = std::make_unique<KxDb3dPolyline>();
    }
    pl->setPropertiesFrom(&piece);
    KxDbObjectId id;
    if (block->appendKxDbEntity(id, pl.get()) != Kxen::eOk) return false;
    KxDbCurve* created = pl.release();
    block.close();
    if (!overkill::ensureOpenForWrite(created)) return false;
    overkill::addPolylineVertex(*created, true, p0, 0, 0, 0);
    overkill::attachSegment(*created, *r.segment, span.startWidth, span.endWidth, true);
    created->close();
    return false;
}
