/*
 * Implements lines, circles, arcs and points: their DXF fields, checked setters, curve parameters,
 * extents and transforms. Circles and arcs store their center in the coordinate system of their
 * normal, so any code that turns the normal first takes the center, and for an arc its end points,
 * to world coordinates, then sets the normal, then converts back. Calls that can refuse their
 * input do so before assertWriteEnabled, so a refused call changes nothing. Angles are in radians.
 */
#include "db/KxDbCurves.h"

#include <cmath>

#include "db/KxDbInternal.h"

using namespace kxdb_internal;

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

// For a normal along z the two systems coincide, so the point is returned as it is, with no matrix
// built and no rounding.
KxGePoint3d toWcs(const KxGeVector3d& n, const KxGePoint3d& p) {
    return isZNormal(n) ? p : ocsToWcs(n).transform(p);
}
KxGePoint3d toOcs(const KxGeVector3d& n, const KxGePoint3d& p) {
    return isZNormal(n) ? p : wcsToOcs(n).transform(p);
}

// Extents of a full circle of radius r about c in the plane of normal n.
void circleExtents(const KxGePoint3d& c, const KxGeVector3d& normal, double r, KxDbExtents& ext) {
    KxGeVector3d n = normal.normal();
    // A circle reaches r * sqrt(1 - n.x²) from its center along x, and likewise along y and z.
    // With r = 5 and n = (0.6, 0, 0.8) that is 4, 5 and 3. The max guards against rounding that
    // makes n.x² slightly more than 1, where sqrt would give NaN.
    double ex = r * std::sqrt(std::max(0.0, 1 - n.x * n.x));
    double ey = r * std::sqrt(std::max(0.0, 1 - n.y * n.y));
    double ez = r * std::sqrt(std::max(0.0, 1 - n.z * n.z));
    ext.addPoint({c.x - ex, c.y - ey, c.z - ez});
    ext.addPoint({c.x + ex, c.y + ey, c.z + ez});
}

double normalizeAngle(double a) {
    a = std::fmod(a, kTwoPi);
    // fmod keeps the sign of its input, so -pi/2 comes through unchanged and needs a turn added to
    // become 3 pi/2.
    if (a < 0) a += kTwoPi;
    return a;
}

// A transform that keeps circles circles: its scale and whether it mirrors.
bool uniformScale(const KxGeMatrix3d& m, double& s) {
    KxGeVector3d x = m.transform(KxGeVector3d::kXAxis), y = m.transform(KxGeVector3d::kYAxis),
                 z = m.transform(KxGeVector3d::kZAxis);
    // Set from the image of the x axis even when the answer is false, so callers may use s only on
    // true.
    s = x.length();
    auto near = [&](double v) { return std::fabs(v - s) <= 1e-9 * std::max(1.0, s); };
    // Dot products grow with the square of the scale, hence the limit in s * s: at s = 1000 it is
    // 0.001. A matrix that flattens the x axis to nothing fails on s > 0.
    return s > 0 && near(y.length()) && near(z.length()) && std::fabs(x.dotProduct(y)) <= 1e-9 * s * s &&
           std::fabs(y.dotProduct(z)) <= 1e-9 * s * s;
}
}  // namespace

KX_RX_DEFINE_MEMBERS(KxDbLine, KxDbCurve, &kxdbCreateObject<KxDbLine>, L"LINE")
KX_RX_DEFINE_MEMBERS(KxDbCircle, KxDbCurve, &kxdbCreateObject<KxDbCircle>, L"CIRCLE")
KX_RX_DEFINE_MEMBERS(KxDbArc, KxDbCurve, &kxdbCreateObject<KxDbArc>, L"ARC")
KX_RX_DEFINE_MEMBERS(KxDbPoint, KxDbEntity, &kxdbCreateObject<KxDbPoint>, L"POINT")

// ---- LINE ----

const KxDbDxfClass* KxDbLine::classDxf() {
    using T = KxDbDxfType;
    // Built on the first call and then shared by all lines. The end points are direct members,
    // while thickness and normal are reached through the aside that most lines do not have.
    static const KxDbDxfClass c = KxDbDxfClass::derive(
        KxDbEntity::classDxf(), L"LINE",
        {{L"AcDbLine",
          {kxdbDxfAsideField<&KxDbLine::m_extrusion, &Extrusion::thickness, T::Double>(39, dDbl(0)),
           kxdbDxfField<&KxDbLine::m_start, T::Point3d>(10, dPt(0, 0, 0), kDxfAlwaysWrite),
           kxdbDxfField<&KxDbLine::m_end, T::Point3d>(11, dPt(0, 0, 0), kDxfAlwaysWrite),
           kxdbDxfAsideField<&KxDbLine::m_extrusion, &Extrusion::normal, T::Point3d>(210, dNormal())}}});
    return &c;
}
const KxDbDxfClass* KxDbLine::dxfClass() const {
    return classDxf();
}

void KxDbLine::setUnitNormal(const KxGeVector3d& n) {
    // A default normal on a line without an aside allocates nothing. Once there is an aside, even
    // the default must be stored, or the old normal would stay. Callers pass a unit vector and
    // have already asserted write access.
    if (m_extrusion.allocated() || !kxdb_dxf_detail::sameValue(n, Extrusion{}.normal))
        m_extrusion.forWrite().normal = n;
}
Kxen::ErrorStatus KxDbLine::setStartPoint(const KxGePoint3d& p) {
    assertWriteEnabled();
    m_start = p;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbLine::setEndPoint(const KxGePoint3d& p) {
    assertWriteEnabled();
    m_end = p;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbLine::setThickness(double t) {
    assertWriteEnabled();
    // As with the normal, 0 is stored only where an aside exists whose old value it has to
    // replace.
    if (m_extrusion.allocated() || !kxdb_dxf_detail::sameValue(t, 0.0)) m_extrusion.forWrite().thickness = t;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbLine::setNormal(const KxGeVector3d& n) {
    if (n.isZeroLength()) return Kxen::eInvalidInput;
    assertWriteEnabled();
    setUnitNormal(n.normal());
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbLine::getEndParam(double& param) const {
    param = m_start.distanceTo(m_end);
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbLine::getStartPoint(KxGePoint3d& p) const {
    p = m_start;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbLine::getEndPoint(KxGePoint3d& p) const {
    p = m_end;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbLine::getPointAtParam(double param, KxGePoint3d& p) const {
    double len = m_start.distanceTo(m_end);
    // A line of no length has the single parameter 0; handling it here also keeps the division
    // below from being by zero.
    if (len == 0) {
        if (param != 0) return Kxen::eInvalidInput;
        p = m_start;
        return Kxen::eOk;
    }
    if (param < -1e-10 * len || param > len * (1 + 1e-10)) return Kxen::eInvalidInput;
    p = m_start + (m_end - m_start) * (param / len);
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbLine::getDistAtParam(double param, double& dist) const {
    double len = m_start.distanceTo(m_end);
    // The tolerance is at least 1e-10 here, so a line of no length needs no case of its own.
    if (param < -1e-10 * std::max(len, 1.0) || param > len + 1e-10 * std::max(len, 1.0))
        return Kxen::eInvalidInput;
    // A parameter let through just below 0 must not give a negative distance.
    dist = std::fabs(param);
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbLine::reverseCurve() {
    assertWriteEnabled();
    std::swap(m_start, m_end);
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbLine::getGeomExtents(KxDbExtents& ext) const {
    ext = KxDbExtents(m_start, m_end);
    if (thickness() != 0) {
        // An extruded line is a flat four-sided face, so its four corners bound it. The normal is
        // normalized again so that the thickness is a true distance whatever the length of the
        // stored vector; a negative thickness goes the other way.
        KxGeVector3d up = normal().normal() * thickness();
        ext.addPoint(m_start + up);
        ext.addPoint(m_end + up);
    }
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbLine::transformBy(const KxGeMatrix3d& m) {
    assertWriteEnabled();
    m_start = m.transform(m_start);
    m_end = m.transform(m_end);
    KxGeVector3d n = m.transform(normal());
    // An image of zero length has no direction, so the old normal is kept.
    if (!n.isZeroLength()) setUnitNormal(n.normal());
    return Kxen::eOk;
}

// ---- CIRCLE and ARC ----

KxDbCircularCurve::KxDbCircularCurve(const KxGePoint3d& center, const KxGeVector3d& normal, double radius)
    : m_normal(normal.isZeroLength() ? KxGeVector3d::kZAxis : normal.normal()), m_radius(radius) {
    // Set in the body because it needs the finished normal: m_center is declared before m_normal,
    // so in the initializer list it would be computed first.
    m_center = toOcs(m_normal, center);
}

KxDbDxfSection KxDbCircularCurve::circleSection() {
    using T = KxDbDxfType;
    using C = KxDbCircularCurve;
    // Circles and arcs both build their descriptions from this section. The center field holds the
    // stored coordinates; world coordinates come from center().
    return {L"AcDbCircle",
            {kxdbDxfField<&C::m_thickness, T::Double>(39, dDbl(0)),
             kxdbDxfField<&C::m_center, T::Point3d>(10, dPt(0, 0, 0), kDxfAlwaysWrite),
             kxdbDxfField<&C::m_radius, T::Double>(40, dDbl(0), kDxfAlwaysWrite),
             kxdbDxfField<&C::m_normal, T::Point3d>(210, dNormal())}};
}

KxGePoint3d KxDbCircularCurve::center() const {
    return toWcs(m_normal, m_center);
}
KxGePoint3d KxDbCircularCurve::pointAtAngle(double a) const {
    // m_center.z is the height of the circle's plane along the normal, so it has to be carried
    // over to each point.
    return toWcs(m_normal,
                 {m_center.x + m_radius * std::cos(a), m_center.y + m_radius * std::sin(a), m_center.z});
}
Kxen::ErrorStatus KxDbCircularCurve::setCenter(const KxGePoint3d& c) {
    assertWriteEnabled();
    m_center = toOcs(m_normal, c);
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbCircularCurve::setRadius(double r) {
    // Written as a negation so that NaN is refused too; r <= 0 would let it through.
    if (!(r > 0)) return Kxen::eInvalidInput;
    assertWriteEnabled();
    m_radius = r;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbCircularCurve::setNormal(const KxGeVector3d& n) {
    if (n.isZeroLength()) return Kxen::eInvalidInput;
    assertWriteEnabled();
    // Taken before the normal changes, since the same stored numbers mean another place under a
    // new normal. A world center (3, 4, 0) is stored as it is for normal +z but as (-3, 4, 0) for
    // -z.
    KxGePoint3d c = center();
    m_normal = n.normal();
    m_center = toOcs(m_normal, c);
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbCircularCurve::setThickness(double t) {
    assertWriteEnabled();
    m_thickness = t;
    return Kxen::eOk;
}
bool KxDbCircularCurve::transformCircle(const KxGeMatrix3d& m) {
    double s;
    if (!uniformScale(m, s)) return false;
    assertWriteEnabled();
    // The old normal is still needed to find the world center, so this comes before m_normal is
    // replaced; the new stored center then needs the new normal.
    KxGePoint3d c = m.transform(center());
    m_normal = m.transform(m_normal).normal();
    m_radius *= s;
    m_center = toOcs(m_normal, c);
    return true;
}

const KxDbDxfClass* KxDbCircle::classDxf() {
    static const KxDbDxfClass c = KxDbDxfClass::derive(KxDbEntity::classDxf(), L"CIRCLE", {circleSection()});
    return &c;
}
const KxDbDxfClass* KxDbCircle::dxfClass() const {
    return classDxf();
}

Kxen::ErrorStatus KxDbCircle::getEndParam(double& param) const {
    param = kTwoPi;
    // The parameter is set even when the radius makes the result an error.
    return m_radius > 0 ? Kxen::eOk : Kxen::eDegenerateGeometry;
}
Kxen::ErrorStatus KxDbCircle::getPointAtParam(double param, KxGePoint3d& p) const {
    // Any angle is taken, since the point repeats every turn; getDistAtParam is the one that
    // checks the range.
    p = pointAtAngle(param);
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbCircle::getStartPoint(KxGePoint3d& p) const {
    return getPointAtParam(0, p);
}
Kxen::ErrorStatus KxDbCircle::getEndPoint(KxGePoint3d& p) const {
    return getPointAtParam(0, p);
}
Kxen::ErrorStatus KxDbCircle::getDistAtParam(double param, double& dist) const {
    if (param < 0 || param > kTwoPi + 1e-12) return Kxen::eInvalidInput;
    dist = m_radius * param;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbCircle::reverseCurve() {
    // With the normal turned over, growing angles run round the other way, while setNormal keeps
    // the center in place.
    return setNormal(-m_normal);
}
Kxen::ErrorStatus KxDbCircle::getGeomExtents(KxDbExtents& ext) const {
    ext = KxDbExtents();
    circleExtents(center(), m_normal, m_radius, ext);
    // The thickness makes the circle a cylinder wall, which its two end circles bound.
    if (m_thickness != 0) circleExtents(center() + m_normal * m_thickness, m_normal, m_radius, ext);
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbCircle::transformBy(const KxGeMatrix3d& m) {
    return transformCircle(m) ? Kxen::eOk : Kxen::eNotApplicable;
}

const KxDbDxfClass* KxDbArc::classDxf() {
    using T = KxDbDxfType;
    static const KxDbDxfClass c = KxDbDxfClass::derive(
        KxDbEntity::classDxf(), L"ARC",
        {circleSection(),
         {L"AcDbArc",
          {kxdbDxfField<&KxDbArc::m_startAngle, T::Angle>(50, dDbl(0), kDxfAlwaysWrite),
           kxdbDxfField<&KxDbArc::m_endAngle, T::Angle>(51, dDbl(0), kDxfAlwaysWrite)}}});
    return &c;
}
const KxDbDxfClass* KxDbArc::dxfClass() const {
    return classDxf();
}

Kxen::ErrorStatus KxDbArc::setStartAngle(double a) {
    assertWriteEnabled();
    // Stored as given, not brought into one turn; totalAngle and getGeomExtents do that where they
    // need it.
    m_startAngle = a;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbArc::setEndAngle(double a) {
    assertWriteEnabled();
    m_endAngle = a;
    return Kxen::eOk;
}
double KxDbArc::totalAngle() const {
    // From 3 pi/2 to pi/2 the difference is -pi, which wraps to a sweep of pi. Equal angles wrap
    // to 0 and mean a full turn, not an empty arc.
    double s = normalizeAngle(m_endAngle - m_startAngle);
    return s == 0 ? kTwoPi : s;
}
Kxen::ErrorStatus KxDbArc::getStartParam(double& param) const {
    param = m_startAngle;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbArc::getEndParam(double& param) const {
    // Counts on from the start instead of returning m_endAngle, so the parameter grows along the
    // arc: from 3 pi/2 to pi/2 it ends at 5 pi/2.
    param = m_startAngle + totalAngle();
    return m_radius > 0 ? Kxen::eOk : Kxen::eDegenerateGeometry;
}
Kxen::ErrorStatus KxDbArc::getStartPoint(KxGePoint3d& p) const {
    p = pointAtAngle(m_startAngle);
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbArc::getEndPoint(KxGePoint3d& p) const {
    p = pointAtAngle(m_endAngle);
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbArc::getPointAtParam(double param, KxGePoint3d& p) const {
    p = pointAtAngle(param);
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbArc::getDistAtParam(double param, double& dist) const {
    double d = param - m_startAngle;
    // The parameter must lie in the running range from getStartParam to getEndParam. For an arc
    // from 3 pi/2 to pi/2, a parameter of pi/2 gives d = -pi and is refused, though
    // getPointAtParam takes it.
    if (d < -1e-12 || d > totalAngle() + 1e-12) return Kxen::eInvalidInput;
    dist = m_radius * std::max(0.0, d);
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbArc::reverseCurve() {
    assertWriteEnabled();
    // The end points and center must be read before the normal turns, because pointAtAngle and
    // center depend on it.
    KxGePoint3d s = pointAtAngle(m_startAngle), e = pointAtAngle(m_endAngle);
    KxGePoint3d c = center();
    m_normal = -m_normal;
    m_center = toOcs(m_normal, c);
    KxGePoint3d so = toOcs(m_normal, s), eo = toOcs(m_normal, e);
    // The old end becomes the start and the old start the end, each angle measured again under the
    // turned normal. About +z, an arc from 0 to pi/2 becomes one from pi/2 to pi about -z,
    // covering the same quarter.
    m_startAngle = normalizeAngle(std::atan2(eo.y - m_center.y, eo.x - m_center.x));
    m_endAngle = normalizeAngle(std::atan2(so.y - m_center.y, so.x - m_center.x));
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbArc::getGeomExtents(KxDbExtents& ext) const {
    ext = KxDbExtents();
    double sweep = totalAngle();
    ext.addPoint(pointAtAngle(m_startAngle));
    ext.addPoint(pointAtAngle(m_startAngle + sweep));
    // Only when the normal points along z, up or down, do the quarter turns of the arc's plane
    // fall on the world's x and y directions.
    if (isZNormal(m_normal) || (m_normal.x == 0 && m_normal.y == 0)) {
        // The extreme points are where the sweep crosses a quarter turn: at most five of them. The
        // start is taken within one turn first, so that a huge angle read from a file (where adding a
        // quarter turn changes nothing) cannot keep the count from growing.
        const double start = std::isfinite(m_startAngle) ? normalizeAngle(m_startAngle) : 0;
        // The first quarter turn at or after the start. In degrees, a start of 60 with a sweep of
        // 180 gives 90; the loop adds 90 and 180 and stops at 270, beyond the end at 240.
        const double first = std::ceil(start / (kPi / 2)) * (kPi / 2);
        for (int k = 0; k < 5 && first + k * (kPi / 2) < start + sweep; ++k)
            ext.addPoint(pointAtAngle(first + k * (kPi / 2)));
    } else {
        // In a tilted plane the extremes lie at other angles, so 63 points between the ends stand
        // in for them. The box is therefore approximate: on a full circle an extreme can be missed
        // by up to r * (1 - cos(pi/64)), about 0.12% of the radius.
        const int n = 64;
        for (int i = 1; i < n; ++i) ext.addPoint(pointAtAngle(m_startAngle + sweep * i / n));
    }
    if (m_thickness != 0) {
        // A copy, because adding the first raised corner already grows ext. For a flat arc at z =
        // 0 with thickness 2, reading the maximum from ext afterwards would give a top of 4
        // instead of 2.
        KxDbExtents top = ext;
        KxGeVector3d up = m_normal * m_thickness;
        ext.addPoint(top.minPoint() + up);
        ext.addPoint(top.maxPoint() + up);
    }
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbArc::transformBy(const KxGeMatrix3d& m) {
    // Taken to the new place first: transformCircle replaces the center, normal and radius that
    // pointAtAngle reads. The new angles are then measured from these points.
    KxGePoint3d sp = m.transform(pointAtAngle(m_startAngle)), ep = m.transform(pointAtAngle(m_endAngle));
    if (!transformCircle(m)) return Kxen::eNotApplicable;
    KxGePoint3d so = toOcs(m_normal, sp), eo = toOcs(m_normal, ep);
    m_startAngle = normalizeAngle(std::atan2(so.y - m_center.y, so.x - m_center.x));
    m_endAngle = normalizeAngle(std::atan2(eo.y - m_center.y, eo.x - m_center.x));
    return Kxen::eOk;
}

// ---- POINT ----

const KxDbDxfClass* KxDbPoint::classDxf() {
    using T = KxDbDxfType;
    static const KxDbDxfClass c = KxDbDxfClass::derive(
        KxDbEntity::classDxf(), L"POINT",
        {{L"AcDbPoint",
          {kxdbDxfField<&KxDbPoint::m_position, T::Point3d>(10, dPt(0, 0, 0), kDxfAlwaysWrite),
           kxdbDxfField<&KxDbPoint::m_thickness, T::Double>(39, dDbl(0)),
           kxdbDxfField<&KxDbPoint::m_normal, T::Point3d>(210, dNormal()),
           kxdbDxfField<&KxDbPoint::m_rotation, T::Angle>(50, dDbl(0))}}});
    return &c;
}
const KxDbDxfClass* KxDbPoint::dxfClass() const {
    return classDxf();
}

Kxen::ErrorStatus KxDbPoint::setPosition(const KxGePoint3d& p) {
    assertWriteEnabled();
    m_position = p;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbPoint::setThickness(double t) {
    assertWriteEnabled();
    m_thickness = t;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbPoint::setNormal(const KxGeVector3d& n) {
    if (n.isZeroLength()) return Kxen::eInvalidInput;
    assertWriteEnabled();
    // The position is in world coordinates, so unlike a circle's center it needs no conversion
    // when the normal changes.
    m_normal = n.normal();
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbPoint::setEcsRotation(double a) {
    assertWriteEnabled();
    m_rotation = a;
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbPoint::getGeomExtents(KxDbExtents& ext) const {
    ext = KxDbExtents(m_position, m_position);
    // With a thickness the point becomes a straight segment along the normal, so its far end
    // completes the box.
    if (m_thickness != 0) ext.addPoint(m_position + m_normal * m_thickness);
    return Kxen::eOk;
}
Kxen::ErrorStatus KxDbPoint::transformBy(const KxGeMatrix3d& m) {
    assertWriteEnabled();
    m_position = m.transform(m_position);
    KxGeVector3d n = m.transform(m_normal);
    // As for a line, a normal flattened to zero length keeps its old direction.
    if (!n.isZeroLength()) m_normal = n.normal();
    return Kxen::eOk;
}
