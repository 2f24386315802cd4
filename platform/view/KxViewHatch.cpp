// Hatches: the boundary paths filled for a solid fill; for a pattern, its lines clipped to the
// boundary (or a light fill where they would lie closer than the pixels).
#include <algorithm>
#include <cmath>

#include "view/KxViewScene.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180;

// One family of parallel lines. In dashes a value of 0 or more is drawn and a negative one is a
// gap, both in drawing units.
struct PatternLine {
    double angle = 0;  // radians
    KxGePoint3d base;
    double dx = 0, dy = 0;  // offset between the lines
    std::vector<double> dashes;
};

struct Hatch {
    std::vector<std::vector<KxGePoint3d>> loops;  // in the plane of the hatch
    std::vector<PatternLine> lines;
    bool solid = false;
};

// A forward cursor over the groups. A failed take() leaves the position alone, so an optional
// group can be asked for and, if absent, the next take() still sees the group that is there. It
// keeps a reference, so the list must outlive it.
class Reader {
  public:
    explicit Reader(const std::vector<KxViewGroup>& g) : m_g(g) {}
    bool atEnd() const { return m_i >= m_g.size(); }
    const KxViewGroup* peek() const { return atEnd() ? nullptr : &m_g[m_i]; }
    // The next group when it has `code`, else null (nothing taken).
    const KxViewGroup* take(int code) {
        if (atEnd() || m_g[m_i].code != code) return nullptr;
        return &m_g[m_i++];
    }
    // Moves to the next group of `code` (true) or to the end.
    bool seek(int code) {
        while (!atEnd() && m_g[m_i].code != code) ++m_i;
        return !atEnd();
    }
    void skip() { ++m_i; }

  private:
    const std::vector<KxViewGroup>& m_g;
    size_t m_i = 0;
};

double realOf(const KxViewGroup* g, double fallback = 0) {
    return g ? g->real : fallback;
}
int64_t intOf(const KxViewGroup* g, int64_t fallback = 0) {
    return g ? g->integer : fallback;
}

// Angles are in degrees from the major axis; the minor axis is the major turned by 90 degrees and
// scaled by the ratio, so a circle is the case of ratio 1.
void appendArc(const KxViewPainter& painter, std::vector<KxGePoint3d>& loop, const KxGePoint3d& c,
               const KxGeVector3d& major, double ratio, double startDeg, double endDeg, bool ccw) {
    const KxGeVector3d minor(-major.y * ratio, major.x * ratio, 0);
    double a0 = startDeg * kDeg, a1 = endDeg * kDeg;
    if (!ccw) {  // clockwise edges store their angles mirrored
        a0 = -a0;
        a1 = -a1;
    }
    // Brings the sweep to the edge's direction: counter-clockwise from 350 to 10 gives -340, then
    // +20 degrees. Equal angles become a whole turn, not an empty arc.
    double sweep = a1 - a0;
    if (ccw)
        while (sweep <= 0) sweep += 2 * kPi;
    else
        while (sweep >= 0) sweep -= 2 * kPi;
    if (std::fabs(sweep) > 2 * kPi) sweep = ccw ? 2 * kPi : -2 * kPi;
    std::vector<KxGePoint3d> pts = painter.arcPoints(c, major, minor, a0, sweep);
    loop.insert(loop.end(), pts.begin(), pts.end());
}

// One boundary path: a polyline, or edges (lines, arcs, elliptic arcs, splines).
std::vector<KxGePoint3d> readPath(Reader& r, const KxViewPainter& painter) {
    std::vector<KxGePoint3d> loop;
    // Bit 2 of the path flags selects the polyline form; without it the path is a count of edges,
    // each led by its type.
    const int flags = static_cast<int>(intOf(r.take(92)));
    if (flags & 2) {
        const bool bulges = intOf(r.take(72)) != 0;
        // The closed flag is stepped over because a boundary is always treated as closed: the
        // modulo below joins the last vertex to the first with the last vertex's bulge.
        r.take(73);
        const int n = static_cast<int>(intOf(r.take(93)));
        std::vector<std::pair<KxGePoint3d, double>> verts;
        for (int i = 0; i < n && !r.atEnd(); ++i) {
            const KxViewGroup* p = r.take(10);
            if (!p) break;
            const double b = bulges ? realOf(r.take(42)) : 0;
            verts.emplace_back(p->point, b);
        }
        if (!verts.empty()) loop.push_back(verts[0].first);
        for (size_t i = 0; i < verts.size(); ++i)
            kxview::appendBulge(painter, loop, verts[i].first, verts[(i + 1) % verts.size()].first,
                                verts[i].second);
        return loop;
    }
    const int edges = static_cast<int>(intOf(r.take(93)));
    // Edges add their points to one loop in file order, so where one edge ends and the next begins
    // elsewhere, a straight line joins them.
    for (int e = 0; e < edges && !r.atEnd(); ++e) {
        const int type = static_cast<int>(intOf(r.take(72)));
        if (type == 1) {
            const KxViewGroup* a = r.take(10);
            const KxViewGroup* b = r.take(11);
            if (a) loop.push_back(a->point);
            if (b) loop.push_back(b->point);
        } else if (type == 2) {
            const KxViewGroup* c = r.take(10);
            const double radius = realOf(r.take(40));
            const double s = realOf(r.take(50)), t = realOf(r.take(51));
            const bool ccw = intOf(r.take(73), 1) != 0;
            if (c) appendArc(painter, loop, c->point, KxGeVector3d(radius, 0, 0), 1, s, t, ccw);
        } else if (type == 3) {
            // Group 11 is used as a vector from the center, not as a point: it is the major axis,
            // with its length as the radius.
            const KxViewGroup* c = r.take(10);
            const KxViewGroup* m = r.take(11);
            const double ratio = realOf(r.take(40), 1);
            const double s = realOf(r.take(50)), t = realOf(r.take(51));
            const bool ccw = intOf(r.take(73), 1) != 0;
            if (c && m)
                appendArc(painter, loop, c->point, KxGeVector3d(m->point.x, m->point.y, 0), ratio, s, t, ccw);
        } else if (type == 4) {
            // Spline edges: their control points stand for the curve.
            r.take(94);
            r.take(73);
            r.take(74);
            const int knots = static_cast<int>(intOf(r.take(95)));
            const int ctrl = static_cast<int>(intOf(r.take(96)));
            // Knots, weights and fit data are not used, but they must be taken so that the cursor
            // reaches the next edge.
            for (int i = 0; i < knots; ++i) r.take(40);
            for (int i = 0; i < ctrl; ++i) {
                const KxViewGroup* p = r.take(10);
                if (p) loop.push_back(p->point);
                r.take(42);
            }
            const int fit = static_cast<int>(intOf(r.take(97)));
            for (int i = 0; i < fit; ++i) r.take(11);
            r.take(12);
            r.take(13);
        } else {
            break;  // an edge type that does not exist: the rest of the path cannot be read
        }
    }
    return loop;
}

// Reads in file order: the paths first, then the pattern lines. The solid flag is looked up by
// code, apart from the cursor. Groups ahead of the path count, such as the elevation point, are
// passed over by seek().
Hatch readHatch(const KxViewGroups& groups, const KxViewPainter& painter) {
    Hatch h;
    h.solid = groups.integer(70) != 0;
    Reader r(groups.all());
    if (!r.seek(91)) return h;
    const int paths = static_cast<int>(intOf(r.take(91)));
    // Each path must open with its flags; the check ends the loop when the count promises more
    // paths than the groups hold.
    for (int i = 0; i < paths && r.peek() && r.peek()->code == 92; ++i) {
        std::vector<KxGePoint3d> loop = readPath(r, painter);
        // The handles of the source objects follow a path; they are stepped over so that the next
        // path's flags come up.
        if (const KxViewGroup* n = r.take(97))
            for (int k = 0; k < n->integer; ++k) r.take(330);
        // Fewer than three points enclose no area.
        if (loop.size() >= 3) h.loops.push_back(std::move(loop));
    }
    if (h.solid || !r.seek(78)) return h;
    const int lines = static_cast<int>(intOf(r.take(78)));
    for (int i = 0; i < lines && r.peek() && r.peek()->code == 53; ++i) {
        PatternLine line;
        line.angle = realOf(r.take(53)) * kDeg;
        line.base.x = realOf(r.take(43));
        line.base.y = realOf(r.take(44));
        // The offset is used as stored, in the axes of the hatch plane; drawPattern splits it into
        // parts along and across the lines.
        line.dx = realOf(r.take(45));
        line.dy = realOf(r.take(46));
        const int dashes = static_cast<int>(intOf(r.take(79)));
        for (int k = 0; k < dashes; ++k) line.dashes.push_back(realOf(r.take(49)));
        h.lines.push_back(std::move(line));
    }
    return h;
}

// Works in the hatch plane, with the placement already set by drawHatch. Lines are laid over the
// whole bounding box and the clip cuts them to the boundary, so no line is intersected with the
// loops here.
void drawPattern(KxViewScene& scene, const Hatch& h, const KxViewPen& pen) {
    KxViewPainter& painter = scene.painter();
    KxDbExtents box;
    for (const auto& loop : h.loops)
        for (const KxGePoint3d& p : loop) box.addPoint(p);
    // Leaves before save(), so the restore() at the end stays paired; the loop below leaves only
    // through continue and break for the same reason.
    if (!box.isValid()) return;
    const KxGePoint3d lo = box.minPoint(), hi = box.maxPoint();
    painter.save();
    painter.clipTo(h.loops);
    for (const PatternLine& line : h.lines) {
        const KxGeVector3d u(std::cos(line.angle), std::sin(line.angle), 0);
        const KxGeVector3d n(-u.y, u.x, 0);
        // The offset's part across the lines is their distance apart.
        const double spacing = std::fabs(line.dx * n.x + line.dy * n.y);
        if (!std::isfinite(spacing)) continue;
        // A spacing of 0 also ends here, before it could be a divisor below. One light fill stands
        // for the whole pattern, so the remaining line families are skipped.
        if (spacing * painter.scale() < 2.5) {
            painter.fill(h.loops, pen.color, 0.35 * pen.alpha);
            break;
        }
        // The lines that cross the box: project its corners onto the normal.
        double tmin = 1e300, tmax = -1e300, smin = 1e300, smax = -1e300;
        // Bit 0 of the counter picks the x side and bit 1 the y side, which gives the four
        // corners. t is the distance across the lines and s the distance along them, both from the
        // base point.
        for (int c = 0; c < 4; ++c) {
            const KxGePoint3d p(c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, 0);
            const double t = (p.x - line.base.x) * n.x + (p.y - line.base.y) * n.y;
            const double s = (p.x - line.base.x) * u.x + (p.y - line.base.y) * u.y;
            tmin = std::min(tmin, t), tmax = std::max(tmax, t), smin = std::min(smin, s),
            smax = std::max(smax, s);
        }
        const double count = (tmax - tmin) / spacing;
        if (!(count <= 20000) || !std::isfinite(tmin) || !std::isfinite(smin) || !std::isfinite(smax))
            continue;  // also numbers that are no numbers
        KxViewPen dashed = pen;
        dashed.dashes.clear();
        double total = 0;
        for (double d : line.dashes) total += std::fabs(d);
        // A pattern shorter than 4 pixels in all would blur, so its lines are drawn continuous.
        if (total * painter.scale() >= 4) {
            for (double d : line.dashes) {
                // Drawing units become pixels, and a dot (0) gets at least one pixel to be
                // visible. At 10 pixels per unit, 0.5, -0.25, 0, -0.25 becomes 5, 2.5, 1, 2.5.
                const double len = std::max(std::fabs(d) * painter.scale(), d >= 0 ? 1.0 : 0.0);
                // The pen's list alternates on and off, so an even size means the next entry is an
                // on length. Two values of the same kind in a row are merged to keep that
                // alternation.
                const bool on = dashed.dashes.size() % 2 == 0;
                if ((d >= 0) == on)
                    dashed.dashes.push_back(len);
                else if (!dashed.dashes.empty())
                    dashed.dashes.back() += len;
            }
            // With an odd count cairo would swap on and off at every repeat; a gap of 0 keeps the
            // roles fixed.
            if (dashed.dashes.size() % 2) dashed.dashes.push_back(0);
            if (dashed.dashes.size() < 2 || dashed.dashes[1] <= 0) dashed.dashes.clear();
        }
        // Along each line its origin moves by the offset's part along the lines.
        const double shift = line.dx * u.x + line.dy * u.y;
        // With t from -3 to 12 and a spacing of 5, k runs from -1 to 3. Rounding outward may add a
        // line beyond the box, which the clip removes.
        for (long k = static_cast<long>(std::floor(tmin / spacing));
             k <= static_cast<long>(std::ceil(tmax / spacing)); ++k) {
            const KxGePoint3d origin = line.base + n * (k * spacing) + u * (k * shift);
            // The range was measured from the base point, so the origin's own move is taken off;
            // one pattern length more at both ends keeps the box covered.
            const double s0 = smin - (k * shift) - total, s1 = smax - (k * shift) + total;
            // Start at a whole number of patterns from the line's origin, so dashes line up.
            const double start = total > 0 ? std::floor(s0 / total) * total : s0;
            painter.stroke({origin + u * start, origin + u * s1}, false, dashed);
        }
    }
    painter.restore();
}
}  // namespace

namespace kxview {
// Returns true even when no boundary could be read and nothing was drawn.
bool drawHatch(KxViewScene& scene, const KxViewGroups& groups, const KxViewStyle& style,
               const KxViewContext& ctx) {
    KxViewPainter& painter = scene.painter();
    const KxGePoint3d n = groups.point(210, KxGePoint3d(0, 0, 1));
    // Only z of the first coordinate is used: it is the height of the hatch above its plane's
    // origin.
    const KxGePoint3d elevation = groups.point(10);
    const KxGeMatrix3d toWorld = KxGeMatrix3d::planeToWorld(KxGeVector3d(n.x, n.y, n.z));
    const KxGeMatrix3d plane =
        ctx.placement * toWorld * KxGeMatrix3d::translation(KxGeVector3d(0, 0, elevation.z));
    // Must come before readHatch: arcs in the boundary are split by the painter's current scale,
    // which includes this placement.
    painter.setPlacement(plane);
    const Hatch h = readHatch(groups, painter);
    const KxViewPen pen = scene.pen(style, ctx);
    if (!h.loops.empty()) {
        if (h.solid)
            painter.fill(h.loops, pen.color, pen.alpha);
        else
            drawPattern(scene, h, pen);
        KxViewPen outline = pen;
        // A plain solid fill needs no outline; patterns get one, and so does a hatch with a mark.
        if (!h.solid || ctx.mark != KxViewMark::kNormal)
            for (const auto& loop : h.loops) painter.stroke(loop, true, outline);
    }
    // Puts back the caller's placement, so that what is drawn next does not land in the hatch
    // plane.
    painter.setPlacement(ctx.placement);
    return true;
}
}  // namespace kxview
