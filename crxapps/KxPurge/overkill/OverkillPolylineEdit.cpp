#include "OverkillPolylineEdit.h"

#include <algorithm>
#include <cmath>

#include "OverkillPolylineAccess.h"
#include "OverkillTolerance.h"
#include "db/KxDbCurves.h"

namespace overkill {
namespace {
bool sameCoordinate(double a, double b) {
    if (a == b) return true;
    double g = KxGeContext::gTol.equalPoint;
    return std::fabs(a - b) < std::max(1e-12, g * std::max(std::fabs(a), std::fabs(b)));
}

bool samePoint(const KxGePoint3d& a, const KxGePoint3d& b) {
    return sameCoordinate(a.x, b.x) && sameCoordinate(a.y, b.y) && sameCoordinate(a.z, b.z);
}
}  // namespace

double segmentBulge(const KxDbCurve& segment) {
    const KxDbArc* arc = KxDbArc::cast(&segment);
    if (!arc) return 0;
    double s = arc->endAngle() - arc->startAngle();
    if (s < 0) s += kTwoPi;
    return std::tan(s / 4);
}

bool attachSegment(KxDbCurve& piece, const KxDbCurve& segment, double startWidth, double endWidth,
                   bool atEnd) {
    KxGePoint3d p0, p1;
    if (segment.getStartPoint(p0) != Kxen::eOk || segment.getEndPoint(p1) != Kxen::eOk) return false;
    unsigned n = vertexCount(piece);
    if (n == 0) return false;
    PolylineVertex v;
    if (readVertex(piece, atEnd ? n - 1 : 0, v) != Kxen::eOk) return false;
    double bulge = segmentBulge(segment);
    // An arc segment whose normal points down runs clockwise in the piece's plane.
    if (const KxDbArc* arc = KxDbArc::cast(&segment); arc && arc->normal().z < 0) bulge = -bulge;
    KxGePoint3d added;
    bool forward;  // the new span runs from p0 to p1
    if (samePoint(v.point, p0)) {
        added = p1;
        forward = atEnd;
    } else if (samePoint(v.point, p1)) {
        added = p0;
        forward = !atEnd;
    } else {
        return false;
    }
    Kxen::ErrorStatus es = forward ? addPolylineVertex(piece, atEnd, added, bulge, startWidth, endWidth)
                                   : addPolylineVertex(piece, atEnd, added, -bulge, endWidth, startWidth);
    return es == Kxen::eOk;
}
}  // namespace overkill
