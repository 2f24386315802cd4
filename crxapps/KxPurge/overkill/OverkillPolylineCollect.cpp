// Exploding the selected polylines into segment records that take part in the overlap passes
// beside the lines and arcs of the drawing.
#include <cmath>
#include <vector>

#include "COverkillEngine.h"
#include "OverkillEntityInfo.h"
#include "OverkillKeys.h"
#include "OverkillPolylineAccess.h"
#include "OverkillTolerance.h"
#include "db/KxDb2dPolyline.h"
#include "db/KxDbCurves.h"
#include "db/KxDbPolyline.h"
#include "ed/selection/KxEdSelectionSet.h"

namespace {
constexpr unsigned kPolylineProgressText = 62343;

// Consecutive collinear line segments of the polyline being collected.
struct CollinearRun {
    size_t first = 0;  // position of the run's first record in the line records
    OVERKILLRECORD* lowest = nullptr;
    OVERKILLRECORD* highest = nullptr;
    double dir[3] = {-1, -1, -1};
    double width[2] = {0, 0};
    void reset() { dir[0] = dir[1] = dir[2] = -1; }
};

bool sameDirection(const CollinearRun& run, const OVERKILLRECORD& r, bool ignoreWidths) {
    const double tol = KxGeContext::gTol.equalPoint;
    // The Z component (key 5) keeps apart 3D segments that only look parallel from above. Widths
    // are drawn too: a tapered arrow head is not fused with its shaft.
    return std::fabs(run.dir[0] - r.key[1]) <= tol && std::fabs(run.dir[1] - r.key[2]) <= tol &&
           std::fabs(run.dir[2] - r.key[5]) <= tol &&
           (ignoreWidths || (run.width[0] == r.key[6] && run.width[1] == r.key[7]));
}

// Where a record's line reaches its low and high end of the carrier.
KxGePoint3d lowPoint(const OVERKILLRECORD& r) {
    const KxDbLine* l = KxDbLine::cast(r.segment);
    return r.reversed ? l->endPoint() : l->startPoint();
}
KxGePoint3d highPoint(const OVERKILLRECORD& r) {
    const KxDbLine* l = KxDbLine::cast(r.segment);
    return r.reversed ? l->startPoint() : l->endPoint();
}

// Offers line segment R to the run; true when the run absorbs it (R is then dropped). Records of the
// run that R makes redundant are taken out of `lines` and counted in `combined`.
bool offerToRun(CollinearRun& run, OVERKILLRECORD& R, std::vector<OVERKILLRECORD*>& lines, uint32_t& combined,
                bool ignoreWidths) {
    if (!run.lowest || !sameDirection(run, R, ignoreWidths)) {
        run.first = lines.size();
        run.lowest = run.highest = &R;
        run.dir[0] = R.key[1];
        run.dir[1] = R.key[2];
        run.dir[2] = R.key[5];
        run.width[0] = R.key[6];
        run.width[1] = R.key[7];
        return false;
    }
    KxDbLine* line = KxDbLine::cast(R.segment);
    if (run.lowest->start > R.start) {
        // R reaches below the run: it takes over the lowest record's upper part.
        R.end = run.lowest->end;
        KxGePoint3d far = highPoint(*run.lowest);
        R.reversed ? line->setStartPoint(far) : line->setEndPoint(far);
        run.lowest = &R;
    } else if (R.end > run.highest->end) {
        R.start = run.highest->start;
        KxGePoint3d low = lowPoint(*run.highest);
        R.reversed ? line->setEndPoint(low) : line->setStartPoint(low);
        run.highest = &R;
    }
    for (size_t p = lines.size(); p-- > run.first;) {
        OVERKILLRECORD* q = lines[p];
        bool extreme = q->reversed ? q == run.lowest : q == run.highest;
        if (extreme) continue;
        lines.erase(lines.begin() + static_cast<ptrdiff_t>(p));
        q->state = kJoinedIntoHigher;
        ++combined;
    }
    if ((&R != run.lowest && R.reversed && run.lowest->reversed && run.lowest->start == R.start) ||
        (&R != run.highest && !R.reversed && !run.highest->reversed && run.highest->end == R.end)) {
        R.state = kJoinedIntoLower;
        return true;
    }
    return false;
}

void readVertices(const KxDbCurve& pl, std::vector<overkill::PolylineVertex>& out) {
    out.clear();
    if (const KxDbPolyline* lw = KxDbPolyline::cast(&pl)) {
        const auto& raw = lw->vertices();
        out.resize(raw.size());
        for (unsigned k = 0; k < raw.size(); ++k) {
            lw->getPointAt(k, out[k].point);
            out[k].bulge = raw[k].bulge;
            out[k].startWidth = raw[k].startWidth;
            out[k].endWidth = raw[k].endWidth;
        }
    } else if (const KxDbVertexPolyline* vp = KxDbVertexPolyline::cast(&pl)) {
        bool widths = vp->hasBulges();
        for (const KxDbVertexPolyline::VertexData& d : vp->vertexData())
            out.push_back(
                {d.point, widths ? d.bulge : 0, widths ? d.startWidth : 0, widths ? d.endWidth : 0});
    }
}

// Whether a polyline of the selection is exploded: simple ones only (no fitted or spline ones, no
// meshes), and none that another object keeps associated while associativities are maintained.
bool takesPart(const KxDbCurve& pl, bool maintainAssociativities) {
    if (maintainAssociativities && overkill::isAssociative(pl)) return false;
    if (const KxDb2dPolyline* p2 = KxDb2dPolyline::cast(&pl); p2 && p2->polyType() != KxDb::k2dSimplePoly)
        return false;
    if (const KxDb3dPolyline* p3 = KxDb3dPolyline::cast(&pl); p3 && p3->polyType() != KxDb::k3dSimplePoly)
        return false;
    return true;
}

// The first group of the lines and of the arcs covers all their records.
void coverAll(std::vector<OVERKILLGROUP>& groups, size_t count) {
    if (!groups.empty())
        groups.front() = {0, count};
    else
        groups.push_back({0, count});
}
}  // namespace

void COverkillEngine::explodePolylines(const kx_name ss, const std::vector<int32_t>* positions) {
    int32_t length = 0;
    if (kxedSSLength(ss, &length) != RTNORM) return;
    meterLimit(static_cast<uint64_t>(length));
    meterStart(kPolylineProgressText);
    std::vector<KxDbEntity*> exploded;
    std::vector<overkill::PolylineVertex> vertices;
    size_t nextPosition = 0;
    for (int32_t i = 0; i < length; ++i) {
        meterAdvance();
        if (positions) {
            if (nextPosition == positions->size() || (*positions)[nextPosition] != i) continue;
            ++nextPosition;
        }
        KxDbObjectId id;
        if (kxedSSIdAt(ss, i, id) != RTNORM || id.isNull() || id.isErased()) continue;
        if (m_kinds.kindOf(id.objectClass()) != overkill::EntityKind::Polyline) continue;
        KxDbObjectPointer<KxDbCurve> pl(id, KxDb::kForRead);
        if (!pl || !takesPart(*pl.object(), maintainAssociativities)) continue;
        exploded.clear();
        if (pl->explode(exploded) != Kxen::eOk) {
            for (KxDbEntity* e : exploded) delete e;
            continue;
        }
        readVertices(*pl.object(), vertices);
        OVERKILLPOLYLINE entry;
        entry.id = id;
        addPolylineSegments(entry, exploded, vertices, propertiesOf(*pl.object()));
        polylines.push_back(std::move(entry));
    }
    coverAll(lineGroups, lineRecords.size());
    coverAll(arcGroups, arcRecords.size());
    meterStop();
}

// The width function of segment k: its width as c0 + c1·t over its interval t.
void COverkillEngine::setWidthKeys(OVERKILLRECORD& r, const overkill::PolylineVertex& v, bool isArc) {
    double sw = v.startWidth, ew = v.endWidth;
    if (sw == 0 && ew == 0) return;
    double c0 = sw, c1 = 0;
    if (sw != ew && r.end > r.start) {
        if (r.reversed) std::swap(sw, ew);
        c1 = (ew - sw) / (r.end - r.start);
        double t0 = r.start;
        if (isArc && r.end >= fullTurn) t0 -= fullTurn;
        c0 = sw - c1 * t0;
    }
    m_widthFunctions[&r] = {c0, c1};
    r.key[6] = roundToTolerance(c0, effectiveTolerance);
    r.key[7] = roundToTolerance(c1, effectiveTolerance);
}

void COverkillEngine::addPolylineSegments(OVERKILLPOLYLINE& entry, const std::vector<KxDbEntity*>& exploded,
                                          const std::vector<overkill::PolylineVertex>& vertices,
                                          uint32_t props) {
    const double step = effectiveTolerance;
    const size_t n = exploded.size();
    entry.segments.assign(n, nullptr);
    CollinearRun run;
    for (size_t k = 0; k < n; ++k) {
        KxDbEntity* e = exploded[k];
        OVERKILLRECORD* r = nullptr;
        bool dropped = false;
        if (const KxDbLine* line = KxDbLine::cast(e)) {
            r = newRecord();
            r->segment = KxDbLine::cast(e);
            overkill::setLineKey(*r, line->startPoint(), line->endPoint(), step);
            if (overkill::isZeroLength(*line)) {
                r->state = kJoinedIntoHigher;
                dropped = true;
            } else {
                r->properties = props;
                r->id = entry.id;
                r->segmentIndex = static_cast<int32_t>(k);
                if (k < vertices.size()) setWidthKeys(*r, vertices[k], false);
                dropped = offerToRun(run, *r, lineRecords, combinedCount, ignorePolylineWidths);
                if (!dropped) lineRecords.push_back(r);
            }
        } else if (const KxDbArc* arc = KxDbArc::cast(e)) {
            r = newRecord();
            r->segment = KxDbArc::cast(e);
            overkill::setArcKey(*r, arc->center(), arc->radius(), arc->normal(), arc->startAngle(),
                                arc->endAngle(), step);
            run.reset();
            if (overkill::isZeroLength(*arc)) {
                r->state = kJoinedIntoHigher;
                dropped = true;
            } else {
                // A clockwise span is exploded as the arc from its end to its start.
                if (k < vertices.size() && vertices[k].bulge < 0) r->reversed = 1;
                if (k < vertices.size()) setWidthKeys(*r, vertices[k], true);
                arcRecords.push_back(r);
            }
        } else {
            delete e;  // takes no part; its place in the polyline stays empty
            continue;
        }
        r->segmentIndex = static_cast<int32_t>(k);
        r->id = entry.id;
        r->properties = props;
        entry.segments[k] = r;
        if (dropped) {
            ++combinedCount;
            continue;
        }
        r->priority = std::fabs((static_cast<double>(n) - 1) / 2 - static_cast<double>(k));
        if (maintainPolylines) r->state = kMaintained;
    }
}
