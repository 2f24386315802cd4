// Entities drawn from their DXF groups: the kinds the host keeps as tags today (ellipses, splines,
// solids, faces, construction lines, leaders, multilines) — read the same way whether they arrive
// as kept tags or as the entity data of a class.
#include <algorithm>
#include <cmath>

#include "view/KxViewScene.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

KxGeVector3d normalOf(const KxViewGroups& g) {
    const KxGePoint3d n = g.point(210, KxGePoint3d(0, 0, 1));
    KxGeVector3d v(n.x, n.y, n.z);
    return v.isZeroLength() ? KxGeVector3d(0, 0, 1) : v.normal();
}

bool drawEllipse(KxViewScene& scene, const KxViewGroups& g, const KxViewPen& pen) {
    const KxGePoint3d c = g.point(10);
    const KxGePoint3d m = g.point(11);
    const KxGeVector3d major(m.x, m.y, m.z);
    const double ratio = g.real(40, 1);
    if (major.isZeroLength() || ratio <= 0) return true;  // nothing to see
    const KxGeVector3d minor = normalOf(g).crossProduct(major) * ratio;
    double start = g.real(41, 0), end = g.real(42, 2 * kPi);
    double sweep = end - start;
    while (sweep <= 0) sweep += 2 * kPi;
    if (sweep > 2 * kPi) sweep = 2 * kPi;
    const bool closed = std::fabs(sweep - 2 * kPi) < 1e-9;
    scene.painter().stroke(scene.painter().arcPoints(c, major, minor, start, sweep), closed, pen);
    return true;
}

// A point of the B-spline of `degree` over `knots` at t (de Boor), weighted when weights are given.
KxGePoint3d deBoor(int degree, const std::vector<double>& knots, const std::vector<KxGePoint3d>& ctrl,
                   const std::vector<double>& weights, double t) {
    const int n = static_cast<int>(ctrl.size());
    int k = degree;
    while (k < n - 1 && t >= knots[k + 1]) ++k;
    struct H {
        double x, y, z, w;
    };
    std::vector<H> d(degree + 1);
    for (int j = 0; j <= degree; ++j) {
        const int i = std::clamp(j + k - degree, 0, n - 1);
        const double w = weights.size() == ctrl.size() ? weights[i] : 1;
        d[j] = {ctrl[i].x * w, ctrl[i].y * w, ctrl[i].z * w, w};
    }
    for (int r = 1; r <= degree; ++r)
        for (int j = degree; j >= r; --j) {
            const int i = j + k - degree;
            const double denom = knots[i + degree - r + 1] - knots[i];
            const double a = denom != 0 ? (t - knots[i]) / denom : 0;
            d[j] = {(1 - a) * d[j - 1].x + a * d[j].x, (1 - a) * d[j - 1].y + a * d[j].y,
                    (1 - a) * d[j - 1].z + a * d[j].z, (1 - a) * d[j - 1].w + a * d[j].w};
        }
    const double w = d[degree].w != 0 ? d[degree].w : 1;
    return KxGePoint3d(d[degree].x / w, d[degree].y / w, d[degree].z / w);
}

// A smooth curve through fit points (Catmull-Rom), for splines stored by their fit points alone.
std::vector<KxGePoint3d> throughPoints(const KxViewPainter& painter, const std::vector<KxGePoint3d>& fit) {
    if (fit.size() < 3) return fit;
    std::vector<KxGePoint3d> out{fit[0]};
    for (size_t i = 0; i + 1 < fit.size(); ++i) {
        const KxGePoint3d& p0 = fit[i == 0 ? 0 : i - 1];
        const KxGePoint3d& p1 = fit[i];
        const KxGePoint3d& p2 = fit[i + 1];
        const KxGePoint3d& p3 = fit[std::min(i + 2, fit.size() - 1)];
        const double wanted = p1.distanceTo(p2) * painter.scale() / 3;
        const int steps = static_cast<int>(std::clamp(std::isfinite(wanted) ? wanted : 2.0, 2.0, 200.0));
        for (int s = 1; s <= steps; ++s) {
            const double t = static_cast<double>(s) / steps, t2 = t * t, t3 = t2 * t;
            auto blend = [&](double a, double b, double c, double d) {
                return 0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 +
                              (-a + 3 * b - 3 * c + d) * t3);
            };
            out.emplace_back(blend(p0.x, p1.x, p2.x, p3.x), blend(p0.y, p1.y, p2.y, p3.y),
                             blend(p0.z, p1.z, p2.z, p3.z));
        }
    }
    return out;
}

// The points of a spline: evaluated from its control points and knots, or through its fit points
// when it has no usable control data.
std::vector<KxGePoint3d> splinePoints(const KxViewPainter& painter, int degree, std::vector<double> knots,
                                      const std::vector<KxGePoint3d>& ctrl,
                                      const std::vector<double>& weights,
                                      const std::vector<KxGePoint3d>& fit) {
    const int n = static_cast<int>(ctrl.size());
    if (degree < 1 || n < degree + 1) return fit.size() >= 2 ? throughPoints(painter, fit) : ctrl;
    if (static_cast<int>(knots.size()) != n + degree + 1) {
        // A clamped uniform knot vector when the stored one does not fit the control points.
        knots.clear();
        for (int i = 0; i < n + degree + 1; ++i)
            knots.push_back(i <= degree ? 0 : i >= n ? n - degree : i - degree);
    }
    const double t0 = knots[degree], t1 = knots[n];
    if (!(t1 > t0)) return ctrl;
    double lengthPx = 0;
    for (int i = 1; i < n; ++i) lengthPx += ctrl[i].distanceTo(ctrl[i - 1]) * painter.scale();
    const double wanted = std::isfinite(lengthPx) ? lengthPx / 3 : 8.0;
    const int steps = static_cast<int>(std::clamp(wanted, std::min(8.0 * (n - degree), 2000.0), 2000.0));
    std::vector<KxGePoint3d> pts;
    pts.reserve(steps + 1);
    for (int s = 0; s <= steps; ++s)
        pts.push_back(deBoor(degree, knots, ctrl, weights, t0 + (t1 - t0) * s / steps));
    return pts;
}

bool drawSpline(KxViewScene& scene, const KxViewGroups& g, const KxViewPen& pen) {
    const std::vector<KxGePoint3d> pts = splinePoints(scene.painter(), static_cast<int>(g.integer(71, 3)),
                                                      g.reals(40), g.points(10), g.reals(41), g.points(11));
    scene.painter().stroke(pts, false, pen);
    return true;
}

// SOLID and TRACE: corners 1 2 4 3 filled, in the plane of the normal. 3DFACE: the visible edges.
bool drawSolid(KxViewScene& scene, const KxViewGroups& g, const KxViewPen& pen, bool planar) {
    std::vector<KxGePoint3d> c{g.point(10), g.point(11), g.point(12), g.point(13, g.point(12))};
    if (!planar) {
        const int hidden = static_cast<int>(g.integer(70));
        for (int i = 0; i < 4; ++i)
            if (!(hidden & (1 << i))) scene.painter().stroke({c[i], c[(i + 1) % 4]}, false, pen);
        return true;
    }
    const KxGeMatrix3d toWorld = KxGeMatrix3d::planeToWorld(normalOf(g));
    std::vector<KxGePoint3d> quad{c[0], c[1], c[3], c[2]};
    for (KxGePoint3d& p : quad) p = toWorld.transform(p);
    scene.painter().fill({quad}, pen.color, pen.alpha);
    scene.painter().stroke(quad, true, pen);
    return true;
}

// XLINE (both ways) and RAY (one way): as far as the picture reaches.
bool drawInfinite(KxViewScene& scene, const KxViewGroups& g, const KxViewPen& pen, bool bothWays) {
    const KxGePoint3d p = g.point(10);
    const KxGePoint3d d = g.point(11, KxGePoint3d(1, 0, 0));
    KxGeVector3d dir(d.x, d.y, d.z);
    if (dir.isZeroLength()) return true;
    dir = dir.normal();
    // Far enough: the picture's diagonal in drawing units from any point that is on it, with the
    // distance to the point itself.
    const KxViewPainter& painter = scene.painter();
    const double reach = (std::hypot(painter.width(), painter.height()) / painter.scale()) * 2 +
                         std::hypot(p.x - painter.window().xmin, p.y - painter.window().ymin) * 2;
    scene.painter().stroke({bothWays ? p - dir * reach : p, p + dir * reach}, false, pen);
    return true;
}

// LEADER: its vertices, with an arrow head at the first when it has one.
bool drawLeader(KxViewScene& scene, const KxViewGroups& g, const KxViewPen& pen) {
    const std::vector<KxGePoint3d> pts = g.points(10);
    KxViewPainter& painter = scene.painter();
    painter.stroke(pts, false, pen);
    if (pts.size() >= 2 && g.integer(71, 1) != 0) {
        const KxGeVector3d d = pts[1] - pts[0];
        const double len = d.length();
        const double size = std::min(len / 2, g.real(41, 0) > 0 ? g.real(41, 0) : 12 / painter.scale());
        if (len > 0 && size > 0) {
            const KxGeVector3d u = d * (1 / len), side(-u.y, u.x, 0);
            painter.fill(
                {{pts[0], pts[0] + u * size + side * (size / 6), pts[0] + u * size - side * (size / 6)}},
                pen.color, pen.alpha);
        }
    }
    return true;
}

// MLINE: the path through its vertices (the offset elements of its style are not drawn).
bool drawMline(KxViewScene& scene, const KxViewGroups& g, const KxViewPen& pen) {
    scene.painter().stroke(g.points(11), (g.integer(71) & 2) != 0, pen);
    return true;
}

// MULTILEADER: each leader line's vertices, and its text.
bool drawMultiLeader(KxViewScene& scene, const KxViewGroups& g, const KxViewPen& pen) {
    std::vector<KxGePoint3d> line;
    bool inLine = false;
    for (const KxViewGroup& group : g.all()) {
        if (group.code == 304 && group.text == "LEADER_LINE{") {
            inLine = true;
            line.clear();
        } else if (group.code == 305 && inLine) {
            scene.painter().stroke(line, false, pen);
            inLine = false;
        } else if (group.code == 10 && inLine) {
            line.push_back(group.point);
        }
    }
    return true;
}
}  // namespace

namespace kxview {
bool drawFromGroups(KxViewScene& scene, const std::string& name, const KxViewGroups& groups,
                    const KxViewStyle& style, const KxViewContext& ctx) {
    const KxViewPen pen = scene.pen(style, ctx);
    if (name == "ELLIPSE") return drawEllipse(scene, groups, pen);
    if (name == "SPLINE") return drawSpline(scene, groups, pen);
    if (name == "SOLID" || name == "TRACE") return drawSolid(scene, groups, pen, true);
    if (name == "3DFACE") return drawSolid(scene, groups, pen, false);
    if (name == "XLINE" || name == "RAY")
        return scene.measuring() || drawInfinite(scene, groups, pen, name == "XLINE");
    if (name == "LEADER") return drawLeader(scene, groups, pen);
    if (name == "MLINE") return drawMline(scene, groups, pen);
    if (name == "MULTILEADER") return drawMultiLeader(scene, groups, pen);
    return false;
}
}  // namespace kxview
