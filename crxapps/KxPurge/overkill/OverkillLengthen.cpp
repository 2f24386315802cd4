// The changes the overlap pass makes to the drawing: erasing, lengthening a line or an arc, and
// closing two arcs into a circle.
#include <memory>

#include "COverkillEngine.h"
#include "OverkillEntityInfo.h"
#include "OverkillTolerance.h"
#include "db/KxDb2dPolyline.h"
#include "db/KxDbCurves.h"
#include "db/KxDbPolyline.h"
#include "db/KxDbSymbolTableRecord.h"

bool COverkillEngine::eraseEntity(KxDbObjectId id) {
    KxDbObjectPointer<KxDbEntity> ent(id, KxDb::kForWrite);
    if (!ent || ent->erase() != Kxen::eOk) return false;
    erasedIds.append(id);
    return true;
}

bool COverkillEngine::lengthenLine(OVERKILLRECORD& I, const OVERKILLRECORD& J) {
    KxGePoint3d far;
    if (J.segment) {
        const KxDbLine* jl = KxDbLine::cast(J.segment);
        if (!jl) return false;
        far = J.reversed ? jl->startPoint() : jl->endPoint();
    } else {
        KxDbObjectPointer<KxDbLine> jl(J.id, KxDb::kForRead);
        if (!jl) return false;
        far = J.reversed ? jl->startPoint() : jl->endPoint();
    }
    auto apply = [&](KxDbLine* il) {
        return (I.reversed ? il->setStartPoint(far) : il->setEndPoint(far)) == Kxen::eOk;
    };
    if (I.segment) {
        KxDbLine* il = KxDbLine::cast(I.segment);
        return il && apply(il);
    }
    KxDbObjectPointer<KxDbLine> il(I.id, KxDb::kForWrite);
    return il && apply(il.object());
}

namespace {
// J's real end angle (its record holds the snapped one); false when J is not an arc.
bool endAngleOf(const OVERKILLRECORD& J, double& angle) {
    if (J.segment) {
        const KxDbArc* a = KxDbArc::cast(J.segment);
        if (!a) return false;
        angle = a->endAngle();
        return true;
    }
    KxDbObjectPointer<KxDbArc> a(J.id, KxDb::kForRead);
    if (!a) return false;
    angle = a->endAngle();
    return true;
}

// The real start and end angle of a record's arc; false when it is no arc.
bool anglesOf(const OVERKILLRECORD& r, double& start, double& end) {
    if (r.segment) {
        const KxDbArc* a = KxDbArc::cast(r.segment);
        if (!a) return false;
        start = a->startAngle();
        end = a->endAngle();
        return true;
    }
    KxDbObjectPointer<KxDbArc> a(r.id, KxDb::kForRead);
    if (!a) return false;
    start = a->startAngle();
    end = a->endAngle();
    return true;
}

bool isCircleRecord(const OVERKILLRECORD& r) {
    return r.circle != 0 || (r.segment && KxDbCircle::cast(r.segment) != nullptr);
}

// A circle on the carrier of `arc` with the properties of `propsFrom`, appended to block `owner`.
bool appendCircle(const KxDbArc& arc, const KxDbEntity& propsFrom, double thickness, KxDbObjectId owner,
                  KxDbObjectId& circleId) {
    KxDbObjectPointer<KxDbBlockTableRecord> block(owner, KxDb::kForWrite);
    if (!block) return false;
    auto circle = std::make_unique<KxDbCircle>(arc.center(), arc.normal(), arc.radius());
    circle->setPropertiesFrom(&propsFrom);
    circle->setThickness(thickness);
    if (block->appendKxDbEntity(circleId, circle.get()) != Kxen::eOk) return false;
    overkill::closeIfOpen(circle.release());
    return true;
}
}  // namespace

bool COverkillEngine::lengthenArc(OVERKILLRECORD& I, const OVERKILLRECORD& J) {
    // Nothing lengthens a circle, and an arc lengthened over a circle would claim to cover it.
    if (isCircleRecord(I) || isCircleRecord(J)) return false;
    double span = J.end - I.start;
    // Both ends are snapped (each by up to half a step) and so is the full turn: a span that falls
    // short of it by less than two steps closes the circle all the same. Set as an end angle it
    // would give an arc that starts where it ends, that is one of no length.
    if (span < fullTurn - 2 * effectiveTolerance) {
        double endAngle = 0;
        if (!endAngleOf(J, endAngle)) return false;
        if (I.segment) {
            KxDbArc* a = KxDbArc::cast(I.segment);
            return a && a->setEndAngle(endAngle) == Kxen::eOk;
        }
        KxDbObjectPointer<KxDbArc> a(I.id, KxDb::kForWrite);
        return a && a->setEndAngle(endAngle) == Kxen::eOk;
    }
    const double circleEnd = roundToTolerance(overkill::kFourPi, effectiveTolerance);
    if (!I.segment) {
        // The two arcs close a circle. The arc is opened first, so that nothing is made when it
        // cannot be replaced.
        KxDbObjectPointer<KxDbArc> a(I.id, KxDb::kForWrite);
        if (!a) return false;
        KxDbObjectId circleId;
        if (!appendCircle(*a.object(), *a.object(), a->thickness(), a->ownerId(), circleId)) return false;
        a->erase();
        erasedIds.append(I.id);
        I.id = circleId;
        I.circle = 1;
        I.start = 0;
        I.end = circleEnd;
        return true;
    }
    // Two arc segments of polylines that close a circle.
    // Any arc that takes the segment round the full turn closes the circle: left as an arc it
    // would run over its own polyline.
    if (I.id.isNull()) return false;
    // A ring with width is a donut: a circle cannot show it.
    if (!ignorePolylineWidths && (I.key[6] != 0 || I.key[7] != 0 || J.key[6] != 0 || J.key[7] != 0))
        return false;
    const KxDbArc* segArc = KxDbArc::cast(I.segment);
    if (!segArc) return false;
    KxDbObjectPointer<KxDbCurve> pl(I.id, KxDb::kForRead);
    if (!pl) return false;
    double thickness = 0;
    if (const KxDbPolyline* lw = KxDbPolyline::cast(pl.object()))
        thickness = lw->thickness();
    else if (const KxDb2dPolyline* p2 = KxDb2dPolyline::cast(pl.object()))
        thickness = p2->thickness();
    else
        return false;
    KxDbObjectId circleId;
    KxDbObjectId owner = pl->ownerId();
    pl.close();
    if (!appendCircle(*segArc, *segArc, thickness, owner, circleId)) return false;
    // The polyline itself goes when it is rebuilt without the two segments.
    I.id = circleId;
    I.circle = 1;
    I.start = 0;
    I.end = circleEnd;
    return true;
}

bool COverkillEngine::trimArcToGap(const OVERKILLRECORD& I, OVERKILLRECORD& J) {
    if (J.isMaintained() || isCircleRecord(I) || isCircleRecord(J)) return false;
    const double gapEnd = I.start + fullTurn;
    if (J.end - I.start < fullTurn - 2 * effectiveTolerance || gapEnd - I.end <= 2 * effectiveTolerance)
        return false;
    // J only fills the gap (the other half of a ring): nothing is drawn twice.
    if (J.start >= I.end && J.end <= gapEnd + 2 * effectiveTolerance) return false;
    double iStart = 0, iEnd = 0;
    if (!anglesOf(I, iStart, iEnd)) return false;
    auto trim = [&](KxDbArc* a) {
        return a && a->setStartAngle(iEnd) == Kxen::eOk && a->setEndAngle(iStart) == Kxen::eOk;
    };
    bool trimmed = false;
    if (J.segment) {
        trimmed = trim(KxDbArc::cast(J.segment));
    } else {
        KxDbObjectPointer<KxDbArc> a(J.id, KxDb::kForWrite);
        trimmed = trim(a.object());
    }
    if (!trimmed) return false;
    J.start = I.end;
    J.end = gapEnd;
    J.state = kExtended;  // its geometry changed: its polyline is rebuilt
    return true;
}
