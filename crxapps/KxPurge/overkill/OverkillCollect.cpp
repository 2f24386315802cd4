// Turning the selected entities into records: lines and arcs by their carrier, everything else by
// its extents and class.
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "COverkillEngine.h"
#include "OverkillEntityInfo.h"
#include "OverkillKeys.h"
#include "OverkillTolerance.h"
#include "db/KxDbCurves.h"
#include "ed/selection/KxEdSelectionSet.h"

namespace {
constexpr unsigned kCollectProgressText = 62342;
constexpr uint32_t kIgnoreThicknessBit = 32;
}  // namespace

void COverkillEngine::collectSelection(const kx_name ss) {
    int32_t length = 0;
    if (kxedSSLength(ss, &length) != RTNORM) return;
    meterLimit(static_cast<uint64_t>(length));
    meterStart(kCollectProgressText);
    bool combine = combinePartialOverlaps || combineEndToEnd;
    m_polylinePositions.clear();
    for (int32_t i = 0; i < length; ++i) {
        meterAdvance();
        KxDbObjectId id;
        if (kxedSSIdAt(ss, i, id) != RTNORM || id.isNull()) continue;
        if (m_kinds.kindOf(id.objectClass()) == overkill::EntityKind::Polyline)
            m_polylinePositions.push_back(i);
        collectEntity(id, combine);
    }
    genericGroups.push_back({0, genericRecords.size()});
    lineGroups.push_back({0, lineRecords.size()});
    arcGroups.push_back({0, arcRecords.size()});
    meterStop();
}

void COverkillEngine::collectEntity(KxDbObjectId id, bool combine) {
    KxDbObjectPointer<KxDbEntity> ent(id, KxDb::kForRead);
    if (!ent) return;
    const double step = effectiveTolerance;
    OVERKILLRECORD* r = nullptr;
    const overkill::EntityKind kind = combine ? m_kinds.kindOf(ent->isA()) : overkill::EntityKind::Other;
    if (kind == overkill::EntityKind::Line) {
        const KxDbLine* line = static_cast<const KxDbLine*>(ent.object());
        r = newRecord();
        overkill::setLineKey(*r, line->startPoint(), line->endPoint(), step);
        lineRecords.push_back(r);
        r->properties = propertiesOf(*ent.object());  // read while the entity is open
    } else if (kind == overkill::EntityKind::Arc) {
        const KxDbArc* arc = static_cast<const KxDbArc*>(ent.object());
        // An arc with an angle or radius that is not a number has no place on a carrier.
        if (!std::isfinite(arc->startAngle()) || !std::isfinite(arc->endAngle()) ||
            !std::isfinite(arc->radius()))
            return;
        r = newRecord();
        overkill::setArcKey(*r, arc->center(), arc->radius(), arc->normal(), arc->startAngle(),
                            arc->endAngle(), step);
        arcRecords.push_back(r);
        r->properties = propertiesOf(*ent.object());
    } else if (kind == overkill::EntityKind::Circle) {
        const KxDbCircle* circle = static_cast<const KxDbCircle*>(ent.object());
        r = newRecord();
        overkill::setCircleKey(*r, circle->center(), circle->radius(), circle->normal(), step);
        r->circle = 1;
        arcRecords.push_back(r);
        r->properties = propertiesOf(*ent.object());
    } else {
        KxDbExtents ext;
        if (ent->getGeomExtents(ext) != Kxen::eOk || !ext.isValid()) return;
        r = newRecord();
        const KxGePoint3d& lo = ext.minPoint();
        const KxGePoint3d& hi = ext.maxPoint();
        // A thickness extrudes the extents; when it is ignored, the extents cannot tell candidates
        // apart, and the class alone groups them (their data still decide).
        if (!(ignoreMask & kIgnoreThicknessBit)) {
            r->key[0] = overkill::snapToGrid(lo.x, step);
            r->key[1] = overkill::snapToGrid(hi.y, step);
            r->key[2] = overkill::snapToGrid(lo.y, step);
            r->key[3] = overkill::snapToGrid(hi.x, step);
            r->key[4] = overkill::snapToGrid(lo.z, step);
            r->key[5] = overkill::snapToGrid(hi.z, step);
        }
        r->key[6] = static_cast<double>(reinterpret_cast<uintptr_t>(ent->isA()));
        genericRecords.push_back(r);
    }
    r->id = id;
    // A line, arc or circle is no hatch: only its reactors can make it associative.
    const bool curve = kind == overkill::EntityKind::Line || kind == overkill::EntityKind::Arc ||
                       kind == overkill::EntityKind::Circle;
    const bool associative =
        curve ? overkill::hasPersistentReactors(*ent.object()) : overkill::isAssociative(*ent.object());
    if (associative) {
        r->priority = DBL_MIN;
        if (maintainAssociativities) r->state = kMaintained;
    }
}
