// Lines, arcs, circles, points and polylines: the curve classes of the host.
#include <cmath>

#include "db/KxDbEntities.h"
#include "view/KxViewScene.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

// The x and y axes of the plane of `normal`, in world coordinates, `length` long.
void planeAxes(const KxGeVector3d& normal, double length, KxGeVector3d& x, KxGeVector3d& y) {
    // The axes carry the radius in their length, so arcPoints needs no separate radius from
    // drawCurve.
    const KxGeMatrix3d m = KxGeMatrix3d::planeToWorld(normal);
    x = m.transform(KxGeVector3d(length, 0, 0));
    y = m.transform(KxGeVector3d(0, length, 0));
}

// The bulge and both widths belong to the segment that starts at this vertex and runs to the next
// one.
struct Vertex {
    KxGePoint3d point;
    double bulge = 0, startWidth = 0, endWidth = 0;
};

// A polyline's outline, and its wide segments filled (straight ones as quadrilaterals, which also
// shows tapering) or stroked as wide as their mean width (bulged ones).
void drawPolyline(KxViewScene& scene, const std::vector<Vertex>& verts, bool closed, const KxViewPen& pen,
                  const KxViewContext& ctx) {
    // Without this return, n - 1 below would wrap round to a huge count for an empty open
    // polyline.
    if (verts.empty()) return;
    KxViewPainter& painter = scene.painter();
    const size_t n = verts.size();
    // A closed polyline has one more segment, from the last vertex back to the first; the modulo
    // in the loops below makes that wrap.
    const size_t segments = closed ? n : n - 1;
    bool anyWidth = false;
    for (size_t i = 0; i < segments; ++i)
        anyWidth = anyWidth || verts[i].startWidth > 0 || verts[i].endWidth > 0;
    // With no width anywhere, the whole outline goes out as one stroke, so its segments are
    // joined. Otherwise each segment is drawn on its own.
    if (!anyWidth) {
        std::vector<KxGePoint3d> pts{verts[0].point};
        for (size_t i = 0; i < segments; ++i)
            kxview::appendBulge(painter, pts, verts[i].point, verts[(i + 1) % n].point, verts[i].bulge);
        painter.stroke(pts, closed, pen);
        return;
    }
    for (size_t i = 0; i < segments; ++i) {
        const Vertex& a = verts[i];
        const Vertex& b = verts[(i + 1) % n];
        const double w0 = a.startWidth, w1 = a.endWidth;
        if (a.bulge == 0 && (w0 > 0 || w1 > 0)) {
            KxGeVector3d d = b.point - a.point;
            const double len = d.length();
            // A zero-length segment has no direction, and the division below would fail.
            if (len <= 0) continue;
            // The unit normal to the left of the segment, in the xy plane. From (0,0) to (4,0)
            // with widths 2 and 1, the corners are (0,1), (4,0.5), (4,-0.5) and (0,-1).
            const KxGeVector3d side(-d.y / len, d.x / len, 0);
            std::vector<KxGePoint3d> quad{a.point + side * (w0 / 2), b.point + side * (w1 / 2),
                                          b.point - side * (w1 / 2), a.point - side * (w0 / 2)};
            painter.fill({quad}, pen.color, pen.alpha);
            // The fill takes only the pen's colour and alpha; these two marks also get the
            // quadrilateral's border stroked with the full pen.
            if (ctx.mark == KxViewMark::kHighlight || ctx.mark == KxViewMark::kRollover)
                painter.stroke(quad, true, pen);
            continue;
        }
        // Bulged segments come here, and so do straight ones without width, which keep the
        // ordinary pen width.
        std::vector<KxGePoint3d> pts{a.point};
        kxview::appendBulge(painter, pts, a.point, b.point, a.bulge);
        KxViewPen wide = pen;
        // Segment widths are in drawing units, so the mean is multiplied by the painter's scale
        // before it is compared with the pen. The pen's own width is the lower limit.
        wide.width = std::max(pen.width, (w0 + w1) / 2 * painter.scale());
        painter.stroke(pts, false, wide);
    }
}
}  // namespace

namespace kxview {
// Appends the segment from a to b without a itself, so the caller must already have put a in the
// list. That lets consecutive segments share a vertex without repeating it.
void appendBulge(const KxViewPainter& painter, std::vector<KxGePoint3d>& out, const KxGePoint3d& a,
                 const KxGePoint3d& b, double bulge) {
    if (std::fabs(bulge) < 1e-12 || a.distanceTo(b) <= 0) {
        out.push_back(b);
        return;
    }
    // The included angle is 4 atan(bulge); positive bulges turn counter-clockwise.
    const double sweep = 4 * std::atan(bulge);
    const double chord = std::hypot(b.x - a.x, b.y - a.y);
    // For a = (0,0), b = (2,0) and bulge 0.5, the sweep is about 106.3 degrees, the radius 1.25
    // and h 0.75, which puts the center at (1, 0.75).
    const double radius = chord / (2 * std::sin(std::fabs(sweep) / 2));
    const double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
    // The cosine turns negative once the arc exceeds a half circle, which moves the center to the
    // other side of the chord.
    const double h = radius * std::cos(sweep / 2);  // from the chord's middle to the center, signed
    const double ux = (b.x - a.x) / chord, uy = (b.y - a.y) / chord;
    const double sign = sweep > 0 ? 1 : -1;
    const KxGePoint3d c(mx - uy * h * sign, my + ux * h * sign, a.z);
    const double a0 = std::atan2(a.y - c.y, a.x - c.x);
    std::vector<KxGePoint3d> arc =
        painter.arcPoints(c, KxGeVector3d(radius, 0, 0), KxGeVector3d(0, radius, 0), a0, sweep);
    // The first point is already in the list, and the last is replaced by b itself so that
    // rounding leaves no gap before the next segment.
    out.insert(out.end(), arc.begin() + 1, arc.end() - 1);
    out.push_back(b);
}

// Tries the curve classes in turn and draws the first that matches. False means that nothing was
// drawn because the entity is none of them.
bool drawCurve(KxViewScene& scene, const KxDbEntity* e, const KxViewStyle& style, const KxViewContext& ctx) {
    KxViewPainter& painter = scene.painter();
    if (const KxDbLine* line = KxDbLine::cast(e)) {
        painter.stroke({line->startPoint(), line->endPoint()}, false, scene.pen(style, ctx));
        return true;
    }
    if (const KxDbArc* arc = KxDbArc::cast(e)) {
        KxGeVector3d x, y;
        planeAxes(arc->normal(), arc->radius(), x, y);
        painter.stroke(painter.arcPoints(arc->center(), x, y, arc->startAngle(), arc->totalAngle()), false,
                       scene.pen(style, ctx));
        return true;
    }
    if (const KxDbCircle* circle = KxDbCircle::cast(e)) {
        KxGeVector3d x, y;
        planeAxes(circle->normal(), circle->radius(), x, y);
        painter.stroke(painter.arcPoints(circle->center(), x, y, 0, 2 * kPi), true, scene.pen(style, ctx));
        return true;
    }
    if (const KxDbPoint* point = KxDbPoint::cast(e)) {
        const KxViewPen pen = scene.pen(style, ctx);
        // The dot size has a lower limit of 1.5, so a point drawn with a thin pen stays visible.
        painter.dot(point->position(), std::max(1.5, pen.width), pen.color, pen.alpha);
        return true;
    }
    if (const KxDbPolyline* pl = KxDbPolyline::cast(e)) {
        // The vertices lie in the plane of the normal, where bulges turn: drawn in that plane.
        std::vector<Vertex> verts;
        verts.reserve(pl->numVerts());
        for (const KxDbPolyline::Vertex& v : pl->vertices())
            verts.push_back(
                {KxGePoint3d(v.point.x, v.point.y, pl->elevation()), v.bulge, v.startWidth, v.endWidth});
        // The changed placement goes into a copy, leaving the caller's context as it was.
        KxViewContext plane = ctx;
        plane.placement = ctx.placement * KxGeMatrix3d::planeToWorld(pl->normal());
        painter.setPlacement(plane.placement);
        drawPolyline(scene, verts, pl->isClosed(), scene.pen(style, ctx), plane);
        // The painter's placement is shared state: it must be put back, or whatever is drawn next
        // would land in this polyline's plane.
        painter.setPlacement(ctx.placement);
        return true;
    }
    if (const KxDbVertexPolyline* vpl = KxDbVertexPolyline::cast(e)) {
        std::vector<Vertex> verts;
        // Bulges and side offsets are worked out in x and y, so a polyline with bulges is moved
        // into its plane first. Without them the points stay as stored and the widths are passed
        // as 0, which makes drawPolyline take its plain outline path.
        const bool bulges = vpl->hasBulges();
        const KxGeMatrix3d toPlane = KxGeMatrix3d::worldToPlane(vpl->normal());
        const KxGeMatrix3d toWorld = KxGeMatrix3d::planeToWorld(vpl->normal());
        for (const KxDbVertexPolyline::VertexData& v : vpl->vertexData())
            verts.push_back({bulges ? toPlane.transform(v.point) : v.point, bulges ? v.bulge : 0,
                             bulges ? v.startWidth : 0, bulges ? v.endWidth : 0});
        KxViewContext plane = ctx;
        // Needed only when the points were moved into the plane above; it brings them back to
        // world coordinates when drawn.
        if (bulges) plane.placement = ctx.placement * toWorld;
        painter.setPlacement(plane.placement);
        drawPolyline(scene, verts, vpl->isClosed(), scene.pen(style, ctx), plane);
        painter.setPlacement(ctx.placement);
        return true;
    }
    return false;
}
}  // namespace kxview
