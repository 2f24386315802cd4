#pragma once
#include "db/KxDbEntity.h"

namespace overkill {
// What a polyline vertex records of the span that starts there.
struct SpanData {
    double bulge = 0;
    double startWidth = 0;
    double endWidth = 0;
};

// The bulge of a span that reproduces `segment` (a line or an arc) from its start to its end point.
double segmentBulge(const KxDbCurve& segment);

}  // namespace overkill
