/*
 * Holds a spline as control points, knots and optional weights beside fit points and end tangents,
 * exchanges them with DXF tags, evaluates points on the curve, and builds the helix entity on top.
 * The tag reader fills the lists one group at a time without checking that they agree, whereas
 * setNurbsData checks a whole set before storing it. The parameter and point queries therefore go
 * through hasCompleteNurbs before they index the knots. Extents and transforms work on whatever
 * points are present.
 */
#include "db/KxDbSpline.h"

#include <algorithm>

#include "db/KxDbInternal.h"
#include "db/KxDbTagRun.h"

using namespace kxdb_internal;

KX_RX_DEFINE_MEMBERS(KxDbSpline, KxDbCurve, &kxdbCreateObject<KxDbSpline>, L"SPLINE")

// The repeated groups: tangents (12, 13), knots (40), weights (41), control points (10) and fit
// points (11), each point's y and z on the groups that follow its x.
struct KxDbSplineDxf {
    // Order matters: an x group opens a new point or tangent, and the y and z groups after it fill
    // the one opened last. False means the tag was not used.
    static bool in(KxDbObject* o, const KxDbDxfTag& t) {
        auto* s = static_cast<KxDbSpline*>(o);
        const double v = tagNum(t);
        switch (t.code) {
            case 40:
                s->m_knots.push_back(v);
                return true;
            case 41:
                s->m_weights.push_back(v);
                return true;
            case 10:
                s->m_controlPoints.emplace_back(v, 0, 0);
                return true;
            case 11:
                s->m_fitPoints.emplace_back(v, 0, 0);
                return true;
            case 12:
                s->m_startTangent = KxGeVector3d(v, 0, 0);
                s->m_hasStartTangent = true;
                return true;
            case 13:
                s->m_endTangent = KxGeVector3d(v, 0, 0);
                s->m_hasEndTangent = true;
                return true;
            default:
                break;
        }
        // A y or z: of the last point of its kind, when there is one.
        const int base = (t.code - 10) % 10 + 10, axis = (t.code - base) / 10;
        // Group 21 gives base 11 and axis 1, the y of a fit point; group 33 gives base 13 and axis
        // 2, the z of the end tangent. Codes 24 to 29 pass this test too, but their base matches
        // no case below and they end in the final false.
        if (t.code < 20 || t.code > 33 || axis < 1 || axis > 2) return false;
        auto coordinate = [&](auto& target) {
            (axis == 1 ? target.y : target.z) = v;
            return true;
        };
        // A y or z that comes before its x has no point to go to and is refused.
        if (base == 10 && !s->m_controlPoints.empty()) return coordinate(s->m_controlPoints.back());
        if (base == 11 && !s->m_fitPoints.empty()) return coordinate(s->m_fitPoints.back());
        if (base == 12 && s->m_hasStartTangent) return coordinate(s->m_startTangent);
        if (base == 13 && s->m_hasEndTangent) return coordinate(s->m_endTangent);
        return false;
    }
    // Writes x, y and z back to back, as the reader needs them: code 11 gives groups 11, 21 and
    // 31.
    static void point(KxDbDxfTags& tags, int code, double x, double y, double z) {
        tags.push_back(tagDbl(code, x));
        tags.push_back(tagDbl(code + 10, y));
        tags.push_back(tagDbl(code + 20, z));
    }
    static void out(const KxDbObject* o, KxDbDxfTags& tags) {
        auto* s = static_cast<const KxDbSpline*>(o);
        if (s->m_hasStartTangent)
            point(tags, 12, s->m_startTangent.x, s->m_startTangent.y, s->m_startTangent.z);
        if (s->m_hasEndTangent) point(tags, 13, s->m_endTangent.x, s->m_endTangent.y, s->m_endTangent.z);
        for (double k : s->m_knots) tags.push_back(tagDbl(40, k));
        for (double w : s->m_weights) tags.push_back(tagDbl(41, w));
        for (const KxGePoint3d& p : s->m_controlPoints) point(tags, 10, p.x, p.y, p.z);
        for (const KxGePoint3d& p : s->m_fitPoints) point(tags, 11, p.x, p.y, p.z);
    }
    // The counts are worked out from the lists, so a file always says how many follow.
    template <std::size_t (*Count)(const KxDbSpline&)>
    static KxDbDxfField count(int code) {
        // The setter is empty on purpose of the lists: a count read from a file is dropped and the
        // list sizes rule. Eight knots, four control points and no fit points are written as 8, 4
        // and 0 in groups 72, 73 and 74.
        return computed(
            code, KxDbDxfType::Int32,
            [](const KxDbObject* o, KxDbDxfValue& v) {
                v.i = static_cast<int64_t>(Count(*static_cast<const KxDbSpline*>(o)));
            },
            [](KxDbObject*, const KxDbDxfValue&) {}, dInt(0), kDxfAlwaysWrite);
    }
    static std::size_t knots(const KxDbSpline& s) { return s.m_knots.size(); }
    static std::size_t controls(const KxDbSpline& s) { return s.m_controlPoints.size(); }
    static std::size_t fits(const KxDbSpline& s) { return s.m_fitPoints.size(); }
};

const KxDbDxfClass* KxDbSpline::classDxf() {
    using T = KxDbDxfType;
    using S = KxDbSpline;
    using D = KxDbSplineDxf;
    static const KxDbDxfClass c =
        KxDbDxfClass::derive(KxDbEntity::classDxf(), L"SPLINE",
                             {{L"AcDbSpline",
                               {kxdbDxfField<&S::m_normal, T::Point3d>(210, dNormal()),
                                kxdbDxfField<&S::m_flags, T::Int16>(70, dInt(0), kDxfAlwaysWrite),
                                kxdbDxfField<&S::m_degree, T::Int16>(71, dInt(3), kDxfAlwaysWrite),
                                D::count<&D::knots>(72), D::count<&D::controls>(73), D::count<&D::fits>(74),
                                kxdbDxfField<&S::m_knotTolerance, T::Double>(42, dDbl(1e-10)),
                                kxdbDxfField<&S::m_controlTolerance, T::Double>(43, dDbl(1e-10)),
                                kxdbDxfField<&S::m_fitTolerance, T::Double>(44, dDbl(1e-10)),
                                kxdbDxfCustomField({&D::in, &D::out, nullptr})}}});
    return &c;
}
const KxDbDxfClass* KxDbSpline::dxfClass() const {
    return classDxf();
}
// Capacity is counted rather than size, since reserved but unused elements take memory too.
size_t KxDbSpline::objectSize() const {
    return KxDbEntity::objectSize() + sizeof(*this) - sizeof(KxDbEntity) +
           (m_knots.capacity() + m_weights.capacity()) * sizeof(double) +
           (m_controlPoints.capacity() + m_fitPoints.capacity()) * sizeof(KxGePoint3d);
}

// The checks come before the first assignment, so refused input leaves the spline as it was.
// Degree 3 with 4 control points needs exactly 4 + 3 + 1 = 8 knots, in ascending order with
// repeats allowed.
Kxen::ErrorStatus KxDbSpline::setNurbsData(int degree, std::vector<KxGePoint3d> controlPoints,
                                           std::vector<double> knots, std::vector<double> weights) {
    const size_t n = controlPoints.size();
    if (degree < 1 || n <= size_t(degree) || knots.size() != n + size_t(degree) + 1)
        return Kxen::eInvalidInput;
    if (!std::is_sorted(knots.begin(), knots.end())) return Kxen::eInvalidInput;
    // No weights at all means a non-rational curve. Written as !(w > 0), the test refuses NaN
    // along with zero and negative weights.
    if (!weights.empty() && (weights.size() != n ||
                             std::any_of(weights.begin(), weights.end(), [](double w) { return !(w > 0); })))
        return Kxen::eInvalidInput;
    assertWriteEnabled();
    m_degree = static_cast<int16_t>(degree);
    m_controlPoints = std::move(controlPoints);
    m_knots = std::move(knots);
    m_weights = std::move(weights);
    // Bit 4 follows the presence of weights; the other flag bits are kept.
    m_flags = static_cast<int16_t>(m_weights.empty() ? (m_flags & ~4) : (m_flags | 4));
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbSpline::setFitPoints(std::vector<KxGePoint3d> fitPoints) {
    assertWriteEnabled();
    m_fitPoints = std::move(fitPoints);
    return Kxen::eOk;
}

// A negative degree is raised to 0 before the cast, which would otherwise make it huge, and then
// fails p >= 1. The size tests have to stay ahead of the knot accesses, because they prove that p
// and n are valid indices. The last test demands a parameter range that is not empty.
bool KxDbSpline::hasCompleteNurbs() const {
    const size_t n = m_controlPoints.size(), p = size_t(std::max<int>(m_degree, 0));
    return p >= 1 && n > p && m_knots.size() == n + p + 1 && (m_weights.empty() || m_weights.size() == n) &&
           std::is_sorted(m_knots.begin(), m_knots.end()) && m_knots[p] < m_knots[n];
}
Kxen::ErrorStatus KxDbSpline::getStartParam(double& param) const {
    if (!hasCompleteNurbs()) return Kxen::eNotApplicable;
    param = m_knots[size_t(m_degree)];
    return Kxen::eOk;
}
// The range runs from knot p to knot n, not from the first knot to the last. A cubic with 4
// control points and knots 0 0 0 0 1 1 1 1 starts at knot 3, value 0, and ends at knot 4, value 1.
Kxen::ErrorStatus KxDbSpline::getEndParam(double& param) const {
    if (!hasCompleteNurbs()) return Kxen::eNotApplicable;
    param = m_knots[m_controlPoints.size()];
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbSpline::getStartPoint(KxGePoint3d& p) const {
    double t = 0;
    Kxen::ErrorStatus es = getStartParam(t);
    return es == Kxen::eOk ? getPointAtParam(t, p) : es;
}
Kxen::ErrorStatus KxDbSpline::getEndPoint(KxGePoint3d& p) const {
    double t = 0;
    Kxen::ErrorStatus es = getEndParam(t);
    return es == Kxen::eOk ? getPointAtParam(t, p) : es;
}
Kxen::ErrorStatus KxDbSpline::getPointAtParam(double t, KxGePoint3d& out) const {
    if (!hasCompleteNurbs()) return Kxen::eNotApplicable;
    const size_t p = size_t(m_degree), n = m_controlPoints.size();
    const double lo = m_knots[p], hi = m_knots[n];
    // The slack absorbs rounding in the caller's parameter and grows with the range: 1e-10 up to a
    // length of 1, 1e-8 for a length of 100.
    if (t < lo - 1e-10 * std::max(1.0, hi - lo) || t > hi + 1e-10 * std::max(1.0, hi - lo))
        return Kxen::eInvalidInput;
    // A parameter within the slack is pulled back into the range, so that the curve is not
    // extrapolated.
    t = std::clamp(t, lo, hi);
    // The knot span [k, k+1) that holds t; the last span holds the end.
    size_t k = p;
    while (k + 1 < n && m_knots[k + 1] <= t) ++k;
    // de Boor in homogeneous coordinates (x w, y w, z w, w).
    struct H {
        double x, y, z, w;
    };
    // Within span k the curve depends on control points k - p to k alone.
    std::vector<H> d(p + 1);
    for (size_t j = 0; j <= p; ++j) {
        const KxGePoint3d& c = m_controlPoints[k - p + j];
        double w = m_weights.empty() ? 1.0 : m_weights[k - p + j];
        // Coordinates are multiplied by their weight so that plain linear blending gives the
        // rational curve; the division at the end undoes it.
        d[j] = {c.x * w, c.y * w, c.z * w, w};
    }
    // Each round blends neighbours, and the result ends up in d[p]. j runs downwards because d[j -
    // 1] must still hold the value of the previous round. With degree 1, x values 0 and 10, knots
    // 0 0 1 1 and t = 0.25, k is 1, a is 0.25 and x becomes 2.5.
    for (size_t r = 1; r <= p; ++r)
        for (size_t j = p; j >= r; --j) {
            size_t i = k - p + j;
            double den = m_knots[i + p + 1 - r] - m_knots[i];
            // Coinciding knots would divide by zero; a = 0 takes d[j - 1] unchanged instead.
            double a = den == 0 ? 0 : (t - m_knots[i]) / den;
            d[j] = {(1 - a) * d[j - 1].x + a * d[j].x, (1 - a) * d[j - 1].y + a * d[j].y,
                    (1 - a) * d[j - 1].z + a * d[j].z, (1 - a) * d[j - 1].w + a * d[j].w};
        }
    // Weights read from tags are not checked for sign, so they can cancel out to zero here.
    if (d[p].w == 0) return Kxen::eDegenerateGeometry;
    out = KxGePoint3d(d[p].x / d[p].w, d[p].y / d[p].w, d[p].z / d[p].w);
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbSpline::reverseCurve() {
    assertWriteEnabled();
    std::reverse(m_controlPoints.begin(), m_controlPoints.end());
    std::reverse(m_weights.begin(), m_weights.end());
    std::reverse(m_fitPoints.begin(), m_fitPoints.end());
    if (!m_knots.empty()) {
        // Mirroring the knots about the middle of their range keeps them ascending with the same
        // first and last value: 0 0 1 3 3 becomes 0 0 2 3 3.
        const double sum = m_knots.front() + m_knots.back();
        std::reverse(m_knots.begin(), m_knots.end());
        for (double& k : m_knots) k = sum - k;
    }
    std::swap(m_startTangent, m_endTangent);
    std::swap(m_hasStartTangent, m_hasEndTangent);
    // The tangents change ends and also sign, because the curve is now travelled the other way.
    m_startTangent = -m_startTangent;
    m_endTangent = -m_endTangent;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbSpline::getGeomExtents(KxDbExtents& ext) const {
    KxDbExtentsBuilder b;
    // With positive weights the curve stays inside the hull of its control points, so the box
    // covers it but may be larger than the curve. Fit points count only when there are no control
    // points.
    for (const KxGePoint3d& p : m_controlPoints.empty() ? m_fitPoints : m_controlPoints) b.add(p);
    return b.result(ext);
}
Kxen::ErrorStatus KxDbSpline::transformBy(const KxGeMatrix3d& m) {
    assertWriteEnabled();
    // Moving the control points moves the whole curve, so knots and weights stay as they are.
    for (KxGePoint3d& p : m_controlPoints) p = m.transform(p);
    for (KxGePoint3d& p : m_fitPoints) p = m.transform(p);
    if (m_hasStartTangent) m_startTangent = m.transform(m_startTangent);
    if (m_hasEndTangent) m_endTangent = m.transform(m_endTangent);
    KxGeVector3d n = m.transform(m_normal);
    // A matrix that flattens the normal to zero length leaves the old normal in place.
    if (!n.isZeroLength()) m_normal = n.normal();
    return Kxen::eOk;
}

// ---- HELIX ----

KX_RX_DEFINE_MEMBERS(KxDbHelix, KxDbSpline, &kxdbCreateObject<KxDbHelix>, L"HELIX")

const KxDbDxfClass* KxDbHelix::classDxf() {
    using T = KxDbDxfType;
    using H = KxDbHelix;
    // Chains onto the spline's table, so a helix carries the spline groups as well as its own.
    // Codes such as 10, 40 and 41 occur in both; the AcDbHelix subclass sets these apart.
    static const KxDbDxfClass c = KxDbDxfClass::derive(
        KxDbSpline::classDxf(), L"HELIX",
        {{L"AcDbHelix",
          {kxdbDxfField<&H::m_majorRelease, T::Int32>(90, dInt(29), kDxfAlwaysWrite),
           kxdbDxfField<&H::m_maintenanceRelease, T::Int32>(91, dInt(63), kDxfAlwaysWrite),
           kxdbDxfField<&H::m_axisBase, T::Point3d>(10, dPt(0, 0, 0), kDxfAlwaysWrite),
           kxdbDxfField<&H::m_start, T::Point3d>(11, dPt(1, 0, 0), kDxfAlwaysWrite),
           kxdbDxfField<&H::m_axis, T::Point3d>(12, dNormal(), kDxfAlwaysWrite),
           kxdbDxfField<&H::m_radius, T::Double>(40, dDbl(1), kDxfAlwaysWrite),
           kxdbDxfField<&H::m_turns, T::Double>(41, dDbl(1), kDxfAlwaysWrite),
           kxdbDxfField<&H::m_turnHeight, T::Double>(42, dDbl(1), kDxfAlwaysWrite),
           kxdbDxfField<&H::m_rightHanded, T::Bool>(290, dInt(1), kDxfAlwaysWrite),
           kxdbDxfField<&H::m_constraint, T::Int16>(280, dInt(1), kDxfAlwaysWrite)}}});
    return &c;
}
const KxDbDxfClass* KxDbHelix::dxfClass() const {
    return classDxf();
}
Kxen::ErrorStatus KxDbHelix::transformBy(const KxGeMatrix3d& m) {
    KxGeVector3d axis = m.transform(m_axis);
    // Tested before the base class changes anything, so a matrix that collapses the axis leaves
    // the helix untouched.
    if (axis.isZeroLength()) return Kxen::eNotApplicable;
    Kxen::ErrorStatus es = KxDbSpline::transformBy(m);
    if (es != Kxen::eOk) return es;
    m_axisBase = m.transform(m_axisBase);
    m_start = m.transform(m_start);
    m_axis = axis;
    // Lengths do not pass through the matrix as points do and take its scale factor: at scale 3,
    // radius 2 becomes 6 and turn height 5 becomes 15.
    m_radius *= m.scale();
    m_turnHeight *= m.scale();
    return Kxen::eOk;
}
