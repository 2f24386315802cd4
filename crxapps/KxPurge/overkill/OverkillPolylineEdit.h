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

// Adds `segment` to the end (atEnd) or the start of `piece` when one of its end points meets the
// piece's vertex there: the new span reproduces the segment, with its widths at its own ends.
// False when neither end meets (nothing is added).
bool attachSegment(KxDbCurve& piece, const KxDbCurve& segment, double startWidth, double endWidth,
                   bool atEnd);
}  // namespace overkill
