#pragma once
// An independent reading of what a drawing shows, for checking overkill: every line, arc, circle
// and light-weight polyline segment becomes a piece on its carrier with its width and properties,
// worked out here from the entities' own data (bulges included), not with the engine's code.
// Two drawings are compared by sampling: every point of a piece must lie on a piece of the other
// drawing with the same properties and width, within a distance that follows the tolerance.
#include <cmath>
#include <string>
#include <vector>

#include "OverkillTestDrawing.h"

namespace kxtest {
struct CoveragePiece {
    bool arc = false;
    KxGePoint2d a, b;              // a line from a to b
    double cx = 0, cy = 0, r = 0;  // an arc: counter-clockwise from angle a0 by sweep
    double a0 = 0, sweep = 0;
    double w0 = 0, w1 = 0;  // width at the start and the end, linear in between
    int properties = 0;
    bool fromPolyline = false;
    std::string what;

    double length() const { return arc ? r * sweep : std::hypot(b.x - a.x, b.y - a.y); }
    KxGePoint2d at(double t) const {
        if (!arc) return KxGePoint2d(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
        double ang = a0 + sweep * t;
        return KxGePoint2d(cx + r * std::cos(ang), cy + r * std::sin(ang));
    }
    double widthAt(double t) const { return w0 + (w1 - w0) * t; }
    // The parameter of the point nearest to p, and its distance; false when p lies beyond the ends
    // by more than eps.
    bool locate(const KxGePoint2d& p, double eps, double& t, double& dist) const;
};

struct CoverageOptions {
    double eps = 1e-6;
    bool compareWidths = true;
    uint32_t ignoreMask = 0;
};

// The pieces of every live entity of model space; `unknown` counts entities of other kinds.
std::vector<CoveragePiece> coveragePieces(const OverkillDrawing& d, KxDbObjectId secondLayer,
                                          uint32_t ignoreMask, int& unknown);

// Places where a sample of a piece of `from` lies on no piece of `onto`; at most a few.
std::vector<std::string> uncoveredSamples(const std::vector<CoveragePiece>& from,
                                          const std::vector<CoveragePiece>& onto, const CoverageOptions& o);
// Places where two pieces of equal properties and width draw the same point; `onlyEntities`
// leaves polyline pieces out.
std::vector<std::string> doubleCoverage(const std::vector<CoveragePiece>& pieces, const CoverageOptions& o,
                                        bool onlyEntities);
std::string describePiece(const CoveragePiece& p);
// Pieces of no length.
std::vector<std::string> emptyPieces(const std::vector<CoveragePiece>& pieces);
// Lines or arcs of the drawing (not polyline pieces) of equal properties that meet end to end on
// one carrier, and so would have been combined.
std::vector<std::string> touchingEnds(const std::vector<CoveragePiece>& pieces, double eps);
}  // namespace kxtest
