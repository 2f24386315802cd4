#include "OverkillKeys.h"

#include <cmath>

#include "OverkillTolerance.h"

namespace overkill {
namespace {
// Key 5 of a line holds the Z component of its direction: without it two 3D lines that differ only
// in the sign of their climb would share a carrier. A zero-length line gets a value no unit
// direction can have, so it never meets a real line on a vertical carrier.
constexpr double kZeroLengthMark = 2.0;

void setNormalKey(OVERKILLRECORD& r, const KxGeVector3d& normal) {
    KxGeVector3d n = normal.normal();
    r.key[4] = overkill::snapToGrid(n.x, kDirectionStep);
    // Arcs seen from below run the other way round: keep them apart from those seen from above.
    r.key[5] = overkill::snapToGrid(n.y, kDirectionStep) + (n.z < 0 ? 4.0 : 0.0);
}
}  // namespace

void setLineKey(OVERKILLRECORD& r, const KxGePoint3d& s, const KxGePoint3d& e, double step) {
    for (double& k : r.key) k = 0;
    if (s.isEqualTo(e)) {
        r.key[0] = overkill::snapToGrid(s.y, step);
        r.key[3] = overkill::snapToGrid(s.x, step);
        r.key[4] = overkill::snapToGrid(s.z, step);
        r.key[5] = kZeroLengthMark;
        double sx = overkill::snapToGrid(s.x, step);
        r.start = std::min(0.0, sx);
        r.end = std::max(0.0, sx);
        r.reversed = 0;
        return;
    }
    KxGeVector3d d = (e - s).normal();
    double ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    // Near a tie (45°) the choice must not depend on the last bit of the direction: two lines a
    // rounding error apart would get keys and intervals of different axes and never meet.
    constexpr double kTie = 1e-9;
    int axis = az > std::max(ax, ay) + kTie ? 2 : (ax + kTie >= ay ? 0 : 1);
    double dom = axis == 0 ? d.x : axis == 1 ? d.y : d.z;
    if (dom < 0) d = -d;
    double x0 = 0, y0 = 0, z0 = 0, s0 = 0, e0 = 0;
    switch (axis) {
        case 0:
            y0 = s.y - d.y / d.x * s.x;
            z0 = s.z - d.z / d.x * s.x;
            s0 = s.x;
            e0 = e.x;
            break;
        case 1:
            x0 = s.x - d.x / d.y * s.y;
            z0 = s.z - d.z / d.y * s.y;
            s0 = s.y;
            e0 = e.y;
            break;
        default:
            x0 = s.x - d.x / d.z * s.z;
            y0 = s.y - d.y / d.z * s.z;
            s0 = s.z;
            e0 = e.z;
            break;
    }
    r.key[0] = overkill::snapToGrid(y0, step);
    r.key[1] = overkill::snapToGrid(d.x, kDirectionStep);
    r.key[2] = overkill::snapToGrid(d.y, kDirectionStep);
    r.key[3] = overkill::snapToGrid(x0, step);
    r.key[4] = overkill::snapToGrid(z0, step);
    r.key[5] = axis == 2 ? 0.0 : overkill::snapToGrid(d.z, kDirectionStep);
    s0 = overkill::snapToGrid(s0, step);
    e0 = overkill::snapToGrid(e0, step);
    r.reversed = s0 > e0 ? 1 : 0;
    r.start = r.reversed ? e0 : s0;
    r.end = r.reversed ? s0 : e0;
}

void setArcKey(OVERKILLRECORD& r, const KxGePoint3d& center, double radius, const KxGeVector3d& normal,
               double startAngle, double endAngle, double step) {
    for (double& k : r.key) k = 0;
    r.key[0] = overkill::snapToGrid(radius, step);
    r.key[1] = overkill::snapToGrid(center.x, step);
    r.key[2] = overkill::snapToGrid(center.y, step);
    r.key[3] = overkill::snapToGrid(center.z, step);
    setNormalKey(r, normal);
    // Angles read from a drawing may lie outside one turn (-0.02 or 400°): on the carrier they are
    // taken within [0, 2π), or an arc would sort before a circle that covers it.
    auto withinTurn = [](double a) {
        a = std::fmod(a, kTwoPi);
        if (a < 0) a += kTwoPi;
        return a < kTwoPi ? a : 0.0;
    };
    startAngle = withinTurn(startAngle);
    endAngle = withinTurn(endAngle);
    r.start = overkill::snapToGrid(startAngle, step);
    r.end = overkill::snapToGrid(endAngle, step);
    // An arc across 0° ends one snapped full turn further on: the same turn that the second arc
    // pass adds to the arcs that do not cross. snap(a + 2π) may differ from snap(a) + snap(2π) by
    // a step, and then the two would not meet where they touch.
    if (startAngle > endAngle) r.end += overkill::snapToGrid(kTwoPi, step);
    r.reversed = 0;
}

void setCircleKey(OVERKILLRECORD& r, const KxGePoint3d& center, double radius, const KxGeVector3d& normal,
                  double step) {
    setArcKey(r, center, radius, normal, 0, 0, step);
    r.start = 0;
    r.end = overkill::snapToGrid(kFourPi, step);
}
}  // namespace overkill
