#pragma once
#include "OverkillRecord.h"
#include "ge/KxGe.h"

namespace overkill {
// Carrier key and interval of a line from its end points (snapped to `step`).
void setLineKey(OVERKILLRECORD& r, const KxGePoint3d& s, const KxGePoint3d& e, double step);
// Carrier key and interval of an arc (angles in radians, in the arc's own plane).
void setArcKey(OVERKILLRECORD& r, const KxGePoint3d& center, double radius, const KxGeVector3d& normal,
               double startAngle, double endAngle, double step);
// A circle covers every arc of its carrier, before and after the shift by a full turn.
void setCircleKey(OVERKILLRECORD& r, const KxGePoint3d& center, double radius, const KxGeVector3d& normal,
                  double step);
}  // namespace overkill
