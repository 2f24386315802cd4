/*
 * Turns points in drawing coordinates into cairo paths in pixels. Each point passes through the
 * current placement and then through the window mapping fixed by the constructor; strokes, fills,
 * dots and clips share that route. Points that do not come out as finite pixels are dropped before
 * cairo sees them. The placement has to be set before arcs are split or shapes drawn, since both
 * use it at the time of the call.
 */
#include "view/KxViewPainter.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;

// The comparison is exact, since it only decides whether device() may skip the transform; a nearly
// identical matrix is still applied.
bool isIdentity(const KxGeMatrix3d& m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m.m[r][c] != (r == c ? 1.0 : 0.0)) return false;
    return true;
}
}  // namespace

// The smaller of the two ratios makes the window fit both ways. A 10 x 10 window at the origin, on
// 200 x 100 pixels with 20 reserved, has an area 80 high, scale 8 and offsets 60 and 20, so its
// lower left corner lands at pixel (60, 80), just above the strip.
KxViewPainter::KxViewPainter(cairo_t* cr, const KxViewWindow& window, int width, int height,
                             int reservedBottom)
    : m_cr(cr), m_width(width), m_height(height), m_window(window) {
    // The lower limits keep an empty window or a strip as tall as the picture from giving a
    // division by zero or a negative scale.
    const double ww = std::max(window.width(), 1e-9), wh = std::max(window.height(), 1e-9);
    const double area = std::max(height - reservedBottom, 1);
    m_scale = std::min(width / ww, area / wh);
    m_offsetX = (width - ww * m_scale) / 2 - window.xmin * m_scale;
    m_offsetY = height - area + (area - wh * m_scale) / 2 - window.ymin * m_scale;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

void KxViewPainter::setPlacement(const KxGeMatrix3d& m) {
    m_placement = m;
    m_identity = isIdentity(m);
    // The mean stretch of the x and y axes: lengths along the curve scale by about this much.
    const KxGeVector3d x = m.transform(KxGeVector3d(1, 0, 0)), y = m.transform(KxGeVector3d(0, 1, 0));
    // The root of the area factor: axes stretched by 2 and 3 give about 2.45. The absolute value
    // makes a mirrored placement count like a plain one.
    m_placementScale = std::sqrt(std::fabs(x.x * y.y - x.y * y.x));
    // A plane seen edge-on has no area in the picture, so the longer axis gives the scale.
    if (m_placementScale <= 0) m_placementScale = std::max(std::hypot(x.x, x.y), std::hypot(y.x, y.y));
}

// Only x and y reach the picture; z matters just as far as the placement turns it into them.
// Cairo's y runs down, hence the subtraction from the height.
KxGePoint2d KxViewPainter::device(const KxGePoint3d& p) const {
    const KxGePoint3d q = m_identity ? p : m_placement.transform(p);
    return KxGePoint2d(q.x * m_scale + m_offsetX, m_height - (q.y * m_scale + m_offsetY));
}

// Undoes the window mapping only: the result is in window coordinates, whatever placement is set.
KxGePoint2d KxViewPainter::fromDevice(double x, double y) const {
    return KxGePoint2d((x - m_offsetX) / m_scale, (m_height - y - m_offsetY) / m_scale);
}

void KxViewPainter::path(const std::vector<KxGePoint3d>& points, bool closed) {
    cairo_new_path(m_cr);
    addPath(points, closed);
}

void KxViewPainter::addPath(const std::vector<KxGePoint3d>& points, bool closed) {
    bool first = true;
    for (const KxGePoint3d& p : points) {
        const KxGePoint2d d = device(p);
        // The neighbours of a dropped point are joined directly.
        if (!std::isfinite(d.x) || !std::isfinite(d.y)) continue;
        if (first)
            cairo_move_to(m_cr, d.x, d.y);
        else
            cairo_line_to(m_cr, d.x, d.y);
        first = false;
    }
    if (closed && !first) cairo_close_path(m_cr);
}

void KxViewPainter::stroke(const std::vector<KxGePoint3d>& points, bool closed, const KxViewPen& pen) {
    if (points.empty()) return;
    // One point has no length to stroke, so it becomes a dot as wide as the pen, at least one
    // pixel across.
    if (points.size() == 1) {
        dot(points[0], std::max(pen.width, 1.0) / 2, pen.color, pen.alpha);
        return;
    }
    path(points, closed);
    cairo_set_source_rgba(m_cr, pen.color.r, pen.color.g, pen.color.b, pen.alpha);
    // Widths and dashes from broken numbers would put cairo into its error state for good.
    cairo_set_line_width(m_cr, std::isfinite(pen.width) && pen.width > 0 ? std::min(pen.width, 1e4) : 1.0);
    bool dashed = !pen.dashes.empty() && std::isfinite(pen.dashOffset);
    double total = 0;
    // One negative or non-finite entry, or a sum of 0, drops the dashes altogether and the line is
    // drawn continuous.
    for (double d : pen.dashes) {
        dashed = dashed && std::isfinite(d) && d >= 0;
        total += d;
    }
    dashed = dashed && total > 0 && std::isfinite(total);
    // Round caps would lengthen each dash by half the width at both ends; with a width of 2 they
    // would close a gap of 2.
    cairo_set_line_cap(m_cr, dashed ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_ROUND);
    if (!dashed)
        cairo_set_dash(m_cr, nullptr, 0, 0);
    else
        cairo_set_dash(m_cr, pen.dashes.data(), static_cast<int>(pen.dashes.size()), pen.dashOffset);
    cairo_stroke(m_cr);
}

void KxViewPainter::fill(const std::vector<std::vector<KxGePoint3d>>& loops, const KxViewRgb& color,
                         double alpha) {
    cairo_new_path(m_cr);
    // All loops go into one path, because the even-odd rule can only see holes among parts of the
    // same path.
    for (const auto& loop : loops) addPath(loop, true);
    cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_source_rgba(m_cr, color.r, color.g, color.b, alpha);
    cairo_fill(m_cr);
}

void KxViewPainter::dot(const KxGePoint3d& p, double radiusPx, const KxViewRgb& color, double alpha) {
    const KxGePoint2d d = device(p);
    // Without a new path cairo_arc would draw a line from the current point to the start of the
    // circle.
    cairo_new_path(m_cr);
    if (!std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(radiusPx)) return;
    cairo_arc(m_cr, d.x, d.y, std::clamp(radiusPx, 0.5, 1e4), 0, 2 * kPi);
    cairo_set_source_rgba(m_cr, color.r, color.g, color.b, alpha);
    cairo_fill(m_cr);
}

// The clip narrows the one already in force and cannot be widened again, so callers need save()
// before and restore() after. If no loop yields a usable point, everything that follows is clipped
// away.
void KxViewPainter::clipTo(const std::vector<std::vector<KxGePoint3d>>& loops) {
    cairo_new_path(m_cr);
    for (const auto& loop : loops) addPath(loop, true);
    cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(m_cr);
}

// Covers cairo's state, such as clip and pen, but not the placement, which is a member and must be
// put back by the caller.
void KxViewPainter::save() {
    cairo_save(m_cr);
}
void KxViewPainter::restore() {
    cairo_restore(m_cr);
}

std::vector<KxGePoint3d> KxViewPainter::arcPoints(const KxGePoint3d& center, const KxGeVector3d& xAxis,
                                                  const KxGeVector3d& yAxis, double a0, double sweep) const {
    // About one segment per 3 pixels of the arc's length, at least 4 and at most 720.
    const double radiusPx = std::max(xAxis.length(), yAxis.length()) * scale();
    const double lengthPx = radiusPx * std::fabs(sweep);
    // A length that is not finite must not reach the cast to int, so it takes the minimum.
    const double wanted = std::isfinite(lengthPx) ? std::ceil(lengthPx / 3) : 4.0;
    const int n = static_cast<int>(std::clamp(wanted, 4.0, 720.0));
    std::vector<KxGePoint3d> pts;
    pts.reserve(n + 1);
    // Both ends are included, giving n + 1 points: a full circle of 60 pixels radius is about 377
    // long, so it gets 126 segments and 127 points, the last on top of the first.
    for (int i = 0; i <= n; ++i) {
        const double a = a0 + sweep * i / n;
        pts.push_back(center + xAxis * std::cos(a) + yAxis * std::sin(a));
    }
    return pts;
}
