/*
 * Computes polyline bulges from arc sweeps.
 */
#include "OverkillPolylineEdit.h"

#include <algorithm>
#include <cmath>

#include "OverkillPolylineAccess.h"
#include "OverkillTolerance.h"
#include "db/KxDbCurves.h"

namespace overkill {

double segmentBulge(const KxDbCurve& segment) {
    const KxDbArc* arc = KxDbArc::cast(&segment);
    if (!arc) return 0;
    double s = arc->endAngle() - arc->startAngle();
    // An arc from 270 to 90 degrees gives -180, made 180 here, so its bulge is 1.
    if (s < 0) s += kTwoPi;
    return std::tan(s / 4);
}

}  // namespace overkill
