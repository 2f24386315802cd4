#pragma once
// Vertex access that works alike for the three polyline kinds: light-weight, old-style 2D and 3D.
// Vertex k starts segment k; 3D polylines have no bulges or widths (they read as 0).
#include "db/KxDbEntity.h"
#include "ge/KxGe.h"

namespace overkill {
struct PolylineVertex {
    KxGePoint3d point;  // world coordinates
    double bulge = 0;
    double startWidth = 0;
    double endWidth = 0;
};

unsigned vertexCount(const KxDbCurve& pl);
Kxen::ErrorStatus readVertex(const KxDbCurve& pl, unsigned k, PolylineVertex& v);
// Rewrites the bulge and widths of vertex k (a 3D polyline keeps none).
Kxen::ErrorStatus writeVertexData(KxDbCurve& pl, unsigned k, double bulge, double startWidth,
                                  double endWidth);
// Removes vertex k (eInvalidIndex past the last one). With eraseWhenTwo and two vertices left the
// whole polyline is erased instead. The polyline is open for write.
Kxen::ErrorStatus removePolylineVertex(KxDbCurve& pl, unsigned k, bool eraseWhenTwo);
bool polylineClosed(const KxDbCurve& pl);
Kxen::ErrorStatus setPolylineClosed(KxDbCurve& pl, bool closed);
// Adds a vertex after the last one (atEnd) or before the first, with the bulge and widths of the
// span it makes: at the end they go to the old last vertex, at the start to the new first one.
Kxen::ErrorStatus addPolylineVertex(KxDbCurve& pl, bool atEnd, const KxGePoint3d& point, double bulge,
                                    double startWidth, double endWidth);
// A curve of no length: at most 1e-6 long, or degenerate for the host.
bool isZeroLength(const KxDbCurve& c);
}  // namespace overkill
