/*
 * Reads the entities of a drawing into plain geometric pieces, then checks lists of such pieces
 * against each other by sampling points. coveragePieces opens each live entity and copies out its
 * numbers, sending polylines through polylinePieces and span, so a list taken before a change to
 * the drawing still holds afterwards. Arcs are stored counter-clockwise whichever way they were
 * drawn, which lets locate and the checks treat them in one form. uncoveredSamples and
 * doubleCoverage both ask covers, which relies on locate, while touchingEnds and emptyPieces work
 * on the pieces alone. Findings come back as text built by fmt, and an empty list means nothing
 * was found.
 */
#include "OverkillCoverage.h"

#include <algorithm>
#include <cstdio>

namespace kxtest {
namespace {
constexpr double kPi = 3.14159265358979323846;

double wrap(double a) {
    a = std::fmod(a, 2 * kPi);
    return a < 0 ? a + 2 * kPi : a;
}

// The text starts with the piece's geometry, and doubleCoverage relies on that when it looks for a
// piece's text at the start of a message.
std::string fmt(const CoveragePiece& p) {
    char buf[200];
    if (p.arc)
        std::snprintf(buf, sizeof buf, "arc c(%.6g,%.6g) r%.6g from %.6g° by %.6g° w%.4g-%.4g p%d%s", p.cx,
                      p.cy, p.r, p.a0 * 180 / kPi, p.sweep * 180 / kPi, p.w0, p.w1, p.properties,
                      p.fromPolyline ? " pl" : "");
    else
        std::snprintf(buf, sizeof buf, "line (%.6g,%.6g)-(%.6g,%.6g) w%.4g-%.4g p%d%s", p.a.x, p.a.y, p.b.x,
                      p.b.y, p.w0, p.w1, p.properties, p.fromPolyline ? " pl" : "");
    return buf + (p.what.empty() ? "" : " [" + p.what + "]");
}

// Packs layer and colour into one number, so that pieces can be matched by comparing ints. The
// lowest bit is the layer (1 on the second layer, 0 on any other) and the rest is the colour. A
// bit set in ignoreMask, 1 for colour or 2 for layer, turns its part into 0 for every entity. The
// 1 added to a true colour keeps 0xFF0000, whose low byte is 0, apart from having no true colour.
int propertiesOf(const KxDbEntity& e, KxDbObjectId second, uint32_t ignoreMask) {
    int layer = (ignoreMask & 2) ? 0 : (e.layerId() == second ? 1 : 0);
    int color =
        (ignoreMask & 1) ? 0 : (e.trueColor() != -1 ? 1 + (e.trueColor() & 0xFF) : 0) * 300 + e.colorIndex();
    return layer + 2 * color;
}

// A polyline span from a to b with bulge: the arc's center lies left of the chord for a
// counter-clockwise span, at chord·(1 − b²)/(4b) from its middle.
CoveragePiece span(const KxGePoint2d& a, const KxGePoint2d& b, double bulge, double sw, double ew) {
    CoveragePiece p;
    p.fromPolyline = true;
    double dx = b.x - a.x, dy = b.y - a.y, chord = std::hypot(dx, dy);
    // A zero bulge would divide by zero below, and a zero chord has no direction. Both become a
    // line; with a zero chord its length is 0, which emptyPieces reports.
    if (bulge == 0 || chord == 0) {
        p.a = a;
        p.b = b;
        p.w0 = sw;
        p.w1 = ew;
        return p;
    }
    // dx and dy are not normalized, so they bring in the factor of the chord themselves. From
    // (1,0) to (0,1) with bulge 0.4142 off is 0.5 and the center comes out at (0,0); with bulge 1
    // off is 0 and the center is the middle of the chord.
    double off = (1 - bulge * bulge) / (4 * bulge);
    p.arc = true;
    p.cx = (a.x + b.x) / 2 - dy * off;
    p.cy = (a.y + b.y) / 2 + dx * off;
    p.r = std::hypot(a.x - p.cx, a.y - p.cy);
    double theta = 4 * std::atan(bulge);
    if (theta > 0) {
        p.a0 = wrap(std::atan2(a.y - p.cy, a.x - p.cx));
        p.sweep = theta;
        p.w0 = sw;
        p.w1 = ew;
    } else {
        // A clockwise span is stored from its far end, so that sweep stays positive. The widths
        // change places with the ends, or a taper would be read backwards.
        p.a0 = wrap(std::atan2(b.y - p.cy, b.x - p.cx));
        p.sweep = -theta;
        p.w0 = ew;
        p.w1 = sw;
    }
    return p;
}
// The spans of a light-weight, 2D or 3D polyline (3D ones carry no bulges or widths).
std::vector<CoveragePiece> polylinePieces(const KxDbCurve& pl) {
    struct V {
        KxGePoint2d point;
        double bulge, sw, ew;
    };
    std::vector<V> v;
    std::string kind = "segment ";
    if (auto* lw = KxDbPolyline::cast(&pl)) {
        for (const auto& x : lw->vertices()) v.push_back({x.point, x.bulge, x.startWidth, x.endWidth});
    } else if (auto* vp = KxDbVertexPolyline::cast(&pl)) {
        // The test for bulges also decides the widths: without bulges, all three are set to 0
        // whatever the vertex holds.
        const bool bulges = vp->hasBulges();
        kind = bulges ? "2d segment " : "3d segment ";
        for (const auto& x : vp->vertexData())
            v.push_back({KxGePoint2d(x.point.x, x.point.y), bulges ? x.bulge : 0, bulges ? x.startWidth : 0,
                         bulges ? x.endWidth : 0});
    }
    std::vector<CoveragePiece> out;
    const size_t n = v.size();
    // A closed polyline has one more span, from the last vertex back to the first, which the
    // modulo below reaches. The test of n keeps n - 1 from wrapping round when there are no
    // vertices.
    const size_t spans = pl.isClosed() ? n : (n ? n - 1 : 0);
    for (size_t k = 0; k < spans; ++k) {
        CoveragePiece p = span(v[k].point, v[(k + 1) % n].point, v[k].bulge, v[k].sw, v[k].ew);
        p.what = kind + std::to_string(k) + " of " + std::to_string(n) + (pl.isClosed() ? " closed" : "");
        out.push_back(p);
    }
    return out;
}
}  // namespace

bool CoveragePiece::locate(const KxGePoint2d& p, double eps, double& t, double& dist) const {
    if (!arc) {
        double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
        // A line of no length covers nothing, not even its own point.
        if (l2 == 0) return false;
        t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2;
        double len = std::sqrt(l2);
        // t runs from 0 to 1 over the whole line, so eps is divided by the length to become a
        // parameter: 0.001 on a line of length 10 lets t go down to -0.0001.
        if (t < -eps / len || t > 1 + eps / len) return false;
        t = std::clamp(t, 0.0, 1.0);
        KxGePoint2d q = at(t);
        dist = std::hypot(p.x - q.x, p.y - q.y);
        return true;
    }
    if (r == 0 || sweep == 0) return false;
    // The angle from the start of the arc, counter-clockwise, which makes arcs across 0° no
    // special case.
    double rel = wrap(std::atan2(p.y - cy, p.x - cx) - a0);
    double slack = eps / r;
    if (rel > sweep + slack) {
        // A point just before the start has wrapped to nearly a full turn. It is brought back to a
        // small negative angle, which the clamp then turns into t = 0.
        if (rel > 2 * kPi - slack)
            rel -= 2 * kPi;  // just before the start
        else
            return false;
    }
    t = std::clamp(rel / sweep, 0.0, 1.0);
    KxGePoint2d q = at(t);
    // Measured to the clamped point, so it holds the distance off the circle as well as any small
    // overrun past an end.
    dist = std::hypot(p.x - q.x, p.y - q.y);
    return true;
}

std::vector<CoveragePiece> coveragePieces(const OverkillDrawing& d, KxDbObjectId second, uint32_t ignoreMask,
                                          int& unknown) {
    std::vector<CoveragePiece> out;
    unknown = 0;
    for (KxDbObjectId id : d.live()) {
        KxDbObjectPointer<KxDbEntity> e(id, KxDb::kForRead);
        if (!e) continue;
        const int props = propertiesOf(*e.object(), second, ignoreMask);
        if (auto* l = KxDbLine::cast(e.object())) {
            CoveragePiece p;
            p.a = KxGePoint2d(l->startPoint().x, l->startPoint().y);
            p.b = KxGePoint2d(l->endPoint().x, l->endPoint().y);
            p.properties = props;
            out.push_back(p);
        } else if (auto* a = KxDbArc::cast(e.object());
                   a && !(std::isfinite(a->startAngle()) && std::isfinite(a->endAngle()))) {
            ++unknown;  // shows nothing that can be sampled
        } else if (a) {
            CoveragePiece p;
            p.arc = true;
            p.cx = a->center().x;
            p.cy = a->center().y;
            p.r = a->radius();
            p.a0 = wrap(a->startAngle());
            // An arc from 6.0 to 1.0 has the difference -5, which wraps to a sweep of about 1.283.
            // Equal angles give a sweep of 0, hence a piece of no length and not a full circle.
            p.sweep = wrap(a->endAngle() - a->startAngle());
            p.properties = props;
            out.push_back(p);
        } else if (auto* c = KxDbCircle::cast(e.object())) {
            CoveragePiece p;
            p.arc = true;
            p.cx = c->center().x;
            p.cy = c->center().y;
            p.r = c->radius();
            // a0 stays 0, so a circle is an arc that begins and ends at angle 0; locate then
            // accepts every direction from the center.
            p.sweep = 2 * kPi;
            p.properties = props;
            p.what = "circle";
            out.push_back(p);
        } else if (KxDbPolyline::cast(e.object()) || KxDbVertexPolyline::cast(e.object())) {
            for (CoveragePiece& p : polylinePieces(*KxDbCurve::cast(e.object()))) {
                p.properties = props;
                out.push_back(p);
            }
        } else {
            ++unknown;
        }
    }
    return out;
}

namespace {
constexpr double kSamples[] = {0.02, 0.1, 0.23, 0.37, 0.5, 0.61, 0.77, 0.9, 0.98};

bool covers(const CoveragePiece& q, const KxGePoint2d& p, double width, const CoverageOptions& o) {
    double t = 0, dist = 0;
    // The distance allowed grows with the radius: with an eps of 3e-6 an arc of radius 8 allows
    // 2.4e-5. A line has r = 0 and keeps eps itself.
    double eps = o.eps * std::max(1.0, q.r);
    if (!q.locate(p, eps, t, dist) || dist > eps) return false;
    // Widths within one grid step of each other are equal, as the snapped width keys group them.
    return !o.compareWidths || std::fabs(q.widthAt(t) - width) <= o.eps / 3 * 1.01;
}
}  // namespace

// Looks one way only, from `from` to `onto`. To show that two drawings are equal it has to be
// called a second time with the lists exchanged.
std::vector<std::string> uncoveredSamples(const std::vector<CoveragePiece>& from,
                                          const std::vector<CoveragePiece>& onto, const CoverageOptions& o) {
    std::vector<std::string> out;
    for (const CoveragePiece& p : from) {
        for (double t : kSamples) {
            KxGePoint2d s = p.at(t);
            bool found = false;
            for (const CoveragePiece& q : onto)
                if (q.properties == p.properties && covers(q, s, p.widthAt(t), o)) {
                    found = true;
                    break;
                }
            if (!found) {
                out.push_back(fmt(p) + " at t=" + std::to_string(t));
                // One missing sample is enough to report a piece, so each piece gives at most one
                // message.
                break;
            }
        }
        if (out.size() >= 4) break;
    }
    return out;
}

std::vector<std::string> doubleCoverage(const std::vector<CoveragePiece>& pieces, const CoverageOptions& o,
                                        bool onlyEntities) {
    std::vector<std::string> out;
    for (size_t i = 0; i < pieces.size() && out.size() < 4; ++i) {
        const CoveragePiece& p = pieces[i];
        if (onlyEntities && p.fromPolyline) continue;
        // Inner samples only: pieces that meet at an end share that point.
        for (double t : {0.23, 0.5, 0.77}) {
            KxGePoint2d s = p.at(t);
            for (size_t j = 0; j < pieces.size(); ++j) {
                const CoveragePiece& q = pieces[j];
                // j runs over the whole list and not just the pieces after i, because a short
                // piece inside a long one may be found only from the short one's samples. Two
                // equal pieces are therefore reported from both sides.
                if (j == i || q.properties != p.properties || (onlyEntities && q.fromPolyline)) continue;
                // Equal width functions, not widths that happen to cross: two nearby points.
                if (covers(q, s, p.widthAt(t), o) && covers(q, p.at(t + 0.05), p.widthAt(t + 0.05), o)) {
                    out.push_back(fmt(p) + " and " + fmt(q));
                    break;
                }
            }
            // Once p has a message, the last text begins with p's own, and its other samples are
            // skipped.
            if (!out.empty() && out.back().find(fmt(p)) == 0) break;
        }
    }
    return out;
}

std::string describePiece(const CoveragePiece& p) {
    return fmt(p);
}

std::vector<std::string> emptyPieces(const std::vector<CoveragePiece>& pieces) {
    std::vector<std::string> out;
    // Written as a negation so that a length that is NaN is reported too.
    for (const CoveragePiece& p : pieces)
        if (!(p.length() > 1e-9)) out.push_back(fmt(p));
    return out;
}

std::vector<std::string> touchingEnds(const std::vector<CoveragePiece>& pieces, double eps) {
    std::vector<std::string> out;
    auto meet = [&](const KxGePoint2d& u, const KxGePoint2d& v) {
        return std::hypot(u.x - v.x, u.y - v.y) <= eps;
    };
    for (size_t i = 0; i < pieces.size(); ++i)
        for (size_t j = i + 1; j < pieces.size(); ++j) {
            const CoveragePiece &p = pieces[i], &q = pieces[j];
            if (p.fromPolyline || q.fromPolyline || p.properties != q.properties || p.arc != q.arc) continue;
            bool same = false;
            if (p.arc) {
                // Full circles are left out, as they have no ends to meet. Two arcs of 200° where
                // one starts at the other's end add up to 400° and overlap by 40°, so the sum of
                // the sweeps rules them out.
                same = std::fabs(p.cx - q.cx) <= eps && std::fabs(p.cy - q.cy) <= eps &&
                       std::fabs(p.r - q.r) <= eps && p.sweep < 2 * kPi && q.sweep < 2 * kPi &&
                       // meeting at one end while running over each other at the other is an overlap
                       p.sweep + q.sweep <= 2 * kPi + eps &&
                       (meet(p.at(1), q.at(0)) || meet(q.at(1), p.at(0)));
            } else {
                bool collinear = true;
                for (const KxGePoint2d& e : {q.a, q.b}) {
                    double dx = p.b.x - p.a.x, dy = p.b.y - p.a.y, len = std::hypot(dx, dy);
                    // The cross product over the length is the distance of e from the carrier of
                    // p. If p has no length this is NaN, the comparison fails and the pair is
                    // passed over.
                    double cross = ((e.x - p.a.x) * dy - (e.y - p.a.y) * dx) / len;
                    collinear = collinear && std::fabs(cross) <= eps;
                }
                // Meeting at an end and running on to opposite sides of it (not one over the other).
                auto away = [&](const KxGePoint2d& m, const KxGePoint2d& u, const KxGePoint2d& v) {
                    // The dot product is negative when u and v lie on opposite sides of m. For 0
                    // to 10 and 10 to 20 on the x axis, m is 10 and the product is -10 · 10; for
                    // 10 back to 4 it is -10 · -6, an overlap and not a joint.
                    return (u.x - m.x) * (v.x - m.x) + (u.y - m.y) * (v.y - m.y) < 0;
                };
                same = collinear &&
                       ((meet(p.a, q.a) && away(p.a, p.b, q.b)) || (meet(p.a, q.b) && away(p.a, p.b, q.a)) ||
                        (meet(p.b, q.a) && away(p.b, p.a, q.b)) || (meet(p.b, q.b) && away(p.b, p.a, q.a)));
            }
            if (same) out.push_back(fmt(p) + " and " + fmt(q));
        }
    return out;
}
}  // namespace kxtest
